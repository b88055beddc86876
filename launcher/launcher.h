// The public commands `vomp` and `vomp-setup`: they read their options,
// prepare the player's game folder from the installed files and start the
// game programs there. They share nothing with the game but its exit codes
// and the environment variables that choose its display and language.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

enum class Command {
    play,          // vomp: the sound chooser when needed, then the game
    choose_sound,  // vomp-setup: only the sound chooser
};

enum class Display { automatic, window, terminal };

struct Options {
    std::filesystem::path folder;   // --folder; empty for the default folder
    bool choose_sound = false;      // --setup
    Display display = Display::automatic;
    bool terminal_colours = false;  // --terminal-colours
    std::string language = "fi";    // --language: "fi" or "en", for VOMP_LANGUAGE
    bool show_help = false;
    bool show_version = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  // a usage error, one line without the program's name; empty when none
};

// GNU-style long options, "--folder DIR" or "--folder=DIR"; --help and
// --version end the reading, as they end the program.
ParsedOptions parse_options(Command command, const std::vector<std::string_view>& arguments);

std::string_view command_name(Command command);
std::string help_text(Command command);

// $XDG_DATA_HOME/vomp, or ~/.local/share/vomp when it is unset, empty or not
// an absolute path. Empty when there is no home either.
std::filesystem::path default_game_folder(const char* xdg_data_home, const char* home);

// Where an installed tree keeps the game programs and their initial files,
// found from the folder that holds the launcher itself.
struct InstalledFiles {
    std::filesystem::path game_program;
    std::filesystem::path setup_program;
    std::filesystem::path hall_of_fame;  // the initial vomp.dat
    std::filesystem::path music_module;  // vomp.cfg
};

InstalledFiles installed_files(const std::filesystem::path& launcher_folder);

// An error line when a program is not executable or a file not readable;
// empty when the tree is whole.
std::string check_installed_files(const InstalledFiles& files);

// Makes `folder` ready to play in: created (mode 0700, with any missing
// parents) when `create` is set, else it must exist; it must be writable;
// vomp.dat and vomp.cfg are copied in only when it has none, so a player's
// results and music are never overwritten, and never left half copied where
// the file system has hard links or a rename that does not replace. Returns
// an error line, or empty.
std::string prepare_game_folder(const std::filesystem::path& folder, bool create, const InstalledFiles& files);

// Whether users other than the player may write in `folder`: others may, or
// a group that is not the player's own.
bool writable_by_others(const std::filesystem::path& folder);

// The calls that put a finished copy in place without replacing a file of
// the same name, in one table, so that a test can take them away as a FAT
// file system does (it has no hard links). Each returns and sets errno as
// the call it stands for.
struct PlacingOperations {
    int (*link)(const char* from, const char* to);
    int (*rename_without_replacing)(const char* from, const char* to);  // renameat2, RENAME_NOREPLACE
};

// The table that prepare_game_folder uses; nullptr restores the system's.
void set_placing_operations(const PlacingOperations* operations);

// The exit code that reports a wait status: the program's own code, or 128
// and the number of the signal that ended it.
int exit_code_of(int wait_status);

// The whole command: returns the exit code, or does not return when the
// game replaces the launcher.
int run(Command command, int argc, char** argv);

}  // namespace launcher
