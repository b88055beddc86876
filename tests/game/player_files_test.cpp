/*
 * Checks that classify_player_file tells a saved game and a hall of fame from other input by
 * content alone, since each sample is written under the same neutral name before it is judged. A
 * second test checks that judging a valid save neither loads it into the global game nor draws on
 * the screen.
 */
#include "game/player_files.h"

#include <gtest/gtest.h>

#include "game/state.h"
#include "tests/harness/harness.h"

namespace {

using namespace harness;

class PlayerFilesTest : public ConsoleTest {};

// Each file as a player might bring it, judged by whether the game reads it.
TEST_F(PlayerFilesTest, TellsSavesAndHallsOfFameFromEverythingElse) {
    const std::string dos_save = read_fixture("web/fixtures/dos_vomp.sav");
    const std::string hall_of_fame = read_fixture("../data/vomp.dat");
    ASSERT_FALSE(dos_save.empty());
    ASSERT_FALSE(hall_of_fame.empty());
    std::string with_lone_line_ends = dos_save;
    // Only the CR bytes go, so this differs from the DOS save in nothing but its line ends.
    std::erase(with_lone_line_ends, '\r');
    struct Case {
        const char* what;
        std::string bytes;
        PlayerFile expected;
    };
    // The picture needs its explicit length of 16 because it holds zero bytes, at the first of
    // which a plain C string would end: 8 bytes up to the line feed, 4 of length, 4 of IHDR.
    const Case cases[] = {
        {"a DOS-era save, CR LF and code page 437", dos_save, PlayerFile::saved_game},
        {"a save with line feeds alone", with_lone_line_ends, PlayerFile::saved_game},
        {"the hall of fame", hall_of_fame, PlayerFile::hall_of_fame},
        {"a save broken off after 30 lines", read_fixture("web/fixtures/broken_vomp.sav"), PlayerFile::neither},
        {"a hall of fame without its last place", hall_of_fame.substr(0, hall_of_fame.size() / 2),
         PlayerFile::neither},
        {"an empty file", "", PlayerFile::neither},
        {"a picture", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), PlayerFile::neither},
    };
    for (const Case& test_case : cases) {
        write_file("brought", test_case.bytes);
        EXPECT_EQ(classify_player_file("brought"), test_case.expected) << test_case.what;
    }
    EXPECT_EQ(classify_player_file("missing"), PlayerFile::neither);
}

TEST_F(PlayerFilesTest, ReadingLeavesTheGameAndTheScreenAlone) {
    game.money = 4242;
    game.band_name = "Omat";
    write_file("brought", read_fixture("web/fixtures/dos_vomp.sav"));
    const std::string before = screen_text();
    ASSERT_EQ(classify_player_file("brought"), PlayerFile::saved_game);
    EXPECT_EQ(game.money, 4242);
    EXPECT_EQ(game.band_name, "Omat");
    EXPECT_EQ(screen_text(), before);
}

}  // namespace
