#include "game/activities/tour.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/screen/frame.h"
#include "game/screen/pictures.h"
#include "game/screen/prompts.h"
#include "game/state.h"
#include "language/language.h"
#include "platform/console.h"
#include "platform/random.h"

using namespace platform;

namespace {

// A town of the tour: its line, its marker on the map, and the local gang
// that strikes when the town's mishap roll comes up with `mishap_value`.
struct Town {
    std::string_view line;
    int marker_row;
    int marker_column;
    std::int32_t mishap_bound;
    std::int32_t mishap_value;
    bool kills_member;        // the gang takes a member, not money
    std::int32_t cost_bound;  // the cost is a draw below this
    std::string_view mishap_text;
    std::string_view after_cost;
    std::string_view second_line;
};

constexpr std::int32_t takings_bound = 1000;

constexpr std::array<Town, 5> towns = {{
    {"Ensimmäiseltä paikkakunnalta saat: ", 21, 31, 3, 1, false, 700,
     "Turun mafia verotti soittimistasi: joudut maksamaan ", "mk.", ""},
    {"Toiselta paikkakunnalta saat: ", 19, 34, 4, 1, false, 600,
     "Tampereen terroristit tuhosivat varusteitasi: joudut maksamaan ", "mk", "niiden korjauksesta."},
    {"Kolmannelta paikkakunnalta saat: ", 15, 38, 5, 1, false, 800,
     "Porin pyromaanit polttivat varusteitasi: joudut maksamaan ", "mk", "niiden kunnostamisesta."},
    {"Neljänneltä paikkakunnalta saat: ", 13, 37, 400, 3, true, 0,
     "Virolaiset salaojankaivajat...eiku salaampujat tappoivat yhden jäsenesi!!!", "", ""},
    {"Viidenneltä paikkakunnalta saat: ", 22, 37, 7, 1, false, 1200,
     "Askaisten anarkistit \"lainaavat\" soittimiasi: joudut maksamaan ", "mk", "niiden korjaamisesta."},
}};

// Shows the town's line, its marker and its mishap; returns the mishap's
// cost.
std::int32_t show_town(const Town& town, std::int32_t takings, std::int32_t mishap_roll) {
    write_at(3, 3, color::white, translated(town.line), takings, "mk.");
    set_background(color::blue);
    write_at(town.marker_column, town.marker_row, color::light_red, "■");
    if (mishap_roll != town.mishap_value) return 0;

    move_cursor(3, 4);
    const std::int32_t cost = town.kills_member ? 0 : random(town.cost_bound);
    set_background(color::black);
    set_text_color(color::light_red);
    if (town.kills_member) {
        write(translated(town.mishap_text));
        game.members -= 1;
    } else {
        write(translated(town.mishap_text), cost, town.after_cost);
    }
    if (!town.second_line.empty()) write_at(3, 5, color::light_red, translated(town.second_line));
    return cost;
}

}  // namespace

void clear_tour_message() {
    set_background(color::black);
    set_text_color(color::black);
    move_cursor(3, 3);
    write(std::string(60, ' '));
    move_cursor(3, 4);
    write(std::string(106, ' '));
    set_text_color(color::white);
    move_cursor(3, 3);
}

// The tour draws on from the generator as it stands; it never reseeds.
void gig_finland_tour() {
    draw_band_screen(translated("-Suomi or not to Suomi?"));
    draw_finland_map();
    move_cursor(3, 3);

    std::array<std::int32_t, towns.size()> takings{};
    std::array<std::int32_t, towns.size()> mishap_rolls{};
    for (std::size_t town = 0; town < towns.size(); ++town) {
        takings[town] = random(takings_bound);
        mishap_rolls[town] = random(towns[town].mishap_bound);
    }

    std::int32_t total_takings = 0;
    std::int32_t total_costs = 0;
    for (std::size_t town = 0; town < towns.size(); ++town) {
        if (town > 0) clear_tour_message();
        const std::int16_t members_before = game.members;
        total_costs += show_town(towns[town], takings[town], mishap_rolls[town]);
        total_takings += takings[town];
        // With its last member shot the band heads straight home: no key,
        // and the fifth town neither pays nor costs.
        if (game.members < members_before && game.members <= 0) break;
        wait_for_key();
    }

    const std::int32_t net = total_takings - total_costs;
    set_background(color::black);
    draw_band_screen(translated("-Stats!"));
    write_at(3, 3, color::white, translated("Tuloja oli "), total_takings, translated("mk ja menoja "), total_costs,
             translated(" mk, elikkä sait "), net, "mk.");
    game.money += net;
    game.day += 1;
    game.gigs_played += 1;
    const std::int32_t popularity_gain = random(3);
    game.popularity += popularity_gain;
    wait_for_key();
}
