/*
 * Runs the hiring and firing screen as a loop: each pass redraws money and member count from the
 * game state, reads one key and acts on it, so a trade shows on the next pass. Any number of
 * trades costs one day, added on leaving.
 */
#include "game/activities/members.h"

#include <cstdint>
#include <string_view>

#include "game/screen/frame.h"
#include "game/screen/prompts.h"
#include "game/state.h"
#include "language/language.h"
#include "platform/console.h"

using namespace platform;

namespace {

constexpr std::int32_t hiring_price = 1000;  // mk; firing is free

// The Finnish leave word has its hot key in the middle, P-o-is, since P
// hires.
constexpr MenuWord hire_word = menu_word("member menu", 5, "Palkkaa.", 'P');
constexpr MenuWord fire_word = menu_word("member menu", 6, "Anna potkut.", 'A');
constexpr MenuWord leave_word = menu_word("member menu", 7, "Pois.", 'O');
// Both drawn and checked from this array; a new word also needs its own branch in
// run_member_trade.
constexpr MenuWord member_menu[] = {hire_word, fire_word, leave_word};
static_assert(menu_keys_fit(member_menu));

// Waits for a key because the caller's loop redraws the screen straight afterwards.
void show_refusal(std::string_view message) {
    move_cursor(4, 10);
    write(translated(message));
    wait_for_key();
}

void draw_member_screen() {
    draw_band_screen(translated("-Orjakauppa."));
    move_cursor(3, 3);
    write(translated("Rahaa: "), game.money, "mk.");
    move_cursor(3, 4);
    write(translated("Bändi-jäseniä: "), game.members);
    for (const MenuWord& word : member_menu) write_menu_word(50, word);
}

}  // namespace

void run_member_trade() {
    for (;;) {
        draw_member_screen();
        const int key = read_command_key();
        if (key == hot_key(hire_word)) {
            // Exactly 1000 mk is enough and leaves 0.
            if (game.money >= hiring_price) {
                game.members += 1;
                game.money -= hiring_price;
            } else {
                show_refusal("Sinulla ei ole tarpeeksi rahaa.");
            }
        } else if (key == hot_key(fire_word)) {
            // Keeps the member count from going below zero.
            if (game.members > 0) {
                game.members -= 1;
            } else {
                show_refusal("Sinulla ei ole ketään potkittavaa.");
            }
        } else if (key == hot_key(leave_word)) {
            game.day += 1;
            return;
        }
    }
}
