/*
 * Drives the console's text output and key input and looks at the resulting cells, colours and
 * cursor. Columns run from 1 to 80 and rows from 1 to 25. Input tests queue their keys first and
 * then let read_line take them, so a run needs nobody at the keyboard.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/harness/harness.h"

namespace {

using namespace platform;

class Console : public harness::ConsoleTest {};

TEST_F(Console, ClearFillsTheScreenWithTheCurrentBackgroundAndHomesTheCursor) {
    move_cursor(40, 12);
    write("x");
    set_background(color::blue);
    set_text_color(color::white);
    clear_screen();
    EXPECT_EQ(cursor_column(), 1);
    EXPECT_EQ(cursor_row(), 1);
    EXPECT_EQ(row(12), std::string(80, ' '));
    // Blue is 1 and white 15, so the attribute is 1 * 16 + 15, or 0x1F.
    EXPECT_EQ(attribute_at(1, 1), 0x1F);
    EXPECT_EQ(attribute_at(80, 25), 0x1F);
}

TEST_F(Console, MovesOutsideTheScreenLeaveTheCursorWhereItIs) {
    struct Case {
        int column, row;
    };
    for (const Case invalid : {Case{0, 5}, Case{81, 5}, Case{5, 0}, Case{5, 26}, Case{-1, -1}}) {
        // Set again for each case, so a move that wrongly succeeded cannot affect the next one.
        move_cursor(7, 9);
        move_cursor(invalid.column, invalid.row);
        EXPECT_EQ(cursor_column(), 7) << invalid.column << "," << invalid.row;
        EXPECT_EQ(cursor_row(), 9) << invalid.column << "," << invalid.row;
    }
    move_cursor(80, 25);
    EXPECT_EQ(cursor_column(), 80);
    EXPECT_EQ(cursor_row(), 25);
}

TEST_F(Console, TextWrapsPastColumn80ToTheNextRow) {
    move_cursor(78, 3);
    // "abc" fills columns 78 to 80 and "d" goes to the start of row 4, leaving the cursor after
    // it.
    write("abcd");
    EXPECT_TRUE(shows(78, 3, "abc"));
    EXPECT_TRUE(shows(1, 4, "d"));
    EXPECT_EQ(cursor_column(), 2);
    EXPECT_EQ(cursor_row(), 4);
}

TEST_F(Console, ACharacterInTheBottomRightCellScrollsTheScreenUp) {
    move_cursor(1, 1);
    write("top");
    move_cursor(1, 2);
    write("second");
    set_background(color::red);
    move_cursor(80, 25);
    // Filling the last cell scrolls at once, so the star ends up on row 24 and "second" moves from
    // row 2 to row 1.
    write("*");
    EXPECT_TRUE(shows(1, 1, "second"));
    EXPECT_TRUE(shows(80, 24, "*"));
    EXPECT_EQ(row(25), std::string(80, ' '));
    EXPECT_EQ(background_at(1, 25), color::red) << "the new bottom row takes the current attribute";
    EXPECT_EQ(cursor_column(), 1);
    EXPECT_EQ(cursor_row(), 25);
}

TEST_F(Console, CarriageReturnLineFeedAndBackspaceMoveTheCursor) {
    move_cursor(10, 5);
    // The backspace only moves the cursor back; it is the "c" that overwrites the "b".
    write("ab\bc");
    EXPECT_TRUE(shows(10, 5, "ac"));
    write("\rX");
    EXPECT_TRUE(shows(1, 5, "X"));
    end_line();
    EXPECT_EQ(cursor_column(), 1);
    EXPECT_EQ(cursor_row(), 6);
    move_cursor(5, 25);
    write("bottom\n");
    EXPECT_TRUE(shows(5, 24, "bottom")) << "a line feed on the last row scrolls";
}

TEST_F(Console, NumbersAreWrittenInTheirShortestFormWithTheirSign) {
    write(std::int16_t{-32768}, " ", 0, " ", std::int32_t{2147483647}, " ", -5);
    EXPECT_TRUE(shows(1, 1, "-32768 0 2147483647 -5 "));
}

TEST_F(Console, TextColoursAboveFifteenBlinkAndBackgroundsWrapAtEight) {
    struct Case {
        int text_color, background, attribute;
    };
    // The attribute is the background times 16 plus the colour, with 0x80 for blinking. For 31 on
    // 9 that is 15 + 0x80, and 9 wraps to 1 and adds 0x10: 0x9F.
    const Case cases[] = {
        {color::yellow, color::black, 0x0E},
        {color::yellow + color::blink, color::black, 0x8E},
        {color::white, color::blue, 0x1F},
        {31, 9, 0x9F},  // 31 is white blinking; background 9 is blue
        {color::light_grey, color::light_grey, 0x77},
    };
    for (const Case& entry : cases) {
        restore_start_attribute();
        set_background(entry.background);
        set_text_color(entry.text_color);
        EXPECT_EQ(current_attribute(), entry.attribute) << entry.text_color << " on " << entry.background;
    }
    set_attribute(yellow_blinking_attribute);
    write("!");
    EXPECT_EQ(attribute_at(1, 1), 142);
    restore_start_attribute();
    EXPECT_EQ(current_attribute(), 0x07);
}

TEST_F(Console, CodePage437GlyphsGoIntoTheCells) {
    write("█▓ä╔");
    EXPECT_EQ(screen().at(1, 1).character, 219);
    EXPECT_EQ(screen().at(2, 1).character, 178);
    EXPECT_EQ(screen().at(3, 1).character, 132);
    EXPECT_EQ(screen().at(4, 1).character, 201);
    write("€");
    EXPECT_TRUE(shows(5, 1, "?")) << "a character code page 437 lacks";
}

TEST_F(Console, ReadLineEchoesEditsAndEndsTheLine) {
    move_cursor(20, 19);
    type("Matx");
    press(key::backspace);
    type("ti");
    // An extended key comes as two codes, and both must be swallowed, or the second would land in
    // the line as a character.
    press(key::extended);
    press(key::left);
    press(1);  // a control character: ignored
    press(key::tab);
    press(key::enter);
    std::string line;
    ASSERT_TRUE(run([&] { line = read_line(); }));
    EXPECT_EQ(line, "Matti");
    EXPECT_TRUE(shows(20, 19, "Matti "));
    EXPECT_EQ(cursor_column(), 1);
    EXPECT_EQ(cursor_row(), 20);
}

TEST_F(Console, ReadLineKeepsCodePage437LettersAndBackspacesOverARowStart) {
    move_cursor(79, 3);
    // "ä" and "ö" take columns 79 and 80 and "x" wraps to row 4. The second backspace must
    // therefore step back over the row's edge to clear the "ö".
    type("äöx");
    press(key::backspace);
    press(key::backspace);
    press(key::enter);
    std::string line;
    ASSERT_TRUE(run([&] { line = read_line(); }));
    EXPECT_EQ(line, "ä");
    EXPECT_TRUE(shows(79, 3, "ä "));
    EXPECT_TRUE(shows(1, 4, " "));
}

TEST_F(Console, ReadLineKeepsAtMost255Characters) {
    // Of the 300, the first 255 are kept and the rest dropped. The backspace leaves 254 and "b"
    // makes it 255 again.
    type(std::string(300, 'a'));
    press(key::backspace);
    type("b");
    press(key::enter);
    std::string line;
    ASSERT_TRUE(run([&] { line = read_line(); }));
    EXPECT_EQ(line, std::string(254, 'a') + "b");
}

TEST_F(Console, KeyWaitingDoesNotConsumeTheKey) {
    // The key arrives only after 100 units of waiting, so nothing is waiting at first.
    keys.press('7', 100);
    EXPECT_FALSE(key_waiting());
    wait(100);
    EXPECT_TRUE(key_waiting());
    EXPECT_TRUE(key_waiting());
    EXPECT_EQ(read_key(), '7');
    // The one wait is the test's own: read_key found the key ready and did not wait.
    EXPECT_EQ(keys.waits(), std::vector<int>{100});
}

}  // namespace
