/*
 * Checks what the launcher does before a game starts: reading the command line, working out the
 * folders, filling the game folder and looking over the installed files. The option tests are rows
 * of a table, while the folder tests work on real files in a temporary tree that their fixture
 * makes and removes. The preparing and checking functions return an empty string for success and
 * otherwise the message for the user, so most failures are compared as whole texts, including the
 * system's own wording of the error. One test swaps the system calls that put a file in place, and
 * has to put them back before it ends.
 */
#include "launcher/launcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using launcher::Command;
using launcher::Display;

namespace {

// One command line and what must come of it. The name also becomes part of the test's name, so it
// has to be unique and made of letters, digits and underscores.
struct OptionCase {
    const char* name;
    Command command;
    std::vector<std::string_view> arguments;
    std::string folder;
    bool choose_sound;
    Display display;
    bool terminal_colours;
    bool show_help;
    bool show_version;
    // Empty when the line is accepted; otherwise the whole message, and the expected options of
    // the row are not looked at.
    std::string error;
};

// googletest finds this by the argument's type and prints a failing row by its name instead of its
// raw bytes.
void PrintTo(const OptionCase& option_case, std::ostream* out) { *out << option_case.name; }

class ParseOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ParseOptions, ReadsTheCommandLine) {
    const OptionCase& expected = GetParam();
    const launcher::ParsedOptions parsed = launcher::parse_options(expected.command, expected.arguments);
    EXPECT_EQ(parsed.error, expected.error);
    // After an error only the message counts, so the options are left unchecked.
    if (!expected.error.empty()) return;
    EXPECT_EQ(parsed.options.folder, fs::path(expected.folder));
    EXPECT_EQ(parsed.options.choose_sound, expected.choose_sound);
    EXPECT_EQ(parsed.options.display, expected.display);
    EXPECT_EQ(parsed.options.terminal_colours, expected.terminal_colours);
    EXPECT_EQ(parsed.options.show_help, expected.show_help);
    EXPECT_EQ(parsed.options.show_version, expected.show_version);
}

constexpr Command play = Command::play;
constexpr Command setup = Command::choose_sound;
constexpr Display automatic = Display::automatic;

// The rows fix the rules of reading: the last of --window and --terminal wins, and --help ends the
// reading, so the "--bogus" after it is no error. The command decides which program the message
// names and whether --setup is known at all. choose_sound tells of the --setup option only, which
// is why it stays false in the rows of the setup command. An option must be written out in full:
// "--fold" is not taken for "--folder".
INSTANTIATE_TEST_SUITE_P(
    Launcher, ParseOptions,
    ::testing::Values(
        OptionCase{"none", play, {}, "", false, automatic, false, false, false, ""},
        OptionCase{"folder", play, {"--folder", "/old/vomp"}, "/old/vomp", false, automatic, false, false, false, ""},
        OptionCase{"folder_equals", play, {"--folder=a b"}, "a b", false, automatic, false, false, false, ""},
        OptionCase{"setup_window", play, {"--setup", "--window"}, "", true, Display::window, false, false, false, ""},
        OptionCase{"last_display", play, {"--window", "--terminal"}, "", false, Display::terminal, false, false, false,
                   ""},
        OptionCase{"colours", setup, {"--terminal-colours"}, "", false, automatic, true, false, false, ""},
        OptionCase{"help_first", play, {"--help", "--bogus"}, "", false, automatic, false, true, false, ""},
        OptionCase{"version", setup, {"--version"}, "", false, automatic, false, false, true, ""},
        OptionCase{"unknown", play, {"--window", "--bogus"}, "", false, automatic, false, false, false,
                   "unknown option '--bogus'; see 'vomp --help'"},
        OptionCase{"short", play, {"-h"}, "", false, automatic, false, false, false,
                   "unknown option '-h'; see 'vomp --help'"},
        OptionCase{"prefix", play, {"--fold", "x"}, "", false, automatic, false, false, false,
                   "unknown option '--fold'; see 'vomp --help'"},
        OptionCase{"setup_of_setup", setup, {"--setup"}, "", false, automatic, false, false, false,
                   "unknown option '--setup'; see 'vomp-setup --help'"},
        OptionCase{"argument", play, {"game"}, "", false, automatic, false, false, false,
                   "unexpected argument 'game'; see 'vomp --help'"},
        OptionCase{"after_dashes", play, {"--", "--setup"}, "", false, automatic, false, false, false,
                   "unexpected argument '--setup'; see 'vomp --help'"},
        OptionCase{"no_folder", play, {"--folder"}, "", false, automatic, false, false, false,
                   "option '--folder' needs a folder; see 'vomp --help'"},
        OptionCase{"empty_folder", setup, {"--folder="}, "", false, automatic, false, false, false,
                   "option '--folder' needs a folder; see 'vomp-setup --help'"},
        OptionCase{"value_for_flag", play, {"--setup=yes"}, "", false, automatic, false, false, false,
                   "option '--setup' takes no value; see 'vomp --help'"}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

// The last --language wins, and the value must match in case: "EN" is refused, not read as "en".
TEST(LauncherLanguage, IsFinnishUnlessEnglishIsAsked) {
    EXPECT_EQ(launcher::parse_options(play, {}).options.language, "fi");
    EXPECT_EQ(launcher::parse_options(play, {"--language", "en"}).options.language, "en");
    EXPECT_EQ(launcher::parse_options(setup, {"--language=en", "--language=fi"}).options.language, "fi");
    EXPECT_EQ(launcher::parse_options(setup, {"--language", "EN"}).error,
              "option '--language' takes en or fi, not 'EN'; see 'vomp-setup --help'");
    EXPECT_EQ(launcher::parse_options(play, {"--language"}).error,
              "option '--language' needs a language; see 'vomp --help'");
}

// The first argument is the data directory and the second the home directory. A data directory
// that is null, empty or relative, such as "data", is passed over for .local/share under the home;
// without a home either, the result is an empty path.
TEST(LauncherFolder, FollowsTheBaseDirectoryRules) {
    EXPECT_EQ(launcher::default_game_folder("/data", "/home/pekka"), fs::path("/data/vomp"));
    EXPECT_EQ(launcher::default_game_folder(nullptr, "/home/pekka"), fs::path("/home/pekka/.local/share/vomp"));
    EXPECT_EQ(launcher::default_game_folder("", "/home/pekka"), fs::path("/home/pekka/.local/share/vomp"));
    EXPECT_EQ(launcher::default_game_folder("data", "/home/pekka"), fs::path("/home/pekka/.local/share/vomp"));
    EXPECT_EQ(launcher::default_game_folder(nullptr, ""), fs::path());
    EXPECT_EQ(launcher::default_game_folder(nullptr, nullptr), fs::path());
}

// The argument is the folder the launcher itself is in. The rest hangs from its parent, so
// "/opt/x/games" leads to "/opt/x/lib" and "/opt/x/share". Only paths are worked out here; the
// files need not exist.
TEST(LauncherFolder, FindsTheInstalledTreeBesideItself) {
    const launcher::InstalledFiles files = launcher::installed_files("/opt/x/games");
    EXPECT_EQ(files.game_program, fs::path("/opt/x/lib/games/vomp/vomp"));
    EXPECT_EQ(files.setup_program, fs::path("/opt/x/lib/games/vomp/setup"));
    EXPECT_EQ(files.hall_of_fame, fs::path("/opt/x/share/games/vomp/vomp.dat"));
    EXPECT_EQ(files.music_module, fs::path("/opt/x/share/games/vomp/vomp.cfg"));
}

// A missing file reads as an empty string. The braces build the string from the two iterators, so
// zero bytes are kept.
std::string read_file(const fs::path& path) {
    std::ifstream input(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

// The stream is a temporary and closes at the end of the statement, so the bytes are in the file
// before the next call. Old contents are replaced.
void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    // A directory is listed in no fixed order, so the names are sorted to be compared with a list.
    // Leftover working files would show up here as well, as only "." and ".." are skipped.
    std::sort(names.begin(), names.end());
    return names;
}

// An installed tree with its two initial files, and room for game folders.
class PrepareGameFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the name it chose over the six X's, so it needs a string it may change,
        // and root is taken from it afterwards.
        std::string pattern = (fs::temp_directory_path() / "vomp-launcher.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        files = launcher::installed_files(root / "tree" / "games");
        // Makes only the folder that the two data files share. The programs are left out, which
        // NamesAMissingInstalledFile relies on.
        fs::create_directories(files.hall_of_fame.parent_path());
        write_file(files.hall_of_fame, "Matti\r\nBand\r\n0\r\n");
        // The length 7 counts the four characters and the three bytes after them. Without it the
        // string would end at the zero byte, and a copy cut short there would pass unnoticed.
        write_file(files.music_module, std::string("M.K.\0\1\2", 7));
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
    launcher::InstalledFiles files;
};

TEST_F(PrepareGameFolder, CreatesThePrivateFolderWithTheInitialFiles) {
    const fs::path folder = root / "home" / ".local" / "share" / "vomp";
    // With true a missing folder is made, together with its missing parents; with false it would
    // be an error.
    EXPECT_EQ(launcher::prepare_game_folder(folder, true, files), "");

    struct stat status {};
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
    // The mask drops the file type bits, leaving the permissions. The folder is closed to others,
    // while the file in it, checked below, has the ordinary 0644.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"vomp.cfg", "vomp.dat"}));
    EXPECT_EQ(read_file(folder / "vomp.dat"), "Matti\r\nBand\r\n0\r\n");
    EXPECT_EQ(read_file(folder / "vomp.cfg"), std::string("M.K.\0\1\2", 7));
    ASSERT_EQ(stat((folder / "vomp.dat").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST_F(PrepareGameFolder, KeepsThePlayersFiles) {
    const fs::path folder = root / "old";
    fs::create_directory(folder);
    write_file(folder / "vomp.dat", "results of 1995");
    write_file(folder / "vomp.cfg", "own module");
    write_file(folder / "vomp.sav", "saved");
    EXPECT_EQ(launcher::prepare_game_folder(folder, false, files), "");
    EXPECT_EQ(read_file(folder / "vomp.dat"), "results of 1995");
    EXPECT_EQ(read_file(folder / "vomp.cfg"), "own module");
    // Nothing was added beside the player's files, and the saved game is still there.
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"vomp.cfg", "vomp.dat", "vomp.sav"}));

    // Each file is judged by itself: the missing module is put back while the old results stay.
    fs::remove(folder / "vomp.cfg");
    EXPECT_EQ(launcher::prepare_game_folder(folder, false, files), "");
    EXPECT_EQ(read_file(folder / "vomp.dat"), "results of 1995");
    EXPECT_EQ(read_file(folder / "vomp.cfg"), std::string("M.K.\0\1\2", 7));
}

// A file system without hard links, as FAT is, or with neither hard links
// nor a rename that does not replace: the files are copied all the same,
// whole, and a player's file is still never replaced.
TEST_F(PrepareGameFolder, CopiesWithoutHardLinks) {
    struct Case {
        const char* name;
        int link_error;
        int rename_error;
    };
    // The errno that each call fails with; 0 lets the system's call run.
    static int link_error, rename_error;
    // The two functions capture nothing and read the static variables instead, so one table serves
    // every case. The launcher gets the address of this local, which must therefore live until the
    // table is taken back.
    const launcher::PlacingOperations without = {
        [](const char* from, const char* to) {
            if (link_error == 0) return ::link(from, to);
            errno = link_error;
            return -1;
        },
        [](const char* from, const char* to) {
            // RENAME_NOREPLACE makes the call fail when the target exists, where a plain rename
            // would overwrite a player's file.
            if (rename_error == 0) return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
            errno = rename_error;
            return -1;
        },
    };
    // In the first two cases the rename can still do the work; in the third, EINVAL stands for a
    // file system that does not know the flag, so both ways are closed.
    const Case cases[] = {
        {"FAT: no hard links", EPERM, 0},
        {"link not implemented", ENOSYS, 0},
        {"neither hard links nor a rename that does not replace", EPERM, EINVAL},
    };
    launcher::set_placing_operations(&without);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        link_error = test.link_error;
        rename_error = test.rename_error;
        const fs::path folder = root / "stick";
        // Each case starts with an empty folder, or the files of the case before would be found
        // and kept.
        fs::remove_all(folder);
        fs::create_directory(folder);
        EXPECT_EQ(launcher::prepare_game_folder(folder, false, files), "");
        EXPECT_EQ(names_in(folder), (std::vector<std::string>{"vomp.cfg", "vomp.dat"}));
        EXPECT_EQ(read_file(folder / "vomp.dat"), "Matti\r\nBand\r\n0\r\n");
        EXPECT_EQ(read_file(folder / "vomp.cfg"), std::string("M.K.\0\1\2", 7));

        // Second half of the case: one file is missing and the other is the player's, so the same
        // failing calls must fill the gap and leave the results alone.
        fs::remove(folder / "vomp.cfg");
        write_file(folder / "vomp.dat", "results of 1995");
        EXPECT_EQ(launcher::prepare_game_folder(folder, false, files), "");
        EXPECT_EQ(read_file(folder / "vomp.dat"), "results of 1995");
        EXPECT_EQ(names_in(folder), (std::vector<std::string>{"vomp.cfg", "vomp.dat"}));
    }
    // A failure of another kind is reported, and leaves nothing behind.
    link_error = EIO;
    // rename_error still holds EINVAL from the last case. EIO does not mean that links are
    // unsupported, so it is reported and no other way is tried. The message names vomp.dat because
    // that file is copied first.
    fs::remove_all(root / "stick");
    fs::create_directory(root / "stick");
    EXPECT_EQ(launcher::prepare_game_folder(root / "stick", false, files),
              "cannot copy " + files.hall_of_fame.string() + " to " + (root / "stick" / "vomp.dat").string() +
                  ": Input/output error");
    EXPECT_EQ(names_in(root / "stick"), std::vector<std::string>{});
    // Gives the launcher its own calls back. Without this it would keep a pointer to a table that
    // is gone when the test returns.
    launcher::set_placing_operations(nullptr);
}

TEST_F(PrepareGameFolder, RefusesAFolderThatCannotBeUsed) {
    // A name of 300 characters is over the usual limit of 255, so even asking about the folder
    // fails. That is told apart from a folder that is merely missing.
    const fs::path too_long = root / std::string(300, 'x');
    EXPECT_EQ(launcher::prepare_game_folder(too_long, false, files),
              "cannot use the folder " + too_long.string() + ": File name too long");

    EXPECT_EQ(launcher::prepare_game_folder(root / "missing", false, files), "no such folder: " + (root / "missing").string());
    EXPECT_FALSE(fs::exists(root / "missing"));

    write_file(root / "plain", "");
    EXPECT_EQ(launcher::prepare_game_folder(root / "plain", false, files), "not a folder: " + (root / "plain").string());
    // The parent is a plain file, so the folder cannot be made even though making it is allowed.
    EXPECT_EQ(launcher::prepare_game_folder(root / "plain" / "vomp", true, files),
              "cannot create the game folder " + (root / "plain" / "vomp").string() + ": Not a directory");
}

TEST_F(PrepareGameFolder, LeavesNoHalfCopy) {
    fs::remove(files.music_module);
    // A folder in place of the module passes as something that exists but cannot be copied as a
    // file, so the failure comes after vomp.dat is done.
    fs::create_directory(files.music_module);
    const fs::path folder = root / "new";
    const std::string error = launcher::prepare_game_folder(folder, true, files);
    // rfind with position 0 finds the text only at the very start, so this checks the beginning of
    // the message and leaves the system's reason open.
    EXPECT_EQ(error.rfind("cannot copy " + files.music_module.string() + " to " + (folder / "vomp.cfg").string(), 0), 0u)
        << error;
    // The finished first file stays; neither a partial vomp.cfg nor a working file is left beside
    // it.
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"vomp.dat"});
}

TEST_F(PrepareGameFolder, TellsAFolderThatOthersMayWrite) {
    struct Case {
        mode_t mode;
        bool shared;
    };
    // The sticky bit in 01777 does not help, since others can still add files there. Reading by
    // others, as in 0755, does not count as shared.
    for (const Case test : {Case{0700, false}, Case{0755, false}, Case{01777, true}, Case{0777, true}}) {
        // The trace prints the mode in decimal, so 0755 appears as 493.
        SCOPED_TRACE(test.mode);
        ASSERT_EQ(chmod(root.c_str(), test.mode), 0);
        EXPECT_EQ(launcher::writable_by_others(root), test.shared);
    }
}

TEST_F(PrepareGameFolder, NamesAMissingInstalledFile) {
    // The fixture made the data files but no programs, so the game program is the first thing
    // missed.
    EXPECT_EQ(launcher::check_installed_files(files),
              "installed program " + files.game_program.string() + ": No such file or directory");
    for (const fs::path& program : {files.game_program, files.setup_program}) {
        fs::create_directories(program.parent_path());
        write_file(program, "#!/bin/sh\n");
        // owner_all includes the right to run the file, which a newly written file does not have.
        fs::permissions(program, fs::perms::owner_all);
    }
    EXPECT_EQ(launcher::check_installed_files(files), "");
    fs::remove(files.hall_of_fame);
    EXPECT_EQ(launcher::check_installed_files(files),
              "installed file " + files.hall_of_fame.string() + ": No such file or directory");
}

}  // namespace
