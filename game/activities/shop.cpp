/*
 * Sells gear in seven categories, each a ladder of offers climbed one tier per purchase. Every
 * pass of run_tv_shop has update_offers copy the current row of each ladder into shop_offers,
 * draws them, reads a key and passes a digit to buy. Buying raises the tier in the game state, so
 * the next pass offers the next row. At the top of a ladder the category decides what a purchase
 * does. Drawing is not free of effects, because update_offers also changes game state for two
 * categories at their final tier.
 */
#include "game/activities/shop.h"

#include <span>
#include <string>
#include <string_view>

#include "game/screen/frame.h"
#include "game/screen/prompts.h"
#include "game/state.h"
#include "language/language.h"
#include "platform/console.h"

using namespace platform;

// Written by update_offers and read by both the screen and buy, so the price shown is the price
// charged. Index 0 belongs to key 1; entries are meaningful only after update_offers has run.
std::array<ShopOffer, 7> shop_offers;

namespace {

struct OfferRow {
    // Carries the number in front of the offer itself, as the screen adds none.
    std::string_view text;
    std::int32_t price;  // mk
};

// Each ladder's last row is its final tier: it stands for that tier and every
// higher one.

constexpr OfferRow sheet_music_ladder[] = {
    {"1.Aloittelian perus nuotit.", 50},
    {"1.Aloittelian nuotit.", 150},
    {"1.Aloittelian nuotit II.", 200},
    {"1.Nuotit aloittelialle.", 300},
    {"1.Perusnuotteja.", 320},
    {"1.Perusnuotteja II.", 410},
    {"1.Perusnuotteja III.", 500},
    {"1.Nuotteja?", 500},
    {"1.Rock `n` Roll nuotteja.", 800},
    {"1.Tiny Tunes.", 1000},
    {"1.Cool Tunes.", 5000},
    {"1.Viimeiset nuotit.", 10000},
    {"1.Tiedät jo kaiken soittamisesta.", 0},
};

// The row index is the tier already reached: a band at guitar tier 4 is offered the 1000 mk
// guitar, and buying it leads to tier 5.
constexpr OfferRow guitar_ladder[] = {
    {"2.Mikki-Hiiri kitara.", 30},
    {"2.Viiden markan kitara.", 200},
    {"2.Havaiji kitara.", 300},
    {"2.Puukitara.", 500},
    {"2.Sähkökitara.", 1000},
    {"2.Fenderstratokastertaunotuppuraturbospecialkitara.", 700},
    {"3 - 1.Tosi mahtava kitara.", 3000},  // the guitar shop's own numbering
    {"2.Kitara?!?.", 4200},
    {"2.Kikkelis-kokkelis kitara.", 7000},
    {"2.Lande-pöpö-rokki kitara.", 11000},
    {"2.Sinulla on jo parsa...eiku paras kitara.", 0},
};

// Twelve rows make the final tier 11, where drum_steps in practice begins its last row; adding or
// removing a row here means adjusting that table as well.
constexpr OfferRow drum_ladder[] = {
    {"3.Aku Ankka rummut.", 90},
    {"3.(Hyväksi)käytetyt rummut", 320},
    {"3.Rummut?", 500},
    {"3.Känkkä-Ränkkä rummut.", 1000},
    {"3.Afrikkalaisen-heimon-johtajan mamborummut.", 3000},
    {"3.Paraatirummut", 5000},
    {"3.Sikasiistit rummut.", 6000},
    {"3.K-Kauppa rummut.", 10000},
    {"3.Koko-Nainen rumpusetti.", 13000},
    {"3.Taskukokinen silmälappu-video-kaukohjattu-Jamaha rumpu.", 20000},
    {"3.Kultakuorutetut-extra-basso-hiutale-aamiaismuro-rummut.", 100000},
    {"3.Lahjoita punaiselle ristille.", 4},
};

constexpr OfferRow amplifier_ladder[] = {
    {"4.2Watin vahvistin.", 500},
    {"4.Jytä-jytä-kawasaki vahvistin.", 800},
    {"4.Fenderstratgionispaghetti vahvistin.", 999},
    {"4.Wahwistin.(RUSSHIALTA!)", 1000},
    {"4.Silmälappuvideovahvistimet.", 2006},
    {"4.Äh-puh-vahvistimet.", 6969},
    {"4.Huipputeknologiikkavahvistimet.", 10003},
    {"4.Ein-zwei-versterker.", 5},
    {"4.Anna työttömille.", 100},
};

constexpr OfferRow wind_ladder[] = {
    {"5.Huuliharppu.", 7},
    {"5.Nokkahuilu.", 1000},
    {"5.Kontrabasso.", 2000},
    {"5.Mikro\"uuni-tele\"fooni.", 5000},
    {"5.Seksifooni.", 3000},
    {"5.Säkkipilli.", 736},
    {"5.Mehupilli.", 11},
    {"5.Tyhjä pullo.", 4623},
    {"5.Vihellyspilli.", 100},
    {"5.Promillemittari.", 9999},
    {"5.HK:n sininen lenkki.", 112},
};

// These tiers also matter to gigs: the first purchase brings tier 1, which passes the vehicle test
// for the European tour, and higher tiers change its takings.
constexpr OfferRow vehicle_ladder[] = {
    {"6.Lujaa Lada laatua.", 3500},
    {"6.Saabi.", 6000},
    {"6.Saabi+jarrut.", 9000},
    {"6.Käytetty keikkabussi.", 100003},
    {"6.Volvo-keikkabussi.", 500000},
    {"6.Limusiinibussi.", 1000000},
    {"6.Kuppi kahvia.", 1},
};

constexpr OfferRow keyboard_ladder[] = {
    {"7.Posetiivari.", 13},
    {"7.Apina & Posetiivari.", 70},
    {"7.Xylofooni.", 300},
    {"7.Telefooni.", 700},
    {"7.Lastenpiano.", 1300},
    {"7.Nuorisopiano.", 5000},
    {"7.Aikuisten piano.", 5800},
    {"7.Wanhusten piano.", 7000},
    {"7.Ilmainen piano.", 10000},
    {"7.Ilmaton piano.", 11005},
    {"7.Kainalosauvat.", 130},
    {"7.Sähkäripiano.", 15043},
    {"7.Trampoliini.", 15432},
    {"7.Piano.", 20000},
    {"7.Bingolottoa.", 2},
};

// What buying the final offer does.
enum class FinalOffer {
    not_for_sale,  // the line only tells the band it has the best there is
    donation,      // costs its price every time, gives nothing
    lottery,       // costs its price every time and buys a lottery ticket
};

// The tier fields differ in width, so each category reaches its own through
// these two.
template <auto tier_field>
std::int32_t read_tier() {
    // Widened to 32 bits on return, so one function pointer type serves fields of different
    // widths.
    return game.*tier_field;
}
template <auto tier_field>
void raise_tier() {
    game.*tier_field += 1;
}

struct Category {
    // Refers to a constant table above; its length alone fixes the final tier.
    std::span<const OfferRow> ladder;
    std::int32_t (*tier)();
    // Adds one tier without a limit of its own; buy compares with the final tier first.
    void (*raise)();
    std::int32_t GameState::*counter;  // raised by a purchase below the final tier
    std::string_view refusal;          // too little money for the offer
    FinalOffer final_offer;
};

// The order follows keys 1 to 7 and the two index constants below. The counter column matters
// beyond the shop: gigs and practice refuse a band with no instruments, and sheet music,
// amplifiers and vehicles count only as equipment.
const Category categories[7] = {
    {sheet_music_ladder, read_tier<&GameState::sheet_music_tier>, raise_tier<&GameState::sheet_music_tier>,
     &GameState::equipment, "Sinulla ei ole tarpeeksi rahaa.", FinalOffer::not_for_sale},
    {guitar_ladder, read_tier<&GameState::guitar_tier>, raise_tier<&GameState::guitar_tier>, &GameState::instruments,
     "Sinulla ei ole tarpeeksi kilisevää.", FinalOffer::not_for_sale},
    {drum_ladder, read_tier<&GameState::drum_tier>, raise_tier<&GameState::drum_tier>, &GameState::instruments,
     "Sinulla ei ole tarpeeksi fyrkkaa.", FinalOffer::donation},
    {amplifier_ladder, read_tier<&GameState::amplifier_tier>, raise_tier<&GameState::amplifier_tier>,
     &GameState::equipment, "Juu dont häv too matsh mani!", FinalOffer::donation},
    {wind_ladder, read_tier<&GameState::wind_tier>, raise_tier<&GameState::wind_tier>, &GameState::instruments,
     "Sinulla ei ole tarpeexi rahhnaa.", FinalOffer::donation},
    {vehicle_ladder, read_tier<&GameState::vehicle_tier>, raise_tier<&GameState::vehicle_tier>,
     &GameState::equipment, "Dy haar inte tillräckliggt pänger.", FinalOffer::donation},
    {keyboard_ladder, read_tier<&GameState::keyboard_tier>, raise_tier<&GameState::keyboard_tier>,
     &GameState::instruments, "Sinulla ei ole tarpeeksi mannaa.", FinalOffer::lottery},
};

constexpr MenuWord leave_word = menu_word("shop menu", 3, "Pois.", 'P');
constexpr MenuWord shop_menu[] = {leave_word};
static_assert(menu_keys_fit(shop_menu));

// Positions in the category table, which must move along with its rows.
constexpr int amplifier_category = 3;
constexpr int keyboard_category = 6;

// Thirteen rows of sheet music make 12 the final tier.
std::int32_t final_tier(const Category& category) { return static_cast<std::int32_t>(category.ladder.size()) - 1; }

// A tier below 0 (only an edited save file holds one) is offered tier 0.
const OfferRow& offer_row(const Category& category) {
    const std::int32_t tier = category.tier();
    if (tier <= 0) return category.ladder.front();
    // Tiers past the end stay on the last row, so the index below is always within the ladder.
    if (tier >= final_tier(category)) return category.ladder.back();
    return category.ladder[static_cast<std::size_t>(tier)];
}

// Uses whatever colours are set, so the caller chooses the background that the blanks leave
// behind.
void write_blanks(int column, int row, int count) {
    move_cursor(column, row);
    write(std::string(static_cast<std::size_t>(count), ' '));
}

// Black on black over the cells that the previous pass's texts and numbers
// may have left longer than this pass writes them.
void blank_text_areas() {
    set_text_color(color::black);
    set_background(color::black);
    write_blanks(9, 3, 18);
    write_blanks(13, 4, 18);
    write_blanks(20, 5, 18);
    for (const int row : {7, 8, 11, 12, 13}) write_blanks(3, row, 65);
    write_blanks(3, 9, 72);
    // Starting at column 3, this count ends exactly at the last column of the screen.
    write_blanks(3, 10, screen_columns - 2);
}

// The title bar of every screen, drawn over the shop without clearing it.
void draw_shop_title() {
    draw_title_bar();
    write(game.band_name, translated("-TVSHOP."));
    // The offers and counts that follow are written on black.
    set_background(color::black);
}

void draw_shop_screen() {
    // Has to come first, as the lines below and the next purchase read what it stores.
    update_offers();
    blank_text_areas();
    draw_shop_title();
    write_menu_word(60, leave_word);
    write_at(3, 3, color::white, translated("Rahaa: "), game.money, "mk.");
    write_at(3, 4, color::white, translated("Soittimia: "), game.instruments);
    write_at(3, 5, color::white, translated("Muita varusteita: "), game.equipment);
    // The offers keep their Finnish texts; only the screen shows them translated.
    for (int index = 0; index < 7; ++index)
        write_at(3, 7 + index, color::yellow, translated(shop_offers[index].text), "(", shop_offers[index].price,
                 "mk)");
}

void buy(int index) {
    const Category& category = categories[index];
    const std::int32_t price = shop_offers[index].price;
    // Below the final tier the band pays and climbs; at or above it, final_offer decides and the
    // tier stays put.
    if (category.tier() < final_tier(category)) {
        if (game.money >= price) {
            // With 30 mk at guitar tier 0, the band ends at tier 1 with 0 mk and one more
            // instrument, and the next pass offers the 200 mk guitar.
            category.raise();
            game.money -= price;
            game.*category.counter += 1;
        } else {
            // No wait is needed: redrawing leaves the bottom row alone, and run_tv_shop wipes the
            // message after the next key.
            write_at(25, 25, color::red, translated(category.refusal));
        }
        return;
    }
    // Leaves before any payment, so pressing the key has no effect.
    if (category.final_offer == FinalOffer::not_for_sale) return;
    // Neither tier nor counter rises here, so the same offer can be bought again on the next pass.
    game.money -= price;
    if (category.final_offer == FinalOffer::lottery) game.lottery_ticket = 1;
}

}  // namespace

void update_offers() {
    for (int index = 0; index < 7; ++index) {
        const OfferRow& row = offer_row(categories[index]);
        shop_offers[index] = ShopOffer{std::string(row.text), row.price};
    }
    // Both final offers act as soon as they are on show, bought or not.
    const Category& amplifiers = categories[amplifier_category];
    // Counts calls, not purchases: five passes of the shop at the final amplifier tier add 5.
    if (amplifiers.tier() >= final_tier(amplifiers)) game.unemployed_donations += 1;
    const Category& keyboards = categories[keyboard_category];
    // A flag and not a count, so repeated passes change nothing further.
    if (keyboards.tier() >= final_tier(keyboards)) game.lottery_ticket = 1;
}

void run_tv_shop() {
    // Cleared once on entry; later passes blank only the text areas and draw over the rest.
    clear_screen();
    for (;;) {
        draw_shop_screen();
        const int key = read_command_key();
        write_blanks(25, 25, 49);
        if (key >= '1' && key <= '7') {
            // Key 1 gives index 0 and key 7 gives index 6, the bounds of both seven-entry arrays.
            buy(key - '1');
        } else if (key == hot_key(leave_word)) {
            // One day per visit, however much was bought. Keys with no meaning here only cause
            // another pass.
            game.day += 1;
            return;
        }
    }
}
