// Whole runs of the program from a fuzzed save: the input is vomp.sav up to
// its first Ctrl-Z (as text files ended on the old system) and then the
// keys, one code per byte (0 and a scan code for an extended key). The
// program passes its intro, loads the save from the main menu and plays the
// keys through the day loop, every command and the menu after it, until it
// ends or the keys run out. Crashes, sanitizer reports and hangs are the
// findings; a file that the game refuses with a run-time error is not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/shell.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t end_of_save = input.find('\x1A');
    auto& keys = fuzz::start_run(input);
    fuzz::write_file("vomp.sav", input.substr(0, end_of_save));
    fuzz::write_file("setup.cfg", "112\r\n");
    fuzz::write_file("vomp.dat", fuzz::sound_hall_of_fame);

    keys.press(' ');  // past the maker's page; '2' ends the stars and loads
    keys.press('2');
    if (end_of_save != std::string_view::npos) {
        for (const char code : input.substr(end_of_save + 1)) keys.press(static_cast<unsigned char>(code));
    }
    fuzz::accepted([] { fuzz::run([] { run_main_menu(); }); });
    return 0;
}
