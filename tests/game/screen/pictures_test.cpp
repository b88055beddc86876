/*
 * Draws each picture on the test screen and reads it back: the area it keeps to, sample pieces of
 * its shape, its colours, and where it leaves the cursor or the background. Positions are column
 * first, then row, both counted from 1. Whole attributes are compared where blinking or the
 * background matters: the low four bits are the text colour, 0x70 masks the background and 0x80 is
 * the blink bit.
 */
#include "game/screen/pictures.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/harness/harness.h"

namespace {

using namespace platform;

// Repeats the block as a string, because it is several bytes long in UTF-8 and does not fit the
// count-and-char constructor of std::string.
std::string full_blocks(int count) {
    std::string blocks;
    for (int block = 0; block < count; ++block) blocks += "█";
    return blocks;
}

class Pictures : public harness::ConsoleTest {
protected:
    // Whether every drawn cell lies inside the area.
    ::testing::AssertionResult drawn_only_inside(int first_column, int last_column, int first_row,
                                                 int last_row) const {
        for (int row_number = 1; row_number <= screen_rows; ++row_number)
            for (int column = 1; column <= screen_columns; ++column) {
                const bool inside = column >= first_column && column <= last_column && row_number >= first_row &&
                                    row_number <= last_row;
                // Only the character decides: a blank outside the area passes whatever its colour
                // is. The first stray cell ends the scan and its position goes into the failure
                // message.
                if (!inside && text_at(column, row_number, 1) != " ")
                    return ::testing::AssertionFailure() << "drawn at " << column << "," << row_number;
            }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(Pictures, TheStreetMusicianKeepsToItsAreaAndLeavesRoomForTheSong) {
    draw_street_musician();
    EXPECT_TRUE(drawn_only_inside(17, 36, 9, 23));
    // These four cells lie inside the picture's area, in columns 33 to 36, but must stay blank
    // because the song is written there.
    EXPECT_EQ(text_at(33, 11, 4), "    ");
    struct Part {
        const char* name;
        int column, row, color;
    };
    // One sample cell for each part of the figure; only its text colour is compared.
    const Part parts[] = {
        {"hat", 25, 9, color::brown},      {"eye", 25, 11, color::light_blue}, {"ear", 23, 11, color::light_grey},
        {"mouth", 26, 12, color::yellow},  {"shirt", 25, 13, color::blue},     {"hand", 20, 15, color::yellow},
        {"accordion", 21, 15, color::brown}, {"trousers", 24, 20, color::green}, {"shoe", 22, 23, color::brown},
    };
    for (const Part& part : parts) EXPECT_EQ(foreground_at(part.column, part.row), part.color) << part.name;
    EXPECT_TRUE(shows(23, 15, "▓▓▓▓▓▓▓▓")) << "the bellows are shaded";
}

TEST_F(Pictures, ThePubSignFramesTheBlinkingWord) {
    // Puts the cursor far from where the sign leaves it, so that the check for column 5, row 3
    // shows that the drawing moved it.
    move_cursor(70, 20);
    draw_pub_sign();
    EXPECT_TRUE(drawn_only_inside(23, 53, 10, 16));
    // Columns 23 to 53 are 31 cells, so the top and bottom edges span the whole area.
    EXPECT_TRUE(shows(23, 10, full_blocks(31)));
    EXPECT_TRUE(shows(23, 16, full_blocks(31)));
    EXPECT_TRUE(shows(23, 13, "██ █▀▀▀▀   ██    ██  ██ ██   ██"));
    EXPECT_EQ(foreground_at(23, 13), color::dark_grey);
    EXPECT_EQ(attribute_at(26, 13), 0x80 | color::light_green) << "blinking light green";
    EXPECT_TRUE(shows(26, 15, "▀         ▀▀▀▀    ▀▀▀▀▀"));
    EXPECT_EQ(cursor_column(), 5);
    EXPECT_EQ(cursor_row(), 3);
}

TEST_F(Pictures, TheShopSignShowsTheLogoOnItsPanel) {
    draw_shop_sign();
    EXPECT_TRUE(drawn_only_inside(18, 63, 5, 11));
    EXPECT_TRUE(shows(18, 5, full_blocks(46)));
    EXPECT_TRUE(shows(18, 11, full_blocks(46)));
    EXPECT_EQ(attribute_at(18, 5), 0x70 | color::white) << "the panel: white on light grey";
    EXPECT_TRUE(shows(20, 10, "████████    ██      ██ ██         █████ ██"));
    // Three parts make up this attribute: the blink bit, the light grey background of the panel (7
    // in the background bits) and the blue of the text.
    EXPECT_EQ(attribute_at(20, 10), 0x80 | 0x70 | color::blue) << "the logo blinks blue";
    // The first stroke of this logo row fills columns 20 to 27. The blank after it must show the
    // panel's background, not black.
    EXPECT_TRUE(shows(28, 10, " ")) << "a blank of the logo";
    EXPECT_EQ(background_at(28, 10), color::light_grey);
    // The logo row is 42 characters long and ends in column 61, so columns 62 and 63 belong to the
    // panel.
    EXPECT_TRUE(shows(62, 8, "██")) << "the panel beyond the logo";
    EXPECT_EQ(background_at(1, 1), color::black);
    EXPECT_EQ(current_attribute() & 0x70, 0) << "ends on a black background";
}

TEST_F(Pictures, TheTownSignStandsOnItsPost) {
    draw_town_sign();
    EXPECT_TRUE(drawn_only_inside(10, 68, 5, 22));
    EXPECT_TRUE(shows(10, 5, "╔═"));
    EXPECT_TRUE(shows(67, 5, "═╗"));
    EXPECT_TRUE(shows(10, 16, "╚═"));
    // The post leaves the lower edge of the sign at columns 33 and 42; its two sides must stand in
    // the same columns down in row 22.
    EXPECT_TRUE(shows(33, 16, "╦════════╦"));
    EXPECT_TRUE(shows(68, 16, "╝"));
    EXPECT_TRUE(shows(33, 22, "║        ║"));
    EXPECT_TRUE(shows(17, 6, "Welcome to:"));
    EXPECT_TRUE(shows(12, 15, "         Town of the year! -44"));
    EXPECT_TRUE(shows(12, 7, "▒▒  ▒▒"));
    EXPECT_EQ(attribute_at(12, 7), 0x60) << "black on brown";
    // This cell is between the two sides of the post, which is filled with the same brown as the
    // sign.
    EXPECT_EQ(attribute_at(40, 19), 0x60);
    EXPECT_EQ(current_attribute() & 0x70, 0);
}

TEST_F(Pictures, TheEuropeFlagIsARingOfTenStars) {
    draw_europe_flag();
    const char* rows[] = {"        *    *        ", "      *        *      ", "     *          *     ",
                          "      *        *      ", "        *    *        "};
    int stars = 0;
    for (int row_number = 11; row_number <= 15; ++row_number) {
        EXPECT_TRUE(shows(20, row_number, rows[row_number - 11]));
        // The blanks are checked as well as the stars: the 22 columns of each row must carry
        // yellow on blue. Two stars in each of five rows give the total of 10.
        for (int column = 20; column < 42; ++column) {
            EXPECT_EQ(attribute_at(column, row_number), 0x10 | color::yellow);
            if (text_at(column, row_number, 1) == "*") ++stars;
        }
    }
    EXPECT_EQ(stars, 10);
    EXPECT_EQ(attribute_at(19, 13), 0x07) << "nothing outside the flag";
    EXPECT_EQ(current_attribute() & 0x70, 0);
}

TEST_F(Pictures, TheMapOfFinlandHasRoomForTheFiveTowns) {
    // A blue background is set beforehand to show that the map chooses black itself instead of
    // taking over the caller's colour.
    set_background(color::blue);
    draw_finland_map();
    EXPECT_TRUE(shows(23, 10, "     ▄▄    ▄████         "));
    EXPECT_TRUE(shows(23, 18, "      ███████████▀           "));
    EXPECT_TRUE(shows(23, 23, " ▀█▀                           "));
    EXPECT_EQ(attribute_at(30, 15), color::light_blue) << "light blue on black";
    struct Place {
        int column, row;
    };
    // Each town's place must fall on a solid block of the map, so a change to the outline has to
    // keep these five cells filled.
    for (const Place town : {Place{31, 21}, Place{34, 19}, Place{38, 15}, Place{37, 13}, Place{37, 22}})
        EXPECT_TRUE(shows(town.column, town.row, "█")) << town.column << "," << town.row;
    EXPECT_EQ(cursor_column(), 1);
    EXPECT_EQ(cursor_row(), 1);
}

}  // namespace
