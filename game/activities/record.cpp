#include "game/activities/record.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/screen/frame.h"
#include "game/screen/prompts.h"
#include "game/state.h"
#include "language/language.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/random.h"

using namespace platform;

namespace {

// A title longer than the 31 columns left runs on as the console wraps it,
// onto the start of the next row, where the next title does not reach.
constexpr int album_list_column = 50;

constexpr std::int32_t record_income_days = 45;

// Roll 4 and roll 7 are made of the first new song and the band's name.
constexpr std::int32_t first_song_roll = 4;
constexpr std::int32_t band_name_roll = 7;

constexpr MenuWord own_title_word = menu_word("recording menu", 3, "Kasta itse uuden levyn.", 'K');
constexpr MenuWord people_title_word = menu_word("recording menu", 4, "Annan kansan päättää uuden levyn nimen.", 'A');
constexpr MenuWord recording_menu[] = {own_title_word, people_title_word};
static_assert(menu_keys_fit(recording_menu));

// The title a new game gives latest_album_title: the game's own text, so it
// is shown in the language of the screens, while a title typed or drawn is
// shown as it is stored.
constexpr std::string_view new_game_album_title = "Tyhjä(-ruutu)";

std::string_view shown_album_title(const std::string& title) {
    return title == new_game_album_title ? translated(new_game_album_title) : std::string_view(title);
}

// Drawn in the language of the screens and stored as drawn. Roll 0 and roll
// 20 both give the last title.
constexpr std::array<std::string_view, 21> people_album_titles = {
    "This suxxx",
    "Greatest hits!",
    "The ALBUM?",
    "HERstory",
    "",
    "Verygood hits",
    "Un-named",
    "",
    "Allah tammipuu",
    "The collection",
    "Sirkkeli",
    "Kanaverkko",
    "Sytytystulppa",
    "Maalaa merimies taivasta",
    "Mikä ois sen kaameempaa?",
    "Hims-katti",
    "Canada!",
    "Bull shit",
    "Shitting bulls",
    "Flying lure",
    "This suxxx",
};

bool can_record() {
    return game.popularity > 0 && game.next_song_number > 2 && game.skill > 10 && game.gigs_played > 2 &&
           game.members > 0 && game.instruments > 1;
}

void store_album_title() { album_title_slot(game.next_album_slot) = game.album_title_input; }

void draw_album_list() {
    write_at(48, 2, color::white, translated("Ennen ilmestyneitä levyjä:"));
    write_at(album_list_column, 3, color::light_blue, shown_album_title(game.latest_album_title));
    for (int slot = 1; slot <= album_slots; ++slot)
        write_at(album_list_column, 3 + slot, color::light_blue, game.album_titles[slot]);
}

}  // namespace

std::string& album_title_slot(std::int16_t slot) {
    return slot >= 1 && slot <= album_slots ? game.album_titles[slot] : game.latest_album_title;
}

void run_recording() {
    if (!can_record()) {
        write_at(25, 25, color::red, translated("Et voi levyttä juuri nytten!"));
        wait_for_key();
        return;
    }

    for (bool named = false; !named;) {
        draw_band_screen(translated("-Levytys."));
        for (const MenuWord& word : recording_menu) write_menu_word(3, word);
        draw_album_list();
        set_text_color(color::black);
        move_cursor(80, 25);
        const int key = read_command_key();
        if (key == hot_key(own_title_word)) {
            enter_own_album_title();
            named = true;
        } else if (key == hot_key(people_title_word)) {
            choose_people_album_title();
            named = true;
        }
    }

    write_at(3, 8, color::white, translated("Uuden levysi nimi on:"));
    write_at(24, 8, color::light_green, album_title_slot(game.next_album_slot));
    wait_for_key();
    game.next_song_number = 1;
    game.records_released += 1;
    game.next_album_slot += 1;
    game.day += 1;
}

void enter_own_album_title() {
    draw_band_screen(translated("-Omalevytys."));
    write_at(2, 3, color::white, translated("Minkä nimen annat uudelle levyllesi?:"));
    move_cursor(40, 3);
    game.album_title_input = read_line();
    store_album_title();
}

void choose_people_album_title() {
    game.people_titles_chosen += 1;
    randomize();
    const std::int32_t roll = random(static_cast<std::int32_t>(people_album_titles.size()));
    std::string title;
    if (roll == first_song_roll) {
        title = game.song_titles[1] + std::string(translated(" etc."));
    } else if (roll == band_name_roll) {
        title = game.band_name;
    } else {
        title = translated(people_album_titles[roll]);
    }
    game.album_title_input = utf8_prefix(title, max_text_length);
    store_album_title();
}

// The product is held in 32 bits: with 33 albums or more it passes 32767.
void pay_record_income() {
    draw_band_screen(translated("-Levyt."));
    move_cursor(3, 3);
    set_text_color(color::cyan);
    randomize();
    const std::int32_t income = random(1000) * std::int32_t{game.records_released};
    write(translated("Saat levyistäsi "), income, translated("mk rahaa..."));
    game.money += income;
    wait(500);
    wait_for_key();
    game.next_record_income_day += record_income_days;
}
