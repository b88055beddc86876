// Whole runs of the program from a fuzzed save: the input is vomp.sav up to
// its first Ctrl-Z (as text files ended on the old system) and then the
// keys, one code per byte (0 and a scan code for an extended key). The
// program passes its intro, loads the save from the main menu and plays the
// keys through the day loop, every command and the menu after it, until it
// ends or the keys run out. A save that the loader refuses with a run-time
// error is a rejection; any file error after an accepted load is a finding,
// since every other file the run reads is sound or the game's own.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/savefile.h"
#include "game/shell.h"
#include "platform/io_error.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void install(std::string_view saved) {
    fuzz::write_file("vomp.sav", saved);
    fuzz::write_file("setup.cfg", "112\r\n");
    fuzz::write_file("vomp.dat", fuzz::sound_hall_of_fame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t end_of_save = input.find('\x1A');
    const std::string_view saved = input.substr(0, end_of_save);

    auto& first_keys = fuzz::start_run(input);
    install(saved);
    first_keys.press('x');
    if (!fuzz::accepted([] { fuzz::run([] { load_game(); }); })) return 0;

    auto& keys = fuzz::start_run(input);
    install(saved);
    keys.press(' ');  // past the maker's page; '2' ends the stars and loads
    keys.press('2');
    if (end_of_save != std::string_view::npos) {
        for (const char code : input.substr(end_of_save + 1)) keys.press(static_cast<unsigned char>(code));
    }
    try {
        fuzz::run([] { run_main_menu(); });
    } catch (const platform::IoError& error) {
        fuzz::require(false, "a file error after an accepted load: " + std::string(error.what()));
    }
    return 0;
}
