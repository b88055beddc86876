#include "platform/terminal_colors.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include "platform/console.h"
#include "platform/palette.h"
#include "platform/terminal.h"

namespace platform {
namespace {

// The PC's eight base colours in the terminal's (ANSI) numbering.
constexpr std::array<short, 8> ansi_colors = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                              COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

int squared_distance(Rgb one, Rgb other) {
    const int red = one.red - other.red;
    const int green = one.green - other.green;
    const int blue = one.blue - other.blue;
    return red * red + green * green + blue * blue;
}

// Entry 16 + 36r + 6g + b of xterm's 6x6x6 cube, or 232 + n of its grey
// ramp (8 + 10n).
Rgb palette_entry(int number) {
    constexpr std::array<std::uint8_t, 6> cube_levels = {0, 95, 135, 175, 215, 255};
    if (number >= 232) {
        const auto grey = static_cast<std::uint8_t>(8 + 10 * (number - 232));
        return {grey, grey, grey};
    }
    const int cube = number - 16;
    return {cube_levels[cube / 36], cube_levels[cube / 6 % 6], cube_levels[cube % 6]};
}

// Packed RGB as direct-colour terminals take it. Their entries send numbers
// below 8 as the terminal's own eight colours, so black is sent as the
// darkest blue that is still a colour of its own.
int direct_color(Rgb color) {
    const int packed = color.red << 16 | color.green << 8 | color.blue;
    return std::max(packed, 8);
}

int terminal_color(int pc_color, ColorMode mode) {
    const Rgb vga = vga_palette[pc_color & 15];
    switch (mode) {
        case ColorMode::direct:
            return direct_color(vga);
        case ColorMode::palette:
            return nearest_palette_color(vga);
        case ColorMode::sixteen:
            return ansi_colors[pc_color & 7] + (pc_color >= 8 ? 8 : 0);
        default:
            return ansi_colors[pc_color & 7];
    }
}

ColorMode chosen_color_mode() {
    const char* choice = std::getenv("VOMP_COLOURS");
    const bool terminal_own = choice != nullptr && std::strcmp(choice, "terminal") == 0;
    if (!terminal_own && COLORS >= 256 && COLOR_PAIRS >= 16 * 8) {
        const bool takes_rgb = tigetflag("RGB") > 0 || COLORS == 1 << 24;
        return takes_rgb ? ColorMode::direct : ColorMode::palette;
    }
    if (COLORS >= 16 && COLOR_PAIRS >= 16 * 8) return ColorMode::sixteen;
    if (COLORS >= 8 && COLOR_PAIRS >= 8 * 8) return ColorMode::eight;
    return ColorMode::none;
}

}  // namespace

// Pair 0 is light grey on black, the colours of program start; the
// exclusive-or puts that combination at 0.
int pair_number(int foreground, int background, ColorMode mode) {
    if (mode == ColorMode::eight) return background * 8 + ((foreground & 7) ^ 7);
    return background * 16 + (foreground ^ 7);
}

// The terminal's palette itself is never changed (init_color): it is the
// player's.
ColorMode start_colors() {
    if (!has_colors() || start_color() == ERR) return ColorMode::none;
    const ColorMode mode = chosen_color_mode();
    if (mode == ColorMode::none) return mode;
    // Pair 0 can only be given colours of its own this way; ncurses then
    // sends them outright instead of the terminal's own default colours,
    // which may be dark on light.
    assume_default_colors(terminal_color(color::light_grey, mode), terminal_color(color::black, mode));
    const int foregrounds = mode == ColorMode::eight ? 8 : 16;
    for (int background = 0; background < 8; ++background) {
        for (int foreground = 0; foreground < foregrounds; ++foreground) {
            const int pair = pair_number(foreground, background, mode);
            if (pair != 0)
                init_extended_pair(pair, terminal_color(foreground, mode), terminal_color(background, mode));
        }
    }
    return mode;
}

int nearest_palette_color(Rgb color) {
    int nearest = 16;
    for (int number = 17; number <= 255; ++number) {
        if (squared_distance(palette_entry(number), color) < squared_distance(palette_entry(nearest), color))
            nearest = number;
    }
    return nearest;
}

}  // namespace platform
