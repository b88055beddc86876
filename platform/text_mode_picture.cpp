/*
 * Turns a screen of character cells into dots and works out when blinking next alters them. A full
 * render draws all the cells; an incremental one compares two showings, redraws the cells that
 * differ into the same picture and returns the rectangles they touch. Both go through one cell
 * painter, so they agree dot for dot. The picture must already show the earlier state before an
 * incremental render, since cells judged equal are left as they are. Time comes in as milliseconds
 * and is counted in whole frames, from which both blink phases follow.
 */
#include "platform/text_mode_picture.h"

#include <algorithm>

namespace platform {
namespace {

constexpr int frames_per_second = 70;
constexpr int character_blink_frames = 16;  // per phase
constexpr int cursor_blink_frames = 8;
// The text mode's cursor: start line 0Dh, end line 0Eh of the 16.
constexpr int cursor_first_row = 13;
constexpr int cursor_last_row = 14;

// The line and block characters whose ninth column repeats the eighth, so
// that they join the next cell.
bool joins_to_the_right(int code) { return code >= 192 && code <= 223; }

// Rounds down, so a frame lasts until the next has fully begun: 14 ms is still frame 0, 15 ms is
// frame 1.
std::int64_t frame_at(std::int64_t milliseconds) { return milliseconds * frames_per_second / 1000; }

// The first millisecond of frame `frame`.
std::int64_t frame_start(std::int64_t frame) { return (frame * 1000 + frames_per_second - 1) / frames_per_second; }

// Steps to the next multiple of the phase length, so the result always lies after the given
// moment. From 0 ms with 16 frames a phase it is the start of frame 16, rounded up to 229 ms; at
// 228 ms the frame is still 15.
std::int64_t next_phase_change(std::int64_t milliseconds, int frames_per_phase) {
    return frame_start((frame_at(milliseconds) / frames_per_phase + 1) * frames_per_phase);
}

std::uint32_t packed(int color) {
    const Rgb rgb = vga_palette[color];
    return static_cast<std::uint32_t>(rgb.red) << 16 | static_cast<std::uint32_t>(rgb.green) << 8 | rgb.blue;
}

int foreground_of(const Cell& cell) { return cell.attribute & 0x0F; }
// Three bits only, as the top bit of the attribute is the blink bit: backgrounds stay within
// colours 0 to 7, foregrounds reach 15.
int background_of(const Cell& cell) { return (cell.attribute >> 4) & 0x07; }
bool blinks(const Cell& cell) { return (cell.attribute & 0x80) != 0; }

void render_cell(const Screen& screen, const Font& font, BlinkPhases phases, int column, int row,
                 TextModePicture& picture) {
    const Cell& cell = screen.at(column, row);
    const std::uint32_t foreground = packed(foreground_of(cell));
    const std::uint32_t background = packed(background_of(cell));
    const bool hidden = blinks(cell) && !phases.characters_shown;
    const bool under_cursor = phases.cursor_shown && column == screen.cursor_column && row == screen.cursor_row;
    const auto& glyph = font.glyphs[cell.character];
    // Columns and rows count from 1, dots from 0: column 2 of row 2 starts at 1 * 16 * 720 + 9 =
    // 11529.
    const int first_dot = (row - 1) * cell_height * picture_width + (column - 1) * cell_width;
    std::uint32_t* dots = &picture.pixels[first_dot];
    for (int dot_row = 0; dot_row < cell_height; ++dot_row, dots += picture_width) {
        // The cursor's lines replace the glyph's with solid foreground, even while the character
        // itself is blinked away.
        if (under_cursor && dot_row >= cursor_first_row && dot_row <= cursor_last_row) {
            std::fill(dots, dots + cell_width, foreground);
            continue;
        }
        // Nine dots: the glyph's eight and the gap column.
        unsigned bits = hidden ? 0u : glyph[dot_row] * 2u;
        // The doubled glyph row fills bits 8 to 1 and leaves bit 0 for the gap; here bit 1 is
        // copied into it, so FFh becomes 1FEh and then 1FFh. A hidden character has no bits to
        // copy, so its gap stays background too.
        if (joins_to_the_right(cell.character)) bits |= bits >> 1 & 1u;
        for (int dot = 0; dot < cell_width; ++dot)
            dots[dot] = (bits >> (cell_width - 1 - dot) & 1u) != 0 ? foreground : background;
    }
}

bool under_cursor(const Showing& showing, int column, int row) {
    return showing.phases.cursor_shown && showing.screen.cursor_column == column && showing.screen.cursor_row == row;
}

bool hidden_by_blink(const Showing& showing, const Cell& cell) {
    return blinks(cell) && !showing.phases.characters_shown;
}

// Compares cells and phases, not the font: a picture drawn with another font needs a full render.
bool looks_different(const Showing& before, const Showing& now, int column, int row) {
    const Cell& old_cell = before.screen.at(column, row);
    const Cell& new_cell = now.screen.at(column, row);
    return old_cell.character != new_cell.character || old_cell.attribute != new_cell.attribute ||
           under_cursor(before, column, row) != under_cursor(now, column, row) ||
           hidden_by_blink(before, old_cell) != hidden_by_blink(now, new_cell);
}

}  // namespace

// Even phases are the shown ones, so both start shown. At 229 ms, frame 16, the characters have
// just gone dark while the cursor is in its third phase and shown again.
BlinkPhases blink_phases_at(std::int64_t milliseconds) {
    const std::int64_t frame = frame_at(milliseconds);
    return {frame / character_blink_frames % 2 == 0, frame / cursor_blink_frames % 2 == 0};
}

std::int64_t next_character_blink(std::int64_t milliseconds) {
    return next_phase_change(milliseconds, character_blink_frames);
}

std::int64_t next_cursor_blink(std::int64_t milliseconds) {
    return next_phase_change(milliseconds, cursor_blink_frames);
}

bool characters_blink_visibly(const Screen& screen, const Font& font) {
    return std::any_of(screen.cells.begin(), screen.cells.end(), [&](const Cell& cell) {
        const auto& glyph = font.glyphs[cell.character];
        return blinks(cell) && foreground_of(cell) != background_of(cell) &&
               std::any_of(glyph.begin(), glyph.end(), [](std::uint8_t row) { return row != 0; });
    });
}

bool cursor_visible(const Screen& screen) {
    const Cell& cell = screen.at(screen.cursor_column, screen.cursor_row);
    return foreground_of(cell) != background_of(cell);
}

Rectangle cursor_dots(const Screen& screen) {
    return {(screen.cursor_column - 1) * cell_width, (screen.cursor_row - 1) * cell_height + cursor_first_row,
            cell_width, cursor_last_row - cursor_first_row + 1};
}

Rgb TextModePicture::at(int x, int y) const {
    const std::uint32_t pixel = pixels[y * picture_width + x];
    return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
            static_cast<std::uint8_t>(pixel)};
}

void render_text_mode(const Screen& screen, const Font& font, BlinkPhases phases, TextModePicture& picture) {
    for (int row = 1; row <= screen_rows; ++row) {
        for (int column = 1; column <= screen_columns; ++column) render_cell(screen, font, phases, column, row, picture);
    }
}

std::vector<Rectangle> render_changes(const Showing& before, const Showing& now, const Font& font,
                                      TextModePicture& picture) {
    std::vector<Rectangle> changed;
    for (int row = 1; row <= screen_rows; ++row) {
        // Zero means no change found yet in this row, as columns start at 1.
        int first = 0;
        int last = 0;
        for (int column = 1; column <= screen_columns; ++column) {
            if (!looks_different(before, now, column, row)) continue;
            render_cell(now.screen, font, now.phases, column, row, picture);
            if (first == 0) first = column;
            last = column;
        }
        if (first == 0) continue;
        // One rectangle spans the first to the last changed cell, including unchanged ones
        // between, whose dots are already right. Changes in columns 3 and 5 give x 18 and width
        // 27.
        const Rectangle dots{(first - 1) * cell_width, (row - 1) * cell_height, (last - first + 1) * cell_width,
                             cell_height};
        // Rows changed one below the other in overlapping columns make one rectangle.
        Rectangle* above = changed.empty() ? nullptr : &changed.back();
        // Looking at the last rectangle is enough, since a row adds at most one. Columns that
        // merely touch at an edge are not merged.
        if (above != nullptr && above->y + above->height == dots.y && above->x < dots.x + dots.width &&
            dots.x < above->x + above->width) {
            const int left = std::min(above->x, dots.x);
            const int right = std::max(above->x + above->width, dots.x + dots.width);
            *above = {left, above->y, right - left, above->height + cell_height};
        } else {
            changed.push_back(dots);
        }
    }
    return changed;
}

Rectangle fit_four_by_three(int width, int height) {
    Rectangle fitted;
    // Compares the shapes by cross-multiplying, in 64 bits so that large sizes don't overflow. An
    // area of 1920x1080 is wider than 4:3 and gives 1440x1080 at x 240; 600x800 is narrower and
    // gives 600x450 at y 175.
    if (static_cast<std::int64_t>(width) * 3 >= static_cast<std::int64_t>(height) * 4) {
        fitted.height = height;
        fitted.width = static_cast<int>(static_cast<std::int64_t>(height) * 4 / 3);
    } else {
        fitted.width = width;
        fitted.height = static_cast<int>(static_cast<std::int64_t>(width) * 3 / 4);
    }
    fitted.x = (width - fitted.width) / 2;
    fitted.y = (height - fitted.height) / 2;
    return fitted;
}

}  // namespace platform
