// The console as the VGA's text mode showed it: 80x25 cells of 9x16 dots in
// the sixteen colours, with the VGA's blink and cursor. Pure dots, no
// display: the window backend puts the picture on the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/console.h"
#include "platform/palette.h"
#include "platform/screen_font.h"

namespace platform {

inline constexpr int cell_width = 9;  // dots; the ninth is the VGA's gap column
inline constexpr int cell_height = glyph_height;
inline constexpr int picture_width = screen_columns * cell_width;   // 720
inline constexpr int picture_height = screen_rows * cell_height;    // 400

// Where the VGA's blink counter stands. It counts frames of 70 Hz: a
// character with the blink bit is shown for 16 frames and hidden for 16,
// the cursor shown for 8 and hidden for 8.
struct BlinkPhases {
    bool characters_shown = true;
    bool cursor_shown = true;
    friend bool operator==(BlinkPhases, BlinkPhases) = default;
};

// The phases `milliseconds` after the display started.
BlinkPhases blink_phases_at(std::int64_t milliseconds);
// The first moment after `milliseconds` at which the characters' phase
// changes, and the cursor's.
std::int64_t next_character_blink(std::int64_t milliseconds);
std::int64_t next_cursor_blink(std::int64_t milliseconds);

// Whether the phases change anything: a blinking character with dots in a
// colour of its own, a cursor whose colour differs from its cell's
// background (a cursor on black over black stays unseen).
bool characters_blink_visibly(const Screen& screen, const Font& font);
bool cursor_visible(const Screen& screen);

struct TextModePicture {
    // 0xRRGGBB, row after row, picture_width dots a row.
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(picture_width * picture_height);

    Rgb at(int x, int y) const;
};

struct Rectangle {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(Rectangle, Rectangle) = default;
};

// The dots of the cursor's cell that the cursor covers: the text mode's
// cursor lines 13 and 14.
Rectangle cursor_dots(const Screen& screen);

void render_text_mode(const Screen& screen, const Font& font, BlinkPhases phases, TextModePicture& picture);

// What a screen shown in some phases looks like.
struct Showing {
    Screen screen;
    BlinkPhases phases;
};

// Brings `picture`, which shows `before`, to show `now`, drawing only the
// cells whose dots differ: a changed cell, the cells the cursor leaves,
// reaches or blinks on, blinking characters when their phase turns. Gives
// the rectangles of dots that changed, a few for a whole row or block of
// rows, and none when nothing did.
std::vector<Rectangle> render_changes(const Showing& before, const Showing& now, const Font& font,
                                      TextModePicture& picture);

// The largest rectangle of the monitors' 4:3 shape that fits an area of
// this size, centred in it.
Rectangle fit_four_by_three(int width, int height);

}  // namespace platform
