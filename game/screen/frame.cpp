/*
 * Draws the title row and the quip row around a screen's body. Control runs from draw_band_screen
 * through draw_screen_frame to draw_title_bar, and the cursor place and white on blue that the
 * last one leaves are what the title is written with.
 */
#include "game/screen/frame.h"

#include <array>
#include <string_view>

#include "game/state.h"
#include "language/language.h"
#include "platform/console.h"
#include "platform/random.h"

using namespace platform;

namespace {

constexpr std::string_view title_bar =
    "▓▓█████████████████████████████████████████████████████████████████████████▓▓";

// Draw 0 and draw 11 both give the last quip.
constexpr std::array<std::string_view, 12> quips = {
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

}  // namespace

void draw_screen_frame() {
    clear_screen();
    draw_title_bar();
}

void draw_title_bar() {
    move_cursor(1, 1);
    set_text_color(color::blue);
    write_line(title_bar);
    move_cursor(30, 1);
    set_background(color::blue);
    set_text_color(color::white);
}

void draw_band_screen(std::string_view title_suffix) {
    draw_screen_frame();
    write(game.band_name, title_suffix);
    // Comes after the title, which needs the blue behind it.
    set_background(color::black);
}

void show_quip() {
    set_text_color(color::light_grey);
    move_cursor(5, 25);
    randomize();
    // The argument must stay the size of quips, as the draw is used as index unchecked.
    const std::string quip(translated(quips[random(12)]));
    write(quip);
}
