// The game in a web page: what the launcher does for an installed game, in
// the browser. The page has loaded the player's game folder from its storage
// into /vomp; here the folder gets what the game needs, the sound chooser
// runs when no choice is stored (or the page asks again), then the game.
// When the game ends its last screen stays, and the page's calls are still
// served.

#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "game/player_files.h"
#include "game/shell.h"
#include "language/language.h"
#include "platform/browser_storage.h"
#include "platform/canvas.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/io_error.h"
#include "platform/run.h"
#include "platform/textfile.h"
#include "setup/setup.h"

// Where the game stands, for the page: 0 starting, 1 the sound chooser, 2
// the game, 3 ended with `exit_code`.
EM_JS(void, page_program_state, (int state, int exit_code), { Module.vompPage.programState(Module, state, exit_code); });
// The end of a player's file brought to the page: the name it took in the
// game folder, or an empty name and the reason it was not taken.
EM_JS(void, page_player_file_done, (const char* taken_as, const char* failure),
      { Module.vompPage.playerFileDone(UTF8ToString(taken_as), UTF8ToString(failure)); });

namespace {

constexpr const char* game_folder = "/vomp";
// The files that come with the page, read-only.
constexpr const char* shipped_hall_of_fame = "/game/vomp.dat";
constexpr const char* shipped_music_module = "/game/vomp.cfg";

bool game_in_progress = false;

// The page's own files and the player's are game files: small.
std::string read_bytes(const std::string& path) { return platform::read_whole_file(path, platform::text_file_limit); }

// The first start in a browser: the hall of fame of a new game folder, and
// the music beside it as the game looks for it.
void prepare_game_folder() {
    if (!std::filesystem::exists("vomp.dat"))
        platform::replace_file_atomically("vomp.dat", read_bytes(shipped_hall_of_fame));
    std::error_code ignored;
    std::filesystem::remove("vomp.cfg", ignored);
    std::filesystem::create_symlink(shipped_music_module, "vomp.cfg", ignored);
}

// The main menu's box, as draw_main_menu leaves it on the screen.
bool shows_main_menu(const platform::Screen& screen) {
    const std::string first_line = platform::utf8_to_cp437(translated("║ 1.Aloita peli!      ║"));
    for (std::size_t place = 0; place < first_line.size(); ++place) {
        if (screen.at(26 + static_cast<int>(place), 7).character != static_cast<std::uint8_t>(first_line[place]))
            return false;
    }
    return true;
}

// A game is in progress from a new or loaded game chosen at the menu until
// the menu shows again or the program ends.
void watch_menu_keys(const platform::Screen& screen, int key) {
    if (shows_main_menu(screen)) game_in_progress = key == '1' || key == '2';
}

int run_program(int (*program)(), int state) {
    page_program_state(state, 0);
    return platform::run_on_console(program);
}

}  // namespace

// Whether leaving the page now would lose a game.
extern "C" EMSCRIPTEN_KEEPALIVE int vomp_game_in_progress() { return game_in_progress ? 1 : 0; }

// A file the player brought, at `path` outside the game folder: taken into
// the folder as the game file that it is, or refused with nothing changed.
// The work waits for the program's next key, where a write may wait for the
// page's storage.
extern "C" EMSCRIPTEN_KEEPALIVE void vomp_take_player_file(const char* path) {
    platform::post_page_task([path = std::string(path)] {
        const std::string name = player_file_name(classify_player_file(path));
        if (name.empty()) {
            page_player_file_done("", "not a game file");
            return;
        }
        try {
            platform::replace_file_atomically(name, read_bytes(path));
            page_player_file_done(name.c_str(), "");
        } catch (const platform::IoError& error) {
            page_player_file_done("", error.what());
        }
    });
}

int main(int argument_count, char** arguments) {
    const bool choose_sound = argument_count > 1 && std::string_view(arguments[1]) == "--setup";
    // The page's Suomi / English choice, as the launcher's --language.
    set_language_from_environment();
    // The usual mask of a session, where this run-time's starts at 0777 and
    // would make every new file unreadable.
    ::umask(022);
    platform::use_browser_storage();
    int exit_code = 0;
    try {
        if (::chdir(game_folder) != 0) throw platform::IoError(platform::io_error::path_not_found, game_folder);
        prepare_game_folder();
    } catch (const platform::IoError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        exit_code = error.code();
    }
    platform::set_key_watcher(watch_menu_keys);
    if (exit_code == 0 && (choose_sound || !std::filesystem::exists("setup.cfg")))
        exit_code = run_program(run_setup, 1);
    if (exit_code == 0) exit_code = run_program(run_main_menu, 2);
    game_in_progress = false;
    page_program_state(3, exit_code);
    platform::serve_page_tasks();
}
