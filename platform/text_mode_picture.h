// The console as the VGA's text mode showed it: 80x25 cells of 9x16 dots in
// the sixteen colours, with the VGA's blink and cursor. Pure dots, no
// display: the window backend puts the picture on the screen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/palette.h"

namespace platform {

inline constexpr int cell_width = 9;  // dots; the ninth is the VGA's gap column
inline constexpr int cell_height = 16;
inline constexpr int picture_width = screen_columns * cell_width;   // 720
inline constexpr int picture_height = screen_rows * cell_height;    // 400

// GNU Unifont in its hex form, as Debian's unifont package installs it.
inline constexpr const char* unifont_path = "/usr/share/unifont/unifont.hex";

// The 256 glyphs of the code page, 8x16 dots each: one byte per dot row, the
// leftmost dot in bit 7.
struct Font {
    std::array<std::array<std::uint8_t, cell_height>, 256> glyphs{};
};

// The glyph of each code's Unicode character from a font in hex form (lines
// "0041:" and 32 hex digits). Codes 0, 32 and 255 are blank, and so is a
// character that the font lacks or has only in double width.
Font parse_hex_font(std::string_view text);
// The font of that file, or nothing when it cannot be read.
std::optional<Font> load_hex_font(const std::string& path);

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

void render_text_mode(const Screen& screen, const Font& font, BlinkPhases phases, TextModePicture& picture);

struct Rectangle {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(Rectangle, Rectangle) = default;
};

// The largest rectangle of the monitors' 4:3 shape that fits an area of
// this size, centred in it.
Rectangle fit_four_by_three(int width, int height);

}  // namespace platform
