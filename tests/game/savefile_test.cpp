/*
 * Checks save_game and load_game against the exact bytes of vomp.sav. The same game is described
 * twice, as state by fill_every_saved_field and as lines by every_saved_field_lines, so the two
 * must change together. Tests go from one to the other in both directions, then alter single lines
 * or the file itself, and at last make file operations fail to see the K/E question and what is
 * left on disk. They all work on the global game and the test's own folder, so tests that loop
 * over cases set both up anew where a former case could show through.
 */
#include "game/savefile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "game/state.h"
#include "platform/io_error.h"
#include "platform/textfile.h"
#include "tests/harness/harness.h"

namespace {

using namespace platform;
using harness::files_in;

// The five magic bytes as they stand in the file.
const std::string magic_bytes = "\x53\x2B\xE6\xDB\x5C";

// Slot 5 has no title, so an empty line stands in the middle of the list and must not shift the
// titles after it. Both the filled game and the expected file take their titles from here.
std::string song_title(int slot) { return slot == 5 ? "" : "Laulu " + std::to_string(slot); }
// As with the songs, one slot is left empty; slot 1 gives "Levy 1" and slot 21 an empty line.
std::string album_title(int slot) { return slot == 21 ? "" : "Levy " + std::to_string(slot); }

// Every saved field with a value of its own, so that a field on a wrong line
// shows; a name of blanks, a name that starts with a digit, negative numbers
// and empty titles among them.
void fill_every_saved_field() {
    game.player_name = "   ";
    game.money = -123456;
    game.band_name = "42 Bändi";
    game.day = 5;
    game.records_released = 6;
    game.songs = 7;
    game.instruments = 8;
    game.equipment = 9;
    game.members = 10;
    game.gigs_played = 11;
    game.sheet_music_tier = 12;
    game.guitar_tier = 13;
    game.skill = 14;
    game.practice_gain = 15;
    game.next_bill_day = 16;
    game.amplifier_tier = 17;
    game.wind_tier = 18;
    game.vehicle_tier = 19;
    game.popularity = -20;
    game.fan_letter_roll = 21;
    game.next_fan_letter_gig = 22;
    game.drum_tier = 23;
    game.next_lottery_day = 24;
    game.lottery_ticket = 25;
    game.keyboard_tier = 26;
    game.reserved_word = -27;
    game.pub_gigs = 28;
    game.next_song_number = 29;
    for (int slot = 1; slot <= song_slots; ++slot) game.song_titles[slot] = song_title(slot);
    game.song_title_overflow = "Ylivuoto";
    game.new_song_slot = 51;
    game.people_titles_chosen = 52;
    game.loan_interest_pct = 53;
    for (int slot = 1; slot <= album_slots; ++slot) game.album_titles[slot] = album_title(slot);
    game.album_title_input = "Syötetty";
    game.next_album_slot = 76;
    game.latest_album_title = "Tyhjä(-ruutu)";
    game.loan_balance = 78000;
    game.next_repayment_day = 79;
    game.next_record_income_day = 80;
    // The largest signed 32-bit number, so a field kept or written in fewer bits would show.
    game.next_chart_day = 2147483647;
}

// The file that fill_every_saved_field's game gives, line by line, in code
// page 437 (ä is 0x84, ö 0x94).
std::vector<std::string> every_saved_field_lines() {
    // A hex escape takes in every hex digit that follows it, so \x84 is only right here because
    // the next character, n, is not one. A letter from a to f after it would need the string split
    // in two.
    std::vector<std::string> lines = {magic_bytes, "   ", "-123456", "42 B\x84ndi", "5", "6", "7", "8", "9", "10",
                                      "11",        "12",  "13",      "14",          "15", "16", "17", "18", "19",
                                      "-20",       "21",  "22",      "23",          "24", "25", "26", "-27", "28",
                                      "29"};
    for (int slot = 1; slot <= song_slots; ++slot) lines.push_back(song_title(slot));
    lines.insert(lines.end(), {"Ylivuoto", "51", "52", "53"});
    for (int slot = 1; slot <= album_slots; ++slot) lines.push_back(album_title(slot));
    lines.insert(lines.end(), {"Sy\x94tetty", "76", "Tyhj\x84(-ruutu)", "78000", "79", "80", "2147483647"});
    return lines;
}

std::string as_file(const std::vector<std::string>& lines) {
    std::string bytes;
    // The last line gets its CR LF too, and an empty title becomes a bare CR LF.
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

// Fields that the file does not hold, each with a value a load must keep.
void fill_unsaved_fields() {
    // None of these values is zero or empty, so a load that cleared the whole record first would
    // be noticed.
    game.fame_state = 2;
    game.skill_bonus_given = 1;
    game.market_gigs = 3;
    game.street_gigs = 4;
    game.street_gig_limit = 5;
    game.europe_tours = 6;
    game.unemployed_donations = 7;
    game.song_title_input = "kesken";
    game.score = 99;
    game.best_score = 100;
    game.start_year = 1994;
    game.music_state = 2;
    game.quit_answer = 30;
}

// The values repeat those of fill_unsaved_fields, which must run before the load; a field added
// there needs its check here.
void expect_unsaved_fields_kept() {
    EXPECT_EQ(game.fame_state, 2);
    EXPECT_EQ(game.skill_bonus_given, 1);
    EXPECT_EQ(game.market_gigs, 3);
    EXPECT_EQ(game.street_gigs, 4);
    EXPECT_EQ(game.street_gig_limit, 5);
    EXPECT_EQ(game.europe_tours, 6);
    EXPECT_EQ(game.unemployed_donations, 7);
    EXPECT_EQ(game.song_title_input, "kesken");
    EXPECT_EQ(game.score, 99);
    EXPECT_EQ(game.best_score, 100);
    EXPECT_EQ(game.start_year, 1994);
    EXPECT_EQ(game.music_state, 2);
    EXPECT_EQ(game.quit_answer, 30);
}

class SaveFile : public harness::ConsoleTest {
protected:
    // Runs load_game on the test console and hands back its result. If the load stops to wait for
    // a key, the result keeps its first value, loaded, so it is the check on run that reports the
    // failure, not the returned value.
    LoadResult load() {
        LoadResult result = LoadResult::loaded;
        EXPECT_TRUE(run([&] { result = load_game(); })) << "the load waited for a key that was not pressed";
        return result;
    }
};

TEST_F(SaveFile, SavingWritesTheMagicLineAndEightyFieldLinesInTheirOrder) {
    fill_every_saved_field();
    // No key has been pressed, so the run ends in the wait for one. The file and the screen below
    // are therefore checked as they stand at that moment: the save must be complete before the
    // player is asked for a key.
    EXPECT_FALSE(run(save_game)) << "the save waits for a key after Valmis.";

    EXPECT_EQ(read_file("vomp.sav"), as_file(every_saved_field_lines()));
    EXPECT_TRUE(shows(1, 5, "Tallentaa..."));
    EXPECT_EQ(foreground_at(1, 5), color::yellow);
    EXPECT_TRUE(shows(1, 6, "Valmis."));
}

TEST_F(SaveFile, AFreshRecordStillGivesEightyOneLines) {
    press('x');
    ASSERT_TRUE(run(save_game));
    const std::vector<std::string> lines = harness::crlf_lines(read_file("vomp.sav"));
    ASSERT_EQ(lines.size(), 81u);
    EXPECT_EQ(lines[0], magic_bytes);
    EXPECT_EQ(lines[1], "") << "an empty name is an empty line";
    EXPECT_EQ(lines[2], "0");
    EXPECT_EQ(lines[80], "0");
}

TEST_F(SaveFile, ASaveReplacesTheOldFileWhole) {
    // Longer than the new save, so writing over the old bytes without cutting the file would leave
    // a tail of x.
    write_file("vomp.sav", std::string(5000, 'x'));
    fill_every_saved_field();
    press('x');
    ASSERT_TRUE(run(save_game));
    EXPECT_EQ(read_file("vomp.sav"), as_file(every_saved_field_lines()));
}

TEST_F(SaveFile, LoadingGivesBackEverySavedFieldAndKeepsTheOthers) {
    write_file("vomp.sav", as_file(every_saved_field_lines()));
    fill_unsaved_fields();
    press('x');
    EXPECT_EQ(load(), LoadResult::loaded);

    // The marker is not among the saved lines; a load that succeeds sets it itself, and the tests
    // of failed loads check that it stays 0.
    EXPECT_EQ(game.resume_marker, 112);
    EXPECT_EQ(game.player_name, "   ");
    EXPECT_EQ(game.band_name, "42 Bändi");
    EXPECT_EQ(game.money, -123456);
    expect_unsaved_fields_kept();
    EXPECT_TRUE(shows(1, 5, "Lataa..."));
    EXPECT_EQ(foreground_at(1, 5), color::yellow);
    EXPECT_TRUE(shows(1, 6, "Valmis."));
    // The seven characters of the word start in column 1, so the cursor rests in column 8 of the
    // same row.
    EXPECT_EQ(cursor_column(), 8) << "Valmis. has no line end";
    EXPECT_EQ(cursor_row(), 6);

    // Saving what was loaded gives the same file back: every field of the
    // list came back exactly.
    press('x');
    ASSERT_TRUE(run(save_game));
    EXPECT_EQ(read_file("vomp.sav"), as_file(every_saved_field_lines()));
}

TEST_F(SaveFile, NumberLinesAndLongLinesAreReadAsTheOldRunTimeDid) {
    struct Case {
        int line;  // 1 is the magic line
        std::string text;
        std::function<std::int64_t()> field;
        std::int64_t expected;
    };
    // The values follow from dropping the high bits: 70000 - 65536 = 4464, -65537 + 65536 = -1,
    // and 4294967297 - 4294967296 = 1. Blanks ahead of a number are skipped, and text after it is
    // ignored rather than refused.
    const std::vector<Case> cases = {
        {6, "70000", [] { return game.records_released; }, 4464},  // a 16-bit field keeps the low 16 bits
        {20, "-65537", [] { return game.popularity; }, -1},
        {3, "  -2147483648", [] { return game.money; }, -2147483648LL},
        {5, "42 days and more", [] { return game.day; }, 42},
        {8, "4294967297", [] { return game.instruments; }, 1},  // wraps at 32 bits
    };
    for (const Case& test : cases) {
        SCOPED_TRACE("line " + std::to_string(test.line) + ": " + test.text);
        std::vector<std::string> lines = every_saved_field_lines();
        // Lines are counted from 1 in the table and from 0 in the vector.
        lines[test.line - 1] = test.text;
        write_file("vomp.sav", as_file(lines));
        press('x');
        EXPECT_EQ(load(), LoadResult::loaded);
        EXPECT_EQ(test.field(), test.expected);
        EXPECT_EQ(game.songs, 7) << "the lines after it are read in their places";
    }
}

TEST_F(SaveFile, ANameLongerThan255CharactersIsCutAndTheNextLineReadInItsPlace) {
    std::vector<std::string> lines = every_saved_field_lines();
    // The line is 260 characters long. If the five left over stayed unread, the next read would
    // take "bbbbb" for the money instead of -123456.
    lines[1] = std::string(255, 'a') + "bbbbb";
    write_file("vomp.sav", as_file(lines));
    press('x');
    EXPECT_EQ(load(), LoadResult::loaded);
    EXPECT_EQ(game.player_name, std::string(255, 'a'));
    EXPECT_EQ(game.money, -123456);
}

TEST_F(SaveFile, AMissingFileOrAWrongFirstLineLoadsNothingAndWaitsForNoKey) {
    struct Case {
        const char* name;
        bool file_present;
        std::string first_line;
        LoadResult expected;
    };
    // In the last case the first line itself is right, but text_file_limit digits follow it, which
    // puts the file over the limit; so only its size can be the reason for turning it down.
    const Case cases[] = {
        {"no vomp.sav", false, "", LoadResult::no_saved_game},
        {"a blank after the magic", true, magic_bytes + " ", LoadResult::not_a_saved_game},
        {"four of the five magic bytes", true, magic_bytes.substr(0, 4), LoadResult::not_a_saved_game},
        {"a lower-case s", true, "s" + magic_bytes.substr(1), LoadResult::not_a_saved_game},
        {"an empty first line", true, "", LoadResult::not_a_saved_game},
        {"the magic, in a file too large for a save", true, magic_bytes + "\r\n" + std::string(text_file_limit, '1'),
         LoadResult::not_a_saved_game},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Removing a file that is not there is no error, so this also serves the first case.
        std::filesystem::remove(folder / "vomp.sav");
        if (test.file_present) {
            std::vector<std::string> lines = every_saved_field_lines();
            // All the other lines stay valid, so a load that went on past a wrong first line would
            // change the name, the money and the day checked below.
            lines[0] = test.first_line;
            write_file("vomp.sav", as_file(lines));
        }
        game = GameState{};
        game.player_name = "Ennen";
        game.money = 777;
        game.resume_marker = 0;

        EXPECT_EQ(load(), test.expected);
        EXPECT_EQ(game.player_name, "Ennen");
        EXPECT_EQ(game.money, 777);
        EXPECT_EQ(game.day, 0);
        EXPECT_EQ(game.resume_marker, 0) << "the main menu must not resume a game that was not loaded";
        // The distance to an empty iterator is the number of entries in the folder: the test's own
        // file, or none at all.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), test.file_present ? 1 : 0)
            << "no file is written";
    }
}

TEST_F(SaveFile, ABadNumberLineOrAnUnreadableFileRaisesTheRunTimeError) {
    struct Case {
        const char* name;
        std::function<void()> make_file;
        int code;
    };
    // The FIFO has no writer, so a load that simply opened it for reading would hang; it has to be
    // refused by its kind.
    const Case cases[] = {
        {"money line without a number",
         [this] {
             std::vector<std::string> lines = every_saved_field_lines();
             lines[2] = "paljon";
             write_file("vomp.sav", as_file(lines));
         },
         io_error::invalid_numeric_format},
        {"file that breaks off after the names",
         [this] {
             std::vector<std::string> lines = every_saved_field_lines();
             // The 40 lines that remain are whole, so the error comes from what is cut off: a
             // number looked for past the end fails like a line without digits.
             lines.resize(40);
             write_file("vomp.sav", as_file(lines));
         },
         io_error::invalid_numeric_format},
        {"vomp.sav a folder", [this] { std::filesystem::create_directory(folder / "vomp.sav"); },
         io_error::access_denied},
        {"vomp.sav a FIFO", [] { ::mkfifo("vomp.sav", 0644); }, io_error::access_denied},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The case before may have left a folder or a FIFO under this name; remove_all takes
        // either, and does not mind if there is nothing.
        std::filesystem::remove_all(folder / "vomp.sav");
        test.make_file();
        game = GameState{};
        game.money = 777;
        try {
            load_game();
            ADD_FAILURE() << "no error was raised";
        } catch (const IoError& error) {
            EXPECT_EQ(error.code(), test.code);
        }
        EXPECT_EQ(game.money, 777) << "a broken file leaves the game as it was";
        EXPECT_EQ(game.resume_marker, 0);
    }
}

const std::string retry_question = "Yritetäänkö uudelleen?(K/E)";

// The Nth file operation of the save fails, for N = 1, 2, ... until the save
// goes through at once, which it does from the first operation after the
// rename on: each time the player is asked, the old file is whole, no
// temporary file is left, and K after another key saves the same game.
TEST_F(SaveFile, EachFailingOperationOfASaveAsksAndKSavesTheSameGame) {
    const std::string old_save = "the old save\r\n";
    harness::FailingFileOperations operations;
    // The loop has no upper bound: it ends at the break, in the first round in which the player is
    // not asked.
    for (int failing = 1;; ++failing) {
        SCOPED_TRACE("operation " + std::to_string(failing));
        start_case();
        write_file("vomp.sav", old_save);
        fill_every_saved_field();
        operations.fail_at(failing, ENOSPC);
        // An empty string here also means that the question has not been seen yet.
        std::string asked, file_when_asked;
        int asked_color = -1;
        std::vector<std::string> files_when_asked;
        harness::WatchedConsole watch(keys);
        watch.on_key = [&](int) {
            // Keeps only the first sight of the question. The hook is called at other waits too,
            // such as the one after Valmis., and at the second wait, after the wrong key, the
            // first record must stay.
            if (!asked.empty() || !shows(1, 25, "vomp.sav")) return;
            asked = row(25);
            asked_color = foreground_at(1, 25);
            file_when_asked = read_file("vomp.sav");
            files_when_asked = files_in(folder);
        };
        // With a question, x is no answer and is passed over, k tries again and the blank ends the
        // wait after Valmis. Without one, x ends that wait and the other two keys are left over.
        for (int code : {'x', 'k', ' '}) press(code);

        ASSERT_TRUE(run(save_game));
        if (asked.empty()) {
            EXPECT_EQ(keys.keys_left(), 2u) << "saved at once, and only Valmis. waited for a key";
            // Keeps the index below from going under 0; it also demands that a failure of the very
            // first operation is reported.
            ASSERT_GE(failing, 2);
            // Operations are counted from 1 in fail_at and from 0 in the log, so failing - 2 is
            // the one just before the failing one: if the 6th fails, entry 4 is the 5th.
            EXPECT_EQ(operations.log().at(failing - 2), "rename")
                << "only a failure after the rename, with the save in place, is not reported";
            EXPECT_EQ(read_file("vomp.sav"), as_file(every_saved_field_lines()));
            break;
        }
        // The whole row is compared: 26 characters of message, 27 of question and 27 blanks make
        // up the 80 columns.
        EXPECT_EQ(asked, "vomp.sav: levy on täynnä. " + retry_question + std::string(27, ' '));
        EXPECT_EQ(asked_color, color::light_red);
        EXPECT_EQ(file_when_asked, old_save);
        EXPECT_EQ(files_when_asked, std::vector<std::string>{"vomp.sav"}) << "no temporary file is left";

        EXPECT_EQ(keys.keys_left(), 0u);
        EXPECT_EQ(read_file("vomp.sav"), as_file(every_saved_field_lines()));
        EXPECT_TRUE(shows(1, 6, "Valmis."));
        EXPECT_EQ(foreground_at(1, 6), color::yellow);
        EXPECT_EQ(row(25), std::string(80, ' ')) << "the question is gone";
    }
}

// E gives up: the error goes on to end the program, the old file whole. The
// message names the cause.
TEST_F(SaveFile, EGivesUpWithTheRunTimeErrorAndTheMessageNamesTheCause) {
    struct Case {
        int system_error;
        int code;
        std::string message;
    };
    // The first two share a code, so only the message tells them apart. The code follows the
    // system error and not the direction of the transfer: EIO gives disk_read_error though a save
    // is writing.
    const Case cases[] = {
        {EACCES, io_error::access_denied, "vomp.sav: ei kirjoitusoikeutta. "},
        {EROFS, io_error::access_denied, "vomp.sav: levy on kirjoitussuojattu. "},
        {ENOSPC, io_error::disk_write_error, "vomp.sav: levy on täynnä. "},
        {ENOENT, io_error::path_not_found, "vomp.sav: kansiota ei löydy. "},
        {EIO, io_error::disk_read_error, "vomp.sav: levyvirhe. "},
    };
    harness::FailingFileOperations operations;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.message);
        start_case();
        write_file("vomp.sav", "old\r\n");
        operations.fail_at(1, test.system_error);
        int questions = 0;
        harness::WatchedConsole watch(keys);
        // Every wait for a key is counted, so a single question also shows that E is taken at once
        // and that no wait for a key follows it.
        watch.on_key = [&](int) {
            ++questions;
            EXPECT_TRUE(shows(1, 25, test.message + retry_question));
        };
        press('e');
        // Stays 0 if save_game returns without an error, which then fails the comparison with the
        // expected code.
        int code = 0;
        try {
            save_game();
        } catch (const IoError& error) {
            code = error.code();
        }
        EXPECT_EQ(code, test.code);
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(read_file("vomp.sav"), "old\r\n");
        EXPECT_FALSE(shows(1, 6, "Valmis."));
    }
}

TEST_F(SaveFile, AVompSavThatIsAFolderIsAccessDeniedAndLeavesNoTemporaryFile) {
    std::filesystem::create_directory(folder / "vomp.sav");
    harness::WatchedConsole watch(keys);
    std::string asked;
    watch.on_key = [&](int) { asked = row(25); };
    // A capital letter here, a small one in the test above: both must be taken as the answer.
    press('E');
    EXPECT_EQ(harness::io_error_of(save_game), io_error::access_denied);
    const std::string message = "vomp.sav: ei kirjoitusoikeutta. " + retry_question;
    // Only the start of the row is compared, as blanks fill the rest of it.
    EXPECT_EQ(asked.substr(0, message.size()), message);
    EXPECT_EQ(files_in(folder), std::vector<std::string>{"vomp.sav"});
}

// In a shared game folder (sticky, everyone may write) another user has put
// a link to the player's own file in place of vomp.sav: the save is refused
// as one the player may not write, and the file the link names keeps its
// bytes.
TEST_F(SaveFile, ASaveDoesNotFollowALinkThatAnotherUserPlantedInASharedFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
    // The link must belong neither to the user who saves nor to the owner of the folder, both of
    // them root here, so this must not be 0.
    const uid_t other = 65534;
    write_file("profile", "PATH=/usr/games\n");
    std::filesystem::create_directory(folder / "shared");
    // The leading 1 is the sticky bit. The mode is set in a step of its own because the umask
    // takes bits away when a folder is created, but not from chmod.
    ASSERT_EQ(::chmod((folder / "shared").c_str(), 01777), 0);
    std::filesystem::create_symlink(folder / "profile", folder / "shared" / "vomp.sav");
    // lchown changes the owner of the link itself; chown would follow it and give away the profile
    // file instead.
    ASSERT_EQ(::lchown((folder / "shared" / "vomp.sav").c_str(), other, other), 0);
    // The save goes to vomp.sav in the current folder, so the test has to move to where the link
    // lies.
    std::filesystem::current_path(folder / "shared");
    std::string asked;
    harness::WatchedConsole watch(keys);
    watch.on_key = [&](int) { asked = row(25); };
    press('E');

    EXPECT_EQ(harness::io_error_of(save_game), io_error::access_denied);
    std::filesystem::current_path(folder);
    const std::string message = "vomp.sav: ei kirjoitusoikeutta. " + retry_question;
    EXPECT_EQ(asked.substr(0, message.size()), message);
    EXPECT_EQ(read_file("profile"), "PATH=/usr/games\n");
    // The link must also survive as a link: the save may neither write through it nor put a file
    // of its own in its place.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "shared" / "vomp.sav"));
    EXPECT_EQ(files_in(folder / "shared"), std::vector<std::string>{"vomp.sav"});
}

}  // namespace
