/*
 * Checks the status screen by scripting keys, running show_status_screen and then reading the
 * headless screen and the global game. A run ends in one of two ways: the pass returns an outcome,
 * or the script has no key left, and the drawn screen then stays to be looked at. The fixture sets
 * the figures of a new game, and tests change what they need before the run. The score arithmetic
 * is tested apart from the drawing, by calling compute_score on a table of figures.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/dayloop.h"
#include "game/music/music.h"
#include "game/state.h"
#include "tests/harness/harness.h"

namespace {

using namespace platform;

class StatusScreen : public harness::ConsoleTest {
protected:
    void SetUp() override {
        // The base goes first: it clears the whole game, so figures set before it would be lost.
        ConsoleTest::SetUp();
        game.band_name = "Vomppa";
        game.player_name = "Matti";
        game.money = 3000;
        game.day = 1;
        // State 2 means that no sound is configured, so M calls no player; the music test sets its
        // own state.
        game.music_state = 2;
    }

    // Shows the status screen until it asks for a key that is not scripted.
    void show_until_the_keys_run_out() { EXPECT_FALSE(run([] { show_status_screen(); })); }
};

TEST_F(StatusScreen, ShowsTheBandsFiguresInTheirColumns) {
    game.money = -4500;
    game.day = 12;
    game.members = 3;
    game.records_released = 2;
    game.songs = 11;
    game.instruments = 4;
    game.equipment = 6;
    game.gigs_played = 25;
    game.skill = 41;
    game.popularity = -7;
    show_until_the_keys_run_out();

    EXPECT_TRUE(shows(30, 1, "Vomppa-Valikko."));
    EXPECT_EQ(attribute_at(30, 1), 0x1F) << "white on blue in the bar";
    struct Figure {
        int row;
        std::string label;
        std::string value;
    };
    const Figure figures[] = {
        {3, "Rahaa:", "-4500mk."}, {4, "Päivä:", "12"},         {5, "Bändi-jäseniä:", "3"},
        {6, "Levyjä:", "2"},       {7, "Kappaleita:", "11"},    {8, "Soittimia:", "4"},
        {9, "Muita varusteita:", "6"}, {10, "Keikkoja tehty:", "25"}, {11, "Soittotaito:", "41"},
        {12, "Suosio:", "-7"},
    };
    for (const Figure& figure : figures) {
        SCOPED_TRACE(figure.label);
        // Columns are counted in characters, not bytes: "Päivä:" is 8 bytes of UTF-8 but 6
        // columns, so its value starts at column 9.
        const int value_column = 3 + static_cast<int>(utf8_length(figure.label));
        // The space after the value makes a longer number fail, such as 120 where 12 is due.
        EXPECT_TRUE(shows(3, figure.row, figure.label + figure.value + " "));
        EXPECT_EQ(attribute_at(3, figure.row), color::light_green) << "light green on black";
        EXPECT_EQ(attribute_at(value_column, figure.row), color::white) << "white on black";
    }
}

TEST_F(StatusScreen, TheCommandMenuHasItsHotKeysInYellow) {
    show_until_the_keys_run_out();
    struct Entry {
        int row;
        std::string word;
        // A screen column, not an index into the word: 52 for "Lainaa." is its third letter, i,
        // since L already belongs to "Levytä.".
        int hot_key_column;
    };
    const Entry entries[] = {
        {5, "Osta.", 50},   {6, "Jäsenet.", 50}, {7, "Harjoittele.", 50}, {8, "Keikkaile.", 50},
        {9, "Levytä.", 50}, {10, "Sävellä", 50},  {11, "Lainaa.", 52},    {13, "Tiedot.", 50},
        {14, "Pois.", 50},
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.word);
        EXPECT_TRUE(shows(50, entry.row, entry.word));
        for (int column = 50; column < 50 + static_cast<int>(utf8_length(entry.word)); ++column) {
            EXPECT_EQ(foreground_at(column, entry.row), column == entry.hot_key_column ? color::yellow : color::light_blue)
                << "column " << column;
        }
    }
    EXPECT_TRUE(shows(50, 10, "Sävellä ")) << "no full stop";
    EXPECT_EQ(text_at(40, 12, 41), std::string(41, ' ')) << "row 12 of the menu stays empty";
    EXPECT_EQ(row(15), std::string(80, ' ')) << "the music key has no entry";
}

// The score is the sum of the points divided by 3 and cut toward zero. As the components below
// show, 1000 mk give 1 point, a member 5, a record 3, a song 2, an instrument or a piece of
// equipment 1, a gig 2 and a step of popularity 2. Loans of 10 and 5000 mk both cost 10 points,
// one of 9 mk nothing.
TEST_F(StatusScreen, ScoreIsWorkedOutFromTheFiguresWithTheOldArithmetic) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::int32_t expected_score;
        std::function<void()> check_components;
    };
    // Each row starts from 3000 mk with the other figures at 0, so money left alone gives 3
    // points. The loan of 10 mk then makes (3 - 10) / 3 = -7 / 3, which is -2 and not -3.
    const std::vector<Case> cases = {
        {"a new game's 3000 mk", [] {}, 1, [] { EXPECT_EQ(game.score_money, 3); }},
        {"-5000 mk truncates toward zero", [] { game.money = -5000; }, -1, [] { EXPECT_EQ(game.score_money, -5); }},
        {"-999 mk is no point", [] { game.money = -999; }, 0, [] { EXPECT_EQ(game.score_money, 0); }},
        {"a loan of 9 mk costs nothing", [] { game.loan_balance = 9; }, 1,
         [] { EXPECT_EQ(game.score_loan_penalty, 0); }},
        {"a loan of 10 mk costs 10 points", [] { game.loan_balance = 10; }, -2,
         [] {
             EXPECT_EQ(game.score_loan_penalty, -10);
             EXPECT_EQ(game.score_other, -10);
         }},
        {"every figure counts",
         [] {
             game.money = 100000;
             game.members = 4;
             game.records_released = 5;
             game.songs = 6;
             game.instruments = 7;
             game.equipment = 8;
             game.gigs_played = 9;
             game.popularity = 10;
             game.loan_balance = 5000;
         },
         (100 + 20 + 15 + 12 + 15 + 18 + 20 - 10) / 3,
         [] {
             EXPECT_EQ(game.score_members, 20);
             EXPECT_EQ(game.score_records, 15);
             EXPECT_EQ(game.score_songs, 12);
             EXPECT_EQ(game.score_gear, 15);
             EXPECT_EQ(game.score_gigs, 18);
             EXPECT_EQ(game.score_popularity, 20);
             // Gigs, popularity and the loan alone: 18 + 20 - 10 = 28. Money, members, records,
             // songs and gear are not in this field.
             EXPECT_EQ(game.score_other, 28);
         }},
        {"7000 members overflow 16 bits", [] { game.members = 7000; }, (3 - 30536) / 3,
         [] { EXPECT_EQ(game.score_members, -30536); }},
        {"popularity 16384 doubles to -32768", [] { game.popularity = 16384; }, (3 - 32768) / 3,
         [] { EXPECT_EQ(game.score_popularity, -32768); }},
        {"11000 records and 20000 songs overflow too",
         [] {
             // 33000 and 40000 points wrap by 65536 to -32536 and -25536. With the 3 for money
             // they add up to -58069, which is below the 16-bit range, so the components wrap but
             // their sum must not; the score is -19356.
             game.records_released = 11000;
             game.songs = 20000;
         },
         (3 - 32536 - 25536) / 3,
         [] {
             EXPECT_EQ(game.score_records, -32536);
             EXPECT_EQ(game.score_songs, -25536);
         }},
        {"gear and gigs count in 32 bits",
         [] {
             // 60000 points for gear and 40000 for gigs are both above 32767 and must come through
             // whole, as must the score, 100003 / 3 = 33334.
             game.instruments = 30000;
             game.equipment = 30000;
             game.gigs_played = 20000;
         },
         (3 + 60000 + 40000) / 3,
         [] {
             EXPECT_EQ(game.score_gear, 60000);
             EXPECT_EQ(game.score_gigs, 40000);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The rows share one game, so the inputs are set back first; otherwise a row would inherit
        // the figures of the row before. The setup then changes its own.
        game.money = 3000;
        game.members = game.records_released = game.songs = game.popularity = 0;
        game.instruments = game.equipment = game.gigs_played = game.loan_balance = 0;
        test.setup();
        compute_score();
        EXPECT_EQ(game.score, test.expected_score);
        test.check_components();
    }
}

TEST_F(StatusScreen, EveryDrawingWorksOutTheScore) {
    game.score = 77;
    show_until_the_keys_run_out();
    EXPECT_EQ(game.score, 1) << "the first status screen of a new game";
}

TEST_F(StatusScreen, UnlistedKeysRedrawTheScreenAndWaitForAnother) {
    for (int code : {int{'x'}, int{'1'}, key::enter, key::escape, int{' '}}) press(code);
    keys.press_extended(key::down);  // its scan code is the code of P
    keys.press_extended(key::left);  // and this one K
    show_until_the_keys_run_out();
    EXPECT_EQ(keys.keys_left(), 0u);
    EXPECT_EQ(draws.log(), "");
    EXPECT_EQ(row(25), std::string(80, ' ')) << "no quit question";
    EXPECT_TRUE(shows(3, 3, "Rahaa:3000mk."));
}

TEST_F(StatusScreen, PAsksWhetherToQuitUntilKOrE) {
    struct Case {
        std::vector<int> answers;
        PassOutcome expected;
        char quit_answer;
    };
    // Answers that are neither K nor E are passed over. In the last row the arrow's second code
    // equals K, and the e after it must decide: taking that code for a yes would give game_over.
    const Case cases[] = {
        {{'K'}, PassOutcome::game_over, 'K'},
        {{'k'}, PassOutcome::game_over, 'K'},
        {{'x', '\r', 'E'}, PassOutcome::restart, 'E'},
        {{'e'}, PassOutcome::restart, 'E'},
        {{key::extended, key::left, 'e'}, PassOutcome::restart, 'E'},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::PrintToString(test.answers));
        reset_console();
        // 30 is the code of neither answer, so the check below fails unless the answer was stored,
        // as a capital even for k and e.
        game.quit_answer = 30;
        press('p');
        for (int answer : test.answers) press(answer);
        PassOutcome outcome{};
        ASSERT_TRUE(run([&] { outcome = show_status_screen(); }));
        EXPECT_EQ(outcome, test.expected);
        EXPECT_EQ(game.quit_answer, test.quit_answer);
        EXPECT_TRUE(shows(25, 25, "Oletko ihan varma?(K/E)"));
        EXPECT_EQ(attribute_at(25, 25), color::light_blue) << "light blue on black";
        // The question has 23 characters from column 25, so the cursor ends at 25 + 23 = 48, also
        // when x and Enter made it ask again.
        EXPECT_EQ(cursor_column(), 48) << "the question is written again at the same place";
    }
}

// Each command key in either case opens its activity, which for this band
// stops at its first screen or refusal.
TEST_F(StatusScreen, CommandKeysOpenTheirActivities) {
    struct Case {
        int key;
        std::function<void()> setup;
        int column, row;
        std::string text;
    };
    const auto no_band = [] {};
    const auto band_that_cannot_compose_more = [] {
        game.members = 1;
        game.instruments = 1;
        game.next_song_number = 20;
    };
    const Case cases[] = {
        {'O', no_band, 30, 1, "Vomppa-TVSHOP."},
        {'J', no_band, 30, 1, "Vomppa-Orjakauppa."},
        {'H', no_band, 25, 25, "Sinulla ei ole yhtään jäsentä!"},
        {'K', no_band, 17, 25, "Sinun vaaleanpunaiset norsuystäväsi eivät osaa soittaa."},
        {'L', no_band, 25, 25, "Et voi levyttä juuri nytten!"},
        {'S', band_that_cannot_compose_more, 12, 25, "Et voi säveltää enempää ennen kuin olet levyttänyt jotain!"},
        {'I', no_band, 30, 1, "Vomppa-Pankki."},
        {'T', no_band, 30, 1, "Vomppa-Tiedot."},
    };
    for (const Case& test : cases) {
        for (int code : {test.key, test.key - 'A' + 'a'}) {
            SCOPED_TRACE(std::string(1, static_cast<char>(code)));
            reset_console();
            // Put back because a setup may have changed them, and each row runs twice on the same
            // game.
            game.members = game.instruments = 0;
            game.next_song_number = 1;
            test.setup();
            press(code);
            // The command takes the one key. The next request comes before the activity returns
            // and ends the run with its text still on the screen.
            show_until_the_keys_run_out();
            EXPECT_TRUE(shows(test.column, test.row, test.text));
        }
    }
}

TEST_F(StatusScreen, ACommandThatReturnsRestartsThePass) {
    press('M');
    // Starts as the other outcome, so that restart must come from the call.
    PassOutcome outcome = PassOutcome::game_over;
    ASSERT_TRUE(run([&] { outcome = show_status_screen(); }));
    EXPECT_EQ(outcome, PassOutcome::restart);
}

class RecordingPlayer final : public MusicPlayer {
public:
    std::vector<std::string> calls;

    void init() override { calls.push_back("init"); }
    void set_volumes(std::int16_t, std::int16_t, std::int16_t, std::int16_t) override { calls.push_back("volumes"); }
    std::int16_t play(std::int16_t device, std::int16_t mix_rate, std::int16_t module_flag, std::int16_t loop_mode,
                      const std::string& module_file) override {
        calls.push_back("play " + std::to_string(device) + " " + std::to_string(mix_rate) + " " +
                        std::to_string(module_flag) + " " + std::to_string(loop_mode) + " " + module_file);
        return 0;
    }
    void stop() override { calls.push_back("stop"); }
};

TEST_F(StatusScreen, MStopsTheMusicAndStartsItAgainFromTheBeginning) {
    RecordingPlayer player;
    set_music_player(&player);
    game.music_state = 0;
    game.sound_device = 7;
    game.mix_rate = 10000;
    game.module_flag = 0;
    game.loop_mode = 4;
    game.module_file = "vomp.cfg";

    const auto press_m = [&](int code) {
        player.calls.clear();
        press(code);
        EXPECT_TRUE(run([] { show_status_screen(); }));
    };
    press_m('M');
    EXPECT_EQ(player.calls, std::vector<std::string>{"stop"});
    EXPECT_EQ(game.music_state, 1);
    press_m('m');
    EXPECT_EQ(player.calls, (std::vector<std::string>{"init", "play 7 10000 0 4 vomp.cfg"}))
        << "the volumes are not set again";
    EXPECT_EQ(game.music_state, 0);
    press_m('M');
    EXPECT_EQ(player.calls, std::vector<std::string>{"stop"});

    game.music_state = 2;
    press_m('M');
    EXPECT_TRUE(player.calls.empty()) << "no sound configured";
    EXPECT_EQ(game.music_state, 2);
    // The player is a local of this test and the fixture's TearDown does not reset the music
    // player, so it is taken out here before it is destroyed.
    set_music_player(nullptr);
}

}  // namespace
