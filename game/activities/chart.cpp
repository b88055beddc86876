#include "game/activities/chart.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "game/screen/frame.h"
#include "game/screen/prompts.h"
#include "game/state.h"
#include "language/language.h"
#include "platform/console.h"
#include "platform/random.h"

using namespace platform;

std::string first_rival;
std::string second_rival;

namespace {

// The two lists share no name, so the rivals of one report always differ.
constexpr std::array<std::string_view, 10> first_rivals = {
    "Terminaattorit", "Mikkoset", "Putkimiehet", "ABBA",           "Kovat",
    "Kiilaajat",      "Sankarit", "Matti",       "Mongolialaiset", "Aku Ankka",
};

constexpr std::array<std::string_view, 10> second_rivals = {
    "Pena Pörriäinen", "Etuilijat", "Ruhtinas Rämä II", "Jellonat", "Merimiehet",
    "Teppo",           "Sepposet",  "Papparaiset",      "Separit",  "Norsut",
};

// A world-famous band playing on is number one, with nobody worth naming
// ahead of it.
constexpr std::string_view nobody = "XXX";

}  // namespace

void pick_rival_bands() {
    first_rival = first_rivals[random(10)];
    second_rival = second_rivals[random(10)];
}

void show_chart_report() {
    draw_screen_frame();
    write(game.band_name, translated("-Lista."));
    set_background(color::black);
    set_text_color(color::yellow);

    pick_rival_bands();
    const std::int32_t spread = random(20);

    // A higher score pushes the band down the list; popularity and albums
    // lift it towards the top.
    const std::int32_t from_score = game.score / 10;
    const std::int32_t from_popularity = game.popularity / 8;
    const std::int32_t from_records = game.records_released / 3;
    const std::int32_t standing = from_score - from_popularity - from_records;
    auto position = static_cast<std::int16_t>(standing / 4 + spread + 1);

    if (game.fame_state == 2) {
        position = 1;
        first_rival = nobody;
        second_rival = nobody;
    }

    move_cursor(3, 3);
    write(translated("Olet "), position, translated(" listalla, edelläsi ovat m.m. "), first_rival, translated(" ja "),
          second_rival, ".");
    wait(500);
    game.next_chart_day += 45;
    wait_for_key();
}
