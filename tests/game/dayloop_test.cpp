/*
 * Plays the game's day loop on a test console where keys and random draws come from a script, then
 * checks the screen, the saved file and the global game record. A case first resets the record to
 * a quiet day, changes the few fields it needs, queues draws and keys in the order the loop will
 * ask for them, and runs the loop until it returns or runs out of keys. The log of draw bounds
 * shows which steps ran and where a pass began again. One large table covers single steps of a
 * pass; separate tests cover new games, world fame, bankruptcy, the save offer and quitting.
 */
#include "game/dayloop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/savefile.h"
#include "game/state.h"
#include "language/language.h"
#include "tests/harness/harness.h"

namespace {

using namespace platform;

using Draws = std::vector<std::pair<int, int>>;  // bound, value

// Fixture for the tests of the loop. The record under test is the global game, not a member, so
// state outlives a play() call and has to be reset before the next case.
class DayLoop : public harness::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        start_quiet_day();
        // The main menu has read it before any game; the end of the game
        // ranks into it.
        std::filesystem::copy_file(std::string(VOMP_DATA_DIR) + "/vomp.dat", folder / "vomp.dat");
    }

    // A resumed game on day 10, when nothing scheduled is due and no chance
    // event can come but those a test scripts.
    void start_quiet_day() {
        // Starts from a blank record, so that a field set by an earlier case cannot leak into this
        // one. Fields not set below keep the defaults of GameState.
        game = GameState{};
        // With this marker the loop goes straight to a pass. The tests of a new game put 0 here,
        // and then the loop asks for the names and makes the new-game draws.
        game.resume_marker = 112;
        game.player_name = "Matti";
        game.band_name = "Vomppa";
        game.money = 3000;
        game.day = 10;
        // The due dates all lie past day 10. The loop acts when the day equals a date, so a case
        // makes a step due by moving the day, the date or both.
        game.next_bill_day = 30;
        game.next_repayment_day = 60;
        game.next_record_income_day = 45;
        game.next_chart_day = 90;
        game.next_lottery_day = 14;
        // One ahead of the gigs played, so no fan letter is drawn for. Cases that set gigs_played
        // to 1 must move this on, or a draw with bound 3 joins the pass.
        game.next_fan_letter_gig = 1;
        game.fame_state = 1;
        game.loan_interest_pct = 10;
        game.music_state = 2;
        // A value that is no answer to a K/E question, so a test can tell whether the loop wrote
        // an answer here: it stays 30 after a bankruptcy and becomes 'K' after quitting from the
        // menu.
        game.quit_answer = 30;
    }

    // Queues the draws in order. The loop must ask for the same bounds in the same order, so a
    // step added to a pass means a new entry at its place in the scripts.
    void script(const Draws& scripted) {
        for (const auto& [bound, value] : scripted) expect_draw(bound, value);
    }

    // Runs the day loop until it returns (true) or waits for a key that is
    // not scripted (false); a draw that was not scripted fails the test.
    bool play() {
        try {
            return run(run_day_loop);
        } catch (const harness::UnscriptedDraw&) {
            // Catching here lets the checks after play() still run, and a table go on to its next
            // case. The result is the same false as for a missing key, so callers also look at the
            // draws or the screen.
            return false;
        }
    }

    // The bounds of the draws made, without the reseeds that the event
    // screens make before theirs.
    std::string draw_bounds() const {
        std::istringstream log(draws.log());
        std::string entry, bounds;
        while (log >> entry) {
            // Joins the bounds with single spaces and none in front, so that the result compares
            // directly with a string such as "20 50".
            if (entry != "reseed") bounds += (bounds.empty() ? "" : " ") + entry;
        }
        return bounds;
    }

    // What a failed case left of its script, so that the next case starts
    // on its own.
    void discard_the_rest_of_the_script(const Draws& scripted) {
        // Draws are used from the front, so those left are the tail of the script: with 4 scripted
        // and 1 left, the loop starts at index 3. The argument must be the list that was queued
        // last.
        for (std::size_t index = scripted.size() - draws.draws_left(); index < scripted.size(); ++index) {
            draws.draw(scripted[index].first);
        }
        while (keys.keys_left() > 0) keys.read_key();
    }

    // Relies on the band being called Vomppa, since the title is built from the band's name. The
    // loop shows this screen once a pass has run through, so seeing it means no earlier screen is
    // still waiting.
    void expect_status_screen() const { EXPECT_TRUE(shows(30, 1, "Vomppa-Valikko.")) << "the status screen"; }
};

// Every field that must be reset is first given 5 or an old title, so one that is forgotten shows
// up. The fields to be kept get values of their own, so a mix-up between them shows as well.
TEST_F(DayLoop, ANewGameSetsItsFieldsWithTwoDrawsAndLeavesTheKeptOnesAlone) {
    game = GameState{};
    game.money = game.day = game.instruments = game.equipment = game.gigs_played = 5;
    game.records_released = game.songs = game.members = game.popularity = 5;
    game.sheet_music_tier = game.guitar_tier = game.drum_tier = game.amplifier_tier = 5;
    game.wind_tier = game.vehicle_tier = game.keyboard_tier = 5;
    game.skill = game.practice_gain = game.loan_balance = 5;
    game.skill_bonus_given = game.lottery_ticket = game.market_gigs = game.pub_gigs = 5;
    game.song_titles[1] = game.song_titles[20] = game.song_title_overflow = "vanha";
    game.album_titles[1] = game.album_titles[21] = "vanha";
    game.latest_album_title = "vanha";
    game.next_album_slot = 5;
    // Fields a new game does not touch.
    game.people_titles_chosen = 41;
    game.new_song_slot = 42;
    game.fan_letter_roll = 2;
    game.reserved_word = 43;
    game.album_title_input = "levy";
    game.song_title_input = "laulu";
    game.street_gigs = 44;
    game.europe_tours = 45;
    game.unemployed_donations = 46;

    // The interest is drawn with bound 25 until the value is above 2: here 0, 2 and 1 are refused
    // and 3, the lowest accepted, is kept. The fifth draw, with bound 10, sets the street gig
    // limit as it comes.
    script({{25, 0}, {25, 2}, {25, 1}, {25, 3}, {10, 9}});
    init_new_game();
    // Compares the raw log rather than draw_bounds(), which would hide a reseed.
    EXPECT_EQ(draws.log(), "25 25 25 25 10") << "no reseed";
    EXPECT_EQ(game.loan_interest_pct, 3) << "0, 1 and 2 are drawn again";
    EXPECT_EQ(game.street_gig_limit, 9);

    EXPECT_EQ(game.money, 3000);
    EXPECT_EQ(game.day, 1);
    // The fields are widened to one type so that they fit in a single list, whatever their own
    // integer types are.
    for (const std::int64_t zero :
         {std::int64_t{game.records_released}, std::int64_t{game.songs}, std::int64_t{game.instruments},
          std::int64_t{game.equipment}, std::int64_t{game.members}, std::int64_t{game.gigs_played},
          std::int64_t{game.sheet_music_tier}, std::int64_t{game.guitar_tier}, std::int64_t{game.drum_tier},
          std::int64_t{game.amplifier_tier}, std::int64_t{game.wind_tier}, std::int64_t{game.vehicle_tier},
          std::int64_t{game.keyboard_tier}, std::int64_t{game.skill}, std::int64_t{game.practice_gain},
          std::int64_t{game.popularity}, std::int64_t{game.skill_bonus_given}, std::int64_t{game.lottery_ticket},
          std::int64_t{game.market_gigs}, std::int64_t{game.pub_gigs}, std::int64_t{game.next_album_slot},
          std::int64_t{game.loan_balance}}) {
        EXPECT_EQ(zero, 0);
    }
    EXPECT_EQ(game.next_bill_day, 30);
    EXPECT_EQ(game.next_fan_letter_gig, 1);
    EXPECT_EQ(game.next_lottery_day, 7);
    EXPECT_EQ(game.next_song_number, 1);
    EXPECT_EQ(game.next_repayment_day, 60);
    EXPECT_EQ(game.fame_state, 1);
    EXPECT_EQ(game.next_record_income_day, 45);
    EXPECT_EQ(game.next_chart_day, 90);
    EXPECT_EQ(game.song_titles[1], "");
    EXPECT_EQ(game.song_titles[20], "");
    EXPECT_EQ(game.song_title_overflow, "");
    EXPECT_EQ(game.album_titles[1], "");
    EXPECT_EQ(game.album_titles[21], "");
    // The latest album gets a placeholder text, while the title slots become empty strings.
    EXPECT_EQ(game.latest_album_title, "Tyhjä(-ruutu)");

    EXPECT_EQ(game.people_titles_chosen, 41);
    EXPECT_EQ(game.new_song_slot, 42);
    EXPECT_EQ(game.fan_letter_roll, 2);
    EXPECT_EQ(game.reserved_word, 43);
    EXPECT_EQ(game.album_title_input, "levy");
    EXPECT_EQ(game.song_title_input, "laulu");
    EXPECT_EQ(game.street_gigs, 44);
    EXPECT_EQ(game.europe_tours, 45);
    EXPECT_EQ(game.unemployed_donations, 46);
}

// One name is typed and the second question is left waiting, which shows what has been done by
// then: the draws are made, the first name is stored and the date is read.
TEST_F(DayLoop, ANewGameAsksForTheTwoNames) {
    game.resume_marker = 0;
    script({{25, 24}, {10, 0}});
    type("Matti\n");
    EXPECT_FALSE(play());
    EXPECT_TRUE(shows(2, 5, "Anna nimesi: Matti"));
    EXPECT_EQ(foreground_at(2, 5), color::white);
    EXPECT_TRUE(shows(2, 6, "Minkä nimen annat bändillesi? "));
    // The question starts in column 2 and is 30 characters long with its closing space, so the
    // cursor stands in column 2 + 30 = 32.
    EXPECT_EQ(cursor_column(), 32) << "the band's name is typed behind the question";
    EXPECT_EQ(game.player_name, "Matti");
    EXPECT_EQ(game.loan_interest_pct, 24);
    EXPECT_EQ(game.start_year, 2026);
    EXPECT_EQ(game.start_month, 12);
    EXPECT_EQ(game.start_day, 20);
}

TEST_F(DayLoop, TheFirstPassOfANewGameShowsDayOneAndScoreOne) {
    game.resume_marker = 0;
    // An old name, so that the check below proves the typed one replaced it.
    game.player_name = "Vanha";
    // The first two draws belong to the new game, the last two to the first pass of day 1.
    script({{25, 7}, {10, 0}, {20, 0}, {50, 0}});
    type("Matti\n");
    type("Vomppa\n");
    EXPECT_FALSE(play());
    EXPECT_EQ(draws.log(), "25 10 20 50") << "the day loop never reseeds";
    expect_status_screen();
    EXPECT_TRUE(shows(3, 3, "Rahaa:3000mk."));
    EXPECT_TRUE(shows(3, 4, "Päivä:1"));
    EXPECT_EQ(game.player_name, "Matti");
    EXPECT_EQ(game.band_name, "Vomppa");
    EXPECT_EQ(game.score, 1);
}

TEST_F(DayLoop, AResumedGameReadsTheDateAndStartsItsPassAtOnce) {
    // No draws with bounds 25 and 10 and no typed names: a resumed game must not go through the
    // new-game setup, which would put the day back to 1 and the loan interest to a new draw.
    script({{20, 0}, {50, 0}});
    EXPECT_FALSE(play());
    expect_status_screen();
    EXPECT_EQ(game.day, 10);
    EXPECT_EQ(game.money, 3000);
    EXPECT_EQ(game.start_year, 2026);
    EXPECT_EQ(game.start_day, 20);
}

// Each case is a pass that reaches one step, and the passes after it up to
// the status screen; the draws made tell the steps that ran and where the
// pass restarted.
struct PassCase {
    std::string name;
    // Runs after start_quiet_day(), so it sets just what differs from the quiet day.
    std::function<void()> setup;
    Draws draws;
    std::string keys;  // ASCII keys; a line feed stands for Enter
    // Compared with draw_bounds(), so reseeds are left out of it.
    std::string expected_bounds;
    std::function<void()> check;
};

// Builds the table. The lambdas reach game without capturing it because it is a global, and they
// run later, one case at a time, in the test that walks the table.
std::vector<PassCase> pass_cases() {
    const auto nothing = [] {};
    // How to read the bounds: 20 opens a pass and decides on world fame, 1000 is the record
    // income, 4999 the lottery ticket, 25 the popularity drop, 30 the tax, 3 the fan letter, 500
    // the night events, and 50 the day off, where 4 gives one. A second 20 therefore means that
    // the pass started again.
    std::vector<PassCase> cases = {
        {"a quiet day", nothing, {{20, 0}, {50, 0}}, "", "20 50", nothing},
        {"record income",
         [] {
             // Day 45 is already past the lottery day 14 and the bill day 30, yet neither comes:
             // dates are matched by equality, so a date that was passed stays silent.
             game.day = game.next_record_income_day = 45;
             game.records_released = 2;
         },
         {{20, 0}, {1000, 250}, {50, 0}},
         " ",
         "20 1000 50",
         [] {
             // Albums times the draw: 3000 + 2 * 250 = 3500. The next income is 45 days later.
             EXPECT_EQ(game.money, 3500);
             EXPECT_EQ(game.next_record_income_day, 90);
         }},
        {"record income day without an album",
         [] { game.day = game.next_record_income_day = 45; },
         {{20, 0}, {50, 0}},
         "",
         "20 50",
         [] { EXPECT_EQ(game.next_record_income_day, 45) << "the date stays behind"; }},
        {"record income on a lottery day",
         [] {
             // Three dates fall together. The income moves its own date on before the lottery
             // restarts the pass, so the second pass of day 45 does not pay it again.
             game.day = game.next_record_income_day = game.next_lottery_day = 45;
             game.records_released = 1;
         },
         {{20, 0}, {1000, 100}, {20, 0}, {50, 0}},
         " ",
         "20 1000 20 50",
         [] {
             // 3000 + 1 * 100 = 3100.
             EXPECT_EQ(game.money, 3100) << "the income comes before the lottery restarts the pass";
             EXPECT_EQ(game.next_lottery_day, 52);
         }},
        {"the chance draws in their order",
         [] {
             // Every chance event has its conditions met, so each draw is made. The values are
             // misses: 0 for most, but 2 for the fan letter, because 0 would bring one.
             game.popularity = 300;
             game.money = 100000;
             game.instruments = 5;
             game.gigs_played = game.next_fan_letter_gig = 5;
             game.records_released = 1;
         },
         {{20, 0}, {25, 0}, {30, 0}, {3, 2}, {500, 0}, {50, 0}},
         "",
         "20 25 30 3 500 50",
         nothing},
        {"lottery day without a ticket",
         [] { game.day = 14; },
         {{20, 0}, {20, 0}, {50, 0}},
         "",
         "20 20 50",
         [] { EXPECT_EQ(game.next_lottery_day, 21); }},
        {"lottery day with a ticket",
         [] {
             game.day = 14;
             game.lottery_ticket = 1;
         },
         {{20, 0}, {4999, 0}, {20, 0}, {50, 0}},
         "",
         "20 4999 20 50",
         [] {
             EXPECT_EQ(game.next_lottery_day, 21);
             EXPECT_EQ(game.lottery_ticket, 0);
         }},
        {"lottery day widened with its sign",
         [] {
             // The date is a 16-bit field: 40000 is stored as 40000 - 65536 = -25536. Compared
             // with the wider day it does not match, so no lottery comes and the date is left
             // alone.
             game.day = 40000;
             game.next_lottery_day = static_cast<std::int16_t>(40000);
         },
         {{20, 0}, {50, 0}},
         "",
         "20 50",
         [] { EXPECT_EQ(game.next_lottery_day, -25536); }},
        {"skill milestone",
         [] {
             // Skill 40 with at least one gig pays 2 popularity, sets the flag and restarts the
             // pass. The flag is what stops the second pass from paying again.
             game.skill = 40;
             game.gigs_played = 1;
             game.next_fan_letter_gig = 2;
         },
         {{20, 0}, {20, 0}, {50, 0}},
         "",
         "20 20 50",
         [] {
             EXPECT_EQ(game.popularity, 2);
             EXPECT_EQ(game.skill_bonus_given, 1);
         }},
        {"skill milestone once per game",
         [] {
             game.skill = 40;
             game.gigs_played = 1;
             game.next_fan_letter_gig = 2;
             game.skill_bonus_given = 1;
         },
         {{20, 0}, {50, 0}},
         "",
         "20 50",
         [] { EXPECT_EQ(game.popularity, 0); }},
        {"skill milestone needs a gig",
         [] { game.skill = 40; },
         {{20, 0}, {50, 0}},
         "",
         "20 50",
         [] { EXPECT_EQ(game.skill_bonus_given, 0); }},
        {"popularity drop",
         [] { game.popularity = 300; },
         {{20, 0}, {25, 4}, {50, 0}},
         " ",
         "20 25 50",
         [] { EXPECT_EQ(game.popularity, 154); }},
        {"popularity drop drawn another number",
         [] { game.popularity = 300; },
         {{20, 0}, {25, 3}, {50, 0}},
         "",
         "20 25 50",
         [] { EXPECT_EQ(game.popularity, 300); }},
        {"popularity 299 draws no drop", [] { game.popularity = 299; }, {{20, 0}, {50, 0}}, "", "20 50", nothing},
        {"instalment",
         [] {
             game.day = 60;
             game.loan_balance = 300;
         },
         {{20, 0}, {50, 0}},
         " ",
         "20 50",
         [] {
             // The instalment moves 100 from the money to the loan: 3000 to 2900 and 300 to 200.
             // The next one is due 60 days later, and the pass goes on without a restart.
             EXPECT_EQ(game.money, 2900);
             EXPECT_EQ(game.loan_balance, 200);
             EXPECT_EQ(game.next_repayment_day, 120);
         }},
        {"instalment day without a loan",
         [] { game.day = 60; },
         {{20, 0}, {50, 0}},
         "",
         "20 50",
         [] { EXPECT_EQ(game.next_repayment_day, 60); }},
        {"tax",
         [] { game.money = 100000; },
         {{20, 0}, {30, 3}, {50, 0}},
         " ",
         "20 30 50",
         [] { EXPECT_EQ(game.money, 66667); }},
        {"tax drawn another number",
         [] { game.money = 100000; },
         {{20, 0}, {30, 2}, {50, 0}},
         "",
         "20 30 50",
         [] { EXPECT_EQ(game.money, 100000); }},
        {"99999 mk draws no tax", [] { game.money = 99999; }, {{20, 0}, {50, 0}}, "", "20 50", nothing},
        {"fan letter",
         [] { game.gigs_played = game.next_fan_letter_gig = 3; },
         {{20, 0}, {3, 0}, {10, 0}, {8, 0}, {10, 0}, {9, 6}, {15, 0}, {15, 0}, {20, 0}, {50, 0}},
         " ",
         "20 3 10 8 10 9 15 15 20 50",
         [] {
             EXPECT_EQ(game.popularity, 1);
             EXPECT_EQ(game.next_fan_letter_gig, 4);
             EXPECT_EQ(game.fan_letter_roll, 0);
         }},
        {"fan letter drawn 1",
         [] { game.gigs_played = game.next_fan_letter_gig = 3; },
         {{20, 0}, {3, 1}, {10, 0}, {8, 0}, {10, 0}, {9, 6}, {15, 0}, {15, 0}, {20, 0}, {50, 0}},
         " ",
         "20 3 10 8 10 9 15 15 20 50",
         [] {
             EXPECT_EQ(game.popularity, 1);
             EXPECT_EQ(game.fan_letter_roll, 1);
         }},
        {"fan letter drawn 2 brings none",
         [] { game.gigs_played = game.next_fan_letter_gig = 3; },
         {{20, 0}, {3, 2}, {50, 0}},
         "",
         "20 3 50",
         [] {
             EXPECT_EQ(game.popularity, 0);
             // The gig moves on although no letter came, so there is one draw for each gig reached
             // and no second chance at the same count.
             EXPECT_EQ(game.next_fan_letter_gig, 4);
             EXPECT_EQ(game.fan_letter_roll, 2);
         }},
        {"chart",
         [] { game.day = 90; },
         {{20, 0}, {10, 0}, {10, 0}, {20, 0}, {50, 0}},
         " ",
         "20 10 10 20 50",
         [] { EXPECT_EQ(game.next_chart_day, 135); }},
        {"monthly bill",
         [] { game.day = 30; },
         {{20, 0}, {8, 1}, {6, 0}, {9999, 0}, {99, 0}, {9999, 0}, {9, 0}, {9999, 0}, {20, 0}, {50, 0}},
         "Matti\n",
         "20 8 6 9999 99 9999 9 9999 20 50",
         [] {
             // The bill takes 10 mk with these draws and also uses up the day, from 30 to 31. The
             // typed name in the keys is part of its screen.
             EXPECT_EQ(game.money, 2990);
             EXPECT_EQ(game.day, 31);
             EXPECT_EQ(game.next_bill_day, 60);
         }},
        {"chart report before the bill of the same day",
         [] { game.day = game.next_bill_day = 90; },
         {{20, 0}, {10, 0}, {10, 0}, {20, 0}, {8, 1}, {6, 0}, {9999, 0}, {99, 0}, {9999, 0}, {9, 0}, {9999, 0},
          {20, 0}, {50, 0}},
         " Matti\n",
         "20 10 10 20 8 6 9999 99 9999 9 9999 20 50",
         [] {
             EXPECT_EQ(game.next_chart_day, 135);
             EXPECT_EQ(game.day, 91);
         }},
        {"night events",
         [] {
             // Each of the four values is the lowest that still lets the night events be drawn
             // for; the shortfall cases further down take one away at a time.
             game.instruments = 5;
             game.gigs_played = 5;
             game.next_fan_letter_gig = 6;
             game.records_released = 1;
             game.money = 100;
         },
         {{20, 0}, {500, 0}, {50, 0}},
         "",
         "20 500 50",
         nothing},
        {"-9999 mk is not bankruptcy", [] { game.money = -9999; }, {{20, 0}, {50, 0}}, "", "20 50", nothing},
        {"day off",
         nothing,
         {{20, 0}, {50, 4}, {20, 0}, {50, 0}},
         " ",
         "20 50 20 50",
         [] { EXPECT_EQ(game.day, 11); }},
        {"day off onto the lottery day",
         [] {
             // Three passes: the day off ends the first and makes it day 7, the lottery restarts
             // the second, and the third reaches the status screen.
             game.day = 6;
             game.next_lottery_day = 7;
         },
         {{20, 0}, {50, 4}, {20, 0}, {20, 0}, {50, 0}},
         " ",
         "20 50 20 20 50",
         [] {
             EXPECT_EQ(game.day, 7);
             EXPECT_EQ(game.next_lottery_day, 14);
         }},
    };

    // The milestones of the shop donations and of the people's titles.
    for (const int donations : {10, 20, 30, 50, 40, 9}) {
        const bool milestone = donations != 40 && donations != 9;
        // The count is captured by value, since the lambda runs long after this loop has ended.
        cases.push_back({"donations " + std::to_string(donations),
                         [donations] { game.unemployed_donations = donations; },
                         {{20, 0}, {50, 0}},
                         "",
                         "20 50",
                         [milestone] { EXPECT_EQ(game.popularity, milestone ? 2 : 0); }});
    }
    // Again milestones first, then two counts that pay nothing: 41, just past one, and 0.
    for (const int titles : {40, 75, 140, 300, 41, 0}) {
        const bool milestone = titles != 41 && titles != 0;
        cases.push_back({"people's titles " + std::to_string(titles),
                         [titles] { game.people_titles_chosen = static_cast<std::int16_t>(titles); },
                         {{20, 0}, {50, 0}},
                         "",
                         "20 50",
                         [milestone] { EXPECT_EQ(game.popularity, milestone ? 2 : 0); }});
    }

    // The night events need all four of their conditions.
    const std::vector<std::pair<std::string, std::function<void()>>> night_shortfalls = {
        {"4 instruments", [] { game.instruments = 4; }},
        {"4 gigs", [] { game.gigs_played = 4; }},
        {"no album", [] { game.records_released = 0; }},
        {"99 mk", [] { game.money = 99; }},
    };
    for (const auto& [shortfall, lower_one] : night_shortfalls) {
        cases.push_back({"no night events with " + shortfall,
                         [lower = lower_one] {
                             game.instruments = 5;
                             game.gigs_played = 5;
                             game.next_fan_letter_gig = 6;
                             game.records_released = 1;
                             game.money = 100;
                             // Runs last, so that it undoes exactly one of the conditions set
                             // above.
                             lower();
                         },
                         {{20, 0}, {50, 0}},
                         "",
                         "20 50",
                         nothing});
    }
    return cases;
}

TEST_F(DayLoop, EachStepOfAPassComesInItsPlace) {
    for (const PassCase& test : pass_cases()) {
        SCOPED_TRACE(test.name);
        // The order matters: the reset comes before the case's own setup, which would otherwise be
        // wiped out, and the log is cleared because it would still hold the draws of the case
        // before.
        start_quiet_day();
        reset_console();
        draws.clear_log();
        test.setup();
        script(test.draws);
        // Enter has its own key code, so the line feed that stands for it in the table is
        // translated here.
        for (const char code : test.keys) press(code == '\n' ? key::enter : code);

        EXPECT_FALSE(play()) << "the game ended";
        EXPECT_EQ(draw_bounds(), test.expected_bounds);
        // Leftover draws or keys mean that a step was skipped or that the loop stopped early.
        EXPECT_EQ(draws.draws_left(), 0u);
        EXPECT_EQ(keys.keys_left(), 0u);
        expect_status_screen();
        test.check();
        discard_the_rest_of_the_script(test.draws);
    }
}

TEST_F(DayLoop, AFanLetterComesUnderTheBandsTitle) {
    game.gigs_played = game.next_fan_letter_gig = 1;
    script({{20, 0}, {3, 0}, {10, 0}, {8, 0}, {10, 0}, {9, 6}, {15, 0}, {15, 0}});
    // No key is scripted, so the loop stops at the letter itself. That makes the moment before the
    // point visible, which the table cases, run to the status screen, cannot show.
    EXPECT_FALSE(play());
    EXPECT_TRUE(shows(30, 1, "Vomppa-Fanikirje."));
    EXPECT_EQ(game.popularity, 0) << "the point comes after the letter";
}

TEST_F(DayLoop, AListedKeyStartsANewPassAndAnUnlistedOneDoesNot) {
    // Every pass pays the milestone while the count stands at it.
    game.people_titles_chosen = 40;
    // Two passes are scripted for three keys. As x is pressed twice and m once, the single extra
    // pass must be m's. Each pass pays 2, which gives the popularity of 4.
    script({{20, 0}, {50, 0}, {20, 0}, {50, 0}});
    press('x');
    press('m');
    press('x');
    EXPECT_FALSE(play());
    EXPECT_EQ(draw_bounds(), "20 50 20 50");
    EXPECT_EQ(game.popularity, 4);
    EXPECT_EQ(keys.keys_left(), 0u);
}

// Starts every test one draw away from world fame: a first draw of 5 with bound 20 completes it.
class WorldFame : public DayLoop {
protected:
    void SetUp() override {
        DayLoop::SetUp();
        become_famous();
    }

    // Everything that world fame asks for but the draw.
    void become_famous() {
        start_quiet_day();
        game.score = 1;
        game.best_score = 0;
        game.gigs_played = 50;
        // Keeps the fan letter and its draw away at 50 gigs.
        game.next_fan_letter_gig = 51;
        // This sum also meets the condition for the tax, so the scripts here carry a draw with
        // bound 30. Its value 0 leaves the money alone.
        game.money = 100000;
        game.popularity = 100;
    }
};

TEST_F(WorldFame, ThePlayerWhoStopsEndsTheGameAndIsOfferedTheSave) {
    // There is no draw with bound 50: the game ends before the pass gets to the day off.
    script({{20, 5}, {30, 0}});
    // The space leaves the first screen. Each question then gets an x, which is no answer and must
    // be ignored, and a small e, which counts as E.
    for (int code : {' ', 'x', 'e', 'x', 'e'}) press(code);
    EXPECT_TRUE(play());

    EXPECT_TRUE(shows(30, 1, "Matti-Valikko."));
    EXPECT_TRUE(shows(3, 3, "Onneksiolkoon Matti, olet maailmankuulu, olet päässyt tavoitteeseesi."));
    EXPECT_EQ(attribute_at(3, 3), color::light_magenta);
    EXPECT_TRUE(shows(3, 5, "Haulatko jatkaa pelaamista?(K/E)"));
    EXPECT_TRUE(shows(20, 25, "Haluatko tallentaa pelisi ennen kun lopetat?(K/E)"));
    EXPECT_EQ(game.game_ended, 1);
    EXPECT_EQ(game.fame_state, 1);
    EXPECT_FALSE(file_exists("vomp.sav"));
    EXPECT_EQ(game.hall_of_fame_result, 1) << "the score was ranked into the hall of fame";
    EXPECT_TRUE(file_exists("vomp.dat"));
}

TEST_F(WorldFame, ThePlayerWhoPlaysOnCannotReachItAgain) {
    script({{20, 5}, {30, 0}, {50, 0}});
    press(' ');
    press('K');
    EXPECT_FALSE(play());
    expect_status_screen();
    // State 2 is what keeps fame from coming again; a player who stops leaves it at 1.
    EXPECT_EQ(game.fame_state, 2);
    EXPECT_EQ(game.game_ended, 0);
}

TEST_F(WorldFame, NeedsEachOfItsSixConditions) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
        Draws draws;
    };
    const Case cases[] = {
        {"score equal to the best", [] { game.best_score = 1; }, {{20, 5}, {30, 0}, {50, 0}}},
        {"49 gigs", [] { game.gigs_played = 49; }, {{20, 5}, {30, 0}, {50, 0}}},
        {"fame already reached", [] { game.fame_state = 2; }, {{20, 5}, {30, 0}, {50, 0}}},
        {"99999 mk", [] { game.money = 99999; }, {{20, 5}, {50, 0}}},
        {"fame draw 4", [] {}, {{20, 4}, {30, 0}, {50, 0}}},
        {"popularity 99", [] { game.popularity = 99; }, {{20, 5}, {30, 0}, {50, 0}}},
    };
    // Each case starts from full fame and spoils one condition, so a miss can be put down to that
    // condition alone. The case with 99999 mk has no draw with bound 30, because that sum is also
    // too small for the tax.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        become_famous();
        reset_console();
        test.spoil();
        script(test.draws);
        EXPECT_FALSE(play());
        expect_status_screen();
        EXPECT_EQ(draws.draws_left(), 0u);
    }
}

TEST_F(DayLoop, BankruptcyAtMinus10000ShowsItsScreen) {
    game.money = -10000;
    // Bankruptcy comes before the day-off draw, so the pass draws once. The table has the other
    // side of the limit, -9999 mk, where the pass goes on.
    script({{20, 0}});
    EXPECT_FALSE(play());
    EXPECT_TRUE(shows(30, 1, "Vomppa-Harrrrmi."));
    EXPECT_TRUE(shows(5, 4, "Menit konkurssiin koska et pystynyt hoitamaan raha asioitasi."));
    EXPECT_EQ(attribute_at(5, 4), color::light_red);
}

TEST_F(DayLoop, ABankruptGameIsOfferedTheSaveAndGoesBankruptAgainWhenLoaded) {
    game.money = -10000;
    script({{20, 0}});
    // In turn: leave the bankruptcy screen, a key that is no answer, yes to the save, and leave
    // the save's closing screen.
    for (int code : {' ', 'x', 'K', ' '}) press(code);
    EXPECT_TRUE(play());
    EXPECT_EQ(harness::crlf_lines(read_file("vomp.sav")).size(), 81u);
    EXPECT_TRUE(shows(1, 6, "Valmis.")) << "the save's own screen";
    EXPECT_EQ(game.quit_answer, 30) << "a bankruptcy does not end the program";

    // Cleared so that the debt can come from nowhere but the file.
    game = GameState{};
    press(' ');
    ASSERT_TRUE(run([] { EXPECT_EQ(load_game(), LoadResult::loaded); }));
    script({{20, 0}});
    // The loaded game goes into a pass without asking for names, and its money is still at the
    // limit, so the first pass ends it again.
    EXPECT_FALSE(play());
    EXPECT_TRUE(shows(30, 1, "Vomppa-Harrrrmi."));
}

TEST_F(DayLoop, TheSaveQuestionComesAtTheFootInTheColoursOfTheLastScreen) {
    game.money = -10000;
    script({{20, 0}});
    for (int code : {' ', 'x', 'E'}) press(code);
    EXPECT_TRUE(play());
    // The whole row is compared: 19 spaces, 49 characters of question and 12 spaces make 80, so
    // nothing of the old screen may remain beside the question.
    EXPECT_EQ(row(25), std::string(19, ' ') + "Haluatko tallentaa pelisi ennen kun lopetat?(K/E)" + std::string(12, ' '));
    EXPECT_EQ(attribute_at(20, 25), color::light_red);
    EXPECT_EQ(row(4), std::string(80, ' ')) << "the bankruptcy screen was cleared";
    EXPECT_FALSE(file_exists("vomp.sav"));
}

// Closing the window would lose the game from its start through the save
// offer: the window asks first, and afterwards closes at once again.
TEST_F(DayLoop, AGameAsksBeforeTheWindowClosesUntilItsSaveOffer) {
    game.money = -10000;
    script({{20, 0}});
    for (int code : {' ', 'x', 'E'}) press(code);
    EXPECT_TRUE(play());
    // Asserted rather than expected, because the next line reads through the pointer.
    ASSERT_NE(keys.close_question_at_last_read(), nullptr) << "the save offer's answer";
    EXPECT_EQ(keys.close_question_at_last_read()->quit, "Lopeta");
    EXPECT_EQ(keys.close_question(), nullptr) << "after the game";
}

TEST_F(DayLoop, InEnglishTheWindowAsksInEnglish) {
    set_language(Language::english);
    game.money = -10000;
    script({{20, 0}});
    // In English the refusal is N, not the Finnish E.
    for (int code : {' ', 'x', 'N'}) press(code);
    EXPECT_TRUE(play());
    ASSERT_NE(keys.close_question_at_last_read(), nullptr);
    EXPECT_EQ(keys.close_question_at_last_read()->text, "The game is on and not saved. Quit all the same?");
    EXPECT_EQ(keys.close_question_at_last_read()->quit, "Quit");
    EXPECT_EQ(keys.close_question_at_last_read()->go_on, "Keep playing");
}

TEST_F(DayLoop, QuittingFromTheMenuSavesOnKAndLeavesTheAnswerForTheMainMenu) {
    script({{20, 0}, {50, 0}});
    // P asks to quit, the first k confirms it, the second accepts the save, and the space leaves
    // the save's closing screen.
    for (int code : {'P', 'k', 'k', ' '}) press(code);
    EXPECT_TRUE(play());
    // The answer is kept as a capital although a small k was typed.
    EXPECT_EQ(game.quit_answer, 'K');
    const std::vector<std::string> lines = harness::crlf_lines(read_file("vomp.sav"));
    // Must stop the test on a wrong count, since the lines are indexed below. It is the same 81
    // lines as for a bankrupt game.
    ASSERT_EQ(lines.size(), 81u);
    EXPECT_EQ(lines[1], "Matti");
    EXPECT_EQ(lines[4], "10") << "the day";
}

}  // namespace
