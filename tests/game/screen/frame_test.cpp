/*
 * Checks the bar at the top of the screen and the quip on the bottom row by drawing them and
 * reading cells, colours and the cursor back. Most tests first leave other text or colours on the
 * screen, so that they show what the drawing wipes and what it keeps. The quip comes from a random
 * draw, which expect_draw fixes before show_quip is called.
 */
#include "game/screen/frame.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/harness/harness.h"

namespace {

using namespace platform;

class ScreenFrame : public harness::ConsoleTest {};

TEST_F(ScreenFrame, ClearsThePageAndDrawsTheBlueBar) {
    set_text_color(color::yellow);
    move_cursor(10, 12);
    write("left over from the last screen");

    draw_screen_frame();

    // The bar is 2 + 73 + 2 = 77 columns wide, which leaves three blanks of the 80. A block takes
    // several bytes in UTF-8, so the string is built by appending.
    std::string blocks;
    for (int cell = 0; cell < 73; ++cell) blocks += "█";
    EXPECT_EQ(row(1), "▓▓" + blocks + "▓▓   ");
    for (int column : {1, 2, 3, 40, 75, 76, 77}) {
        EXPECT_EQ(foreground_at(column, 1), color::blue) << "column " << column;
        EXPECT_EQ(background_at(column, 1), color::black) << "column " << column;
    }
    for (int number = 2; number <= 25; ++number) EXPECT_EQ(row(number), std::string(80, ' ')) << "row " << number;
}

TEST_F(ScreenFrame, LeavesTheCursorInTheBarInWhiteOnBlue) {
    draw_screen_frame();
    EXPECT_EQ(cursor_column(), 30);
    EXPECT_EQ(cursor_row(), 1);

    write("Rämäkkä-Valikko.");
    EXPECT_TRUE(shows(28, 1, "██Rämäkkä-Valikko.██"));
    EXPECT_EQ(foreground_at(30, 1), color::white);
    EXPECT_EQ(background_at(30, 1), color::blue);
    // The bar is made of blue blocks on black; only text written after it gets the blue
    // background. The 16 characters fill columns 30 to 45, with the bar going on at both sides.
    EXPECT_EQ(background_at(29, 1), color::black) << "the bar itself is not on blue";

    move_cursor(1, 3);
    write("runko");
    EXPECT_EQ(background_at(1, 3), color::blue) << "blue stays until the caller sets another background";
}

class Quip : public harness::ConsoleTest {};

TEST_F(Quip, EachDrawGivesItsQuip) {
    const std::string quips[12] = {
        "Relaa baby, me hoidetaan tää homma!",
        "<< Paina jotain nappia. >>",
        "Hasta `la vista baby!",
        "I`ll be back!",
        "Up and Atom!",
        "Willy use a Billy...Boy",
        "VOMP rules.",
        "Help me Dr. DiCk",
        "Kyllä se tästä lähtee...",
        "Yleinen hätänumero: 88-77-66",
        "Pedon uusi numero: 2666",
        "Relaa baby, me hoidetaan tää homma!",
    };
    // Each round starts with a cleared screen and log, or the tail of a longer quip and the
    // earlier draws would spoil the comparison.
    for (int draw = 0; draw < 12; ++draw) {
        clear_screen();
        draws.clear_log();
        expect_draw(12, draw);
        show_quip();
        EXPECT_EQ(draws.log(), "reseed 12") << "the generator is reseeded just before the draw";
        // Four blanks and the quip leave 76 minus its length to fill. The length is counted in
        // characters, since ä takes two bytes.
        EXPECT_EQ(row(25), "    " + quips[draw] + std::string(76 - utf8_length(quips[draw]), ' '))
            << "draw " << draw;
        EXPECT_EQ(foreground_at(5, 25), color::light_grey);
    }
}

TEST_F(Quip, WritesOverTheStartOfTheRowOnTheCallersBackground) {
    set_text_color(color::yellow);
    move_cursor(1, 25);
    write("Tämä on paljon pidempi rivi kuin mikään niistä vitseistä, joita tulee.");
    set_background(color::blue);
    expect_draw(12, 3);

    show_quip();

    // The 13 characters cover columns 5 to 17, so the old row shows again from column 18, where
    // the cursor also stays.
    EXPECT_TRUE(shows(1, 25, "TämäI`ll be back!dempi rivi kuin mikään niistä vitseistä, joita tulee."));
    EXPECT_EQ(background_at(5, 25), color::blue);
    EXPECT_EQ(background_at(4, 25), color::black);
    EXPECT_EQ(cursor_column(), 18) << "no line end after the quip";
    EXPECT_EQ(cursor_row(), 25);
}

}  // namespace
