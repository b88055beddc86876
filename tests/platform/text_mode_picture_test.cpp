#include "platform/text_mode_picture.h"

#include <gtest/gtest.h>


namespace {

using namespace platform;

// A font of our own in Unifont's hex form: a letter, a line character that
// joins to the right (code 196) and a full block outside that range
// (code 178), glyphs that the codes 0, 32 and 255 must not show, a glyph in
// double width and lines that are no glyphs at all.
constexpr const char* fixture_font =
    "0000:FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n"
    "0020:FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n"
    "0041:0000000018242442427E424242420000\n"
    "00A0:FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n"
    "2500:0000000000000000FF00000000000000\r\n"
    "2593:FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n"
    "263A:0000000000000000000000000000000000000000000000000000000000000000FF\n"
    "0042:not a glyph\n"
    "# a comment\n";

constexpr std::uint8_t letter_a = 0x41;
constexpr std::uint8_t light_horizontal = 196;
constexpr std::uint8_t dark_shade = 178;

const Font& fixture() {
    static const Font font = parse_hex_font(fixture_font);
    return font;
}

// A screen of black blanks with the cursor parked on one of them.
Screen black_screen() {
    Screen screen;
    screen.cells.fill(Cell{' ', 0x00});
    screen.cursor_column = 80;
    screen.cursor_row = 25;
    return screen;
}

TextModePicture rendered(const Screen& screen, BlinkPhases phases = {}) {
    TextModePicture picture;
    render_text_mode(screen, fixture(), phases, picture);
    return picture;
}

using Glyph = std::array<std::uint8_t, 16>;
using NineDotRows = std::array<std::uint16_t, 16>;  // the leftmost dot in bit 8

// The cell as the VGA shows a glyph: its eight dots and the ninth column,
// blank or a repeat of the eighth.
NineDotRows nine_dots(const Glyph& glyph, bool ninth_repeats_eighth) {
    NineDotRows rows{};
    for (int row = 0; row < 16; ++row)
        rows[row] = static_cast<std::uint16_t>(glyph[row] << 1 | (ninth_repeats_eighth ? glyph[row] & 1 : 0));
    return rows;
}

// Every dot of the cell at column, row: the lit ones in `foreground`, the
// rest in `background`.
void expect_cell(const TextModePicture& picture, int column, int row, const NineDotRows& dots, Rgb foreground,
                 Rgb background) {
    for (int dot_row = 0; dot_row < cell_height; ++dot_row) {
        for (int dot = 0; dot < cell_width; ++dot) {
            const bool lit = (dots[dot_row] >> (8 - dot) & 1) != 0;
            const int x = (column - 1) * cell_width + dot;
            const int y = (row - 1) * cell_height + dot_row;
            ASSERT_EQ(picture.at(x, y), lit ? foreground : background)
                << "dot " << dot << " of dot row " << dot_row << " at column " << column << ", row " << row;
        }
    }
}

void expect_cell(const TextModePicture& picture, int column, int row, const Glyph& glyph, Rgb foreground,
                 Rgb background, bool ninth_repeats_eighth) {
    expect_cell(picture, column, row, nine_dots(glyph, ninth_repeats_eighth), foreground, background);
}

constexpr Glyph blank_glyph{};
constexpr Glyph full_glyph = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

TEST(HexFont, EachCodeTakesTheGlyphOfItsCharacter) {
    const Font& font = fixture();
    EXPECT_EQ(font.glyphs[letter_a], (Glyph{0x00, 0x00, 0x00, 0x00, 0x18, 0x24, 0x24, 0x42,
                                                                    0x42, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x00, 0x00}));
    EXPECT_EQ(font.glyphs[light_horizontal][8], 0xFF);
    EXPECT_EQ(font.glyphs[dark_shade], full_glyph);
}

TEST(HexFont, BlankCodesWideGlyphsAndOtherLinesGiveNoDots) {
    const Font& font = fixture();
    for (const int code : {0, 32, 255, 1 /* ☺, only in double width */, int{'B'}, int{'C'}})
        EXPECT_EQ(font.glyphs[code], blank_glyph) << "code " << code;
}

TEST(TextModePicture, ALetterInItsColoursWithABlankNinthColumn) {
    Screen screen = black_screen();
    screen.at(1, 1) = Cell{letter_a, 0x1E};    // yellow on blue
    screen.at(80, 24) = Cell{letter_a, 0x7C};  // light red on light grey, the last column
    const TextModePicture picture = rendered(screen);
    expect_cell(picture, 1, 1, fixture().glyphs[letter_a], vga_palette[14], vga_palette[1], false);
    expect_cell(picture, 80, 24, fixture().glyphs[letter_a], vga_palette[12], vga_palette[7], false);
    expect_cell(picture, 2, 1, blank_glyph, vga_palette[0], vga_palette[0], false);
}

TEST(TextModePicture, OnlyLineCharactersJoinTheNextCell) {
    Screen screen = black_screen();
    screen.at(10, 5) = Cell{light_horizontal, 0x07};
    screen.at(11, 5) = Cell{dark_shade, 0x07};
    screen.at(12, 5) = Cell{255, 0x4F};  // blank even where the font has a glyph
    screen.at(13, 5) = Cell{192, 0x07};  // └ and ▀, the ends of the range,
    screen.at(14, 5) = Cell{223, 0x07};  // have no glyphs in the fixture
    const TextModePicture picture = rendered(screen);
    expect_cell(picture, 10, 5, fixture().glyphs[light_horizontal], vga_palette[7], vga_palette[0], true);
    expect_cell(picture, 11, 5, full_glyph, vga_palette[7], vga_palette[0], false);
    expect_cell(picture, 12, 5, blank_glyph, vga_palette[15], vga_palette[4], false);
    expect_cell(picture, 13, 5, blank_glyph, vga_palette[7], vga_palette[0], false);

    Font joining = fixture();
    joining.glyphs[223] = full_glyph;
    joining.glyphs[224] = full_glyph;
    screen.at(15, 5) = Cell{224, 0x07};  // α, just past the range
    TextModePicture edges;
    render_text_mode(screen, joining, {}, edges);
    expect_cell(edges, 14, 5, full_glyph, vga_palette[7], vga_palette[0], true);
    expect_cell(edges, 15, 5, full_glyph, vga_palette[7], vga_palette[0], false);
}

TEST(TextModePicture, BlinkingCharactersShowAndHideInTurnOnTheirBackground) {
    Screen screen = black_screen();
    screen.at(3, 2) = Cell{letter_a, 0x8E};   // yellow blinking on black
    screen.at(4, 2) = Cell{letter_a, 0xA9};   // light blue blinking on green
    screen.at(5, 2) = Cell{letter_a, 0x09};   // light blue, steady
    const TextModePicture shown = rendered(screen, {true, true});
    const TextModePicture hidden = rendered(screen, {false, true});
    expect_cell(shown, 3, 2, fixture().glyphs[letter_a], vga_palette[14], vga_palette[0], false);
    expect_cell(shown, 4, 2, fixture().glyphs[letter_a], vga_palette[9], vga_palette[2], false);
    expect_cell(hidden, 3, 2, blank_glyph, vga_palette[14], vga_palette[0], false);
    expect_cell(hidden, 4, 2, blank_glyph, vga_palette[9], vga_palette[2], false);
    expect_cell(hidden, 5, 2, fixture().glyphs[letter_a], vga_palette[9], vga_palette[0], false);
}

TEST(TextModePicture, TheBlinkCountsFramesOfSeventyHertz) {
    struct Moment {
        std::int64_t milliseconds;
        bool characters_shown;
        bool cursor_shown;
    };
    // Frame n starts at n * 1000 / 70 ms: the cursor changes every 8 frames,
    // the characters every 16.
    const Moment moments[] = {
        {0, true, true},    {114, true, true},   {115, true, false},  {228, true, false},
        {229, false, true}, {342, false, true},  {343, false, false},  {457, false, false},
        {458, true, true},  {70'000, true, true},
    };
    for (const Moment& moment : moments) {
        const BlinkPhases phases = blink_phases_at(moment.milliseconds);
        EXPECT_EQ(phases.characters_shown, moment.characters_shown) << moment.milliseconds << " ms";
        EXPECT_EQ(phases.cursor_shown, moment.cursor_shown) << moment.milliseconds << " ms";
    }
    EXPECT_EQ(next_cursor_blink(0), 115);
    EXPECT_EQ(next_cursor_blink(115), 229);
    EXPECT_EQ(next_character_blink(0), 229);
    EXPECT_EQ(next_character_blink(229), 458);
    EXPECT_EQ(next_character_blink(457), 458);
}

TEST(TextModePicture, TheCursorIsAnUnderlineInTheColourOfItsCell) {
    struct Case {
        Cell cell;
        bool visible;
    };
    const Case cases[] = {
        {{letter_a, 0x4F}, true},   // white on red
        {{' ', 0x07}, true},        // light grey on black, the start colours
        {{letter_a, 0x00}, false},  // black on black: unseen, as the game intends
        {{letter_a, 0x11}, false},  // blue on blue
    };
    for (const Case& test : cases) {
        Screen screen = black_screen();
        screen.cursor_column = 40;
        screen.cursor_row = 12;
        screen.at(40, 12) = test.cell;
        EXPECT_EQ(cursor_visible(screen), test.visible) << int{test.cell.attribute};
        const Rgb foreground = vga_palette[test.cell.attribute & 0x0F];
        const Rgb background = vga_palette[test.cell.attribute >> 4 & 0x07];
        NineDotRows dots = nine_dots(fixture().glyphs[test.cell.character], false);
        expect_cell(rendered(screen, {true, false}), 40, 12, dots, foreground, background);
        // All nine dots of dot rows 13 and 14, where the VGA's text mode has it.
        dots[13] = dots[14] = 0x1FF;
        expect_cell(rendered(screen, {true, true}), 40, 12, dots, foreground, background);
        if (HasFailure()) return;
    }
}

// Drawing only the changes into the picture of the screen before gives the
// picture of the screen now, and names the cells whose dots changed.
TEST(TextModePicture, OnlyTheChangedCellsAreDrawnAgain) {
    Showing before{black_screen(), {true, true}};
    before.screen.at(3, 2) = Cell{letter_a, 0x8E};  // blinking
    before.screen.at(10, 10) = Cell{letter_a, 0x07};
    before.screen.cursor_column = 40;
    before.screen.cursor_row = 12;
    before.screen.at(40, 12) = Cell{' ', 0x07};  // a cursor that shows
    struct Case {
        const char* change;
        void (*apply)(Showing&);
        std::vector<Rectangle> dots;
    };
    const Case cases[] = {
        {"nothing", [](Showing&) {}, {}},
        {"the cursor's blink", [](Showing& now) { now.phases.cursor_shown = false; },
         {{39 * 9, 11 * 16, 9, 16}}},
        {"the characters' blink", [](Showing& now) { now.phases.characters_shown = false; },
         {{2 * 9, 1 * 16, 9, 16}}},
        {"a letter's colour", [](Showing& now) { now.screen.at(10, 10).attribute = 0x0E; },
         {{9 * 9, 9 * 16, 9, 16}}},
        {"the cursor moved on", [](Showing& now) { now.screen.cursor_column = 43; },
         {{39 * 9, 11 * 16, 4 * 9, 16}}},
        {"rows one below the other, overlapping or not",
         [](Showing& now) {
             now.screen.at(5, 20) = Cell{letter_a, 0x07};
             now.screen.at(30, 20) = Cell{letter_a, 0x07};
             now.screen.at(20, 21) = Cell{letter_a, 0x07};
             now.screen.at(40, 22) = Cell{letter_a, 0x07};
         },
         {{4 * 9, 19 * 16, 26 * 9, 2 * 16}, {39 * 9, 21 * 16, 9, 16}}},
        {"two rows apart",
         [](Showing& now) {
             now.screen.at(1, 1) = Cell{letter_a, 0x07};
             now.screen.at(1, 25) = Cell{letter_a, 0x07};
         },
         {{0, 0, 9, 16}, {0, 24 * 16, 9, 16}}},
    };
    for (const Case& test : cases) {
        Showing now = before;
        test.apply(now);
        TextModePicture picture = rendered(before.screen, before.phases);
        EXPECT_EQ(render_changes(before, now, fixture(), picture), test.dots) << test.change;
        EXPECT_TRUE(picture.pixels == rendered(now.screen, now.phases).pixels) << test.change;
    }
}

TEST(TextModePicture, BlinkMattersOnlyWhereItShows) {
    Screen screen = black_screen();
    EXPECT_FALSE(characters_blink_visibly(screen, fixture()));
    screen.at(1, 1) = Cell{letter_a, 0x0E};  // steady
    screen.at(2, 1) = Cell{' ', 0x8E};       // a blinking blank
    screen.at(3, 1) = Cell{letter_a, 0x80};  // blinking black on black
    screen.at(4, 1) = Cell{'B', 0x8E};       // no glyph in the font
    EXPECT_FALSE(characters_blink_visibly(screen, fixture()));
    screen.at(5, 1) = Cell{letter_a, 0x8E};
    EXPECT_TRUE(characters_blink_visibly(screen, fixture()));
}

TEST(TextModePicture, TheLargestFourByThreeRectangleCentredInTheWindow) {
    struct Case {
        int width;
        int height;
        Rectangle fitted;
    };
    const Case cases[] = {
        {1080, 810, {0, 0, 1080, 810}},      // the first size on a 1920x1080 desktop
        {1920, 1080, {240, 0, 1440, 1080}},  // full screen: bars left and right
        {800, 800, {0, 100, 800, 600}},      // bars above and below
        {720, 400, {93, 0, 533, 400}},       // the picture's own size is wider than 4:3
        {1001, 750, {0, 0, 1000, 750}},
        {641, 480, {0, 0, 640, 480}},
        {3, 2, {0, 0, 2, 2}},
        {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(fit_four_by_three(test.width, test.height), test.fitted) << test.width << "x" << test.height;
    }
}

}  // namespace
