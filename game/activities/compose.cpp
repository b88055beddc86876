#include "game/activities/compose.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/screen/frame.h"
#include "game/screen/prompts.h"
#include "game/state.h"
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

void store_song_title() { song_title_slot(game.next_song_number) = game.song_title_input; }

}  // namespace

std::string& song_title_slot(std::int16_t number) {
    return number >= 1 && number <= song_slots ? game.song_titles[number] : game.song_title_overflow;
}

// Texts without a colour of their own stand in the light blue of the
// command menu.
void run_compose() {
    if (game.members <= 0) {
        write_at(25, 25, color::light_blue, "Sinulla ei ole yhtään jäsentä!");
        wait_for_key();
        return;
    }
    if (game.instruments <= 0) {
        write_at(25, 25, color::light_blue, "Sinulla ei ole mitään soitinta!");
        wait_for_key();
        return;
    }
    // Songs fill slots 1 to 19 between two recordings; slot 20 is never
    // reached.
    if (game.next_song_number >= song_slots) {
        write_at(12, 25, color::light_blue, "Et voi säveltää enempää ennen kuin olet levyttänyt jotain!");
        wait_for_key();
        return;
    }

    for (bool named = false; !named;) {
        draw_band_screen("-Sävellä.");
        write_menu_entry(5, 4, "K", "astan uuden kappaleen itse.");
        write_menu_entry(5, 5, "A", "nnan kansan päättää.");
        write_at(50, 4, color::white, "Kappaleita yhteensä:", game.songs);
        game.new_song_slot = static_cast<std::int16_t>(game.next_song_number - 1);
        write_at(50, 5, color::white, "Uusia kappaleita:", game.new_song_slot);
        switch (read_command_key()) {
            case 'A':
                choose_people_song_title();
                named = true;
                break;
            case 'K':
                enter_own_song_title();
                named = true;
                break;
        }
    }

    write_at(3, 8, color::white, "Uuden kappaleesi nimi on:");
    write_at(28, 8, color::light_green, song_title_slot(game.next_song_number));
    game.songs += 1;
    game.next_song_number += 1;
    game.day += 1;
    wait_for_key();
}

void choose_people_song_title() {
    game.people_titles_chosen += 1;
    randomize();
    game.song_title_input = people_song_titles[random(static_cast<std::int32_t>(people_song_titles.size()))];
    store_song_title();
}

void enter_own_song_title() {
    draw_band_screen("-Sävellä.");
    write_at(5, 4, color::white, "Uuden kappaleen nimeksi tulee:");
    move_cursor(36, 4);
    game.song_title_input = read_line();
    store_song_title();
}
