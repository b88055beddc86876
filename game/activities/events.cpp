/*
 * Brings chance into the game: night events, the lottery draw and two plain notices.
 * run_night_event draws a number, apply_night_event changes the game state and returns the
 * message, and show_event_page displays it. Events with a fixed effect are rows of a table carried
 * out by apply, while those that depend on the current state are cases in a switch. The lottery
 * has its own screen and shows nothing when the ticket loses.
 */
#include "game/activities/events.h"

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

// ------------------------------------------------------------------------
// Night events
// ------------------------------------------------------------------------

// One draw of 500; only the draws 2 to 42 bring an event.
constexpr std::int32_t night_event_draws = 500;
// Both ends count, so 41 of the 500 draws, about 8 %, bring an event.
constexpr std::int32_t first_event_draw = 2;
constexpr std::int32_t last_event_draw = 42;

// Names the field that apply changes. For `nothing` and `rivals_catch_up` the amount is ignored,
// and the table gives 0.
enum class Change { nothing, money, popularity, songs, members, rivals_catch_up };

// A night event whose effect is always the same: `amount` is added to the
// field that `change` names.
struct NightEvent {
    // The range includes both ends, so its width sets the odds: 6 to 9 comes up four times as
    // often as a single draw.
    std::int32_t first_draw;
    std::int32_t last_draw;
    std::string_view message;
    Change change;
    std::int32_t amount;
};

// Draws 3, 21, 25 to 27 and 42 have no row because apply_night_event handles them in its switch.
// Together the two cover 2 to 42 without a gap; a row added for one of those six draws would never
// be reached.
constexpr std::array night_events = {
    NightEvent{2, 2, "Joudut korjauttamaan välineesi, se maksaa 5000mk.", Change::money, -5000},
    NightEvent{4, 4, "Löydät 200mk kadulta.", Change::money, 200},
    NightEvent{5, 5, "Lotossa voi voittaa hurjia summia!", Change::nothing, 0},
    NightEvent{6, 9, "Suosiosi on laskussa...", Change::popularity, -25},
    NightEvent{10, 10, "Suosiosi kasvaa hurjasti!", Change::popularity, 20},
    NightEvent{11, 11, "Ruokavarasto ei ole enää auki kello 21:00 jälkeen.", Change::nothing, 0},
    NightEvent{12, 12, "Oskari Oikotie pieraisi...arvaa jos tuuletti!?!", Change::nothing, 0},
    NightEvent{13, 13, "Hanat auki!", Change::nothing, 0},
    NightEvent{14, 14, "Joudut korjauttamaan soittimesi, se maksaa 5000mk.", Change::money, -5000},
    NightEvent{15, 15, "Ei kannata ottaa liikaa lainaa.", Change::nothing, 0},
    NightEvent{16, 16, "Lahjoituksista voi olla hyötyä.", Change::nothing, 0},
    NightEvent{17, 17, "Vodivuru ohjelmat ovat tosi HUBAAAAA...", Change::nothing, 0},
    NightEvent{18, 18, "Sakke Sadomasokisti särkee soittimiasi, korjaaminen maksaa 6000mk.", Change::money, -6000},
    NightEvent{19, 19, "Nikke Näpistelijä nyysii nimmarisi; suosiosi laskee.", Change::popularity, -1},
    NightEvent{20, 20, "Kalle Kalastaja kähmii varusteitasi, uudet maksavat 6500mk.", Change::money, -6500},
    NightEvent{22, 22, "Kaupunki lahjoittaa sinulle 1000mk hyvästä työstä.", Change::money, 1000},
    NightEvent{23, 23, "Konetta ei kannata sammuttaa kesken pelin.", Change::nothing, 0},
    NightEvent{24, 24, "<< Press any key to continue. >>>", Change::nothing, 0},
    NightEvent{28, 28, "Varusteitasi näpelöitiin yön aikana, uudet maksavat 7000mk.", Change::money, -7000},
    NightEvent{29, 29, "Sävellät kappaleen eräälle vanhusporukalle, saat 500mk.", Change::money, 500},
    // The fine is quoted in lire; the band pays 10 mk of it.
    NightEvent{30, 30, "Jäit kiinni hummereista..eiku huumeista, se maksaa 30000 liiraa.", Change::money, -10},
    NightEvent{31, 31, "Hohtava valomiekkasi ei pelasta sinua tästä, maksa 10000 markkaa.", Change::money, -10000},
    NightEvent{32, 32, "Haista paskaa!!!", Change::nothing, 0},
    NightEvent{33, 33, "Kilpailijasi kirivät ohitsesi, vaihda isommalle vaihteelle.", Change::rivals_catch_up, 0},
    NightEvent{34, 34, "Kompastut lavalla, suosiosi laskee.", Change::popularity, -5},
    NightEvent{35, 35, "\"Laulat\" väärin, sinusta tullee pelle isona!", Change::nothing, 0},
    NightEvent{36, 36, "Sinulta pummitaan kappaleesi nuotit.", Change::songs, -1},
    NightEvent{37, 37, "Salakuljetat ooppiumia salaa, suosiosi laskee.", Change::popularity, -5},
    NightEvent{38, 38, "Peset rahaa, pesuaine maksaa 15mk.", Change::money, -15},
    NightEvent{39, 39, "Huomasit että viime keikalla yksi jäsenistäsi tapettiin.", Change::members, -1},
    NightEvent{40, 41, "Kilpailijasi kirivät ohitsesi, vaihda isommalle vaihteelle.", Change::rivals_catch_up, 0},
};

// Popularity and the counters are plain 16-bit numbers with no floor and no
// ceiling.
void add_to(std::int16_t& field, std::int32_t amount) { field = static_cast<std::int16_t>(field + amount); }

// Carries out the fixed effect of a table row. Money is changed in place, while the 16-bit fields
// go through add_to, which casts the sum back to their type.
void apply(Change change, std::int32_t amount) {
    switch (change) {
        case Change::nothing:
            break;
        case Change::money:
            game.money += amount;
            break;
        case Change::popularity:
            add_to(game.popularity, amount);
            break;
        case Change::songs:
            add_to(game.songs, amount);
            break;
        case Change::members:
            add_to(game.members, amount);
            break;
        case Change::rivals_catch_up:
            // A band that reached world fame and played on loses it.
            game.fame_state = 1;
            break;
    }
}

// Applies the effect of night event `draw` (2 to 42) and returns its message.
std::string apply_night_event(std::int32_t draw) {
    // The cases here need the current state to choose the effect or its size. They return by
    // themselves, and the remaining draws go on to the table.
    switch (draw) {
        case 3: {
            // A fifth rounded down, kept in a variable because the message quotes it after the
            // money has changed: 1234 mk loses 246.
            const std::int32_t begged = game.money / 5;
            game.money -= begged;
            return std::string(translated("Sinulta pummitaan ")) + std::to_string(begged) +
                   std::string(translated("mk yön aikana."));
        }
        case 21:
            // Below the street gig limit the draw is only a greeting; from the limit on it costs 3
            // popularity.
            if (game.street_gigs < game.street_gig_limit) return std::string(translated("Tere, kuidas käsi käib?"));
            add_to(game.popularity, -3);
            return std::string(translated("Suosiosi laskee..."));
        case 25:
        case 26:
        case 27:
            // Only a band that has toured Europe in its own vehicle since the
            // last repair needs the car mended.
            if (game.europe_tours >= 1 && game.vehicle_tier >= 1) {
                // Clearing the tours means that the next repair needs a new tour of Europe. Until
                // then these three draws lead to the hospital bill below.
                game.europe_tours = 0;
                game.money -= 50000;
                return std::string(translated("Autosi joudutaan korjaamaan, se maksaa 50000"));
            }
            game.money -= 1000;
            return std::string(translated("Yhtä jäsentäsi pahoinpideltiin, sairaalamaksu on 1000mk."));
        case 42:
            // Halving rounds down in the band's favour: 5 members lose 2 and keep 3, and a single
            // member survives.
            add_to(game.members, -(game.members / 2));
            return std::string(translated("Kamala rutto iskee bändiisi; puolet jäsenistäsi kuolee."));
        default:
            break;
    }
    // The first row whose range holds the draw wins. For draws 2 to 42 a row is found here, so the
    // empty string after the loop is only the fallback for other values.
    for (const NightEvent& event : night_events) {
        if (draw < event.first_draw || draw > event.last_draw) continue;
        apply(event.change, event.amount);
        return std::string(translated(event.message));
    }
    return {};
}

// The page of a chance event: a title, one line of text at column 3 of
// `row`, a pause, and a key.
void show_event_page(std::string_view title, int text_color, int row, std::string_view text, int pause) {
    draw_screen_frame();
    // Written straight after the frame, before the body colours are set, so the title keeps the
    // colours that the frame left.
    write(title);
    set_background(color::black);
    set_text_color(text_color);
    move_cursor(3, row);
    write(text);
    // The pause comes before the key is read, which keeps the page up for a while even if the
    // player is quick.
    wait(pause);
    wait_for_key();
}

}  // namespace

void run_night_event() {
    randomize();
    const std::int32_t draw = random(night_event_draws);
    if (draw < first_event_draw || draw > last_event_draw) return;

    // The effect is applied before the page is drawn, because the message may depend on the state
    // and on the sum taken.
    const std::string message = apply_night_event(draw);
    // The joined title is a temporary string that lives until the call returns, long enough for
    // the string_view parameter.
    show_event_page(game.band_name + "-???", color::light_green, 4, message, 3000);
}

void run_lottery_draw() {
    // More tickets would mean better odds; the shop sells only one.
    const std::int32_t odds = game.lottery_ticket <= 5000 ? 5000 - game.lottery_ticket : 1;
    // Only one value of the draw wins: with lottery_ticket at 1 the odds are 4999, a chance of 1
    // in 4999.
    if (random(odds) == 1) {
        // The prize lies between 0 and 65534 mk, and the unsigned 16-bit cast keeps it from being
        // negative.
        const std::int32_t prize = static_cast<std::uint16_t>(random(65535));
        clear_screen();
        set_text_color(color::yellow + color::blink);
        move_cursor(1, 14);
        write(translated("Onneksi olkoon, olet (puna)juuri voittanut "), prize, translated("m pikajuoksun"));
        write_line(translated("...eiku olet voittanut niin paljon mannaaa."));
        game.money += prize;
        wait_for_key();
    }
    game.lottery_ticket = 0;
}

// Only shows the page; neither the day nor another part of the game state changes here.
void show_day_off() {
    show_event_page(game.band_name + std::string(translated("-Vapaa!")), color::brown, 3,
                    translated("Päätät pitää tämän päivän vapaata ja huilia."), 1000);
}

void show_popularity_drop() {
    // The title stands alone, without the band name that the other event pages put in front.
    show_event_page(translated("Sori kaveri."), color::light_blue, 3, translated("Suosiosi laskee aivan silmissä..."),
                    200);
}
