#include "platform/text_mode_picture.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/cp437.h"

namespace platform {
namespace {

constexpr int frames_per_second = 70;
constexpr int character_blink_frames = 16;  // per phase
constexpr int cursor_blink_frames = 8;
constexpr int cursor_first_row = 14;  // the two lowest dot rows

bool always_blank(int code) { return code == 0 || code == ' ' || code == 255; }

// The line and block characters whose ninth column repeats the eighth, so
// that they join the next cell.
bool joins_to_the_right(int code) { return code >= 192 && code <= 223; }

int hex_digit(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return -1;
}

std::optional<std::array<std::uint8_t, cell_height>> parse_glyph(std::string_view digits) {
    if (digits.size() != 2 * cell_height) return std::nullopt;
    std::array<std::uint8_t, cell_height> rows{};
    for (int row = 0; row < cell_height; ++row) {
        const int high = hex_digit(digits[2 * row]);
        const int low = hex_digit(digits[2 * row + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        rows[row] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return rows;
}

std::int64_t frame_at(std::int64_t milliseconds) { return milliseconds * frames_per_second / 1000; }

// The first millisecond of frame `frame`.
std::int64_t frame_start(std::int64_t frame) { return (frame * 1000 + frames_per_second - 1) / frames_per_second; }

std::int64_t next_phase_change(std::int64_t milliseconds, int frames_per_phase) {
    return frame_start((frame_at(milliseconds) / frames_per_phase + 1) * frames_per_phase);
}

std::uint32_t packed(int color) {
    const Rgb rgb = vga_palette[color];
    return static_cast<std::uint32_t>(rgb.red) << 16 | static_cast<std::uint32_t>(rgb.green) << 8 | rgb.blue;
}

int foreground_of(const Cell& cell) { return cell.attribute & 0x0F; }
int background_of(const Cell& cell) { return (cell.attribute >> 4) & 0x07; }
bool blinks(const Cell& cell) { return (cell.attribute & 0x80) != 0; }

}  // namespace

Font parse_hex_font(std::string_view text) {
    std::unordered_map<char32_t, int> codes;
    for (int code = 0; code < 256; ++code) {
        if (!always_blank(code)) codes.emplace(cp437_to_unicode(static_cast<std::uint8_t>(code)), code);
    }
    Font font;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0 || colon > 6) continue;
        char32_t character = 0;
        bool valid = true;
        for (const char digit : line.substr(0, colon)) {
            const int value = hex_digit(digit);
            valid = valid && value >= 0;
            character = character * 16 + static_cast<char32_t>(std::max(value, 0));
        }
        const auto found = valid ? codes.find(character) : codes.end();
        if (found == codes.end()) continue;
        if (const auto glyph = parse_glyph(line.substr(colon + 1))) font.glyphs[found->second] = *glyph;
    }
    return font;
}

std::optional<Font> load_hex_font(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream contents;
    contents << file.rdbuf();
    if (file.bad()) return std::nullopt;
    return parse_hex_font(contents.str());
}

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

Rgb TextModePicture::at(int x, int y) const {
    const std::uint32_t pixel = pixels[y * picture_width + x];
    return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
            static_cast<std::uint8_t>(pixel)};
}

void render_text_mode(const Screen& screen, const Font& font, BlinkPhases phases, TextModePicture& picture) {
    for (int row = 1; row <= screen_rows; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            const Cell& cell = screen.at(column, row);
            const std::uint32_t foreground = packed(foreground_of(cell));
            const std::uint32_t background = packed(background_of(cell));
            const bool hidden = blinks(cell) && !phases.characters_shown;
            const bool under_cursor =
                phases.cursor_shown && column == screen.cursor_column && row == screen.cursor_row;
            const auto& glyph = font.glyphs[cell.character];
            const int first_dot = (row - 1) * cell_height * picture_width + (column - 1) * cell_width;
            std::uint32_t* dots = &picture.pixels[first_dot];
            for (int dot_row = 0; dot_row < cell_height; ++dot_row, dots += picture_width) {
                if (under_cursor && dot_row >= cursor_first_row) {
                    std::fill(dots, dots + cell_width, foreground);
                    continue;
                }
                // Nine dots: the glyph's eight and the gap column.
                unsigned bits = hidden ? 0u : glyph[dot_row] * 2u;
                if (joins_to_the_right(cell.character)) bits |= bits >> 1 & 1u;
                for (int dot = 0; dot < cell_width; ++dot)
                    dots[dot] = (bits >> (cell_width - 1 - dot) & 1u) != 0 ? foreground : background;
            }
        }
    }
}

Rectangle fit_four_by_three(int width, int height) {
    Rectangle fitted;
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
