// The intro that runs once at start, and the credits of the main menu's
// key 3.

#include <array>
#include <cstdint>
#include <string_view>

#include "game/screen/prompts.h"
#include "game/shell.h"
#include "language/language.h"
#include "platform/console.h"
#include "platform/random.h"

using namespace platform;

namespace {

// A row of a banner, or a piece of the title: a text in its own colour.
struct ColoredText {
    int color;
    std::string_view text;
};

// The maker's name, 46 characters a row, from column 14 of row 10.
constexpr std::array<ColoredText, 4> maker_banner = {{
    {color::magenta, "█  ▄▀ ▄▀▀▀▄ █     █   █ ▄▀▀▀▄ █▀▀▀▄ ▄▀▀▀▄     "},
    {color::light_magenta, "█▄▀   █   █ █     █   █ █▄▄▄█ █▄▄▄▀ █   █     "},
    {color::red, "█ ▀▄  █   █ █      █ █  █   █ █ ▀▄  █   █     "},
    {color::light_red, "▀   ▀  ▀▀▀  ▀▀▀▀▀   ▀   ▀   ▀ ▀   ▀  ▀▀▀  ltd."},
}};

// The title's first words, each piece in its own colour, from column 30 of
// row 7.
constexpr std::array<ColoredText, 10> title_pieces = {{
    {color::yellow, "M"},
    {color::red, "aa"},
    {color::green, "i"},
    {color::light_blue, "l"},
    {color::magenta, "m"},
    {color::brown, "a"},
    {color::white, "nk"},
    {color::cyan, "u"},
    {color::light_red, "u"},
    {color::dark_grey, "lu"},
}};

// The rest of the title, 71 characters a row, from column 2 of row 9.
constexpr std::array<ColoredText, 4> title_banner = {{
    {color::cyan, "████       ████   ▄▄██▀▀▀▀▀██▄▄   █████▄   ▄█████  ████▀▀▀▀▀██▄▄    ███"},
    {color::light_cyan, " ████     ████   ████       ████  ████ ▀█▄█▀ ████  ████      ████   ███"},
    {color::blue, "  ▀███▄ ▄███▀    ████       ████  ████   ▀   ████  ████▄▄▄▄▄██▀▀    ▀▀▀"},
    {color::light_blue, "    ▀▀███▀▀       ▀▀██▄▄▄▄▄██▀▀   ████       ████  ████             ███"},
}};

void draw_banner(const std::array<ColoredText, 4>& banner, int column, int first_row) {
    int row = first_row;
    for (const ColoredText& banner_row : banner) {
        set_text_color(banner_row.color);
        move_cursor(column, row++);
        write(banner_row.text);
    }
}

// The animation's passes: the first ones draw nothing, so that a key pressed
// early ends the intro at once; then come the dots, then the stars for good.
constexpr std::int16_t last_quiet_pass = 10000;
constexpr std::int16_t last_dot_pass = 11300;
constexpr int dot_pause_ms = 70;
constexpr int star_pause_ms = 5;

// Column Random(80), row Random(26), colour Random(14), drawn in that
// order. A column or row of 0 is no cell, so the character lands where the
// previous one left the cursor; the bottom-right cell scrolls the screen.
void draw_at_random_cell(std::string_view character) {
    const int column = random(80);
    const int row = random(26);
    const int text_color = random(14);
    move_cursor(column, row);
    set_text_color(text_color);
    write(character);
}

struct Credit {
    int column;
    int row;
    std::string_view text;
};

// Everybody did everything.
constexpr std::string_view credited_name = "Kalervo Kolvanen";

constexpr std::array<Credit, 17> roles = {{
    {2, 2, "Koodaus:"},           {2, 4, "Piirrustus:"},       {2, 6, "Suunnittelu:"},
    {2, 8, "Äänet:"},             {2, 10, "Toimitusjohtaja:"}, {2, 12, "Purkkilevitys:"},
    {2, 14, "Avustaja:"},         {2, 16, "Beta testaus:"},    {2, 18, "Ideointi:"},
    {2, 20, "Kompostointi:"},     {2, 22, "Haravointi:"},      {30, 2, "Tausta musiikki:"},
    {30, 4, "Ääni efektit:"},     {30, 6, "Orja:"},            {30, 8, "Ohjelmointi:"},
    {30, 10, "Sponsori:"},        {30, 12, "Grafiikka:"},
}};

constexpr std::array<Credit, 26> thanks = {{
    {27, 17, "Sinä."},
    {27, 18, "Bould änd de bjuutifull."},
    {27, 19, "Tauno Tulppa."},
    {27, 20, "Onnenpyörä."},
    {27, 21, "TV-shop."},
    {27, 22, "Hilkka Hillosipuli."},
    {27, 23, credited_name},
    {27, 24, "Pertti Peruna."},
    {54, 2, "Pelastusarmeeja."},
    {54, 3, "Puhtaat Valkeat Lakanat."},
    {54, 4, "Äiskä & Iskä."},
    {54, 5, "Veikko Vempele."},
    {54, 6, "Rauha Rämäkkä."},
    {54, 7, "Eino Elohiiri."},
    {54, 8, "KOL him-shelf."},
    {54, 9, "Seppo Sipuli."},
    {54, 10, "Leikkipuiston tädit."},
    {54, 11, "Mummi."},
    {54, 12, "Mummu."},
    {54, 13, "Vaari."},
    {54, 14, "Isovaari."},
    {54, 15, "Unto Ukonilma."},
    {54, 16, "ATK-tiitsher."},
    {54, 17, "Aune Apinainen."},
    {54, 18, "Jaska Jokunen."},
    {54, 19, "Kaikki jotka tekivät tätä."},
}};

void write_at(const Credit& credit) {
    move_cursor(credit.column, credit.row);
    write(translated(credit.text));
}

}  // namespace

void show_intro() {
    set_background(color::black);
    clear_screen();
    draw_banner(maker_banner, 14, 10);
    set_text_color(color::brown);
    move_cursor(30, 20);
    write("pReZEnTz:");
    wait_for_key();

    clear_screen();
    move_cursor(30, 7);
    for (const ColoredText& piece : title_pieces) {
        set_text_color(piece.color);
        write(piece.text);
    }
    draw_banner(title_banner, 2, 9);

    wait(500);
    std::int16_t passes = 0;
    randomize();
    // The key that ends the animation is left waiting: it is the main
    // menu's first choice.
    do {
        if (passes <= last_quiet_pass) {
            ++passes;
        } else if (passes <= last_dot_pass) {
            ++passes;
            wait(dot_pause_ms);
            draw_at_random_cell("∙");
        } else {
            wait(star_pause_ms);
            draw_at_random_cell("*");
        }
    } while (!key_waiting());
}

void show_credits() {
    clear_screen();
    set_attribute(yellow_blinking_attribute);
    move_cursor(29, 1);
    write("KREDITS:");

    set_text_color(color::green);
    for (const Credit& role : roles) write_at(role);
    move_cursor(30, 16);
    write("Special tanx tu:");

    // Each name stands one row below its role, one column to the left.
    set_text_color(color::cyan);
    for (const Credit& role : roles) write_at({role.column - 1, role.row + 1, credited_name});
    move_cursor(1, 24);
    write(translated("(tai joskus talkkari)"));

    set_text_color(color::red);
    for (const Credit& entry : thanks) write_at(entry);
    move_cursor(60, 20);
    write(translated("peliä."));

    set_text_color(color::light_magenta);
    move_cursor(66, 25);
    write("(Press a key)");
    wait_for_key();
}
