/*
 * Draws pictures made of block signs from constant tables of coloured runs. Each public function
 * hands one table to draw_runs, which writes the runs in table order, so that a later run covers
 * an earlier one. Runs carry no background: the pictures on a coloured one set it first and go
 * back to black after. Nothing here clears the screen, and the last run's text colour stays on for
 * the caller.
 */
#include "game/screen/pictures.h"

#include <span>
#include <string_view>

#include "platform/console.h"

using namespace platform;

namespace {

// One run of a picture: a fixed text at a fixed place in one colour.
struct PictureRun {
    int column;
    int row;
    int text_color;
    // UTF-8: a block sign is three bytes but one column, so text.size() is not the width. Twelve
    // signs from column 21 end at column 32, and the next run may start at 33.
    std::string_view text;
};

// Blanks inside a text are written too and wipe their cells to the current background; cells
// between runs keep what they held.
void draw_runs(std::span<const PictureRun> runs) {
    for (const PictureRun& run : runs) {
        move_cursor(run.column, run.row);
        set_text_color(run.text_color);
        write(run.text);
    }
}

// The blink is added to the colour, so one number carries both and draw_runs needs no case for it.
constexpr int blinking_blue = color::blue + color::blink;
constexpr int blinking_light_green = color::light_green + color::blink;

// Row 11 from column 33 on is kept free: the market-square song is written
// there.
constexpr PictureRun street_musician[] = {
    {24, 9, color::brown, "▄████▄"},
    {22, 10, color::brown, "▀▀██████▀▀"},
    {23, 11, color::light_grey, "▐"},
    {25, 11, color::light_blue, "■  ■"},
    {30, 11, color::light_grey, "▌"},
    {26, 12, color::yellow, "▀▀"},
    {21, 13, color::blue, "▄▄████████▄▄"},
    {18, 14, color::blue, "▄██"},
    {21, 14, color::brown, "██▓▓▓▓▓▓▓▓██"},
    {33, 14, color::blue, "██▄"},
    {18, 15, color::blue, "██"},
    {20, 15, color::yellow, "█"},
    {21, 15, color::brown, "██▓▓▓▓▓▓▓▓██"},
    {33, 15, color::yellow, "█"},
    {34, 15, color::blue, "██"},
    {18, 16, color::blue, "██"},
    {20, 16, color::yellow, "█"},
    {21, 16, color::brown, "██▓▓▓▓▓▓▓▓██"},
    {33, 16, color::yellow, "█"},
    {34, 16, color::blue, "██"},
    {21, 17, color::brown, "██▓▓▓▓▓▓▓▓██"},
    {22, 18, color::blue, "██████████"},
    {22, 19, color::green, "██████████"},
    {22, 20, color::green, "████  ████"},
    {22, 21, color::green, "████  ████"},
    {22, 22, color::green, "████  ████"},
    {21, 23, color::brown, "▄████  ████▄"},
};

constexpr std::string_view pub_frame_edge = "███████████████████████████████";
constexpr std::string_view pub_frame_sides = "██                           ██";

// The box must come before the letters, as the blanks of its side rows would wipe them. The
// letters start at column 26, clear of the side at columns 23 and 24.
constexpr PictureRun pub_sign[] = {
    {23, 10, color::dark_grey, pub_frame_edge},
    {23, 11, color::dark_grey, pub_frame_sides},
    {23, 12, color::dark_grey, pub_frame_sides},
    {23, 13, color::dark_grey, pub_frame_sides},
    {23, 14, color::dark_grey, pub_frame_sides},
    {23, 15, color::dark_grey, pub_frame_sides},
    {23, 16, color::dark_grey, pub_frame_edge},
    {26, 11, blinking_light_green, "▄▄▄▄▄   ▄▄    ▄▄  ▄▄▄▄▄ "},
    {26, 12, blinking_light_green, "█    █  ██    ██  ██   █"},
    {26, 13, blinking_light_green, "█▀▀▀▀   ██    ██  ██ ██"},
    {26, 14, blinking_light_green, "█       ██    ██  ██   █"},
    {26, 15, blinking_light_green, "▀         ▀▀▀▀    ▀▀▀▀▀ "},
};

// Fills rows 5 to 11. The logo covers rows 6 to 10 from column 20, which leaves a white border
// around it.
constexpr std::string_view shop_panel = "██████████████████████████████████████████████";

// Drawn on light grey: the logo's blanks show it through the white panel.
constexpr PictureRun shop_sign[] = {
    {18, 5, color::white, shop_panel},
    {18, 6, color::white, shop_panel},
    {18, 7, color::white, shop_panel},
    {18, 8, color::white, shop_panel},
    {18, 9, color::white, shop_panel},
    {18, 10, color::white, shop_panel},
    {18, 11, color::white, shop_panel},
    {20, 6, blinking_blue, " █████████  ██                   ██████   "},
    {20, 7, blinking_blue, " ██              ██       ██    ▀     ██  "},
    {20, 8, blinking_blue, " ███████    ██   ██       ██      ██████  "},
    {20, 9, blinking_blue, "      ██    ██    ██  █  ██      ██    ██ "},
    {20, 10, blinking_blue, "████████    ██      ██ ██         █████ ██"},
};

// Written on rows 6 to 15 before the lettering, which then goes over its blanks.
constexpr std::string_view town_sign_inside = "║                                                         ║";
// Ten columns wide from column 33, so its two lines hang from the two ╦ of the bottom edge, at
// columns 33 and 42.
constexpr std::string_view town_post = "║        ║";

// Black on brown.
constexpr PictureRun town_sign[] = {
    {10, 5, color::black, "╔═════════════════════════════════════════════════════════╗"},
    {10, 6, color::black, town_sign_inside},
    {10, 7, color::black, town_sign_inside},
    {10, 8, color::black, town_sign_inside},
    {10, 9, color::black, town_sign_inside},
    {10, 10, color::black, town_sign_inside},
    {10, 11, color::black, town_sign_inside},
    {10, 12, color::black, town_sign_inside},
    {10, 13, color::black, town_sign_inside},
    {10, 14, color::black, town_sign_inside},
    {10, 15, color::black, town_sign_inside},
    {10, 16, color::black, "╚══════════════════════╦════════╦═════════════════════════╝"},
    {33, 17, color::black, town_post},
    {33, 18, color::black, town_post},
    {33, 19, color::black, town_post},
    {33, 20, color::black, town_post},
    {33, 21, color::black, town_post},
    {33, 22, color::black, town_post},
    {17, 6, color::black, "Welcome to:"},
    {12, 7, color::black, "▒▒  ▒▒          ▒▒      ▒▒               ▒▒           "},
    {12, 8, color::black, "▒▒ ▒▒           ▒▒      ▒▒               ▒▒           "},
    {12, 9, color::black, "▒▒▒▒            ▒▒      ▒▒               ▒▒           "},
    {12, 10, color::black, "▒▒▒      ▒▒▒▒   ▒▒  ▒▒  ▒▒  ▒▒   ▒▒▒▒    ▒▒      ▒▒▒▒ "},
    {12, 11, color::black, "▒▒▒     ▒▒  ▒▒  ▒▒ ▒▒   ▒▒ ▒▒   ▒▒  ▒▒   ▒▒         ▒▒"},
    {12, 12, color::black, "▒▒▒▒    ▒▒  ▒▒  ▒▒▒▒    ▒▒▒▒    ▒▒  ▒▒   ▒▒      ▒▒▒▒▒"},
    {12, 13, color::black, "▒▒ ▒▒   ▒▒  ▒▒  ▒▒ ▒▒   ▒▒ ▒▒   ▒▒  ▒▒   ▒▒     ▒▒  ▒▒"},
    {12, 14, color::black, "▒▒  ▒▒   ▒▒▒▒   ▒▒  ▒▒  ▒▒  ▒▒   ▒▒▒▒    ▒▒▒▒    ▒▒▒▒▒"},
    {12, 15, color::black, "         Town of the year! -44"},
};

// Yellow on blue: a ring of ten stars.
constexpr PictureRun europe_flag[] = {
    {20, 11, color::yellow, "        *    *        "},
    {20, 12, color::yellow, "      *        *      "},
    {20, 13, color::yellow, "     *          *     "},
    {20, 14, color::yellow, "      *        *      "},
    {20, 15, color::yellow, "        *    *        "},
};

// The blanks at the row ends belong to the picture: they wipe what the screen held beside the map.
constexpr PictureRun finland_map[] = {
    {23, 10, color::light_blue, "     ▄▄    ▄████         "},
    {23, 11, color::light_blue, "     ███   ██████       "},
    {23, 12, color::light_blue, "      ███████████       "},
    {23, 13, color::light_blue, "       █████████        "},
    {23, 14, color::light_blue, "       ██████████       "},
    {23, 15, color::light_blue, "         ████████         "},
    {23, 16, color::light_blue, "        █████████          "},
    {23, 17, color::light_blue, "       ███████████          "},
    {23, 18, color::light_blue, "      ███████████▀           "},
    {23, 19, color::light_blue, "     █████████████           "},
    {23, 20, color::light_blue, "     ██████████████           "},
    {23, 21, color::light_blue, "      ████████████            "},
    {23, 22, color::light_blue, " ▄█▄   ██████████              "},
    {23, 23, color::light_blue, " ▀█▀                           "},
};

}  // namespace

// Sets no background, so the figure stands on the caller's.
void draw_street_musician() { draw_runs(street_musician); }

void draw_pub_sign() {
    draw_runs(pub_sign);
    // Takes the cursor off the sign; the text colour is still the letters' blinking green.
    move_cursor(5, 3);
}

void draw_shop_sign() {
    set_background(color::light_grey);
    draw_runs(shop_sign);
    set_background(color::black);
}

void draw_town_sign() {
    set_background(color::brown);
    draw_runs(town_sign);
    // The text colour is still black too, so the caller must choose another before its text can be
    // seen.
    set_background(color::black);
}

void draw_europe_flag() {
    // The cloth is this background under the rows' blanks: columns 20 to 41, rows 11 to 15.
    set_background(color::blue);
    draw_runs(europe_flag);
    set_background(color::black);
}

void draw_finland_map() {
    // Set before the runs because their blanks take it; being black already, it needs no resetting
    // after.
    set_background(color::black);
    draw_runs(finland_map);
    move_cursor(1, 1);
}
