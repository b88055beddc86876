// vomp.dat as the main menu and the hall-of-fame screen read it. Whatever
// loads is written back by the end-of-game ranking and reads back the same:
// a finished game above place 1 pushes places 1 and 2 down, whose lines then
// read back as the same entries, and a second such game pushes them on as
// the same bytes.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "game/halloffame.h"
#include "game/state.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t lines_per_place = 6;

std::vector<std::string> crlf_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        fuzz::require(end != std::string::npos, "a written line lacks its CR LF");
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::vector<std::string> place_lines(const std::vector<std::string>& lines, std::size_t place) {
    return {lines.begin() + static_cast<std::ptrdiff_t>(place * lines_per_place),
            lines.begin() + static_cast<std::ptrdiff_t>((place + 1) * lines_per_place)};
}

// A finished game that passes every score below the top one.
void finish_top_game() {
    game.player_name = "Fuzzaaja";
    game.band_name = "Satunnaiset";
    game.score = std::numeric_limits<std::int32_t>::max();
    game.start_year = 2026;
    game.start_month = 12;
    game.start_day = 20;
    update_hall_of_fame();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto& keys = fuzz::start_run(bytes);
    fuzz::write_file("vomp.dat", bytes);
    if (!fuzz::accepted(read_hall_of_fame)) return 0;
    const HallOfFame loaded = game.hall_of_fame;

    keys.press('x');
    bool shown = false;
    if (!fuzz::accepted([&] { shown = fuzz::run(show_hall_of_fame); })) {
        fuzz::require(false, "the hall-of-fame screen refused a file that the menu read");
    }
    fuzz::require(shown, "the hall-of-fame screen did not end at its key");
    fuzz::require(game.hall_of_fame == loaded, "the hall-of-fame screen changed the places in memory");

    if (loaded.places[0].score == std::numeric_limits<std::int32_t>::max()) return 0;
    finish_top_game();
    fuzz::require(game.hall_of_fame_result == 1, "a score above place 1 was not written");
    const HallOfFameEntry finished = {game.player_name, game.band_name, game.score, 2026, 12, 20};
    const std::string first = fuzz::read_file("vomp.dat");
    const auto first_lines = crlf_lines(first);
    fuzz::require(first_lines.size() == 3 * lines_per_place, "the written hall of fame is not 18 lines");

    read_hall_of_fame();
    fuzz::require(game.hall_of_fame == HallOfFame{{finished, loaded.places[0], loaded.places[1]}},
                  "the written places read back as other entries");
    fuzz::require(game.best_score == finished.score, "best_score is not place 1's score");

    finish_top_game();
    const auto second_lines = crlf_lines(fuzz::read_file("vomp.dat"));
    fuzz::require(second_lines.size() == 3 * lines_per_place, "the rewritten hall of fame is not 18 lines");
    fuzz::require(place_lines(second_lines, 1) == place_lines(first_lines, 0) &&
                      place_lines(second_lines, 2) == place_lines(first_lines, 1),
                  "places read from a written file were written back as other bytes");
    return 0;
}
