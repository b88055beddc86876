/*
 * Shows three pages in a fixed order, each held until a key is pressed: the score with its parts
 * and standing, then the album titles, then the song titles. The two title pages share one layout
 * function. The code here only reads the game state, and the scores appear as last stored, not
 * worked out anew.
 */
#include "game/activities/info.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "game/screen/frame.h"
#include "game/screen/prompts.h"
#include "game/state.h"
#include "language/language.h"
#include "platform/console.h"

using namespace platform;

namespace {

constexpr int left_column_titles = 9;  // the rest of a list goes to column 30

// Closes a page; the three characters of the page number fill columns 77 to 79 of the bottom row.
void end_page(std::string_view page_number, bool with_quip) {
    if (with_quip) show_quip();
    write_at(77, 25, color::white, page_number);
    wait_for_key();
}

// Equal scores count as reaching a place.
std::string_view standing() {
    // The tests run from the top place down and the first match wins, so their order matters.
    // First place is measured against best_score, not against the first entry of the hall of fame.
    const std::int32_t score = game.score;
    if (score >= game.best_score) return translated("Olet THE 1:st on the lista!");
    if (score >= game.hall_of_fame.places[1].score) return translated("Sinä olet toisena Hall of Famella.");
    if (score >= game.hall_of_fame.places[2].score) return translated("Joor de tird on the list!!!");
    return translated("Et ole vielä listalla, jatka samaan tahtiin.");
}

void show_score_page() {
    draw_band_screen(translated("-Tiedot."));
    write_at(3, 3, color::light_red, translated("Pistejako:"));
    const struct {
        int row;
        std::string_view label;
        std::int32_t value;
    } lines[] = {
        {5, "Raha:", game.score_money},   {6, "Jäsenet:", game.score_members},
        {7, "Levyt:", game.score_records}, {8, "Biisit:", game.score_songs},
        {9, "Tavarat:", game.score_gear},  {10, "Muut:", game.score_other},
        {12, "Pisteet yhteensä:", game.score},
    };
    // The labels stay Finnish in the table and are translated here, one at a time.
    for (const auto& line : lines) write_at(3, line.row, color::white, translated(line.label), line.value);
    write_at(50, 3, color::magenta, translated("Nimesi on:"), game.player_name);
    write_at(50, 4, color::magenta, translated("Bändisi nimi on:"), game.band_name);
    write_at(2, 14, color::light_magenta, standing());
    end_page("1/3", false);
}

// A heading, then the title of the spare slot and the numbered slots in two
// columns: nine at column 3 from row 5, the rest at column 30 from row 4.
void show_title_page(std::string_view heading, const std::string& spare_title, std::span<const std::string> titles,
                     std::string_view page_number) {
    draw_band_screen(translated("-Tiedot."));
    write_at(3, 3, color::light_green, translated(heading));
    write_at(3, 4, color::yellow, spare_title);
    for (int index = 0; index < static_cast<int>(titles.size()); ++index) {
        if (index < left_column_titles) {
            move_cursor(3, 5 + index);
        } else {
            // Index 8 is the last on the left, at row 13; index 9 starts the right column at row 4
            // + 9 - 9 = 4.
            move_cursor(30, 4 + index - left_column_titles);
        }
        write(titles[static_cast<std::size_t>(index)]);
    }
    end_page(page_number, true);
}

}  // namespace

void show_info_screen() {
    show_score_page();
    // Element 0 is skipped because album_title_slot numbers its slots from 1; titles outside those
    // slots go to latest_album_title, shown above the list.
    show_title_page("Seuraavat levyt olet levyttänyt:", game.latest_album_title,
                    std::span(game.album_titles).subspan(1), "2/3");
    show_title_page("Seuraavat kappaleet olet säveltänyt:", game.song_title_overflow,
                    std::span(game.song_titles).subspan(1), "3/3");
}
