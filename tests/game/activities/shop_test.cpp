/*
 * Plays visits to the TV shop with queued key presses and checks the screen cells, the offers and
 * the global game state they leave behind. A test sets tiers and money in game, queues keys with
 * press and calls run, which gives true when a leave key ended the visit and false when the keys
 * ran out first. Screen and state can be read after either outcome, so a run without keys is
 * enough to inspect the first draw. State carries over between runs of one test, so later
 * expectations build on earlier ones unless the test resets game.
 */
#include "game/activities/shop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/state.h"
#include "language/language.h"
#include "tests/harness/harness.h"

namespace {

using namespace platform;

// Gives each test a band name, which the title bar shows, and day 7, from which the leave tests
// count. Tests that assign a fresh GameState lose both values and must set again what they need.
class Shop : public harness::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        game.band_name = "Rämä";
        game.day = 7;
    }

    // Sets the tier of category 1 to 7, whatever the width of its field.
    static void set_tier(int category, int tier) {
        // A category outside 1 to 7 matches no case and changes nothing. The casts narrow the int
        // for the 16-bit fields; the tiers used here are far inside that range.
        switch (category) {
            case 1: game.sheet_music_tier = tier; break;
            case 2: game.guitar_tier = tier; break;
            case 3: game.drum_tier = tier; break;
            case 4: game.amplifier_tier = tier; break;
            case 5: game.wind_tier = static_cast<std::int16_t>(tier); break;
            case 6: game.vehicle_tier = static_cast<std::int16_t>(tier); break;
            case 7: game.keyboard_tier = static_cast<std::int16_t>(tier); break;
        }
    }
    // Reads back what set_tier writes, widened to int so that one comparison serves fields of
    // different widths. The category must be 1 to 7, because it indexes the array unchecked.
    static int tier(int category) {
        // The order must follow the category numbers in set_tier: category 1 sits at index 0 and
        // category 7 at index 6.
        const int tiers[] = {game.sheet_music_tier, game.guitar_tier, game.drum_tier, game.amplifier_tier,
                             game.wind_tier,        game.vehicle_tier, game.keyboard_tier};
        return tiers[category - 1];
    }
};

// Each category's line on the shop screen, tier 0 first; the last line is the
// final tier.
const std::vector<std::vector<std::string>> ladder_lines = {
    {"1.Aloittelian perus nuotit.(50mk)", "1.Aloittelian nuotit.(150mk)", "1.Aloittelian nuotit II.(200mk)",
     "1.Nuotit aloittelialle.(300mk)", "1.Perusnuotteja.(320mk)", "1.Perusnuotteja II.(410mk)",
     "1.Perusnuotteja III.(500mk)", "1.Nuotteja?(500mk)", "1.Rock `n` Roll nuotteja.(800mk)",
     "1.Tiny Tunes.(1000mk)", "1.Cool Tunes.(5000mk)", "1.Viimeiset nuotit.(10000mk)",
     "1.Tiedät jo kaiken soittamisesta.(0mk)"},
    {"2.Mikki-Hiiri kitara.(30mk)", "2.Viiden markan kitara.(200mk)", "2.Havaiji kitara.(300mk)",
     "2.Puukitara.(500mk)", "2.Sähkökitara.(1000mk)", "2.Fenderstratokastertaunotuppuraturbospecialkitara.(700mk)",
     "3 - 1.Tosi mahtava kitara.(3000mk)", "2.Kitara?!?.(4200mk)", "2.Kikkelis-kokkelis kitara.(7000mk)",
     "2.Lande-pöpö-rokki kitara.(11000mk)", "2.Sinulla on jo parsa...eiku paras kitara.(0mk)"},
    {"3.Aku Ankka rummut.(90mk)", "3.(Hyväksi)käytetyt rummut(320mk)", "3.Rummut?(500mk)",
     "3.Känkkä-Ränkkä rummut.(1000mk)", "3.Afrikkalaisen-heimon-johtajan mamborummut.(3000mk)",
     "3.Paraatirummut(5000mk)", "3.Sikasiistit rummut.(6000mk)", "3.K-Kauppa rummut.(10000mk)",
     "3.Koko-Nainen rumpusetti.(13000mk)", "3.Taskukokinen silmälappu-video-kaukohjattu-Jamaha rumpu.(20000mk)",
     "3.Kultakuorutetut-extra-basso-hiutale-aamiaismuro-rummut.(100000mk)",
     "3.Lahjoita punaiselle ristille.(4mk)"},
    {"4.2Watin vahvistin.(500mk)", "4.Jytä-jytä-kawasaki vahvistin.(800mk)",
     "4.Fenderstratgionispaghetti vahvistin.(999mk)", "4.Wahwistin.(RUSSHIALTA!)(1000mk)",
     "4.Silmälappuvideovahvistimet.(2006mk)", "4.Äh-puh-vahvistimet.(6969mk)",
     "4.Huipputeknologiikkavahvistimet.(10003mk)", "4.Ein-zwei-versterker.(5mk)", "4.Anna työttömille.(100mk)"},
    {"5.Huuliharppu.(7mk)", "5.Nokkahuilu.(1000mk)", "5.Kontrabasso.(2000mk)",
     "5.Mikro\"uuni-tele\"fooni.(5000mk)", "5.Seksifooni.(3000mk)", "5.Säkkipilli.(736mk)", "5.Mehupilli.(11mk)",
     "5.Tyhjä pullo.(4623mk)", "5.Vihellyspilli.(100mk)", "5.Promillemittari.(9999mk)",
     "5.HK:n sininen lenkki.(112mk)"},
    {"6.Lujaa Lada laatua.(3500mk)", "6.Saabi.(6000mk)", "6.Saabi+jarrut.(9000mk)",
     "6.Käytetty keikkabussi.(100003mk)", "6.Volvo-keikkabussi.(500000mk)", "6.Limusiinibussi.(1000000mk)",
     "6.Kuppi kahvia.(1mk)"},
    {"7.Posetiivari.(13mk)", "7.Apina & Posetiivari.(70mk)", "7.Xylofooni.(300mk)", "7.Telefooni.(700mk)",
     "7.Lastenpiano.(1300mk)", "7.Nuorisopiano.(5000mk)", "7.Aikuisten piano.(5800mk)",
     "7.Wanhusten piano.(7000mk)", "7.Ilmainen piano.(10000mk)", "7.Ilmaton piano.(11005mk)",
     "7.Kainalosauvat.(130mk)", "7.Sähkäripiano.(15043mk)", "7.Trampoliini.(15432mk)", "7.Piano.(20000mk)",
     "7.Bingolottoa.(2mk)"},
};

// The line of a category as the screen shows it, without the blanks after it.
std::string offer_line(const std::string& row_text) { return row_text.substr(2, row_text.find_last_not_of(' ') - 1); }

// Tiers outside a ladder are clamped to its ends. Category 6 has seven lines, so its final tier is
// 6: tier -3 must show the Lada line of tier 0, and tier 9 the coffee line of tier 6.
TEST_F(Shop, EveryTierShowsItsTextAndPriceOnItsCategoryLine) {
    for (int category = 1; category <= 7; ++category) {
        const auto& lines = ladder_lines[category - 1];
        const int final_tier = static_cast<int>(lines.size()) - 1;
        for (int tier = -3; tier <= final_tier + 3; ++tier) {
            set_tier(category, tier);
            EXPECT_FALSE(run(run_tv_shop));
            const std::string& expected = lines[tier < 0 ? 0 : tier > final_tier ? final_tier : tier];
            // Category 1 stands on row 7 and category 7 on row 13. The offers start at column 3,
            // which is why offer_line drops the first two characters of the row.
            EXPECT_EQ(offer_line(row(6 + category)), expected) << "category " << category << ", tier " << tier;
            EXPECT_EQ(foreground_at(3, 6 + category), color::yellow);
            // The run also leaves the current offer of each category in shop_offers, with the
            // price kept apart from the text. Joining them again must give the line on the screen.
            EXPECT_EQ(shop_offers[category - 1].text + "(" + std::to_string(shop_offers[category - 1].price) + "mk)",
                      expected);
        }
        // Back to the first tier, so that only the category under test is ever away from tier 0.
        set_tier(category, 0);
    }
}

TEST_F(Shop, GoldenScreenOfANewGame) {
    game.money = 3000;
    EXPECT_FALSE(run(run_tv_shop));
    EXPECT_EQ(screen_text(), harness::read_fixture("game/activities/fixtures/shop.txt"));
    // An attribute holds the background in its high four bits and the foreground in its low four:
    // 0x01 is blue on black, 0x1F is bright white on blue.
    EXPECT_EQ(attribute_at(1, 1), 0x01) << "the bar is blue";
    EXPECT_EQ(attribute_at(30, 1), 0x1F);
    // Comparing the whole attribute with a plain colour also requires a black background. Column
    // 60 holds the letter of the leave key, which stands out in yellow from the light blue rest of
    // the word.
    EXPECT_EQ(attribute_at(60, 3), color::yellow);
    EXPECT_EQ(attribute_at(61, 3), color::light_blue);
    EXPECT_EQ(attribute_at(3, 3), color::white);
    EXPECT_EQ(attribute_at(3, 5), color::white);
}

// Tests both sides of the price limit. For category 2, 29mk is refused and leaves money and tier
// alone, while 30mk buys the guitar, moves the tier to 1 and leaves 0mk.
TEST_F(Shop, EqualMoneyBuysTheOfferOneMarkLessShowsTheCategorysMessage) {
    struct Case {
        int category;
        std::int32_t price;
        bool raises_instruments;  // or else the other equipment
        const char* refusal;
    };
    const Case cases[] = {
        {1, 50, false, "Sinulla ei ole tarpeeksi rahaa."},   {2, 30, true, "Sinulla ei ole tarpeeksi kilisevää."},
        {3, 90, true, "Sinulla ei ole tarpeeksi fyrkkaa."},  {4, 500, false, "Juu dont häv too matsh mani!"},
        {5, 7, true, "Sinulla ei ole tarpeexi rahhnaa."},    {6, 3500, false, "Dy haar inte tillräckliggt pänger."},
        {7, 13, true, "Sinulla ei ole tarpeeksi mannaa."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        // Each case starts from a fresh state, or the tiers and counters raised by the case before
        // would break the checks for 0 and 1. This also clears the band name, so it is set again.
        game = GameState{};
        game.band_name = "Rämä";
        game.money = c.price - 1;
        // Turns the category into its digit key, for example 2 into '2'.
        press('0' + c.category);
        EXPECT_FALSE(run(run_tv_shop));
        EXPECT_TRUE(shows(25, 25, c.refusal)) << "the message stays through the redraw";
        EXPECT_EQ(foreground_at(25, 25), color::red);
        EXPECT_EQ(tier(c.category), 0);
        EXPECT_EQ(game.money, c.price - 1);
        EXPECT_EQ(game.instruments + game.equipment, 0);

        press('x');
        EXPECT_FALSE(run(run_tv_shop));
        EXPECT_EQ(text_at(25, 25, 49), std::string(49, ' ')) << "the next key erases the message";

        // The refused attempt changed nothing, so adding the one missing mark is enough for the
        // same key to succeed.
        game.money = c.price;
        press('0' + c.category);
        EXPECT_FALSE(run(run_tv_shop));
        EXPECT_EQ(tier(c.category), 1);
        EXPECT_EQ(game.money, 0);
        // A purchase raises exactly one of the two counters, by one. Categories 2, 3, 5 and 7
        // count as instruments, and 1, 4 and 6 as other equipment.
        EXPECT_EQ(game.instruments, c.raises_instruments ? 1 : 0);
        EXPECT_EQ(game.equipment, c.raises_instruments ? 0 : 1);
        // The screen is drawn again after the purchase, so the line already offers the ware of
        // tier 1.
        EXPECT_EQ(offer_line(row(6 + c.category)), ladder_lines[c.category - 1][1]);
        EXPECT_TRUE(shows(3, 3, "Rahaa: 0mk. "));
    }
}

// At the end of a ladder a key press moves no tier and raises no counter, but the price is still
// taken even from an empty purse: category 5 goes from 0mk to -112mk. The final offers of
// categories 1 and 2 cost 0mk, so money stays at 0 there.
TEST_F(Shop, FinalTiersAreNotForSaleOrRepeatableWithoutAMoneyCheck) {
    struct Case {
        int category;
        std::int32_t money_after;  // from 0 mk, one key press
        std::int16_t lottery_ticket;
    };
    for (const Case c : {Case{1, 0, 0}, Case{2, 0, 0}, Case{3, -4, 0}, Case{4, -100, 0}, Case{5, -112, 0},
                         Case{6, -1, 0}, Case{7, -2, 1}}) {
        SCOPED_TRACE(c.category);
        game = GameState{};
        const int final_tier = static_cast<int>(ladder_lines[c.category - 1].size()) - 1;
        set_tier(c.category, final_tier);
        press('0' + c.category);
        EXPECT_FALSE(run(run_tv_shop));
        EXPECT_EQ(game.money, c.money_after);
        EXPECT_EQ(tier(c.category), final_tier);
        EXPECT_EQ(game.instruments, 0);
        EXPECT_EQ(game.equipment, 0);
        EXPECT_EQ(game.lottery_ticket, c.lottery_ticket);
        EXPECT_EQ(text_at(25, 25, 49), std::string(49, ' ')) << "no refusal at the final tier";
    }
    // Tier 9 lies three above the final vehicle tier of 6. Each press still takes the 1mk of the
    // final offer, and debt does not stop it: -30 becomes -32 after two presses.
    game = GameState{};
    game.vehicle_tier = 9;
    game.money = -30;
    press('6');
    press('6');
    EXPECT_FALSE(run(run_tv_shop));
    EXPECT_EQ(game.money, -32) << "above the final tier the final offer still applies";
}

// The donation counter follows draws, not purchases. The first draw and the redraws after 'x', '0'
// and '8' make four, while 'P' leaves without another draw, so 10 becomes 14.
TEST_F(Shop, EveryDrawAtTheLastAmplifierTierDonatesOnce) {
    game.amplifier_tier = 8;
    game.unemployed_donations = 10;
    game.money = 1000;
    for (const int key : {'x', '0', '8', 'P'}) press(key);
    EXPECT_TRUE(run(run_tv_shop));
    EXPECT_EQ(game.unemployed_donations, 14) << "four draws of the shop screen";
    EXPECT_EQ(game.money, 1000);

    // Key 4 takes the 100mk of the final offer but adds no donation of its own: the entry draw and
    // the redraw after the key account for the two.
    press('4');
    press('p');
    EXPECT_TRUE(run(run_tv_shop));
    EXPECT_EQ(game.unemployed_donations, 16);
    EXPECT_EQ(game.money, 900);
}

TEST_F(Shop, DrawingTheLastKeyboardTierHoldsALotteryTicket) {
    game.keyboard_tier = 14;
    game.money = 50;
    EXPECT_FALSE(run(run_tv_shop));
    EXPECT_EQ(game.lottery_ticket, 1) << "before any key";
    EXPECT_EQ(game.money, 50);

    // Tier 13 is one short of the last. The ticket is cleared first, since the run above has
    // already set it.
    game.keyboard_tier = 13;
    game.lottery_ticket = 0;
    EXPECT_FALSE(run(run_tv_shop));
    EXPECT_EQ(game.lottery_ticket, 0);
}

// The effects of drawing apply from the last tier upwards, not just at it. Tiers 12 and 20 lie
// above the last ones, 8 and 14, and a single draw adds one donation.
TEST_F(Shop, TiersPastTheLastStillDonateAndHoldATicket) {
    game.amplifier_tier = 12;
    game.keyboard_tier = 20;
    game.unemployed_donations = 3;
    EXPECT_FALSE(run(run_tv_shop));
    EXPECT_EQ(game.unemployed_donations, 4);
    EXPECT_EQ(game.lottery_ticket, 1);
}

TEST_F(Shop, PLeavesInEitherCaseAndTheVisitIsOneDay) {
    for (const int leave : {'P', 'p'}) {
        // The day is set back for each leave key, so both visits must end on day 8. The four keys
        // before it neither leave nor advance the day.
        game.day = 7;
        for (const int key : {'O', 'q', '9', '0'}) press(key);
        press(leave);
        EXPECT_TRUE(run(run_tv_shop));
        EXPECT_EQ(game.day, 8);
    }
    game.money = 100;
    // The day goes on from 8 to 9 however much is bought. Sheet music counts as equipment, the
    // guitar and the barrel organ as instruments, and 7mk of the 100 remain.
    for (const int key : {'1', '2', '7', 'P'}) press(key);
    EXPECT_TRUE(run(run_tv_shop));
    EXPECT_EQ(game.money, 100 - 50 - 30 - 13);
    EXPECT_EQ(game.day, 9);
    EXPECT_EQ(game.equipment, 1);
    EXPECT_EQ(game.instruments, 2);
}

TEST_F(Shop, RedrawsBlankExactlyTheTextAreasToBlack) {
    // The entry clears the screen in the colours then current; a blue
    // background shows which cells each pass paints black.
    set_background(color::blue);
    game.money = 10000;
    press('2');
    EXPECT_FALSE(run(run_tv_shop));
    EXPECT_TRUE(shows(1, 3, "  Rahaa: 9970mk.           "));

    struct Area {
        int row, first, last;
    };
    // Rows 3 to 5 are blanked only from behind their labels; on row 3 the colon stands in column 8
    // and the area starts at 9. Rows 7 to 13 hold the offers, with more room for categories 3 and
    // 4.
    const Area areas[] = {{3, 9, 26},  {4, 13, 30}, {5, 20, 37}, {7, 3, 67},  {8, 3, 67}, {9, 3, 74},
                          {10, 3, 80}, {11, 3, 67}, {12, 3, 67}, {13, 3, 67}};
    for (const Area& area : areas) {
        if (area.first == 3) {
            EXPECT_EQ(background_at(2, area.row), color::blue) << "row " << area.row;
        }
        // The last cell of an area must be black on black, and the cell after it still blue, which
        // pins the right edge to one column. Row 10 runs to column 80 and has no cell after it.
        EXPECT_EQ(attribute_at(area.last, area.row), 0x00) << "row " << area.row;
        if (area.last < 80) {
            EXPECT_EQ(background_at(area.last + 1, area.row), color::blue) << "row " << area.row;
        }
    }
    EXPECT_EQ(attribute_at(20, 3), 0x00) << "the tail of the longer number";
    EXPECT_EQ(background_at(1, 6), color::blue);
    EXPECT_EQ(background_at(40, 14), color::blue);
    EXPECT_EQ(background_at(1, 11), color::blue) << "row 10 is blanked to its end, no further";
}

// In English every ware of every ladder is English, yellow on its category's
// line, and ends inside the cells that the next pass blanks.
TEST_F(Shop, InEnglishEveryWareFitsItsLine) {
    set_language(Language::english);
    // These are the right edges of the offer rows 7 to 13 in the blanking test above; the two
    // tables must change together.
    const int blanked_to[] = {67, 67, 74, 80, 67, 67, 67};  // the last column blanked, by category
    for (int category = 1; category <= 7; ++category) {
        const int final_tier = static_cast<int>(ladder_lines[category - 1].size()) - 1;
        for (int tier = 0; tier <= final_tier; ++tier) {
            SCOPED_TRACE(testing::Message() << "category " << category << ", tier " << tier);
            set_tier(category, tier);
            EXPECT_FALSE(run(run_tv_shop));
            const std::string line = offer_line(row(6 + category));
            // Compares with the Finnish line instead of the category number, because the guitar of
            // tier 6 starts with "3 - 1." and not with "2.".
            EXPECT_EQ(line.substr(0, 2), ladder_lines[category - 1][tier].substr(0, 2)) << "the number stays";
            EXPECT_TRUE(line.ends_with("(" + std::to_string(shop_offers[category - 1].price) + "mk)")) << line;
            // The text starts at column 3, so it ends at column 2 plus its length in characters,
            // not bytes. The 25 characters of "7.Bingolotto ticket.(2mk)" end at column 27, well
            // inside 67.
            EXPECT_LE(2 + static_cast<int>(utf8_length(line)), blanked_to[category - 1]) << line;
            EXPECT_EQ(foreground_at(3, 6 + category), color::yellow);
        }
        // Setting the tier does not redraw, so after the loop the screen still shows category 7 at
        // its final tier, 14.
        set_tier(category, 0);
    }
    // The final offers are shown in English too, and still act at once.
    EXPECT_TRUE(shows(3, 13, "7.Bingolotto ticket.(2mk)"));
    EXPECT_EQ(game.lottery_ticket, 1);
    EXPECT_EQ(shop_offers[0].text, "1.Aloittelian perus nuotit.") << "the offers stay Finnish";
    EXPECT_TRUE(untranslated_texts().empty()) << untranslated_texts().front();
}

TEST_F(Shop, InEnglishLeaveIsLAndTheLabelsAndRefusalsAreEnglish) {
    set_language(Language::english);
    game.money = 40;
    // With 40mk, the drums at 90mk are refused, the guitar at 30mk is bought and the car at 3500mk
    // is refused. That leaves 10mk and the message of category 6 on the screen.
    for (const int key : {'P', 'p', '3', '2', '6'}) press(key);
    EXPECT_FALSE(run(run_tv_shop));
    EXPECT_EQ(game.day, 7) << "P leaves only in Finnish";
    EXPECT_EQ(game.guitar_tier, 1);
    EXPECT_EQ(game.money, 10);
    EXPECT_TRUE(shows(30, 1, "Rämä-TVSHOP."));
    EXPECT_TRUE(shows(60, 3, "Leave. "));
    EXPECT_EQ(foreground_at(60, 3), color::yellow);
    EXPECT_EQ(foreground_at(61, 3), color::light_blue);
    EXPECT_TRUE(shows(3, 3, "Money: 10mk. "));
    EXPECT_TRUE(shows(3, 4, "Instruments: 1 "));
    EXPECT_TRUE(shows(3, 5, "Other gear: 0 "));
    EXPECT_TRUE(shows(25, 25, "Dy haar inte tillräckliggt pänger, bork! "));
    EXPECT_EQ(foreground_at(25, 25), color::red);

    press('x');
    press('l');
    EXPECT_TRUE(run(run_tv_shop));
    EXPECT_EQ(game.day, 8);
    EXPECT_EQ(text_at(25, 25, 49), std::string(49, ' ')) << "the next key erases the refusal";
    EXPECT_TRUE(untranslated_texts().empty()) << untranslated_texts().front();
}

}  // namespace
