// setup.cfg as the game reads it at start. What the game accepts and setup
// can write comes back the same: setup's file for that choice, read by the
// game again, gives the same sound choice, and setup writes it byte for byte
// again.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "game/shell.h"
#include "game/state.h"
#include "platform/console.h"
#include "setup/setup.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

struct SoundSettings {
    std::int16_t setup_choice;
    std::int16_t sound_device;
    std::int16_t music_state;
    bool operator==(const SoundSettings&) const = default;
};

// The game's start with `bytes` as setup.cfg, up to the main menu's Esc;
// nothing when the game refuses the file.
std::optional<SoundSettings> start_game_with(std::string_view bytes) {
    auto& keys = fuzz::start_run(bytes);
    fuzz::write_file("setup.cfg", bytes);
    fuzz::write_file("vomp.dat", fuzz::sound_hall_of_fame);
    keys.press(' ');  // past the maker's page; Esc then ends the stars and the menu
    keys.press(platform::key::escape);
    bool ended = false;
    if (!fuzz::accepted([&] { ended = fuzz::run([] { run_main_menu(); }); })) return std::nullopt;
    fuzz::require(ended, "the game with an accepted setup.cfg did not end at Esc");
    return SoundSettings{game.setup_choice, game.sound_device, game.music_state};
}

// The setup.cfg that setup writes when `menu_key` is chosen.
std::string run_setup_with(char menu_key) {
    auto& keys = fuzz::start_run(std::string_view(&menu_key, 1));
    keys.press(menu_key);
    keys.type("on\n");
    fuzz::require(fuzz::run([] { run_setup(); }), "setup did not end after its two questions");
    return fuzz::read_file("setup.cfg");
}

constexpr std::array<char, 5> menu_keys = {'1', '2', '3', '4', '5'};

// The choice that each of setup's menu keys stores, as the game reads it.
const std::array<std::int16_t, 5>& stored_choices() {
    static const std::array<std::int16_t, 5> choices = [] {
        std::array<std::int16_t, 5> found{};
        for (std::size_t index = 0; index < menu_keys.size(); ++index) {
            const auto settings = start_game_with(run_setup_with(menu_keys[index]));
            fuzz::require(settings.has_value(), "the game refused a setup.cfg that setup wrote");
            found[index] = settings->setup_choice;
        }
        return found;
    }();
    return choices;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& choices = stored_choices();
    const auto loaded = start_game_with(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!loaded) return 0;

    for (std::size_t index = 0; index < choices.size(); ++index) {
        if (choices[index] != loaded->setup_choice) continue;
        const std::string first = run_setup_with(menu_keys[index]);
        const auto reloaded = start_game_with(first);
        fuzz::require(reloaded == loaded, "setup's file for the loaded choice reads back as other sound settings");
        fuzz::require(run_setup_with(menu_keys[index]) == first, "setup wrote the same choice as other bytes");
    }
    return 0;
}
