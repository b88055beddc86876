/*
 * Checks how the hall of fame file vomp.dat, three places of six text lines each, is read, ranked,
 * rewritten and shown. A ranking test writes the file, fills the shared game state with
 * read_hall_of_fame, sets the finished game's fields, calls update_hall_of_fame and compares the
 * file's bytes. An update leaves the copy in memory as it was, so a test that wants the new places
 * in memory must read the file again. The screen draws on both sources, place 1 from the file and
 * the rest from the copy, so the read has to come before it.
 */
#include "game/halloffame.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "game/state.h"
#include "platform/io_error.h"
#include "platform/textfile.h"
#include "tests/harness/harness.h"

namespace {

using namespace platform;

// The six lines of a place of the fixture file, or of the finished game.
struct Place {
    // The order is player, band, score, year, month, day. Tests pick out lines by it: with three
    // places in a file, index 6 * place + 3 is the year of that place, counting from 0.
    std::vector<std::string> lines;
};

// The file's bytes: code page 437, CR LF lines.
std::string file_of(const std::vector<Place>& places) {
    // Nothing separates two places but the line ends, so the result can be compared byte for byte
    // with a file the game wrote.
    std::string bytes;
    for (const Place& place : places)
        for (const std::string& line : place.lines) bytes += utf8_to_cp437(line) + "\r\n";
    return bytes;
}

class HallOfFameFile : public harness::ConsoleTest {
protected:
    // Only the fields of the finished game are set; the file and the copy of the hall of fame are
    // untouched. The date is fixed at 20 December 2026, and a test that needs another one
    // overwrites it after this call.
    void finish_game(const std::string& player, const std::string& band, std::int32_t score) {
        game.player_name = player;
        game.band_name = band;
        game.score = score;
        game.start_year = 2026;
        game.start_month = 12;
        game.start_day = 20;
    }
};

struct RankingCase {
    // Ends up in the name of the generated test, so gtest needs it to be unique and made of
    // letters, digits and underscores.
    const char* name;
    std::int32_t first, second, third;  // the scores in the file
    std::int32_t finished;              // the finished game's score
    // Three letters from best to worst. "anb" means the new game took place 2, the old place 2
    // moved down and c dropped out; "abc" means nothing changed.
    const char* new_order;              // the places of the file written: a, b, c or n (the new game)
};

// gtest finds this by argument-dependent lookup and prints the case's name in a failure, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const RankingCase& ranking, std::ostream* out) { *out << ranking.name; }

class Ranking : public HallOfFameFile, public ::testing::WithParamInterface<RankingCase> {};

// Comparing the whole file also proves that the places that moved down kept their band and date,
// not just their name and score.
TEST_P(Ranking, WritesAllEighteenLinesInTheNewOrder) {
    const RankingCase& ranking = GetParam();
    const Place a{{"Aapo Aaltonen", "Aallokko", std::to_string(ranking.first), "1995", "6", "1"}};
    const Place b{{"Beata Berg", "Bassokuoro", std::to_string(ranking.second), "1996", "7", "12"}};
    const Place c{{"Cecilia Cis", "Cembalot", std::to_string(ranking.third), "1997", "11", "30"}};
    const Place finished{{"Uuno Uusi", "Uudet Urhot", std::to_string(ranking.finished), "2026", "12", "20"}};
    const std::string old_file = file_of({a, b, c});
    write_file("vomp.dat", old_file);
    read_hall_of_fame();
    finish_game("Uuno Uusi", "Uudet Urhot", ranking.finished);
    // A copy by value, taken after the read and before the update; a reference would follow any
    // change and the last check could not fail.
    const HallOfFame copy_before = game.hall_of_fame;

    update_hall_of_fame();

    std::vector<Place> expected;
    // Any letter other than a, b or c picks the finished game. For "nab" the expected file is the
    // new game, then a, then b.
    for (const char* letter = ranking.new_order; *letter != '\0'; ++letter)
        expected.push_back(*letter == 'a' ? a : *letter == 'b' ? b : *letter == 'c' ? c : finished);
    EXPECT_EQ(read_file("vomp.dat"), file_of(expected));
    // The result is 1 when the new game entered the list and 2 when its score earned no place.
    EXPECT_EQ(game.hall_of_fame_result, std::string(ranking.new_order) == "abc" ? 2 : 1);
    for (int place = 0; place < 3; ++place)
        EXPECT_EQ(game.hall_of_fame.places[place].player_name, copy_before.places[place].player_name)
            << "the memory copy stays as it was";
}

// The rule behind the orders is that a new score must be strictly greater than an old one to go
// above it: 300 against 300, 200, 100 gives "anb", and 100 gives "abc". SignedNotUnsigned guards
// the comparison's type: as an unsigned 32-bit number -2 would be 4294967294 and take place 1,
// while signed it only beats -3.
INSTANTIATE_TEST_SUITE_P(
    HallOfFame, Ranking,
    ::testing::Values(RankingCase{"AbovePlaceOne", 300, 200, 100, 301, "nab"},
                      RankingCase{"BetweenOneAndTwo", 300, 200, 100, 250, "anb"},
                      RankingCase{"BetweenTwoAndThree", 300, 200, 100, 101, "abn"},
                      RankingCase{"EqualToPlaceOneGoesBelowIt", 300, 200, 100, 300, "anb"},
                      RankingCase{"EqualToPlaceTwoGoesBelowIt", 300, 200, 100, 200, "abn"},
                      RankingCase{"EqualToPlaceThreeEarnsNothing", 300, 200, 100, 100, "abc"},
                      RankingCase{"BelowPlaceThreeEarnsNothing", 300, 200, 100, 99, "abc"},
                      RankingCase{"ZeroAgainstZerosEarnsNothing", 0, 0, 0, 0, "abc"},
                      RankingCase{"NegativeAboveNegative", -5, -10, -20, -7, "anb"},
                      RankingCase{"ZeroAboveANegativePlaceThree", 0, 0, -1, 0, "abn"},
                      RankingCase{"SignedNotUnsigned", 5, 0, -3, -2, "abn"},
                      RankingCase{"NegativeBelowEverything", -5, -10, -20, -21, "abc"}),
    [](const ::testing::TestParamInfo<RankingCase>& info) { return std::string(info.param.name); });

TEST_F(HallOfFameFile, ReadingFillsThePlacesAndTheBestScore) {
    // \x84 is ä in code page 437; the escape stops at the r or n after it because those are not
    // hex digits. The score line has leading blanks and trailing text, so the number must be
    // picked out of it and the rest of the line dropped.
    write_file("vomp.dat",
               "J\x84rvi\r\nB\x84ndi\r\n  -42 extra\r\n1994\r\n3\r\n3\r\n"
               "Toka\r\nKakkoset\r\n-50\r\n65535\r\n12\r\n31\r\n"
               "Kolmas\r\nKolmoset\r\n-60\r\n2000\r\n1\r\n1\r\n");
    read_hall_of_fame();
    const auto& places = game.hall_of_fame.places;
    EXPECT_EQ(places[0].player_name, "Järvi");
    EXPECT_EQ(places[0].band_name, "Bändi");
    EXPECT_EQ(places[0].score, -42);
    // The best score is that of place 1, here negative, so it cannot have stayed at a starting
    // value of 0.
    EXPECT_EQ(game.best_score, -42);
    EXPECT_EQ(places[0].date_year, 1994);
    EXPECT_EQ(places[0].date_month, 3);
    EXPECT_EQ(places[0].date_day, 3);
    EXPECT_EQ(places[1].date_year, -1) << "a year of 65535 is -1 in 16 bits";
    EXPECT_EQ(places[2].player_name, "Kolmas");
    EXPECT_EQ(places[2].score, -60);
}

// Goes through memory and back: 65535 is held as -1 in 16 signed bits and must be written as 65535
// again when its place moves down.
TEST_F(HallOfFameFile, DatesAreWrittenAsUnsignedSixteenBitNumbers) {
    write_file("vomp.dat", file_of({{{"A", "A", "10", "65535", "12", "31"}},
                                    {{"B", "B", "5", "1996", "7", "2"}},
                                    {{"C", "C", "1", "1997", "8", "3"}}}));
    read_hall_of_fame();
    finish_game("Maaliskuu", "Ysnelonen", 20);
    game.start_year = 1994;
    game.start_month = 3;
    game.start_day = 3;
    update_hall_of_fame();
    const auto lines = harness::crlf_lines(read_file("vomp.dat"));
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
              (std::vector<std::string>{"Maaliskuu", "Ysnelonen", "20", "1994", "3", "3"}));
    // Index 9 is 6 + 3, the year line of place 2, where the old place 1 went because 20 is above
    // its 10.
    EXPECT_EQ(lines[9], "65535") << "the old place 1's year, -1 in memory";
}

TEST_F(HallOfFameFile, NamesAreCutAt255CharactersAndSurviveAWriteAndARead) {
    const std::string name_255(255, 'n');
    // The X characters mark the part beyond the limit. If they were left unread they would be
    // taken for the score line, and the 9 checked below would not be found.
    const std::string band_300 = std::string(255, 'b') + std::string(45, 'X');
    write_file("vomp.dat", file_of({{{"Eka", band_300, "9", "1995", "1", "1"}},
                                    {{"Toka", "Kakkoset", "5", "1996", "7", "2"}},
                                    {{"Kolmas", "Kolmoset", "1", "1997", "8", "3"}}}));
    read_hall_of_fame();
    EXPECT_EQ(game.hall_of_fame.places[0].band_name, std::string(255, 'b')) << "cut, and the rest of its line skipped";
    EXPECT_EQ(game.hall_of_fame.places[0].score, 9);

    finish_game(name_255, name_255, 100);
    update_hall_of_fame();
    read_hall_of_fame();
    EXPECT_EQ(game.hall_of_fame.places[0].player_name, name_255);
    EXPECT_EQ(game.hall_of_fame.places[0].band_name, name_255);
    EXPECT_EQ(game.hall_of_fame.places[1].band_name, std::string(255, 'b'));
    // The score of 100 moved every old place down by one, so Toka is now third and Kolmas is gone.
    EXPECT_EQ(game.hall_of_fame.places[2].player_name, "Toka");
}

// Three failures in turn: no file yet, a word where the score should be, and a file that stops
// after six lines. The last is reported as a bad number, not as an end of file, because the
// missing score line yields no number.
TEST_F(HallOfFameFile, AMissingFileOrANumberLineWithoutANumberIsARunTimeError) {
    EXPECT_EQ(harness::io_error_of(read_hall_of_fame), io_error::file_not_found);
    write_file("vomp.dat", "Eka\r\nBändi\r\nkolme\r\n1994\r\n3\r\n3\r\n");
    EXPECT_EQ(harness::io_error_of(read_hall_of_fame), io_error::invalid_numeric_format);
    write_file("vomp.dat", file_of({{{"Eka", "Ykköset", "9", "1995", "1", "1"}}}));
    EXPECT_EQ(harness::io_error_of(read_hall_of_fame), io_error::invalid_numeric_format)
        << "a file that ends after place 1";
}

// A result that cannot be written is offered again; E lets the error end the
// program, the old file whole. The ranking reads the file afresh, so a
// vomp.dat gone since the menu read it is a failure of the same kind.
TEST_F(HallOfFameFile, AFailedWriteAsksAndEEndsWithTheError) {
    const std::string old_file = file_of({{{"Eka", "Ykköset", "9", "1995", "1", "1"}},
                                          {{"Toka", "Kakkoset", "5", "1996", "7", "2"}},
                                          {{"Kolmas", "Kolmoset", "1", "1997", "8", "3"}}});
    struct Case {
        const char* name;
        // Any key but K and E is no answer: x makes the question come again, so {'x', 'e'} counts
        // as two questions. Small letters are accepted too.
        std::vector<int> keys;
        bool file_there;
        int failing;  // the operation of the replace that fails
        std::string message;
        int code;  // the error that ends the program, 0 for none
    };
    const Case cases[] = {
        {"full disk, E", {'x', 'e'}, true, 2, "vomp.dat: levy on täynnä. ", io_error::disk_write_error},
        {"full disk, K", {'K'}, true, 2, "vomp.dat: levy on täynnä. ", 0},
        {"file gone, E", {'E'}, false, 0, "vomp.dat: tiedostoa ei löydy. ", io_error::file_not_found},
    };
    harness::FailingFileOperations operations;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        start_case();
        write_file("vomp.dat", old_file);
        read_hall_of_fame();
        // Removed after the read, so the copy in memory is complete and only the fresh read inside
        // the update can notice the loss.
        if (!test.file_there) std::filesystem::remove(folder / "vomp.dat");
        finish_game("Uusi", "Uudet", 100);
        // Set again in each case. The failure strikes once, which is why K succeeds on its second
        // try without the test lifting it.
        operations.fail_at(test.failing, ENOSPC);
        int questions = 0;
        harness::WatchedConsole watch(keys);
        // Runs each time the game reads a key, the one moment when the question is on screen and
        // the old file must still be whole. It holds references to this pass's locals, and the
        // watch ends with the pass.
        watch.on_key = [&](int) {
            ++questions;
            EXPECT_TRUE(shows(1, 25, test.message + "Yritetäänkö uudelleen?(K/E)"));
            EXPECT_EQ(foreground_at(1, 25), color::light_red);
            EXPECT_EQ(read_file("vomp.dat"), test.file_there ? old_file : "");
        };
        // The keys are queued beforehand because update_hall_of_fame does not return until the
        // question has been answered.
        for (int code : test.keys) press(code);

        // io_error_of gives 0 when no error was raised, which matches the 0 of the K case.
        EXPECT_EQ(harness::io_error_of(update_hall_of_fame), test.code);

        EXPECT_EQ(questions, static_cast<int>(test.keys.size()));
        EXPECT_EQ(row(25), std::string(80, ' '));
        if (test.code == 0) {
            EXPECT_EQ(game.hall_of_fame_result, 1);
            EXPECT_EQ(harness::crlf_lines(read_file("vomp.dat"))[0], "Uusi");
        } else if (test.file_there) {
            EXPECT_EQ(read_file("vomp.dat"), old_file);
        } else {
            EXPECT_FALSE(file_exists("vomp.dat")) << "not made anew";
        }
    }
}

// Two copies in one folder: one ends its game while the other is writing its
// own result. The ranking waits for the lock and reads the file afresh, so
// both results are kept.
TEST_F(HallOfFameFile, TwoCopiesEndingTogetherKeepBothResults) {
    const Place zero{{"Nolla", "Nollat", "0", "1995", "1", "1"}};
    write_file("vomp.dat", file_of({zero, zero, zero}));
    read_hall_of_fame();
    // Holds the child back until the parent has the lock, so the order of the two updates does not
    // depend on which process runs first.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    // The child gets its own copy of the game state, read while all three places were still zero.
    // Only the file and its lock are shared from here on.
    const pid_t other_copy = ::fork();
    if (other_copy == 0) {
        char signal;
        // The child leaves through _exit on every path, so it never returns into gtest or runs the
        // parent's cleanup. Codes 90 and 91 stand apart from the results 1 and 2 it reports
        // otherwise.
        if (::read(go[0], &signal, 1) != 1) ::_exit(90);
        finish_game("Toinen", "Toiset", 200);
        try {
            update_hall_of_fame();
        } catch (...) {
            ::_exit(91);
        }
        ::_exit(game.hall_of_fame_result);
    }
    {
        // The block sets the lock's lifetime. It must be released before waitpid, or the parent
        // would wait for a child that is itself waiting for the lock.
        FileLock writing("vomp.dat");
        ASSERT_EQ(::write(go[1], "G", 1), 1);
        // Gives the child time to reach the lock and wait there. If it is slower, the test still
        // passes, since it then finds the new file at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        replace_file_atomically("vomp.dat",
                                file_of({{{"Eka", "Ekat", "300", "2026", "12", "20"}}, zero, zero}));
    }
    int status = 0;
    ::waitpid(other_copy, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the other copy's result was written";
    const auto lines = harness::crlf_lines(read_file("vomp.dat"));
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0], "Eka");
    // 200 fits between 300 and 0. Had the child ranked against the zeros it read before the fork,
    // it would have written itself first and lost Eka.
    EXPECT_EQ(lines[6], "Toinen");
    EXPECT_EQ(lines[8], "200");
    EXPECT_EQ(lines[12], "Nolla");
}

// The file delivered with the game: three places of score 0, so that the
// first finished game with a score above 0 enters it.
TEST_F(HallOfFameFile, TheDeliveredFileHoldsThreeWellFormedPlaces) {
    // Works on a copy in the test's folder, so the update at the end does not alter the delivered
    // file.
    std::filesystem::copy_file(std::string(VOMP_DATA_DIR) + "/vomp.dat", folder / "vomp.dat");
    const std::string delivered = read_file("vomp.dat");
    const auto lines = harness::crlf_lines(delivered);
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(delivered.substr(delivered.size() - 2), "\r\n");
    // Splitting at CR LF pairs would leave a lone CR or LF inside a line; this finds it.
    for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;

    read_hall_of_fame();
    for (const HallOfFameEntry& place : game.hall_of_fame.places) {
        EXPECT_FALSE(place.player_name.empty());
        EXPECT_FALSE(place.band_name.empty());
        EXPECT_EQ(place.score, 0);
        EXPECT_GE(place.date_month, 1);
        EXPECT_LE(place.date_month, 12);
        EXPECT_GE(place.date_day, 1);
        EXPECT_LE(place.date_day, 31);
    }
    // A score of 1 is the smallest that can enter, because 0 against 0 earns nothing.
    finish_game("Eka", "Ekat", 1);
    update_hall_of_fame();
    EXPECT_EQ(game.hall_of_fame_result, 1);
}

class HallOfFameScreen : public harness::ConsoleTest {};

TEST_F(HallOfFameScreen, ShowsTheThreePlacesInTheirRowsAndColours) {
    write_file("vomp.dat", file_of({{{"Pekka", "Pellet", "-1234", "1994", "3", "3"}},
                                    {{"Sanna", "Sählärit", "-56", "2001", "12", "24"}},
                                    {{"Olli", "Opiskelijat", "7", "65535", "1", "9"}}}));
    read_hall_of_fame();
    // run gives false when the program asks for a key and the script has none left, so the screen
    // stays as it was for the checks.
    EXPECT_FALSE(run(show_hall_of_fame)) << "waits for a key";

    EXPECT_TRUE(shows(20, 2, "Hall of Fame!!!"));
    EXPECT_EQ(foreground_at(20, 2), color::light_blue);
    EXPECT_TRUE(shows(2, 4, "Kaikkienaikojen parhaan tuloksen on tehnyt Pekka."));
    EXPECT_TRUE(shows(2, 5, "Se on tehty: 3/3/1994. "));
    EXPECT_TRUE(shows(2, 6, "Tämä Pellet bändi sai mahtavat -1234 pistettä."));
    EXPECT_TRUE(shows(2, 8, "Toiseksi parhaan tuloksen on tehnyt Sanna."));
    EXPECT_TRUE(shows(2, 9, "Se tehtiin: 24/12/2001."));
    EXPECT_TRUE(shows(2, 10, "Sählärit nimeltään oleva bändi sai peräti -56 pistettä."));
    EXPECT_TRUE(shows(2, 12, "Ja bronssille tulee Olli."));
    // The year is -1 in memory and has to be shown as unsigned, as it is in the file.
    EXPECT_TRUE(shows(2, 13, "Tämä tulos tehtiin: 9/1/65535."));
    EXPECT_TRUE(shows(2, 14, "Tämä maineikas Opiskelijat bändi sai mullistavat 7 pistettä."));
    for (int row : {4, 5, 6}) EXPECT_EQ(foreground_at(2, row), color::yellow) << "row " << row;
    for (int row : {8, 9, 10}) EXPECT_EQ(foreground_at(2, row), color::light_cyan) << "row " << row;
    for (int row : {12, 13, 14}) EXPECT_EQ(foreground_at(2, row), color::light_red) << "row " << row;
    EXPECT_EQ(background_at(2, 4), color::black);
}

// Place 1 is read from the file itself, its score line as text; the rest
// (and the dates) from the copy the main menu read.
TEST_F(HallOfFameScreen, TakesPlaceOneFromTheFileAndTheDatesFromTheCopy) {
    write_file("vomp.dat", file_of({{{"Vanha", "Vanhat", "5", "1990", "1", "1"}},
                                    {{"Sanna", "Sählärit", "3", "2001", "12", "24"}},
                                    {{"Olli", "Opiskelijat", "1", "2002", "1", "9"}}}));
    read_hall_of_fame();
    write_file("vomp.dat", file_of({{{"Uusi", "Uudet", "  0099 pistettä", "2020", "2", "2"}},
                                    {{"Toinen", "Toiset", "3", "2021", "1", "1"}},
                                    {{"Kolmas", "Kolmannet", "1", "2022", "1", "1"}}}));
    EXPECT_FALSE(run(show_hall_of_fame));
    EXPECT_TRUE(shows(2, 4, "Kaikkienaikojen parhaan tuloksen on tehnyt Uusi."));
    EXPECT_TRUE(shows(2, 5, "Se on tehty: 1/1/1990."));
    // The score line is shown untouched: its two leading blanks follow the sentence's own, its
    // zeros stay, and its "pistettä" comes before the one in the sentence.
    EXPECT_TRUE(shows(2, 6, "Tämä Uudet bändi sai mahtavat   0099 pistettä pistettä."));
    EXPECT_TRUE(shows(2, 8, "Toiseksi parhaan tuloksen on tehnyt Sanna."));
}

TEST_F(HallOfFameScreen, ALongNameRunsOnToTheNextRow) {
    const std::string long_name(70, 'x');
    write_file("vomp.dat", file_of({{{long_name, "B", "1", "1994", "3", "3"}},
                                    {{"S", "S", "1", "2001", "12", "24"}},
                                    {{"O", "O", "1", "2002", "1", "9"}}}));
    read_hall_of_fame();
    EXPECT_FALSE(run(show_hall_of_fame));
    // The sentence before the name takes 43 columns from column 2, so the name starts at column 45
    // and 36 of its 70 letters fit on row 4.
    EXPECT_TRUE(shows(45, 4, std::string(36, 'x')));
    // The other 34 letters and the full stop fill columns 1 to 35 of row 5. The date text then
    // covers columns 2 to 23, leaving one x before it and eleven after.
    EXPECT_TRUE(shows(1, 5, "xSe on tehty: 3/3/1994." + std::string(11, 'x') + ".")) << "row 5 is written over it";
}

TEST_F(HallOfFameScreen, AKeyClearsTheScreenAndReturns) {
    write_file("vomp.dat", file_of({{{"P", "B", "1", "1994", "3", "3"}},
                                    {{"S", "S", "1", "2001", "12", "24"}},
                                    {{"O", "O", "1", "2002", "1", "9"}}}));
    std::string blank_screen;
    for (int row = 1; row <= 25; ++row) blank_screen += std::string(80, ' ') + "\n";
    // An arrow key arrives as two codes. If only the first were read, the second would act as a
    // key press in the main menu.
    for (const bool arrow : {false, true}) {
        SCOPED_TRACE(arrow ? "an arrow key" : "a letter key");
        read_hall_of_fame();
        press_any_key(arrow);
        EXPECT_TRUE(run(show_hall_of_fame));
        EXPECT_EQ(keys.keys_left(), 0u) << "the key is read whole, nothing left for the main menu";
        EXPECT_EQ(screen_text(), blank_screen);
    }
}

TEST_F(HallOfFameScreen, AMissingFileIsARunTimeError) {
    // Called without a read before it, so the error comes from the screen's own opening of the
    // file.
    EXPECT_EQ(harness::io_error_of(show_hall_of_fame), io_error::file_not_found);
}

}  // namespace
