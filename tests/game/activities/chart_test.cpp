#include "game/activities/chart.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/state.h"
#include "language/language.h"
#include "tests/harness/harness.h"

namespace {

using namespace platform;

class ChartReport : public harness::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        game.band_name = "Rämä";
        game.next_chart_day = 90;
    }

    // Runs the report with the two rival draws and the spread scripted, and
    // a key to end it.
    void report(std::int32_t first, std::int32_t second, std::int32_t spread) {
        expect_draw(10, first);
        expect_draw(10, second);
        expect_draw(20, spread);
        press('x');
        ASSERT_TRUE(run(show_chart_report));
    }
};

TEST_F(ChartReport, ShowsThePositionAndTheRivalsInYellowAndMovesTheDateOn) {
    game.score = 1234;
    game.popularity = 50;
    game.records_released = 4;
    report(0, 0, 3);

    EXPECT_TRUE(shows(30, 1, "Rämä-Lista."));
    EXPECT_TRUE(shows(1, 3, "  Olet 33 listalla, edelläsi ovat m.m. Terminaattorit ja Pena Pörriäinen.  "));
    EXPECT_EQ(foreground_at(3, 3), color::yellow);
    EXPECT_EQ(background_at(3, 3), color::black);
    EXPECT_EQ(game.next_chart_day, 135);
    EXPECT_EQ(keys.waits(), std::vector<int>{500});
    EXPECT_EQ(draws.log(), "10 10 20");
}

TEST_F(ChartReport, WaitsForAKeyAfterThePause) {
    expect_draw(10, 0);
    expect_draw(10, 0);
    expect_draw(20, 0);
    EXPECT_FALSE(run(show_chart_report));
    EXPECT_EQ(keys.waits(), std::vector<int>{500});
    EXPECT_EQ(game.next_chart_day, 135);
}

// The command menu that follows must not find the arrow's scan code (80,
// the P of practice) still waiting.
TEST_F(ChartReport, AnArrowKeyEndsTheReportWhole) {
    expect_draw(10, 0);
    expect_draw(10, 0);
    expect_draw(20, 0);
    keys.press_extended(key::down);
    ASSERT_TRUE(run(show_chart_report));
    EXPECT_EQ(keys.keys_left(), 0u);
}

// The divisions truncate toward zero; each negative case below gives
// another position if any one of them rounds down instead.
TEST_F(ChartReport, PositionTruncatesEachDivisionTowardZero) {
    struct Case {
        std::int32_t score;
        std::int16_t popularity;
        std::int16_t records;
        std::int32_t spread;
        std::string position;
    };
    const Case cases[] = {
        {0, 0, 0, 0, "1"},
        {0, 0, 0, 19, "20"},
        {100, 0, 7, 5, "8"},
        {-39, 0, 0, 0, "1"},        // score / 10 is -3, not -4
        {0, -31, 0, 0, "1"},        // popularity / 8 is -3, not -4
        {0, 0, -10, 0, "1"},        // records / 3 is -3, not -4
        {0, 15, 0, 0, "1"},         // (0 - 1) / 4 is 0, not -1
        {0, 400, 0, 0, "-11"},      // popular with no score: above the top
        {2'000'000, 0, 0, 0, "-15535"},  // held in 16 bits
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "score " << test.score << ", popularity " << test.popularity
                                        << ", records " << test.records << ", spread " << test.spread);
        game.score = test.score;
        game.popularity = test.popularity;
        game.records_released = test.records;
        report(0, 0, test.spread);
        EXPECT_TRUE(shows(3, 3, "Olet " + test.position + " listalla, edelläsi"));
    }
}

TEST_F(ChartReport, NamesTheRivalsOfEachDraw) {
    const char* const expected[10][2] = {
        {"Terminaattorit", "Pena Pörriäinen"}, {"Mikkoset", "Etuilijat"},  {"Putkimiehet", "Ruhtinas Rämä II"},
        {"ABBA", "Jellonat"},                  {"Kovat", "Merimiehet"},    {"Kiilaajat", "Teppo"},
        {"Sankarit", "Sepposet"},              {"Matti", "Papparaiset"},   {"Mongolialaiset", "Separit"},
        {"Aku Ankka", "Norsut"},
    };
    for (int draw = 0; draw < 10; ++draw) {
        SCOPED_TRACE(testing::Message() << "draw " << draw);
        report(draw, draw, 0);
        EXPECT_TRUE(shows(3, 3,
                          std::string("Olet 1 listalla, edelläsi ovat m.m. ") + expected[draw][0] + " ja " +
                              expected[draw][1] + ".  "));
        EXPECT_EQ(first_rival, expected[draw][0]);
        EXPECT_EQ(second_rival, expected[draw][1]);
    }
}

TEST_F(ChartReport, AWorldFamousBandIsFirstWithNobodyAheadButTheDrawsAreStillMade) {
    game.fame_state = 2;
    game.score = 50'000;
    report(3, 8, 19);

    EXPECT_TRUE(shows(1, 3, "  Olet 1 listalla, edelläsi ovat m.m. XXX ja XXX.  "));
    EXPECT_EQ(draws.log(), "10 10 20");
    EXPECT_EQ(first_rival, "XXX");
    EXPECT_EQ(second_rival, "XXX");
    EXPECT_EQ(game.next_chart_day, 135);
}

// In English the rivals keep their names, and the longest line the report
// can write still ends on its row.
TEST_F(ChartReport, InEnglishTheLineIsEnglishAndFitsItsRow) {
    set_language(Language::english);
    game.score = 1234;
    game.popularity = 50;
    game.records_released = 4;
    report(0, 0, 3);
    EXPECT_TRUE(shows(30, 1, "Rämä-Chart."));
    EXPECT_TRUE(shows(1, 3, "  You're no. 33 on the chart, behind Terminaattorit and Pena Pörriäinen.  "));
    EXPECT_EQ(foreground_at(3, 3), color::yellow);

    game.score = -1310760;  // the widest position, -32768
    game.popularity = 0;
    game.records_released = 0;
    report(8, 2, 0);
    EXPECT_TRUE(shows(1, 3, "  You're no. -32768 on the chart, behind Mongolialaiset and Ruhtinas Rämä II.   "));
    EXPECT_EQ(row(4), std::string(80, ' '));

    game.fame_state = 2;
    report(3, 3, 0);
    EXPECT_TRUE(shows(3, 3, "You're no. 1 on the chart, behind XXX and XXX. "));
    EXPECT_TRUE(untranslated_texts().empty()) << untranslated_texts().front();
}

}  // namespace
