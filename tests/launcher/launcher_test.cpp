#include "launcher/launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
    std::string error;
};

void PrintTo(const OptionCase& option_case, std::ostream* out) { *out << option_case.name; }

class ParseOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ParseOptions, ReadsTheCommandLine) {
    const OptionCase& expected = GetParam();
    const launcher::ParsedOptions parsed = launcher::parse_options(expected.command, expected.arguments);
    EXPECT_EQ(parsed.error, expected.error);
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

TEST(LauncherLanguage, IsFinnishUnlessEnglishIsAsked) {
    EXPECT_EQ(launcher::parse_options(play, {}).options.language, "fi");
    EXPECT_EQ(launcher::parse_options(play, {"--language", "en"}).options.language, "en");
    EXPECT_EQ(launcher::parse_options(setup, {"--language=en", "--language=fi"}).options.language, "fi");
    EXPECT_EQ(launcher::parse_options(setup, {"--language", "EN"}).error,
              "option '--language' takes en or fi, not 'EN'; see 'vomp-setup --help'");
    EXPECT_EQ(launcher::parse_options(play, {"--language"}).error,
              "option '--language' needs a language; see 'vomp --help'");
}

TEST(LauncherFolder, FollowsTheBaseDirectoryRules) {
    EXPECT_EQ(launcher::default_game_folder("/data", "/home/pekka"), fs::path("/data/vomp"));
    EXPECT_EQ(launcher::default_game_folder(nullptr, "/home/pekka"), fs::path("/home/pekka/.local/share/vomp"));
    EXPECT_EQ(launcher::default_game_folder("", "/home/pekka"), fs::path("/home/pekka/.local/share/vomp"));
    EXPECT_EQ(launcher::default_game_folder("data", "/home/pekka"), fs::path("/home/pekka/.local/share/vomp"));
    EXPECT_EQ(launcher::default_game_folder(nullptr, ""), fs::path());
    EXPECT_EQ(launcher::default_game_folder(nullptr, nullptr), fs::path());
}

TEST(LauncherFolder, FindsTheInstalledTreeBesideItself) {
    const launcher::InstalledFiles files = launcher::installed_files("/opt/x/games");
    EXPECT_EQ(files.game_program, fs::path("/opt/x/lib/games/vomp/vomp"));
    EXPECT_EQ(files.setup_program, fs::path("/opt/x/lib/games/vomp/setup"));
    EXPECT_EQ(files.hall_of_fame, fs::path("/opt/x/share/games/vomp/vomp.dat"));
    EXPECT_EQ(files.music_module, fs::path("/opt/x/share/games/vomp/vomp.cfg"));
}

std::string read_file(const fs::path& path) {
    std::ifstream input(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// An installed tree with its two initial files, and room for game folders.
class PrepareGameFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vomp-launcher.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        files = launcher::installed_files(root / "tree" / "games");
        fs::create_directories(files.hall_of_fame.parent_path());
        write_file(files.hall_of_fame, "Matti\r\nBand\r\n0\r\n");
        write_file(files.music_module, std::string("M.K.\0\1\2", 7));
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
    launcher::InstalledFiles files;
};

TEST_F(PrepareGameFolder, CreatesThePrivateFolderWithTheInitialFiles) {
    const fs::path folder = root / "home" / ".local" / "share" / "vomp";
    EXPECT_EQ(launcher::prepare_game_folder(folder, true, files), "");

    struct stat status {};
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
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
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"vomp.cfg", "vomp.dat", "vomp.sav"}));

    fs::remove(folder / "vomp.cfg");
    EXPECT_EQ(launcher::prepare_game_folder(folder, false, files), "");
    EXPECT_EQ(read_file(folder / "vomp.dat"), "results of 1995");
    EXPECT_EQ(read_file(folder / "vomp.cfg"), std::string("M.K.\0\1\2", 7));
}

TEST_F(PrepareGameFolder, RefusesAFolderThatCannotBeUsed) {
    EXPECT_EQ(launcher::prepare_game_folder(root / "missing", false, files), "no such folder: " + (root / "missing").string());
    EXPECT_FALSE(fs::exists(root / "missing"));

    write_file(root / "plain", "");
    EXPECT_EQ(launcher::prepare_game_folder(root / "plain", false, files), "not a folder: " + (root / "plain").string());
    EXPECT_EQ(launcher::prepare_game_folder(root / "plain" / "vomp", true, files),
              "cannot create the game folder " + (root / "plain" / "vomp").string() + ": Not a directory");
}

TEST_F(PrepareGameFolder, LeavesNoHalfCopy) {
    fs::remove(files.music_module);
    fs::create_directory(files.music_module);
    const fs::path folder = root / "new";
    const std::string error = launcher::prepare_game_folder(folder, true, files);
    EXPECT_EQ(error.rfind("cannot copy " + files.music_module.string() + " to " + (folder / "vomp.cfg").string(), 0), 0u)
        << error;
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"vomp.dat"});
}

TEST_F(PrepareGameFolder, NamesAMissingInstalledFile) {
    EXPECT_EQ(launcher::check_installed_files(files),
              "installed program " + files.game_program.string() + ": No such file or directory");
    for (const fs::path& program : {files.game_program, files.setup_program}) {
        fs::create_directories(program.parent_path());
        write_file(program, "#!/bin/sh\n");
        fs::permissions(program, fs::perms::owner_all);
    }
    EXPECT_EQ(launcher::check_installed_files(files), "");
    fs::remove(files.hall_of_fame);
    EXPECT_EQ(launcher::check_installed_files(files),
              "installed file " + files.hall_of_fame.string() + ": No such file or directory");
}

}  // namespace
