/*
 * Drives the gig menu and its venues with scripted keys and draws, then checks the screen and the
 * game fields that a gig may change. Control goes from the band's basic requirements to the menu,
 * from the menu's own tests to a venue, and from there back to the day after a key. Some tests
 * enter through the menu, others call a venue directly and so bypass the menu's tests. A run that
 * returns true came back to its caller; false means it was still waiting for a key, which keeps a
 * message on the screen to be read.
 */
#include "game/activities/gigs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <ostream>
#include <utility>
#include <vector>

#include "game/state.h"
#include "language/language.h"
#include "tests/game/activities/activity_test.h"

namespace {

using namespace platform;

// The fields a gig may change.
struct GigFields {
    // The order of these fields matters twice: gig_fields fills them by position, and the
    // designated initializers in the tests must follow it.
    int money = 0;
    int day = 0;
    int popularity = 0;
    int gigs_played = 0;
    int pub_gigs = 0;
    int market_gigs = 0;
    int street_gigs = 0;
    int europe_tours = 0;
    int members = 0;
    // Compares all the fields at once. A field that a test leaves out of its expected value counts
    // as 0, so naming only the changed ones also demands that the others stayed at zero.
    bool operator==(const GigFields&) const = default;
};

// Lets GoogleTest print the fields by name when a comparison fails, instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const GigFields& fields) {
    return out << "money " << fields.money << ", day " << fields.day << ", popularity " << fields.popularity
               << ", gigs " << fields.gigs_played << ", pub " << fields.pub_gigs << ", market "
               << fields.market_gigs << ", street " << fields.street_gigs << ", Europe " << fields.europe_tours
               << ", members " << fields.members;
}

// Takes a copy of the global game, so a snapshot made before a run keeps its values while the run
// changes the game. All the members are ints, so a swapped pair here would compile and mix up two
// counts.
GigFields gig_fields() {
    return {game.money,       game.day,         game.popularity,   game.gigs_played, game.pub_gigs,
            game.market_gigs, game.street_gigs, game.europe_tours, game.members};
}

// Gives the cases a known band to start from. The tests count on start_case to bring it back: each
// case in a loop again expects 1000 mk and day 10 as its base.
class Gigs : public ActivityTest {
protected:
    // A band of two that can just gig.
    void prepare_band() override {
        game.band_name = "Rämä";
        game.members = 2;
        game.instruments = 2;
        // Five is the lowest skill that opens the menu; the test with skill 4 is refused.
        game.skill = 5;
        game.money = 1000;
        game.day = 10;
    }

    // A band that passes every venue's test.
    static void make_seasoned_band() {
        // Skill, gigs and day each stand one above the limit for Europe (30, 10 and 200), and one
        // record and vehicle tier 1 are the least it accepts. Lowering a single field by one is
        // therefore enough to be refused.
        game.skill = 31;
        game.gigs_played = 11;
        game.records_released = 1;
        game.songs = 3;
        game.vehicle_tier = 1;
        game.day = 201;
    }
};

TEST_F(Gigs, TheBandMustHaveMembersInstrumentsAndSkillFiveBeforeTheMenuIsDrawn) {
    struct Case {
        const char* name;
        std::int16_t members;
        std::int32_t instruments;
        std::int32_t skill;
        int column;
        const char* message;
    };
    // The first band lacks everything yet gets the message about members, so that test comes
    // before the others. Missing instruments and low skill share one message, and the skill of 50
    // in the second case shows that skill does not make up for instruments.
    const Case cases[] = {
        {"no members", 0, 0, 0, 17, "Sinun vaaleanpunaiset norsuystäväsi eivät osaa soittaa."},
        {"no instruments", 1, 0, 50, 25, "Harjoittele enemmän!"},
        {"skill 4", 1, 1, 4, 25, "Harjoittele enemmän!"},
    };
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.name);
        start_case();
        game.members = refused.members;
        game.instruments = refused.instruments;
        game.skill = refused.skill;
        // Taken after the case's own settings, so that only what the menu does could make a
        // difference.
        const auto before = gig_fields();
        press('x');
        ASSERT_TRUE(run(run_gig_menu)) << "one key returns to the day";
        EXPECT_TRUE(shows(refused.column, 25, refused.message));
        EXPECT_EQ(foreground_at(refused.column, 25), color::light_red);
        EXPECT_FALSE(shows(30, 1, "Rämä-Keikkailee.")) << "the menu is never drawn";
        EXPECT_EQ(gig_fields(), before);
    }
}

TEST_F(Gigs, WithSkillFiveTheMenuIsDrawnAndELeavesWithoutADay) {
    const auto before = gig_fields();
    // The Finnish E belongs to the last line, which stays at home, and not to the European tour.
    press('e');
    ASSERT_TRUE(run(run_gig_menu));
    EXPECT_TRUE(shows(30, 1, "Rämä-Keikkailee."));
    EXPECT_TRUE(shows(15, 3, "Mitä teet?(Minne menet keikalle)"));
    EXPECT_EQ(foreground_at(15, 3), color::white);
    const char* lines[] = {"Hoilotan torinlaidalla.",   "Pubiin keikalle.",         "Valintamyymälään.",
                           "Suomen kiertue.",           "Kierrä koko Kokkola.",     "Euroopan kiertue.",
                           "Hyväntekeväisyys kiertue.", "Emmä jaksakkaan keikkailla."};
    // The eight choices stand on rows 4 to 11, in the order of the list.
    for (int line = 0; line < 8; ++line) EXPECT_TRUE(shows(3, 4 + line, lines[line]));
    EXPECT_EQ(foreground_at(3, 4), color::yellow);
    EXPECT_EQ(foreground_at(4, 4), color::light_blue);
    EXPECT_EQ(foreground_at(3, 9), color::light_blue) << "the E of Euroopan is no hot key";
    // The hot key of the European tour is its second letter, U, because E is taken by the last
    // line.
    EXPECT_EQ(foreground_at(4, 9), color::yellow);
    EXPECT_EQ(foreground_at(5, 9), color::light_blue);
    // Charity is likewise opened by its second letter, Y, since H already opens the market square.
    EXPECT_EQ(foreground_at(4, 10), color::yellow);
    EXPECT_EQ(foreground_at(3, 11), color::yellow);
    EXPECT_EQ(background_at(3, 3), color::black);
    EXPECT_EQ(gig_fields(), before);
}

TEST_F(Gigs, OtherKeysAndRefusalsDrawTheMenuAgain) {
    // With 500 mk charity is still refused. The keys then run in order: x only redraws the menu, y
    // is refused, the space dismisses the refusal and the capital E leaves.
    game.money = 500;
    press('x');
    press('y');  // charity refused
    press(' ');
    press('E');
    ASSERT_TRUE(run(run_gig_menu));
    EXPECT_TRUE(shows(30, 1, "Rämä-Keikkailee."));
    EXPECT_EQ(row(25), std::string(80, ' ')) << "the redrawn menu has lost the refusal";
    EXPECT_EQ(game.day, 10);
}

TEST_F(Gigs, VenuesRefuseAtTheirBoundariesWithTheirMessages) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        int key;
        const char* message;
        int color;
    };
    // Each setup spoils one requirement of a band that otherwise passes, so the refusal can come
    // from that one alone. The values are the last ones refused: skill 20 fails where 21 passes.
    // Europe's refusal ends in a full stop and is blue, while the shop's and the tour's ends in an
    // exclamation mark and is red.
    const Case cases[] = {
        {"charity with 500 mk", [] { game.money = 500; }, 'y', "Et voi nytten keikkailla.", color::light_blue},
        {"Europe on day 200", [] { game.day = 200; }, 'u', "Et saanut keikkaa.", color::light_blue},
        {"Europe without a vehicle", [] { game.vehicle_tier = 0; }, 'U', "Et saanut keikkaa.", color::light_blue},
        {"Europe with skill 30", [] { game.skill = 30; }, 'u', "Et saanut keikkaa.", color::light_blue},
        {"Europe after 10 gigs", [] { game.gigs_played = 10; }, 'u', "Et saanut keikkaa.", color::light_blue},
        {"Europe without a record", [] { game.records_released = 0; }, 'u', "Et saanut keikkaa.",
         color::light_blue},
        {"shop with skill 20", [] { game.skill = 20; }, 'v', "Et saanut keikkaa!", color::light_red},
        {"shop after 3 gigs", [] { game.gigs_played = 3; }, 'V', "Et saanut keikkaa!", color::light_red},
        {"tour with skill 20", [] { game.skill = 20; }, 'S', "Et saanut keikkaa!", color::light_red},
        {"tour after 7 gigs", [] { game.gigs_played = 7; }, 's', "Et saanut keikkaa!", color::light_red},
        {"tour without a record", [] { game.records_released = 0; }, 'S', "Et saanut keikkaa!",
         color::light_red},
    };
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.name);
        start_case();
        make_seasoned_band();
        // Must follow make_seasoned_band, which would otherwise overwrite most of these settings.
        refused.setup();
        const auto before = gig_fields();
        press(refused.key);
        // Only the venue's key is scripted. One more key would dismiss the refusal and redraw the
        // menu without it.
        EXPECT_FALSE(run(run_gig_menu)) << "the refusal waits for a key";
        EXPECT_TRUE(shows(25, 25, refused.message));
        EXPECT_EQ(foreground_at(25, 25), refused.color);
        EXPECT_TRUE(shows(30, 1, "Rämä-Keikkailee."));
        EXPECT_EQ(gig_fields(), before);
    }
}

TEST_F(Gigs, TheFinnishTourOpensWithSkill21EightGigsAndOneRecord) {
    // These are the lowest values that pass: the refusals above stop at skill 20, seven gigs and
    // no record.
    game.skill = 21;
    game.gigs_played = 8;
    game.records_released = 1;
    // The tour draws in five pairs, first the pay out of 1000 and then a mishap with a bound of
    // its own. All ten draws are made before the first town is shown, so they must all be scripted
    // even though the run stops there.
    for (const std::int32_t mishap_bound : {3, 4, 5, 400, 7}) {
        expect_draw(1000, 100);
        expect_draw(mishap_bound, 0);
    }
    press('s');
    EXPECT_FALSE(run(run_gig_menu)) << "the first town waits for its key";
    EXPECT_EQ(draws.log(), "1000 3 1000 4 1000 5 1000 400 1000 7") << "the tour does not reseed";
    EXPECT_TRUE(shows(30, 1, "Rämä-Suomi or not to Suomi?"));
    EXPECT_TRUE(shows(3, 3, "Ensimmäiseltä paikkakunnalta saat: 100mk."));
    EXPECT_EQ(text_at(25, 25, 18), std::string(18, ' ')) << "no refusal";
}

TEST_F(Gigs, TheMarketSquarePaysPartOfWhatThePassersByCouldGive) {
    // The first draw sets the bound of the second: 7 people pass, so the money is drawn below 7
    // and gives 3 mk. The third draw is the rise in popularity, here 1.
    expect_draw(20, 7);
    expect_draw(7, 3);
    expect_draw(2, 1);
    press('h');
    // The second key ends the venue's own wait; the first was used up by the menu.
    press(' ');
    ASSERT_TRUE(run(run_gig_menu));
    EXPECT_EQ(draws.log(), "reseed 20 7 2");
    EXPECT_TRUE(shows(30, 1, "Rämä-Torinlaidalla."));
    EXPECT_TRUE(shows(5, 3, "Ohitsesi kulkee 7 ihmistä joilta saat yhteensä 3mk."));
    EXPECT_EQ(foreground_at(5, 3), color::white);
    EXPECT_TRUE(shows(33, 11, "Traa-laa-tra-lal-lal-laa!"));
    EXPECT_EQ(attribute_at(33, 11), yellow_blinking_attribute);
    // A market gig counts three times: as a gig, as a market gig and as a street gig.
    EXPECT_EQ(gig_fields(), (GigFields{.money = 1003, .day = 11, .popularity = 1, .gigs_played = 1,
                                       .market_gigs = 1, .street_gigs = 1, .members = 2}));
}

TEST_F(Gigs, NoPassersByGiveNothingAtTheMarketSquare) {
    expect_draw(20, 0);
    // With nobody passing, the money is still drawn, now with a bound of 0, and has to come to 0.
    // The gig counts all the same.
    expect_draw(0, 0);
    expect_draw(2, 0);
    press(' ');
    ASSERT_TRUE(run(gig_market_square));
    EXPECT_TRUE(shows(5, 3, "Ohitsesi kulkee 0 ihmistä joilta saat yhteensä 0mk."));
    EXPECT_EQ(game.money, 1000);
    EXPECT_EQ(game.market_gigs, 1);
    EXPECT_EQ(game.gigs_played, 1);
}

TEST_F(Gigs, AfterThreeMarketGigsTheBandIsBannedAndNoDayPasses) {
    // Three market gigs are the limit. The ban is decided before any draw, and it still waits for
    // a key.
    game.market_gigs = 3;
    const auto before = gig_fields();
    press(' ');
    ASSERT_TRUE(run(gig_market_square));
    EXPECT_EQ(draws.log(), "") << "the ban draws nothing";
    EXPECT_TRUE(shows(33, 11, "Äää-äää-äää!"));
    EXPECT_EQ(attribute_at(33, 11), color::light_grey);
    EXPECT_TRUE(shows(5, 3, "Musiikkisi takia saat elinikäisen kiellon tälle torille!"));
    EXPECT_EQ(foreground_at(5, 3), color::light_grey);
    EXPECT_EQ(gig_fields(), before);
}

TEST_F(Gigs, APubGigChargesTheLicenceAndSellsTickets) {
    struct Case {
        std::int32_t ticket_roll;
        const char* second_line;
        std::int32_t money_after;
    };
    // 10 people come; the licence costs 80 mk.
    const Case cases[] = {
        {2, "Yhden lipun hinta on 5mk. Joten jäät -30mk plussalle.", 970},
        {0, "Yhden lipun hinta on 15mk. Joten jäät 70mk plussalle.", 1070},
    };
    for (const Case& gig : cases) {
        SCOPED_TRACE(gig.ticket_roll);
        start_case();
        // This roll decides whether anybody comes at all; 0 brings an audience to a band that has
        // not yet played the pub.
        expect_draw(4, 0);
        expect_draw(3, gig.ticket_roll);
        // The audience is drawn before the licence, although the screen names the licence first.
        expect_draw(50, 10);
        expect_draw(200, 80);
        expect_draw(2, 1);
        press('P');
        press(' ');
        ASSERT_TRUE(run(run_gig_menu));
        EXPECT_EQ(draws.log(), "4 3 50 200 2") << "the pub never reseeds";
        EXPECT_TRUE(shows(30, 1, "Rämä-Pubissa."));
        EXPECT_TRUE(shows(5, 3, "Soittolupa maksaa 80mk. Sinua tulee 10 ihmistä katsomaan."));
        EXPECT_TRUE(shows(5, 4, gig.second_line));
        EXPECT_EQ(foreground_at(5, 4), color::white);
        EXPECT_EQ(gig_fields(), (GigFields{.money = gig.money_after, .day = 11, .popularity = 1, .gigs_played = 1,
                                           .pub_gigs = 1, .members = 2}));
    }
}

TEST_F(Gigs, ThePubWithoutAnAudienceUsesNoDay) {
    struct Case {
        std::int16_t pub_gigs;
        std::int32_t audience_roll;
    };
    // An audience can fail in two ways. A new band fails on a roll of 1, while after four pub gigs
    // even the roll of 0, which works for a new band, brings nobody. The roll is made in both
    // cases.
    for (const Case empty : {Case{0, 1}, Case{4, 0}}) {
        SCOPED_TRACE(empty.pub_gigs);
        start_case();
        game.pub_gigs = empty.pub_gigs;
        const auto before = gig_fields();
        expect_draw(4, empty.audience_roll);
        press(' ');
        ASSERT_TRUE(run(gig_pub));
        EXPECT_EQ(draws.log(), "4");
        EXPECT_TRUE(shows(5, 3, "Et saanut yhtään yleisöä!"));
        EXPECT_TRUE(shows(26, 12, "█    █  ██    ██  ██   █")) << "the sign is shown";
        EXPECT_EQ(gig_fields(), before);
    }
}

TEST_F(Gigs, TheShopPaysByItsRollLessTenPercent) {
    struct Case {
        std::int32_t roll;
        const char* line;
        std::int32_t net;
    };
    // The roll picks one of five fixed wages, which do not rise with the roll, and a tenth is
    // taken off: 600 - 60 = 540.
    const Case cases[] = {
        {0, "Saat 500mk palkkaa josta vedetään 10% alv, jäljelle jää:450", 450},
        {1, "Saat 1000mk palkkaa josta vedetään 10% alv, jäljelle jää:900", 900},
        {2, "Saat 600mk palkkaa josta vedetään 10% alv, jäljelle jää:540", 540},
        {3, "Saat 100mk palkkaa josta vedetään 10% alv, jäljelle jää:90", 90},
        {4, "Saat 300mk palkkaa josta vedetään 10% alv, jäljelle jää:270", 270},
    };
    for (const Case& gig : cases) {
        SCOPED_TRACE(gig.roll);
        start_case();
        // Skill 21 and four gigs are the least the menu lets through to the shop, and one song is
        // enough for the shop itself.
        game.skill = 21;
        game.gigs_played = 4;
        game.songs = 1;
        expect_draw(5, gig.roll);
        // The second draw is the rise in popularity, so the 2 here is the popularity expected
        // below.
        expect_draw(3, 2);
        press('v');
        press(' ');
        ASSERT_TRUE(run(run_gig_menu));
        EXPECT_EQ(draws.log(), "reseed 5 3");
        EXPECT_TRUE(shows(30, 1, "Rämä-Siwa on selvää säätöä?"));
        EXPECT_TRUE(shows(3, 3, gig.line));
        EXPECT_EQ(game.money, 1000 + gig.net);
        EXPECT_EQ(game.popularity, 2);
        EXPECT_EQ(game.gigs_played, 5);
        EXPECT_EQ(game.day, 11);
    }
}

TEST_F(Gigs, TheShopTurnsAwayABandWithoutSongs) {
    // The band passes the menu's test for the shop but has no songs, as prepare_band gives it
    // none. That requirement is tested by the shop, after its title is drawn.
    game.skill = 21;
    game.gigs_played = 4;
    const auto before = gig_fields();
    press('v');
    press(' ');
    // Had the menu come back, it would have waited for a third key and the run would have returned
    // false.
    ASSERT_TRUE(run(run_gig_menu)) << "back to the day, not to the menu";
    EXPECT_EQ(draws.log(), "");
    EXPECT_TRUE(shows(3, 3, "Et ole tarpeeksi hyvä tai sinulla ei ole yhtään kappaletta."));
    EXPECT_EQ(foreground_at(3, 3), color::white);
    EXPECT_EQ(gig_fields(), before);
}

TEST_F(Gigs, AWalkAroundKokkolaIsAGiftAndNoGig) {
    expect_draw(100, 42);
    press('k');
    press(' ');
    ASSERT_TRUE(run(run_gig_menu));
    EXPECT_EQ(draws.log(), "reseed 100");
    EXPECT_TRUE(shows(30, 1, "Rämä-Kokkola."));
    EXPECT_TRUE(shows(3, 3, "Kuljet pienen Kokkolan ympäri, eräs mummo lahjoittaa sinulle 42mk säälistä."));
    EXPECT_TRUE(shows(17, 6, "Welcome to:"));
    // The walk does use up a day and counts as a street gig.
    EXPECT_EQ(gig_fields(), (GigFields{.money = 1042, .day = 11, .street_gigs = 1, .members = 2}))
        << "no gig: neither gigs_played nor popularity rise";
}

TEST_F(Gigs, CharityWith501MarkkaLeavesOne) {
    // One markka above the refused 500, so the fixed price of 500 mk leaves 1 and charity cannot
    // take the band to zero.
    game.money = 501;
    // The popularity gained is the roll itself, 7 out of a bound of 10.
    expect_draw(10, 7);
    press('Y');
    press(' ');
    ASSERT_TRUE(run(run_gig_menu));
    EXPECT_EQ(draws.log(), "reseed 10");
    EXPECT_TRUE(shows(30, 1, "Rämä-Hyväntekeväisyys."));
    EXPECT_TRUE(shows(3, 3, "Menet 500mk miinukselle mutta suosiosi kasvaa!"));
    EXPECT_EQ(gig_fields(), (GigFields{.money = 1, .day = 11, .popularity = 7, .gigs_played = 1, .members = 2}));
}

TEST_F(Gigs, EuropePaysByTheVehicleFromDay201) {
    struct Case {
        std::int16_t vehicle_tier;
        std::int32_t takings;
    };
    // Takings depend on the vehicle tier alone and stop growing at tier 5: tier 6 earns the same
    // 50000.
    const Case cases[] = {{1, 2000}, {2, 5000}, {3, 10000}, {4, 15000}, {5, 50000}, {6, 50000}};
    for (const Case tour : cases) {
        SCOPED_TRACE(tour.vehicle_tier);
        start_case();
        make_seasoned_band();
        game.vehicle_tier = tour.vehicle_tier;
        press('u');
        press(' ');
        ASSERT_TRUE(run(run_gig_menu));
        EXPECT_TRUE(shows(30, 1, "Rämä-Euroopassa."));
        EXPECT_TRUE(shows(3, 3, "Kierrät maita ja mantuja, soittelet ja laulelet. Koko kiertueesta jäät"));
        EXPECT_TRUE(shows(3, 4, std::to_string(tour.takings) + "mk plussalle."));
        EXPECT_EQ(game.money, 1000 + tour.takings);
        // The rise is a fixed 4, unlike the other venues' drawn ones; make_seasoned_band leaves
        // popularity untouched.
        EXPECT_EQ(game.popularity, 4);
        EXPECT_EQ(game.europe_tours, 1);
        EXPECT_EQ(game.gigs_played, 12);
        // From day 201, the first day on which Europe is open, to the next.
        EXPECT_EQ(game.day, 202);
        EXPECT_EQ(draws.log(), "") << "Europe draws nothing";
    }
}

// In English the menu's yellow letters are the English words' own and open
// their venues; the Finnish letters that the English words lack do nothing.
TEST_F(Gigs, InEnglishTheMenuWordsAndKeysAreEnglish) {
    set_language(Language::english);
    // N has to come last: it leaves the menu, and the four keys before it only redraw it.
    for (const int key : {'H', 'V', 'U', 'Y', 'n'}) press(key);
    ASSERT_TRUE(run(run_gig_menu));
    EXPECT_EQ(game.day, 10) << "H, V, U and Y of the Finnish open nothing; N stays at home";
    // The block straight after the full stop fixes where the title ends, so a leftover of a longer
    // title would be noticed.
    EXPECT_TRUE(shows(30, 1, "Rämä-Gigging.█"));
    EXPECT_TRUE(shows(15, 3, "What'll it be?(Where's the gig) "));
    const char* words[] = {"Busk by the market square.", "Pub gig.",     "Supermarket gig.", "Finnish tour.",
                           "Kokkola, the lot.",          "European tour.", "Charity tour.",  "Nah, can't be bothered."};
    // In English all eight hot keys are first letters, B, P, S, F, K, E, C and N. No two clash, so
    // column 3 is yellow on each row and column 4 is not.
    for (int line = 0; line < 8; ++line) {
        EXPECT_TRUE(shows(3, 4 + line, std::string(words[line]) + " "));
        EXPECT_EQ(foreground_at(3, 4 + line), color::yellow) << words[line];
        EXPECT_EQ(foreground_at(4, 4 + line), color::light_blue) << words[line];
    }
    EXPECT_TRUE(untranslated_texts().empty()) << untranslated_texts().front();
}

TEST_F(Gigs, InEnglishRefusalsStandWhereTheFinnishDo) {
    // Set once for all the cases: start_case renews the band but the English texts are still
    // expected after it.
    set_language(Language::english);
    struct Case {
        const char* name;
        std::function<void()> setup;
        int key;  // 0: the band cannot gig at all
        int column;
        const char* message;
        int color;
    };
    // The first two cases are stopped before the menu and so need no key. The others use the
    // English hot keys C, E, S and F, where the Finnish menu has Y, U, V and S.
    const Case cases[] = {
        {"no members", [] { game.members = 0; }, 0, 17, "Your pink elephant pals can't play a note.",
         color::light_red},
        {"skill 4", [] { game.skill = 4; }, 0, 25, "Go and practise more!", color::light_red},
        {"charity with 500 mk", [] { game.money = 500; }, 'C', 25, "You can't gig right now.", color::light_blue},
        {"Europe on day 200", [] { game.day = 200; }, 'E', 25, "No gig for you.", color::light_blue},
        {"shop after 3 gigs", [] { game.gigs_played = 3; }, 'S', 25, "No gig for you!", color::light_red},
        {"tour without a record", [] { game.records_released = 0; }, 'F', 25, "No gig for you!",
         color::light_red},
    };
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.name);
        start_case();
        make_seasoned_band();
        refused.setup();
        // Pressing a key for a band that cannot gig would dismiss its message and let the run
        // return true.
        if (refused.key != 0) press(refused.key);
        EXPECT_FALSE(run(run_gig_menu)) << "the refusal waits for a key";
        EXPECT_TRUE(shows(refused.column, 25, std::string(refused.message) + " "));
        EXPECT_EQ(foreground_at(refused.column, 25), refused.color);
    }
    EXPECT_TRUE(untranslated_texts().empty()) << untranslated_texts().front();
}

// Each venue in English: its title, its lines where the Finnish ones stand,
// and the same takings.
TEST_F(Gigs, InEnglishEachVenueTellsItsTakingsInEnglish) {
    set_language(Language::english);
    struct Line {
        int column;
        int row;
        const char* text;
    };
    // A case carries all that a venue needs: a change to the prepared band, the draws in their
    // order, the function to call, and the title, lines and money to expect.
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::vector<std::pair<std::int32_t, std::int32_t>> draws;
        std::function<void()> venue;
        const char* title;
        std::vector<Line> lines;
        std::int32_t money;
    };
    // The venues are called directly, without the menu's tests. That is why Europe pays 2000 mk to
    // a band with skill 5 on day 10, needing only a vehicle tier to set the takings. The pub's
    // loss is 30 x 5 - 180 = -30, which leaves 970 of the 1000 mk.
    const Case cases[] = {
        {"market square", [] {}, {{20, 7}, {7, 3}, {2, 1}}, gig_market_square, "Rämä-Market square.",
         {{5, 3, "Past you stroll 7 people, who chuck you a total of 3mk. "}, {33, 11, "Traa-laa-tra-lal-lal-laa!"}},
         1003},
        {"market square banned", [] { game.market_gigs = 3; }, {}, gig_market_square, "Rämä-Market square.",
         {{5, 3, "Your music earns you a lifetime ban from this square! "}, {33, 11, "Waa-waa-waa! "}},
         1000},
        {"pub at a loss", [] {}, {{4, 0}, {3, 2}, {50, 30}, {200, 180}, {2, 0}}, gig_pub, "Rämä-Pub gig.",
         {{5, 3, "The licence costs 180mk. In come 30 people to gawk at you. "},
          {5, 4, "A ticket costs 5mk, so you end up -30mk in the black. "}},
         970},
        {"pub without an audience", [] {}, {{4, 1}}, gig_pub, "Rämä-Pub gig.", {{5, 3, "Not a soul turned up! "}},
         1000},
        {"shop", [] { game.songs = 1; game.gigs_played = 4; game.skill = 21; }, {{5, 1}, {3, 0}}, gig_shop,
         "Rämä-Siwa, sheer shambles?", {{3, 3, "You get 1000mk in wages, less 10% VAT, which leaves:900"}}, 1900},
        {"shop without songs", [] { game.gigs_played = 4; }, {}, gig_shop, "Rämä-Siwa, sheer shambles?",
         {{3, 3, "You're not good enough or you haven't got a single song. "}}, 1000},
        {"Kokkola", [] {}, {{100, 42}}, gig_kokkola, "Rämä-Kokkola.",
         {{3, 3, "You trudge round little Kokkola; a granny gives you 42mk out of pity. "}}, 1042},
        {"charity", [] { game.money = 501; }, {{10, 3}}, gig_charity, "Rämä-Charity.",
         {{3, 3, "You're 500mk out of pocket but your popularity soars! "}}, 1},
        {"Europe", [] { game.vehicle_tier = 1; }, {}, gig_europe, "Rämä-In Europe.",
         {{3, 3, "You roam far and wide, strumming and crooning. The whole tour leaves you "},
          {3, 4, "2000mk in the black. "}},
         3000},
    };
    for (const Case& gig : cases) {
        SCOPED_TRACE(gig.name);
        start_case();
        gig.setup();
        // An empty list suits the venues that draw nothing: the ban, the shop without songs and
        // Europe.
        for (const auto& [bound, value] : gig.draws) expect_draw(bound, value);
        // One key is enough, as there is no menu to pass, and it need not be the space used
        // elsewhere.
        press('x');
        ASSERT_TRUE(run(gig.venue));
        EXPECT_TRUE(shows(30, 1, std::string(gig.title) + "█"));
        for (const Line& line : gig.lines) {
            // The trailing space in most of the texts checks that the sentence ends there.
            EXPECT_TRUE(shows(line.column, line.row, line.text));
            EXPECT_EQ(background_at(line.column, line.row), color::black);
        }
        // The money is compared in full, so it also shows that a refusal costs nothing: the banned
        // band and the pub without an audience keep their 1000 mk.
        EXPECT_EQ(game.money, gig.money);
    }
    EXPECT_TRUE(untranslated_texts().empty()) << untranslated_texts().front();
}

}  // namespace
