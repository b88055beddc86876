/*
 * Shows the gig menu and plays out the venue picked there, changing money, popularity, gig counts
 * and the day in the shared game state. run_gig_menu first turns away a band that lacks members,
 * instruments or skill. It then matches the pressed key to a row of the venue table, calls that
 * row's test and, if it passes, its play function. The play functions here draw their own screen,
 * apply their own results and wait for a key. Since the menu returns after a venue has been
 * played, one visit gives at most one gig.
 */
#include "game/activities/gigs.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "game/activities/tour.h"
#include "game/screen/frame.h"
#include "game/screen/pictures.h"
#include "game/screen/prompts.h"
#include "game/state.h"
#include "language/language.h"
#include "platform/console.h"
#include "platform/random.h"

using namespace platform;

namespace {

// Fills the test column for venues without conditions, so run_gig_menu can call open on every row
// without a null check.
bool always_open() { return true; }

// Both bounds are strict: the shop opens at skill 21 with four gigs behind the band.
bool shop_open() { return game.skill > 20 && game.gigs_played > 3; }

// Opens at skill 21 with eight gigs played and one record out.
bool finland_tour_open() { return game.skill > 20 && game.gigs_played > 7 && game.records_released >= 1; }

bool europe_open() {
    // Strict bounds again: skill 31, eleven gigs and day 201 are the first values that pass. The
    // vehicle test also matters to europe_takings, which expects a tier other than 0.
    return game.vehicle_tier != 0 && game.skill > 30 && game.gigs_played > 10 && game.records_released >= 1 &&
           game.day > 200;
}

// Strictly more than gig_charity takes, so a charity tour picked from the menu never brings money
// down to zero or below.
bool charity_open() { return game.money > 500; }

// A venue of the gig menu, with the test it makes before the gig and the
// message at the foot of the menu when the test fails.
struct Venue {
    MenuWord word;
    // Called only after the key press, so a closed venue looks the same in the menu as an open
    // one.
    bool (*open)();
    void (*play)();
    // Kept in Finnish and translated only when shown; rows with always_open never show theirs.
    std::string_view refusal;
    int refusal_color;
};

// By row. In two of the Finnish words the hot key is the second letter.
constexpr std::array<Venue, 7> venues = {{
    {menu_word("gig menu", 4, "Hoilotan torinlaidalla.", 'H'), always_open, gig_market_square, "",
     color::light_blue},
    {menu_word("gig menu", 5, "Pubiin keikalle.", 'P'), always_open, gig_pub, "", color::light_blue},
    {menu_word("gig menu", 6, "Valintamyymälään.", 'V'), shop_open, gig_shop, "Et saanut keikkaa!",
     color::light_red},
    {menu_word("gig menu", 7, "Suomen kiertue.", 'S'), finland_tour_open, gig_finland_tour, "Et saanut keikkaa!",
     color::light_red},
    {menu_word("gig menu", 8, "Kierrä koko Kokkola.", 'K'), always_open, gig_kokkola, "", color::light_blue},
    {menu_word("gig menu", 9, "Euroopan kiertue.", 'U'), europe_open, gig_europe, "Et saanut keikkaa.",
     color::light_blue},
    {menu_word("gig menu", 10, "Hyväntekeväisyys kiertue.", 'Y'), charity_open, gig_charity,
     "Et voi nytten keikkailla.", color::light_blue},
}};
// Kept out of the table because staying home has no test and no play function; run_gig_menu
// compares its key before searching the venues.
constexpr MenuWord stay_home_word = menu_word("gig menu", 11, "Emmä jaksakkaan keikkailla.", 'E');

// Gathers all eight words at compile time so that the assertion below covers the stay-home word
// together with the venues.
constexpr std::array<MenuWord, 8> gig_menu_words() {
    std::array<MenuWord, 8> words{};
    for (std::size_t index = 0; index < venues.size(); ++index) words[index] = venues[index].word;
    // The slot after the seven venues. A new venue needs this index and both array sizes raised.
    words[7] = stay_home_word;
    return words;
}
static_assert(menu_keys_fit(gig_menu_words()));

// The result points into the constant table, so it stays valid; a key that belongs to no row gives
// null.
const Venue* venue_for_key(int key) {
    for (const Venue& venue : venues)
        if (hot_key(venue.word) == key) return &venue;
    return nullptr;
}

constexpr int market_ban_gigs = 3;     // from this many market gigs on the band is banned
constexpr int pub_audience_gigs = 4;   // from this many pub gigs on nobody comes
// The same amount stands in charity_open and in the text of gig_charity, so all three change
// together.
constexpr int charity_price = 500;

// Indexed by random(5), so the table and the roll's bound must keep the same size. Pay is before
// tax.
constexpr std::array<std::int32_t, 5> shop_pay_by_roll = {500, 1000, 600, 100, 300};

// Entry 0 only fills the table so that the tier can index it directly: tier 3 gives 10000. Tiers
// outside 1 to 4 give 50000, which covers vehicle tiers 5 and 6. Tier 0 would land there too, so
// europe_open has to keep it out.
std::int32_t europe_takings(std::int16_t vehicle_tier) {
    constexpr std::array<std::int32_t, 5> by_tier = {0, 2000, 5000, 10000, 15000};
    return vehicle_tier >= 1 && vehicle_tier <= 4 ? by_tier[vehicle_tier] : 50000;
}

}  // namespace

void run_gig_menu() {
    for (;;) {
        if (game.members <= 0) {
            write_at(17, 25, color::light_red,
                     translated("Sinun vaaleanpunaiset norsuystäväsi eivät osaa soittaa."));
            wait_for_key();
            return;
        }
        // Skill 5 is the lowest that gets through; a lack of instruments and a lack of skill share
        // one message.
        if (game.instruments <= 0 || game.skill <= 4) {
            write_at(25, 25, color::light_red, translated("Harjoittele enemmän!"));
            wait_for_key();
            return;
        }
        draw_band_screen(translated("-Keikkailee."));
        write_at(15, 3, color::white, translated("Mitä teet?(Minne menet keikalle)"));
        for (const Venue& venue : venues) write_menu_word(3, venue.word);
        write_menu_word(3, stay_home_word);

        const int pressed = read_command_key();
        if (pressed == hot_key(stay_home_word)) return;
        const Venue* venue = venue_for_key(pressed);
        // An unknown key just redraws the menu.
        if (venue == nullptr) continue;
        if (venue->open()) {
            // The venue adds its own day and rewards; the menu adds nothing on top.
            venue->play();
            return;
        }
        // The refusal needs the wait after it, because the next pass of the loop draws the menu
        // again.
        write_at(25, 25, venue->refusal_color, translated(venue->refusal));
        wait_for_key();
    }
}

void gig_market_square() {
    draw_band_screen(translated("-Torinlaidalla."));
    draw_street_musician();
    set_text_color(color::white);
    // The ban returns before any counter changes, so a visit by a banned band costs no day.
    if (game.market_gigs >= market_ban_gigs) {
        write_at(33, 11, color::light_grey, translated("Äää-äää-äää!"));
        write_at(5, 3, color::light_grey, translated("Musiikkisi takia saat elinikäisen kiellon tälle torille!"));
        wait_for_key();
        return;
    }
    randomize();
    const std::int32_t passers_by = random(20);
    // The number of passers-by bounds the takings: 12 people give at most 11 mk.
    const std::int32_t takings = random(passers_by);
    const std::int32_t popularity_gain = random(2);
    write_at(33, 11, color::yellow + color::blink, translated("Traa-laa-tra-lal-lal-laa!"));
    write_at(5, 3, color::white, translated("Ohitsesi kulkee "), passers_by,
             translated(" ihmistä joilta saat yhteensä "), takings, "mk.");
    game.money += takings;
    game.street_gigs += 1;
    game.day += 1;
    // Separate from street_gigs, which the walk around Kokkola raises as well; only this counter
    // leads to the ban.
    game.market_gigs += 1;
    game.popularity += popularity_gain;
    game.gigs_played += 1;
    wait_for_key();
}

// The pub draws on from the generator as it stands; it never reseeds.
void gig_pub() {
    // Rolled before the limit is tested, so the generator moves on even when pub_gigs alone
    // decides. A night without audience changes no game counters and costs no day.
    const std::int32_t audience_roll = random(4);
    if (game.pub_gigs >= pub_audience_gigs || audience_roll == 1) {
        draw_band_screen(translated("-Pubissa."));
        draw_pub_sign();
        write_at(5, 3, color::white, translated("Et saanut yhtään yleisöä!"));
        wait_for_key();
        return;
    }
    game.pub_gigs += 1;
    draw_band_screen(translated("-Pubissa."));
    draw_pub_sign();
    set_text_color(color::white);
    // One roll in three gives the cheap ticket.
    const std::int32_t ticket_price = random(3) == 2 ? 5 : 15;
    const std::int32_t audience = random(50);
    const std::int32_t licence_fee = random(200);
    // The fee is settled separately from the takings, so a night can lose money: 20 people at 5 mk
    // bring 100, and a fee of 150 leaves -50.
    const std::int32_t takings = audience * ticket_price;
    write_at(5, 3, color::white, translated("Soittolupa maksaa "), licence_fee, translated("mk. Sinua tulee "),
             audience, translated(" ihmistä katsomaan."));
    write_at(5, 4, color::white, translated("Yhden lipun hinta on "), ticket_price, translated("mk. Joten jäät "),
             takings - licence_fee, translated("mk plussalle."));
    const std::int32_t popularity_gain = random(2);
    game.gigs_played += 1;
    game.money -= licence_fee;
    game.money += takings;
    game.popularity += popularity_gain;
    game.day += 1;
    wait_for_key();
}

void gig_shop() {
    draw_band_screen(translated("-Siwa on selvää säätöä?"));
    move_cursor(3, 3);
    set_text_color(color::white);
    // The menu's own test is stricter on skill and equal on gigs, so for a band coming from the
    // menu only the lack of songs can fail here.
    if (!(game.skill > 5 && game.songs > 0 && game.gigs_played > 3)) {
        write(translated("Et ole tarpeeksi hyvä tai sinulla ei ole yhtään kappaletta."));
        wait_for_key();
        return;
    }
    randomize();
    const std::int32_t pay = shop_pay_by_roll[random(5)];
    // Exact in whole marks, since every pay is a multiple of 100: 600 gives 60 in tax and 540 net.
    const std::int32_t value_added_tax = pay / 10;
    const std::int32_t net = pay - value_added_tax;
    write(translated("Saat "), pay, translated("mk palkkaa josta vedetään 10% alv, jäljelle jää:"), net);
    set_text_color(color::blue);
    draw_shop_sign();
    game.money += net;
    game.gigs_played += 1;
    game.day += 1;
    const std::int32_t popularity_gain = random(3);
    wait_for_key();
    game.popularity += popularity_gain;
}

// A walk around Kokkola is no gig: it counts only among the street gigs.
void gig_kokkola() {
    draw_band_screen(translated("-Kokkola."));
    move_cursor(3, 3);
    set_text_color(color::white);
    randomize();
    const std::int32_t gift = random(100);
    write(translated("Kuljet pienen Kokkolan ympäri, eräs mummo lahjoittaa sinulle "), gift,
          translated("mk säälistä."));
    draw_town_sign();
    game.money += gift;
    wait_for_key();
    game.day += 1;
    // gigs_played and market_gigs stay as they are, so walks bring no venue test closer and do not
    // count towards the market ban.
    game.street_gigs += 1;
}

// Trades charity_price for a popularity roll below 10. The money test lies in charity_open, so any
// other caller has to make it first.
void gig_charity() {
    draw_band_screen(translated("-Hyväntekeväisyys."));
    move_cursor(3, 3);
    set_text_color(color::white);
    randomize();
    const std::int32_t popularity_gain = random(10);
    write(translated("Menet 500mk miinukselle mutta suosiosi kasvaa!"));
    wait_for_key();
    game.gigs_played += 1;
    game.day += 1;
    game.popularity += popularity_gain;
    game.money -= charity_price;
}

// Nothing is rolled here: the vehicle tier alone sets the takings, and popularity rises by a fixed
// 4. With tier 2 the tour pays 5000 mk.
void gig_europe() {
    draw_band_screen(translated("-Euroopassa."));
    const std::int32_t takings = europe_takings(game.vehicle_tier);
    write_at(3, 3, color::white,
             translated("Kierrät maita ja mantuja, soittelet ja laulelet. Koko kiertueesta jäät"));
    write_at(3, 4, color::white, takings, translated("mk plussalle."));
    game.europe_tours += 1;
    draw_europe_flag();
    game.popularity += 4;
    wait_for_key();
    game.gigs_played += 1;
    game.day += 1;
    game.money += takings;
}
