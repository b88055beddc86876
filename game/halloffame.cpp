#include "game/halloffame.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/savefile.h"
#include "game/screen/prompts.h"
#include "game/state.h"
#include "language/language.h"
#include "platform/console.h"
#include "platform/textfile.h"

using namespace platform;

namespace {

constexpr const char* hall_of_fame_file = "vomp.dat";

HallOfFameEntry read_entry(TextFileReader& file) {
    HallOfFameEntry entry;
    entry.player_name = file.read_line();
    entry.band_name = file.read_line();
    entry.score = file.read_number();
    entry.date_year = static_cast<std::int16_t>(file.read_number());
    entry.date_month = static_cast<std::int16_t>(file.read_number());
    entry.date_day = static_cast<std::int16_t>(file.read_number());
    return entry;
}

// Dates are kept in 16 bits but shown and written as unsigned values.
std::uint16_t unsigned_date(std::int16_t number) { return static_cast<std::uint16_t>(number); }

void write_entry(TextFileWriter& file, const HallOfFameEntry& entry) {
    file.write_line(entry.player_name);
    file.write_line(entry.band_name);
    file.write_line(entry.score);
    file.write_line(unsigned_date(entry.date_year));
    file.write_line(unsigned_date(entry.date_month));
    file.write_line(unsigned_date(entry.date_day));
}

// A date as the hall-of-fame screen shows it: day/month/year and a full stop.
void write_date(const HallOfFameEntry& entry) {
    write(unsigned_date(entry.date_day), "/", unsigned_date(entry.date_month), "/", unsigned_date(entry.date_year),
          ".");
}

struct ShownPlace {
    std::string player;
    std::string band;
    std::string score;
};

// The three rows that the hall-of-fame screen gives each place.
struct PlaceLines {
    int color;
    int first_row;
    std::string_view before_player;
    std::string_view before_date;
    std::string_view before_band;
    std::string_view before_score;
};

constexpr std::array<PlaceLines, 3> place_lines = {{
    {color::yellow, 4, "Kaikkienaikojen parhaan tuloksen on tehnyt ", "Se on tehty: ", "Tämä ",
     " bändi sai mahtavat "},
    {color::light_cyan, 8, "Toiseksi parhaan tuloksen on tehnyt ", "Se tehtiin: ", "",
     " nimeltään oleva bändi sai peräti "},
    {color::light_red, 12, "Ja bronssille tulee ", "Tämä tulos tehtiin: ", "Tämä maineikas ",
     " bändi sai mullistavat "},
}};

// Ranks against the file as it stands now, which another copy of the game
// may have written since the menu read it, and under its lock until the
// rename, so that neither copy's result is lost.
void rank_into_file(const HallOfFameEntry& finished) {
    FileLock lock(hall_of_fame_file);
    const auto old = read_hall_of_fame_file(hall_of_fame_file).places;

    // A score equal to a place's does not pass it: the older result stays
    // above, and a tie with place 3 earns nothing.
    HallOfFame ranked;
    if (old[0].score < finished.score) {
        ranked.places = {finished, old[0], old[1]};
    } else if (old[1].score < finished.score) {
        ranked.places = {old[0], finished, old[1]};
    } else if (old[2].score < finished.score) {
        ranked.places = {old[0], old[1], finished};
    } else {
        game.hall_of_fame_result = 2;
        return;
    }

    TextFileWriter file(hall_of_fame_file);
    for (const HallOfFameEntry& place : ranked.places) write_entry(file, place);
    file.commit();
    game.hall_of_fame_result = 1;
}

}  // namespace

HallOfFame read_hall_of_fame_file(const std::string& path) {
    TextFileReader file(path);
    HallOfFame read;
    for (HallOfFameEntry& place : read.places) place = read_entry(file);
    return read;
}

void read_hall_of_fame() {
    game.hall_of_fame = read_hall_of_fame_file(hall_of_fame_file);
    game.best_score = game.hall_of_fame.places[0].score;
}

void update_hall_of_fame() {
    const HallOfFameEntry finished{game.player_name, game.band_name, game.score,
                                   game.start_year,  game.start_month, game.start_day};
    // A player who gives up on a failed write lets its error end the
    // program, as a failed save does. A retry ranks against the file afresh:
    // a result in place is never ranked again, since a write reports no
    // failure once its rename is done.
    write_with_retries([&] { rank_into_file(finished); });
}

void show_hall_of_fame() {
    const auto& places = game.hall_of_fame.places;
    std::array<ShownPlace, 3> shown = {{
        {},
        {places[1].player_name, places[1].band_name, std::to_string(places[1].score)},
        {places[2].player_name, places[2].band_name, std::to_string(places[2].score)},
    }};
    // Place 1's names and score come from the file itself, the score line
    // shown exactly as it stands there; its date lines are read but unused.
    TextFileReader file(hall_of_fame_file);
    shown[0].player = file.read_line();
    shown[0].band = file.read_line();
    shown[0].score = file.read_line();
    for (int date_line = 0; date_line < 3; ++date_line) file.read_number();

    clear_screen();
    set_text_color(color::light_blue);
    move_cursor(20, 2);
    write("Hall of Fame!!!");

    for (int place = 0; place < 3; ++place) {
        const PlaceLines& lines = place_lines[place];
        set_text_color(lines.color);
        move_cursor(2, lines.first_row);
        write(translated(lines.before_player), shown[place].player, ".");
        move_cursor(2, lines.first_row + 1);
        write(translated(lines.before_date));
        write_date(places[place]);
        move_cursor(2, lines.first_row + 2);
        write(translated(lines.before_band), shown[place].band, translated(lines.before_score), shown[place].score,
              translated(" pistettä."));
    }

    wait_for_key();
    clear_screen();
}
