/*
 * Lets the band compose one song a visit, with a title that is typed or drawn from a list.
 * run_compose first turns away a band without members, instruments or a free slot, then repeats
 * its menu until one of the two title functions has run. Those functions put the title in
 * game.song_title_input and copy it to the slot of game.next_song_number. That number may move on
 * only after the title has been stored and shown.
 */
#include "game/activities/compose.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/screen/frame.h"
#include "game/screen/prompts.h"
#include "game/state.h"
#include "language/language.h"
#include "platform/console.h"
#include "platform/random.h"

using namespace platform;

namespace {

// Roll 0 and roll 43 both give the last title.
constexpr std::array<std::string_view, 44> people_song_titles = {
    "Ryömii kuin norjalainen",
    "Nimipäivä-räppi",
    "Mooseksen poika",
    "Sateenkaari",
    "She`s got the hook",
    "Trashcan",
    "Silver-girl",
    "I love U",
    "Roomeo ja Juulia",
    "Robbing Hood",
    "Kurkkunen???",
    "Mortonki!",
    "Go east",
    "2 much 4 U",
    "Pure Shit",
    "Polyester nose Jim",
    "Matkinut mä oon joka puolelle",
    "If I only NEW",
    "Me ollaan näpistelijöitä kaikki",
    "Den Glider ut!",
    "Golden I",
    "Something",
    "Sä jaksat steppaa",
    "Kaapin takana on nainen(tm)",
    "Satiaislinna",
    "Niin kaunis on maa",
    "Tanssibootsit",
    "Summers shark",
    "What if I wasn`t 1 off US",
    "O`sole Mio",
    "Kuurankukka",
    "Karjala takaisin",
    "Unknown",
    "Dancin Queen of hearts",
    "Pure TECHO",
    "Very dangerous",
    "How do u do!",
    "Miesstrippari",
    "Nakurantaan, mamma, pappa riisuuntuu...",
    "Rentunruusu",
    "Vain sorsa lentää länteen",
    "Satumaa",
    "Fuck, fuck, fuck!",
    "Ryömii kuin norjalainen",
};

constexpr MenuWord own_title_word = menu_word("compose menu", 4, "Kastan uuden kappaleen itse.", 'K');
constexpr MenuWord people_title_word = menu_word("compose menu", 5, "Annan kansan päättää.", 'A');
constexpr MenuWord compose_menu[] = {own_title_word, people_title_word};
static_assert(menu_keys_fit(compose_menu));

// Relies on next_song_number still naming the new song; run_compose raises it after the title
// functions return.
void store_song_title() { song_title_slot(game.next_song_number) = game.song_title_input; }

}  // namespace

// The result refers into the game state, so assigning to it stores the title. The number is used
// as the index directly, so 1 goes to song_titles[1], while 0 or 21 lands in the overflow string
// instead of outside the array.
std::string& song_title_slot(std::int16_t number) {
    return number >= 1 && number <= song_slots ? game.song_titles[number] : game.song_title_overflow;
}

// Texts without a colour of their own stand in the light blue of the
// command menu.
void run_compose() {
    // The refusals return before the counters change, so a failed attempt costs no day.
    if (game.members <= 0) {
        write_at(25, 25, color::light_blue, translated("Sinulla ei ole yhtään jäsentä!"));
        wait_for_key();
        return;
    }
    if (game.instruments <= 0) {
        write_at(25, 25, color::light_blue, translated("Sinulla ei ole mitään soitinta!"));
        wait_for_key();
        return;
    }
    // Songs fill slots 1 to 19 between two recordings; slot 20 is never
    // reached.
    if (game.next_song_number >= song_slots) {
        write_at(12, 25, color::light_blue, translated("Et voi säveltää enempää ennen kuin olet levyttänyt jotain!"));
        wait_for_key();
        return;
    }

    // A key outside the menu leaves `named` false, and the page is drawn again.
    for (bool named = false; !named;) {
        draw_band_screen(translated("-Sävellä."));
        for (const MenuWord& word : compose_menu) write_menu_word(5, word);
        write_at(50, 4, color::white, translated("Kappaleita yhteensä:"), game.songs);
        // The next number is one ahead of the songs waiting for a recording: 4 means that 3 are
        // ready, 1 means none.
        game.new_song_slot = static_cast<std::int16_t>(game.next_song_number - 1);
        write_at(50, 5, color::white, translated("Uusia kappaleita:"), game.new_song_slot);
        const int key = read_command_key();
        if (key == hot_key(people_title_word)) {
            choose_people_song_title();
            named = true;
        } else if (key == hot_key(own_title_word)) {
            enter_own_song_title();
            named = true;
        }
    }

    write_at(3, 8, color::white, translated("Uuden kappaleesi nimi on:"));
    // Read back through the slot, so this must come before next_song_number is raised.
    write_at(28, 8, color::light_green, song_title_slot(game.next_song_number));
    game.songs += 1;
    game.next_song_number += 1;
    game.day += 1;
    wait_for_key();
}

void choose_people_song_title() {
    game.people_titles_chosen += 1;
    randomize();
    // The people choose in the language of the screens, and the title is
    // kept as they chose it, as a typed one is.
    game.song_title_input =
        translated(people_song_titles[random(static_cast<std::int32_t>(people_song_titles.size()))]);
    store_song_title();
}

void enter_own_song_title() {
    // A fresh page replaces the menu, and the new title is later confirmed on row 8 of this same
    // page.
    draw_band_screen(translated("-Sävellä."));
    write_at(5, 4, color::white, translated("Uuden kappaleen nimeksi tulee:"));
    move_cursor(36, 4);
    // The line is stored just as read_line returns it; neither its length nor its content is
    // checked here.
    game.song_title_input = read_line();
    store_song_title();
}
