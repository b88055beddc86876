#include "game/activities/members.h"

#include <cstdint>

#include "game/screen/frame.h"
#include "game/screen/prompts.h"
#include "game/state.h"
#include "platform/console.h"

using namespace platform;

namespace {

constexpr std::int32_t hiring_price = 1000;  // mk; firing is free

void show_refusal(const char* message) {
    move_cursor(4, 10);
    write(message);
    wait_for_key();
}

void draw_member_screen() {
    draw_band_screen("-Orjakauppa.");
    move_cursor(3, 3);
    write("Rahaa: ", game.money, "mk.");
    move_cursor(3, 4);
    write("Bändi-jäseniä: ", game.members);
    write_menu_entry(50, 5, "P", "alkkaa.");
    write_menu_entry(50, 6, "A", "nna potkut.");
    // The leave word has its hot key in the middle: P-o-is.
    write_menu_entry(50, 7, "P", "o", "is.");
}

}  // namespace

void run_member_trade() {
    for (;;) {
        draw_member_screen();
        const int key = read_command_key();
        if (key == 'P') {
            if (game.money >= hiring_price) {
                game.members += 1;
                game.money -= hiring_price;
            } else {
                show_refusal("Sinulla ei ole tarpeeksi rahaa.");
            }
        } else if (key == 'A') {
            if (game.members > 0) {
                game.members -= 1;
            } else {
                show_refusal("Sinulla ei ole ketään potkittavaa.");
            }
        } else if (key == 'O') {
            game.day += 1;
            return;
        }
    }
}
