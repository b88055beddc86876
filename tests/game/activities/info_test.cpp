/*
 * Drives the three-page info screen with scripted keys and draws, then reads back the text and
 * colours on the console. run() gives false when the screen still waits for a key after the
 * scripted ones are used up, so the number of presses picks the page under test: none for the
 * scores, one for the albums, two for the songs, while a third makes the function return. Pages 2
 * and 3 each take one draw from 12 for the quip on the bottom row, queued with expect_draw before
 * the run. The state in game carries over between the runs of a test.
 */
#include "game/activities/info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/state.h"
#include "language/language.h"
#include "tests/harness/harness.h"

namespace {

using namespace platform;

class Info : public harness::ConsoleTest {
protected:
    // The base set-up goes first and the band's values are laid on top of it. start_case() does
    // not repeat these lines, so a test that calls it sets again what it needs, as the English
    // test does with the band's name.
    void SetUp() override {
        ConsoleTest::SetUp();
        game.player_name = "Jaska";
        game.band_name = "Rämä";
        game.day = 44;
        game.money = 12345;
        game.latest_album_title = "Tyhjä(-ruutu)";
    }

    // Keeps best_score equal to the first place's score, so the standing comes out the same
    // whichever of the two the page compares with.
    void set_hall_of_fame(std::int32_t first, std::int32_t second, std::int32_t third) {
        game.best_score = first;
        game.hall_of_fame.places[0].score = first;
        game.hall_of_fame.places[1].score = second;
        game.hall_of_fame.places[2].score = third;
    }
};

TEST_F(Info, ScorePageShowsTheBreakdownAndTheNames) {
    // The six parts add up to 57 while the total below is 19, so the page must print the stored
    // total and not a sum of its own.
    game.score_money = 12;
    game.score_members = 15;
    game.score_records = -3;
    game.score_songs = 8;
    game.score_gear = 4;
    game.score_other = 21;
    game.score = 19;
    set_hall_of_fame(10, 5, 1);
    // No key is queued, so the run stops at page 1 and leaves it on the console for the checks.
    EXPECT_FALSE(run(show_info_screen));

    EXPECT_TRUE(shows(30, 1, "Rämä-Tiedot."));
    EXPECT_TRUE(shows(3, 3, "Pistejako:"));
    EXPECT_EQ(attribute_at(3, 3), color::light_red);
    struct Line {
        int row;
        const char* text;
    };
    for (const Line line : {Line{5, "Raha:12 "}, Line{6, "Jäsenet:15 "}, Line{7, "Levyt:-3 "}, Line{8, "Biisit:8 "},
                            Line{9, "Tavarat:4 "}, Line{10, "Muut:21 "}, Line{12, "Pisteet yhteensä:19 "}}) {
        EXPECT_TRUE(shows(3, line.row, line.text));
        EXPECT_EQ(attribute_at(3, line.row), color::white);
    }
    EXPECT_TRUE(shows(50, 3, "Nimesi on:Jaska "));
    EXPECT_TRUE(shows(50, 4, "Bändisi nimi on:Rämä "));
    EXPECT_EQ(attribute_at(50, 3), color::magenta);
    EXPECT_EQ(attribute_at(50, 4), color::magenta);
    EXPECT_EQ(attribute_at(2, 14), color::light_magenta);
    // The 76 blanks cover columns 1 to 76, which puts the page number at column 77 and proves that
    // the rest of the row is empty.
    EXPECT_TRUE(shows(1, 25, std::string(76, ' ') + "1/3 ")) << "no quip on page 1";
    EXPECT_EQ(attribute_at(77, 25), color::white);
    // An empty log shows that page 1 takes no draw, so tests that stop here queue none.
    EXPECT_EQ(draws.log(), "");
}

TEST_F(Info, TheStandingCountsEqualScoresAsReachingThePlace) {
    struct Case {
        std::int32_t first, second, third, score;
        const char* standing;
    };
    // Each limit is tried at the score itself and one below it: 200 still reaches second place,
    // 199 drops to third. With an all-zero list a score of 0 counts as first, and with negative
    // scores -35 lies between -30 and -40 and so comes third.
    const Case cases[] = {
        {300, 200, 100, 301, "Olet THE 1:st on the lista!"},
        {300, 200, 100, 300, "Olet THE 1:st on the lista!"},
        {300, 200, 100, 299, "Sinä olet toisena Hall of Famella."},
        {300, 200, 100, 200, "Sinä olet toisena Hall of Famella."},
        {300, 200, 100, 199, "Joor de tird on the list!!!"},
        {300, 200, 100, 100, "Joor de tird on the list!!!"},
        {300, 200, 100, 99, "Et ole vielä listalla, jatka samaan tahtiin."},
        {0, 0, 0, 0, "Olet THE 1:st on the lista!"},
        {0, 0, 0, -1, "Et ole vielä listalla, jatka samaan tahtiin."},
        {50, 50, 50, 49, "Et ole vielä listalla, jatka samaan tahtiin."},
        {-20, -30, -40, -35, "Joor de tird on the list!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + " against " + std::to_string(c.first) + ", " +
                     std::to_string(c.second) + ", " + std::to_string(c.third));
        set_hall_of_fame(c.first, c.second, c.third);
        game.score = c.score;
        EXPECT_FALSE(run(show_info_screen));
        // The line starts with a blank in column 1, so the text itself, and the colour checked in
        // the other tests, begins at column 2.
        EXPECT_TRUE(shows(1, 14, std::string(" ") + c.standing + " "));
    }
}

TEST_F(Info, AlbumPageListsTheTitlesInTwoColumnsUnderAQuip) {
    game.latest_album_title = "Eka levy";
    // Slot 1 gets "Levy 2" because latest_album_title takes the first line of the list and the
    // slots follow it.
    for (int slot = 1; slot <= album_slots; ++slot) game.album_titles[slot] = "Levy " + std::to_string(slot + 1);
    game.album_titles[4].clear();
    press('x');
    // The draw of 6 selects the quip expected on row 25 below.
    expect_draw(12, 6);
    EXPECT_FALSE(run(show_info_screen));
    EXPECT_EQ(draws.log(), "reseed 12");

    EXPECT_TRUE(shows(30, 1, "Rämä-Tiedot."));
    EXPECT_TRUE(shows(3, 3, "Seuraavat levyt olet levyttänyt:"));
    EXPECT_EQ(attribute_at(3, 3), color::light_green);
    EXPECT_TRUE(shows(3, 4, "Eka levy "));
    EXPECT_EQ(attribute_at(3, 4), color::yellow);
    // Slots 1 to 9 continue the left column under the first title, on rows 5 to 13.
    for (int slot = 1; slot <= 9; ++slot) {
        if (slot == 4) continue;
        EXPECT_TRUE(shows(3, 4 + slot, "Levy " + std::to_string(slot + 1) + " ")) << "slot " << slot;
    }
    // Slot 4 belongs on row 8. Only columns 1 to 29 are compared, because slot 14 prints on the
    // same row from column 30. The gap also shows that later titles do not move up.
    EXPECT_EQ(text_at(1, 8, 29), std::string(29, ' ')) << "an empty slot prints nothing";
    // The right column starts again at row 4, so slot 10 is on row 4 and slot 21 on row 15.
    for (int slot = 10; slot <= 21; ++slot) {
        EXPECT_TRUE(shows(30, slot - 6, "Levy " + std::to_string(slot + 1) + " ")) << "slot " << slot;
        EXPECT_EQ(attribute_at(30, slot - 6), color::yellow);
    }
    EXPECT_TRUE(shows(5, 25, "VOMP rules."));
    EXPECT_EQ(attribute_at(5, 25), color::light_grey);
    EXPECT_TRUE(shows(77, 25, "2/3"));
    EXPECT_EQ(attribute_at(77, 25), color::white);
}

TEST_F(Info, SongPageListsTheTitlesAndAKeyReturns) {
    game.song_title_overflow = "Ylimääräinen";
    for (int slot = 1; slot <= song_slots; ++slot) game.song_titles[slot] = "Biisi " + std::to_string(slot);
    press('x');
    press('y');
    // One draw for each page passed: the first is used by the album page, the second picks the
    // quip of the song page that stays on the console.
    expect_draw(12, 0);
    expect_draw(12, 11);
    EXPECT_FALSE(run(show_info_screen));
    EXPECT_EQ(draws.log(), "reseed 12 reseed 12");
    EXPECT_TRUE(shows(3, 3, "Seuraavat kappaleet olet säveltänyt:"));
    EXPECT_EQ(attribute_at(3, 3), color::light_green);
    EXPECT_TRUE(shows(3, 4, "Ylimääräinen "));
    EXPECT_TRUE(shows(3, 5, "Biisi 1 "));
    EXPECT_TRUE(shows(3, 13, "Biisi 9 "));
    EXPECT_TRUE(shows(30, 4, "Biisi 10 "));
    EXPECT_TRUE(shows(30, 14, "Biisi 20 "));
    // Slot 20 ends the right column on row 14, so the row after it must be blank.
    EXPECT_EQ(row(15), std::string(80, ' '));
    EXPECT_TRUE(shows(5, 25, "Relaa baby, me hoidetaan tää homma!"));
    EXPECT_TRUE(shows(77, 25, "3/3"));

    // This run starts again from page 1, which is why it needs three keys and two fresh draws. Day
    // and money are checked afterwards because looking at the pages must cost neither.
    game.money = 12345;
    press('x');
    press('y');
    press('z');
    expect_draw(12, 1);
    expect_draw(12, 1);
    EXPECT_TRUE(run(show_info_screen)) << "returns after the third key";
    EXPECT_EQ(game.day, 44);
    EXPECT_EQ(game.money, 12345);
}

TEST_F(Info, ANewGameShowsOnlyTheEmptyAlbumTitle) {
    press('x');
    expect_draw(12, 3);
    EXPECT_FALSE(run(show_info_screen));
    EXPECT_TRUE(shows(3, 4, "Tyhjä(-ruutu) "));
    // Row 25 is left out, since it carries the quip and the page number.
    for (int row_number = 5; row_number <= 24; ++row_number) EXPECT_EQ(row(row_number), std::string(80, ' '));

    press('x');
    press('x');
    expect_draw(12, 3);
    expect_draw(12, 3);
    EXPECT_FALSE(run(show_info_screen));
    // The song page has no placeholder for an empty list, so here row 4 is blank too.
    for (int row_number = 4; row_number <= 24; ++row_number) EXPECT_EQ(row(row_number), std::string(80, ' '));
}

// In English the labels, the standings and the headings are English; the
// titles stay as they were stored.
TEST_F(Info, InEnglishThePagesAreEnglishAndTheTitlesAsStored) {
    set_language(Language::english);
    game.score_money = 12;
    game.score_records = -3;
    game.score_other = 21;
    game.score = 30;
    game.song_titles[1] = "Satumaa";
    // The score stays at 30 while the list moves up past it: 30 equals the first, then the second,
    // then the third place, and at last falls short of 40.
    const struct {
        std::int32_t first, second, third;
        const char* standing;
    } standings[] = {
        {30, 20, 10, "U R THE 1:st on da list!"},
        {40, 30, 20, "Silver medal in the Hall of Fame."},
        {50, 40, 30, "Yer de tird on da list!!!"},
        {60, 50, 40, "Not on the list yet. Keep on rockin'."},
    };
    for (const auto& standing : standings) {
        set_hall_of_fame(standing.first, standing.second, standing.third);
        EXPECT_FALSE(run(show_info_screen));
        EXPECT_TRUE(shows(1, 14, std::string(" ") + standing.standing + " "));
        EXPECT_EQ(attribute_at(2, 14), color::light_magenta);
    }
    EXPECT_TRUE(shows(30, 1, "Rämä-Info."));
    EXPECT_TRUE(shows(3, 3, "Scorecard:"));
    EXPECT_EQ(attribute_at(3, 3), color::light_red);
    const struct {
        int row;
        const char* text;
    } lines[] = {{5, "Money:12 "}, {6, "Members:0 "}, {7, "Records:-3 "}, {8, "Songs:0 "},
                 {9, "Gear:0 "},   {10, "Other:21 "}, {12, "Total score:30 "}};
    for (const auto& line : lines) EXPECT_TRUE(shows(3, line.row, line.text));
    EXPECT_TRUE(shows(50, 3, "Your name:Jaska "));
    EXPECT_TRUE(shows(50, 4, "Your band is:Rämä "));
    EXPECT_EQ(attribute_at(50, 4), color::magenta);

    press('x');
    press('x');
    expect_draw(12, 0);
    expect_draw(12, 0);
    EXPECT_FALSE(run(show_info_screen));
    EXPECT_TRUE(shows(3, 3, "Songs you've written so far: "));
    EXPECT_EQ(attribute_at(3, 3), color::light_green);
    EXPECT_TRUE(shows(3, 5, "Satumaa ")) << "a stored title is not translated";
    EXPECT_TRUE(shows(77, 25, "3/3"));
    // The streamed front() is evaluated only when the check fails, so it is not called on an empty
    // list.
    EXPECT_TRUE(untranslated_texts().empty()) << untranslated_texts().front();

    // Begins a fresh game but keeps the language, so the album heading below is still expected in
    // English.
    start_case();
    game.band_name = "Rämä";
    press('x');
    expect_draw(12, 0);
    EXPECT_FALSE(run(show_info_screen));
    EXPECT_TRUE(shows(3, 3, "Records you've put out so far: "));
    EXPECT_EQ(attribute_at(3, 3), color::light_green);
}

}  // namespace
