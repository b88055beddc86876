/*
 * Plays the tour of Finland with scripted random draws and key presses, then checks the screen and
 * what the tour did to the band. A test scripts the draws in the order the tour asks for them,
 * queues keys and calls run, which gives false when the keys run out. Each town waits for a key,
 * so queuing too few is how a test stops at a chosen town to look at it. To look at another town,
 * start_case sets the band up again and the whole tour is scripted anew.
 */
#include "game/activities/tour.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/state.h"
#include "language/language.h"
#include "tests/game/activities/activity_test.h"

namespace {

using namespace platform;

// The bound of each town's mishap draw, in tour order. The script has to name the same bounds as
// the tour; the log check in the first test spells them out.
constexpr std::array<std::int32_t, 5> mishap_bounds = {3, 4, 5, 400, 7};
// The roll at which each town's gang strikes.
constexpr std::array<std::int32_t, 5> mishap_values = {1, 1, 1, 3, 1};
// The bound of the repair or tax draw in each town. The 0 marks the fourth town, whose gang takes
// a member instead of money, so no cost is drawn there.
constexpr std::array<std::int32_t, 5> cost_bounds = {700, 600, 800, 0, 1200};

class Tour : public ActivityTest {
protected:
    // A band of three; each run of a test starts the tour afresh.
    void prepare_band() override {
        // The expected results count from these values: a finished tour ends on day 51 with nine
        // gigs, and its net income is added to 100mk.
        game.band_name = "Rämä";
        game.members = 3;
        game.money = 100;
        game.day = 50;
        game.gigs_played = 8;
    }

    // Scripts one tour: the ten draws, then the cost of every struck town
    // that costs money, then the popularity gain.
    void script_tour(std::array<std::int32_t, 5> takings, std::array<bool, 5> struck,
                     std::vector<std::int32_t> costs, std::int32_t popularity_gain) {
        // A town without a gang gets roll 0, which is harmless everywhere because no entry of
        // mishap_values is 0.
        std::array<std::int32_t, 5> rolls{};
        for (int town = 0; town < 5; ++town) rolls[town] = struck[town] ? mishap_values[town] : 0;
        script_rolls(takings, rolls);
        // Costs are listed only for struck towns that cost money, so this index can lag behind the
        // town. With the fourth and fifth struck and costs {50}, the 50 goes to the fifth. A list
        // that is too short throws from at.
        std::size_t next_cost = 0;
        for (int town = 0; town < 5; ++town)
            if (struck[town] && cost_bounds[town] > 0) expect_draw(cost_bounds[town], costs.at(next_cost++));
        // The popularity gain is the last draw of a tour, also when the tour ends early.
        expect_draw(3, popularity_gain);
    }

    void script_rolls(std::array<std::int32_t, 5> takings, std::array<std::int32_t, 5> rolls) {
        // Takings and mishap roll alternate town by town, and all ten come before the first cost
        // draw. Scripting a cost right after its town's roll would put the draws out of order.
        for (int town = 0; town < 5; ++town) {
            expect_draw(1000, takings[town]);
            expect_draw(mishap_bounds[town], rolls[town]);
        }
    }

    void press_keys(int count) {
        for (int key = 0; key < count; ++key) press(' ');
    }
};

// The plain tour: takings of 1500mk on top of 100mk give 1600mk.
TEST_F(Tour, WithoutMishapsFiveTownsPayAndTheSummaryAddsThemUp) {
    script_tour({100, 200, 300, 400, 500}, {}, {}, 2);
    press_keys(6);
    ASSERT_TRUE(run(gig_finland_tour));
    EXPECT_EQ(keys.keys_left(), 0u) << "five towns and the summary take a key each";
    // The log lists the bounds in the order drawn. Without a gang no cost is drawn, so the 3 for
    // popularity directly follows the fifth town's 7.
    EXPECT_EQ(draws.log(), "1000 3 1000 4 1000 5 1000 400 1000 7 3") << "the tour never reseeds";
    EXPECT_TRUE(shows(30, 1, "Rämä-Stats!"));
    EXPECT_TRUE(shows(3, 3, "Tuloja oli 1500mk ja menoja 0 mk, elikkä sait 1500mk."));
    EXPECT_EQ(foreground_at(3, 3), color::white);
    EXPECT_EQ(game.money, 1600);
    EXPECT_EQ(game.day, 51);
    EXPECT_EQ(game.gigs_played, 9);
    EXPECT_EQ(game.popularity, 2);
    EXPECT_EQ(game.members, 3);

    EXPECT_TRUE(keys.waits().empty()) << "no pauses on the tour";

    start_case();
    script_tour({100, 200, 300, 400, 500}, {}, {}, 2);
    // The fifth key only brings up the summary, which waits for a sixth before the tour returns.
    press_keys(5);
    EXPECT_FALSE(run(gig_finland_tour)) << "five keys are not enough";
}

// Each gang strikes at one roll only; every other roll, 0 or not, passes.
TEST_F(Tour, OnlyTheTownsOwnMishapRollBringsItsGang) {
    // The first row takes the highest possible roll in four towns, and in the fourth a 1, which
    // would strike anywhere else. The other rows add 0, the 2 just below the fourth town's 3, and
    // its highest roll, 399.
    const std::array<std::int32_t, 5> harmless_rolls[] = {{2, 3, 4, 1, 6}, {0, 2, 3, 399, 2}, {2, 0, 2, 2, 5}};
    for (const auto& rolls : harmless_rolls) {
        SCOPED_TRACE(testing::Message() << rolls[0] << " " << rolls[1] << " " << rolls[2] << " " << rolls[3] << " "
                                        << rolls[4]);
        start_case();
        script_rolls({10, 20, 30, 40, 50}, rolls);
        expect_draw(3, 0);
        press_keys(6);
        ASSERT_TRUE(run(gig_finland_tour));
        EXPECT_TRUE(shows(3, 3, "Tuloja oli 150mk ja menoja 0 mk, elikkä sait 150mk."));
        EXPECT_EQ(game.members, 3);
        EXPECT_EQ(game.money, 250);
    }
}

TEST_F(Tour, EachTownShowsItsLineAndItsMarkerOnTheMap) {
    struct Case {
        const char* line;
        int marker_column, marker_row;
    };
    const Case towns[] = {
        {"Ensimmäiseltä paikkakunnalta saat: 100mk.", 31, 21},
        {"Toiselta paikkakunnalta saat: 200mk.", 34, 19},
        {"Kolmannelta paikkakunnalta saat: 300mk.", 38, 15},
        {"Neljänneltä paikkakunnalta saat: 400mk.", 37, 13},
        {"Viidenneltä paikkakunnalta saat: 500mk.", 37, 22},
    };
    // Each town takes one key, so with no keys the run stops at the first town and with four at
    // the fifth.
    for (int keys_before = 0; keys_before < 5; ++keys_before) {
        SCOPED_TRACE(keys_before + 1);
        start_case();
        script_tour({100, 200, 300, 400, 500}, {}, {}, 0);
        press_keys(keys_before);
        EXPECT_FALSE(run(gig_finland_tour));
        const Case& town = towns[keys_before];
        EXPECT_TRUE(shows(30, 1, "Rämä-Suomi or not to Suomi?"));
        const std::string line = town.line;
        // Padding to 60 columns proves that nothing of an older line is left behind. The length is
        // counted in characters, since each ä takes two bytes.
        EXPECT_EQ(text_at(3, 3, 60), line + std::string(60 - utf8_length(line), ' '))
            << "the previous town's line is blanked";
        EXPECT_EQ(foreground_at(3, 3), color::white);
        EXPECT_TRUE(shows(town.marker_column, town.marker_row, "■"));
        EXPECT_EQ(foreground_at(town.marker_column, town.marker_row), color::light_red);
        // The marker is drawn on the blue of the map, while the gang texts below the town line
        // stand on black.
        EXPECT_EQ(background_at(town.marker_column, town.marker_row), color::blue);
        EXPECT_TRUE(shows(23, 12, "      ███████████       ")) << "the map stays";
        EXPECT_EQ(foreground_at(29, 12), color::light_blue);
    }
}

TEST_F(Tour, GangsCostMoneyAndTheirTextsSitBelowTheTownLine) {
    // The fourth town is spared, so the four costs belong to towns one, two, three and five.
    script_tour({100, 100, 100, 100, 100}, {true, true, true, false, true}, {699, 10, 20, 30}, 1);
    press(' ');
    EXPECT_FALSE(run(gig_finland_tour));
    EXPECT_TRUE(shows(3, 3, "Toiselta paikkakunnalta saat: 100mk."));
    EXPECT_TRUE(shows(3, 4, "Tampereen terroristit tuhosivat varusteitasi: joudut maksamaan 10mk"));
    EXPECT_EQ(foreground_at(3, 4), color::light_red);
    EXPECT_EQ(background_at(3, 4), color::black);
    EXPECT_TRUE(shows(3, 5, "niiden korjauksesta."));
    EXPECT_TRUE(shows(34, 19, "■")) << "the marker is drawn also where a gang strikes";

    start_case();
    script_tour({100, 100, 100, 100, 100}, {true, true, true, false, true}, {699, 10, 20, 30}, 1);
    press_keys(2);
    EXPECT_FALSE(run(gig_finland_tour));
    EXPECT_TRUE(shows(3, 4, "Porin pyromaanit polttivat varusteitasi: joudut maksamaan 20mk "));
    EXPECT_TRUE(shows(3, 5, "niiden kunnostamisesta. "));
    EXPECT_EQ(foreground_at(3, 5), color::light_red);
    EXPECT_EQ(background_at(3, 5), color::black);

    start_case();
    script_tour({100, 100, 100, 100, 100}, {true, true, true, false, true}, {699, 10, 20, 30}, 1);
    // Three keys lead to the fourth town, where no gang strikes, so rows 4 and 5 must show nothing
    // of the third town's two lines.
    press_keys(3);
    EXPECT_FALSE(run(gig_finland_tour));
    EXPECT_TRUE(shows(3, 3, "Neljänneltä paikkakunnalta saat: 100mk."));
    EXPECT_EQ(text_at(3, 4, 78), std::string(78, ' ')) << "the third town's gang is blanked";
    EXPECT_EQ(text_at(1, 5, 28), std::string(28, ' '));

    start_case();
    script_tour({100, 100, 100, 100, 100}, {true, true, true, false, true}, {699, 10, 20, 30}, 1);
    press_keys(4);
    EXPECT_FALSE(run(gig_finland_tour));
    EXPECT_TRUE(shows(3, 4, "Askaisten anarkistit \"lainaavat\" soittimiasi: joudut maksamaan 30mk"));
    EXPECT_TRUE(shows(3, 5, "niiden korjaamisesta."));

    start_case();
    script_tour({100, 100, 100, 100, 100}, {true, true, true, false, true}, {699, 10, 20, 30}, 1);
    press_keys(6);
    ASSERT_TRUE(run(gig_finland_tour));
    // The costs 699, 10, 20 and 30 add up to 759mk against 500mk of takings. The loss of 259mk is
    // taken from 100mk, and money may go below zero.
    EXPECT_TRUE(shows(3, 3, "Tuloja oli 500mk ja menoja 759 mk, elikkä sait -259mk."));
    EXPECT_EQ(game.money, -159);
    EXPECT_EQ(game.members, 3);
}

TEST_F(Tour, TheFirstTownsGangTaxesTheInstruments) {
    // No key is queued, so the run stops at the first town with the gang's text still on the
    // screen.
    script_tour({0, 0, 0, 0, 0}, {true, false, false, false, false}, {5}, 0);
    EXPECT_FALSE(run(gig_finland_tour));
    EXPECT_TRUE(shows(3, 4, "Turun mafia verotti soittimistasi: joudut maksamaan 5mk."));
    EXPECT_EQ(text_at(1, 5, 80), std::string(80, ' ')) << "no second line";
}

// With one member the fourth gang leaves nobody to play on. The fifth town is skipped although its
// takings were already drawn, so 100, 200, 300 and 400 count and 500 does not. Day, gigs and
// popularity still advance as after a full tour.
TEST_F(Tour, TheFourthTownKillingALastMemberEndsTheTourAtOnce) {
    game.members = 1;
    script_tour({100, 200, 300, 400, 500}, {false, false, false, true, false}, {}, 1);
    // The fourth town waits for no key of its own when the band dies out there; a fifth key would
    // be left over.
    press_keys(4);  // three towns and the summary
    ASSERT_TRUE(run(gig_finland_tour));
    EXPECT_EQ(keys.keys_left(), 0u);
    EXPECT_TRUE(shows(30, 1, "Rämä-Stats!"));
    EXPECT_TRUE(shows(3, 3, "Tuloja oli 1000mk ja menoja 0 mk, elikkä sait 1000mk."))
        << "the fifth town's takings count as 0";
    EXPECT_EQ(game.members, 0);
    EXPECT_EQ(game.money, 1100);
    EXPECT_EQ(game.day, 51);
    EXPECT_EQ(game.gigs_played, 9);
    EXPECT_EQ(game.popularity, 1);
}

TEST_F(Tour, ALargerBandLosesAMemberAndToursOn) {
    script_tour({100, 200, 300, 400, 500}, {false, false, false, true, true}, {50}, 0);
    press_keys(3);
    EXPECT_FALSE(run(gig_finland_tour));
    EXPECT_TRUE(shows(3, 4, "Virolaiset salaojankaivajat...eiku salaampujat tappoivat yhden jäsenesi!!!"));
    EXPECT_EQ(foreground_at(3, 4), color::light_red);
    EXPECT_EQ(game.members, 2);

    // Brings the band back to three members, so the second run must end at two again and not at
    // one.
    start_case();
    script_tour({100, 200, 300, 400, 500}, {false, false, false, true, true}, {50}, 0);
    press_keys(6);
    ASSERT_TRUE(run(gig_finland_tour));
    EXPECT_TRUE(shows(3, 3, "Tuloja oli 1500mk ja menoja 50 mk, elikkä sait 1450mk."));
    EXPECT_EQ(game.members, 2);
}

// In English every gang strikes with its dearest cost: each town's lines
// stand where the Finnish ones do and are blanked whole by the next town.
TEST_F(Tour, InEnglishEveryTownAndGangFitsTheRowsTheNextTownBlanks) {
    set_language(Language::english);
    struct Case {
        const char* line;
        const char* mishap;
        const char* second_line;
    };
    const Case towns[] = {
        {"The first town coughs up: 999mk.", "The Turku Mafia taxed your tubas: you have to fork out 699mk.", ""},
        {"The second town coughs up: 999mk.", "The Tampere Terrorists trashed your tackle: you have to fork out 599mk",
         "to get it fixed."},
        {"The third town coughs up: 999mk.",
         "The Pori Pyromaniacs put a torch to your PA: you have to fork out 799mk", "to patch it up."},
        {"The fourth town coughs up: 999mk.", "Estonian strippers...er, snipers bumped off one of your members!!!",
         ""},
        {"The fifth town coughs up: 999mk.",
         "The Askainen Anarchists \"borrow\" your axes: you have to fork out 1199mk", "to get them fixed."},
    };
    // Each cost is one below its bound in cost_bounds, such as 699 of 700, and the takings are 999
    // of 1000, which gives the longest numbers the lines must hold.
    const auto script_dearest_tour = [this] {
        script_tour({999, 999, 999, 999, 999}, {true, true, true, true, true}, {699, 599, 799, 1199}, 2);
    };
    for (int keys_before = 0; keys_before < 5; ++keys_before) {
        SCOPED_TRACE(keys_before + 1);
        start_case();
        script_dearest_tour();
        press_keys(keys_before);
        EXPECT_FALSE(run(gig_finland_tour));
        const Case& town = towns[keys_before];
        EXPECT_TRUE(shows(30, 1, "Rämä-Suomi or not to Suomi?"));
        const std::string line = town.line;
        const std::string mishap = town.mishap;
        const std::string second_line = town.second_line;
        EXPECT_EQ(text_at(3, 3, 60), line + std::string(60 - utf8_length(line), ' '));
        EXPECT_EQ(text_at(3, 4, 78), mishap + std::string(78 - utf8_length(mishap), ' '));
        // Row 5 is read from column 1, so two blanks come before the text and 26 columns are left
        // for it. A gang with a single line leaves all 28 blank.
        EXPECT_EQ(text_at(1, 5, 28), "  " + second_line + std::string(26 - utf8_length(second_line), ' '));
        EXPECT_EQ(foreground_at(3, 4), color::light_red);
    }
    start_case();
    script_dearest_tour();
    press_keys(6);
    ASSERT_TRUE(run(gig_finland_tour));
    EXPECT_TRUE(shows(30, 1, "Rämä-Stats!"));
    // Five times 999 is 4995mk, and 699, 599, 799 and 1199 make 3296mk. The difference of 1699mk
    // on top of 100mk gives 1799mk.
    EXPECT_TRUE(shows(3, 3, "Income was 4995mk and costs 3296 mk, so you made 1699mk. "));
    EXPECT_EQ(game.money, 1799);
    EXPECT_EQ(game.members, 2);
    // The message after the check is evaluated only when it fails, so front is not called on an
    // empty list.
    EXPECT_TRUE(untranslated_texts().empty()) << untranslated_texts().front();
}

}  // namespace
