/*
 * Runs run_compose with queued keys and draws and checks how a new song gets its title, its slot
 * and its day. A song is titled by the player's typing or by a draw, goes into the slot given by
 * next_song_number, and then moves that number, the song count and the day on by one. At 20 the
 * number blocks composing until run_recording sets it back to 1, so one test runs both activities
 * in turn. The tests with several cases call start_case to begin each one from the band below.
 */
#include "game/activities/compose.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/activities/record.h"
#include "game/state.h"
#include "language/language.h"
#include "tests/game/activities/activity_test.h"

namespace {

using namespace platform;

// Supplies the smallest band that may compose: one member, one instrument and a free first slot.
// The tests change single fields from there to reach a refusal or another slot.
class Compose : public ActivityTest {
protected:
    void prepare_band() override {
        game.band_name = "Rämä";
        game.members = 1;
        game.instruments = 1;
        // This is the slot the next title goes into, and one more than the number of songs since
        // the last recording.
        game.next_song_number = 1;
        game.day = 5;
    }

    // Composes one song by the people's choice: the draw picks the title, A selects that menu line
    // and the space closes the result. A failed ASSERT here leaves only this helper, so the
    // calling test carries on with its own checks.
    void compose_people_title(std::int32_t roll) {
        expect_draw(44, roll);
        press('a');
        press(' ');
        ASSERT_TRUE(run(run_compose));
    }
};

TEST_F(Compose, RefusalsComeInTheirOrderAndChangeNothing) {
    struct Case {
        const char* name;
        std::int16_t members;
        std::int32_t instruments;
        std::int16_t next_song_number;
        int column;
        const char* message;
    };
    // The first case breaks all three conditions and the second breaks two, so the message shown
    // proves which condition is tested first.
    const Case cases[] = {
        {"no members comes first", 0, 0, 20, 25, "Sinulla ei ole yhtään jäsentä!"},
        {"no instruments comes next", 1, 0, 20, 25, "Sinulla ei ole mitään soitinta!"},
        {"nineteen songs since the last recording", 1, 1, 20, 12,
         "Et voi säveltää enempää ennen kuin olet levyttänyt jotain!"},
    };
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.name);
        start_case();
        game.members = refused.members;
        game.instruments = refused.instruments;
        game.next_song_number = refused.next_song_number;
        // A refusal waits for one key too, so the run needs this space to finish.
        press(' ');
        ASSERT_TRUE(run(run_compose));
        EXPECT_TRUE(shows(refused.column, 25, refused.message));
        EXPECT_EQ(foreground_at(refused.column, 25), color::light_blue);
        // The activity's title is missing because a refusal comes before the page is drawn.
        EXPECT_FALSE(shows(30, 1, "Rämä-Sävellä."));
        EXPECT_EQ(game.next_song_number, refused.next_song_number);
        EXPECT_EQ(game.songs, 0);
        EXPECT_EQ(game.day, 5);
        // An empty log means that not even a reseed took place.
        EXPECT_EQ(draws.log(), "");
    }
}

TEST_F(Compose, ATypedTitleGoesToSlotOneOfANewGame) {
    game.people_titles_chosen = 7;
    press('x');  // not a menu key: the menu again, no day
    press('k');
    type("Oma biisi");
    press(key::enter);
    press(' ');
    ASSERT_TRUE(run(run_compose));
    EXPECT_TRUE(shows(30, 1, "Rämä-Sävellä."));
    EXPECT_TRUE(shows(5, 4, "Uuden kappaleen nimeksi tulee: Oma biisi"));
    EXPECT_EQ(foreground_at(5, 4), color::white);
    EXPECT_TRUE(shows(3, 8, "Uuden kappaleesi nimi on:"));
    EXPECT_EQ(foreground_at(3, 8), color::white);
    // The label starts at column 3 and is 25 characters long, so the title begins at column 28.
    EXPECT_TRUE(shows(28, 8, "Oma biisi"));
    EXPECT_EQ(foreground_at(28, 8), color::light_green);
    EXPECT_EQ(game.song_titles[1], "Oma biisi");
    EXPECT_EQ(game.song_title_input, "Oma biisi");
    EXPECT_EQ(game.songs, 1);
    EXPECT_EQ(game.next_song_number, 2);
    EXPECT_EQ(game.day, 6);
    EXPECT_EQ(game.people_titles_chosen, 7) << "a typed title is not the people's";
}

TEST_F(Compose, UpperCaseKeysWorkAndAnEmptyTypedTitleOverwritesTheSlot) {
    struct Case {
        int key;
        const char* typed;  // nullptr: the people choose
        const char* title;
        std::int16_t people_titles_chosen;
    };
    // An empty title is accepted like any other: it replaces the old one, counts as a song and
    // costs a day. Only the people's choice raises people_titles_chosen, here from 7 to 8.
    for (const Case c : {Case{'K', "", "", 7}, Case{'A', nullptr, "I love U", 8}}) {
        SCOPED_TRACE(static_cast<char>(c.key));
        start_case();
        game.song_titles[1] = "Vanha biisi";
        game.people_titles_chosen = 7;
        press(c.key);
        if (c.typed != nullptr) {
            type(c.typed);
            press(key::enter);
        } else {
            expect_draw(44, 7);
        }
        press(' ');
        ASSERT_TRUE(run(run_compose));
        // The space after the title shows that nothing follows it, which is the whole proof when
        // the title is empty.
        EXPECT_TRUE(shows(3, 8, std::string("Uuden kappaleesi nimi on:") + c.title + " "));
        EXPECT_EQ(game.song_titles[1], c.title);
        EXPECT_EQ(game.people_titles_chosen, c.people_titles_chosen);
        EXPECT_EQ(game.songs, 1);
        EXPECT_EQ(game.next_song_number, 2);
        EXPECT_EQ(game.day, 6);
    }
}

TEST_F(Compose, TheMenuShowsTheSongCountsInItsColours) {
    game.songs = 12;
    game.next_song_number = 4;
    // No key is queued, so the run stops at the menu and leaves it on the screen.
    EXPECT_FALSE(run(run_compose));
    EXPECT_TRUE(shows(5, 4, "Kastan uuden kappaleen itse."));
    EXPECT_TRUE(shows(5, 5, "Annan kansan päättää."));
    EXPECT_EQ(foreground_at(5, 4), color::yellow);
    EXPECT_EQ(foreground_at(6, 4), color::light_blue);
    EXPECT_EQ(foreground_at(5, 5), color::yellow);
    EXPECT_TRUE(shows(50, 4, "Kappaleita yhteensä:12"));
    // New songs are next_song_number - 1, so 4 shows as 3 and, further down, 1 shows as 0.
    EXPECT_TRUE(shows(50, 5, "Uusia kappaleita:3"));
    EXPECT_EQ(foreground_at(50, 5), color::white);
    // Showing the menu is enough to set this field; no song has been composed yet.
    EXPECT_EQ(game.new_song_slot, 3);

    game.next_song_number = 1;
    EXPECT_FALSE(run(run_compose));
    EXPECT_TRUE(shows(50, 5, "Uusia kappaleita:0 "));
}

TEST_F(Compose, ThePeopleChooseFrom43TitlesTheLastOneTwice) {
    struct Case {
        std::int32_t roll;
        const char* title;
    };
    // The draw is 0 to 43, which makes 44 results. Both 0 and 43 give the same title, so that one
    // comes up twice as often as another.
    const Case cases[] = {
        {0, "Ryömii kuin norjalainen"}, {43, "Ryömii kuin norjalainen"}, {1, "Nimipäivä-räppi"},
        {4, "She`s got the hook"},      {28, "What if I wasn`t 1 off US"}, {42, "Fuck, fuck, fuck!"},
    };
    for (const Case& chosen : cases) {
        SCOPED_TRACE(chosen.roll);
        start_case();
        // A slot other than 1 shows that the title follows next_song_number, not the song count.
        game.next_song_number = 5;
        game.people_titles_chosen = 39;
        compose_people_title(chosen.roll);
        EXPECT_EQ(draws.log(), "reseed 44");
        EXPECT_EQ(game.song_titles[5], chosen.title);
        EXPECT_TRUE(shows(28, 8, chosen.title));
        EXPECT_TRUE(shows(5, 5, "Annan kansan päättää.")) << "the menu stays under the result";
        EXPECT_EQ(game.people_titles_chosen, 40);
        EXPECT_EQ(game.next_song_number, 6);
    }
}

TEST_F(Compose, NineteenSongsFitBetweenRecordingsAndSlotOneIsReusedAfterOne) {
    // The loop number doubles as the draw, so song 19 gets title 19 in slot 19, and the day goes
    // from 5 to 24.
    for (int song = 1; song <= 19; ++song) compose_people_title(song);
    EXPECT_EQ(game.songs, 19);
    EXPECT_EQ(game.next_song_number, 20);
    EXPECT_EQ(game.song_titles[19], "Den Glider ut!");
    EXPECT_EQ(game.song_titles[20], "") << "slot 20 is never reached";
    EXPECT_EQ(game.day, 24);

    // This gives the next run a fresh console but leaves the game alone, since the nineteen songs
    // must still be there to cause the refusal.
    reset_console();
    press(' ');
    ASSERT_TRUE(run(run_compose));
    EXPECT_TRUE(shows(12, 25, "Et voi säveltää enempää ennen kuin olet levyttänyt jotain!"));
    EXPECT_EQ(game.songs, 19);

    // These values let the recording below go through, which the band of this fixture is not set
    // up for.
    game.popularity = 1;
    game.skill = 11;
    game.gigs_played = 3;
    game.instruments = 2;
    expect_draw(21, 1);
    press('a');
    press(' ');
    ASSERT_TRUE(run(run_recording));
    // Recording resets only the slot number. The song count keeps growing, so the next song is
    // number 20 in all but goes into slot 1.
    EXPECT_EQ(game.next_song_number, 1);

    compose_people_title(3);
    EXPECT_EQ(game.song_titles[1], "Sateenkaari");
    // Slot 2 still holds the title from draw 2 of the loop above.
    EXPECT_EQ(game.song_titles[2], "Mooseksen poika") << "the older titles stay until overwritten";
    EXPECT_EQ(game.songs, 20);
    EXPECT_EQ(game.next_song_number, 2);
}

// In English: C christens the song, L lets the people decide; the Finnish K
// and A do nothing.
TEST_F(Compose, InEnglishTheMenuAndItsKeysAreEnglish) {
    set_language(Language::english);
    game.songs = 12;
    game.next_song_number = 4;
    // If K still opened the title prompt, the A and c after it would be typed into the title,
    // giving "AcOma biisi".
    for (const int key : {'K', 'A', 'c'}) press(key);
    type("Oma biisi");
    press(key::enter);
    press(' ');
    ASSERT_TRUE(run(run_compose));
    EXPECT_TRUE(shows(30, 1, "Rämä-Compose."));
    EXPECT_TRUE(shows(5, 4, "The new song shall be called:  Oma biisi"));
    EXPECT_EQ(foreground_at(5, 4), color::white);
    EXPECT_TRUE(shows(3, 8, "Your new song is called: Oma biisi"));
    // The English label is one character shorter than the Finnish one and ends in a space, so the
    // title stays at column 28.
    EXPECT_EQ(foreground_at(28, 8), color::light_green);
    EXPECT_EQ(game.song_titles[4], "Oma biisi");
    EXPECT_EQ(game.day, 6);

    start_case();
    set_language(Language::english);
    game.songs = 12;
    game.next_song_number = 4;
    EXPECT_FALSE(run(run_compose));
    EXPECT_TRUE(shows(5, 4, "Christen it myself. "));
    EXPECT_TRUE(shows(5, 5, "Let the people decide. "));
    for (const int row_number : {4, 5}) {
        EXPECT_EQ(foreground_at(5, row_number), color::yellow);
        EXPECT_EQ(foreground_at(6, row_number), color::light_blue);
    }
    EXPECT_TRUE(shows(50, 4, "Songs in all:12 "));
    EXPECT_TRUE(shows(50, 5, "New songs:3 "));
    EXPECT_EQ(foreground_at(50, 5), color::white);
    EXPECT_TRUE(untranslated_texts().empty()) << untranslated_texts().front();
}

// The people choose an English title in English, and it is stored as shown;
// one already in English stays as it is.
TEST_F(Compose, InEnglishThePeopleChooseEnglishTitles) {
    set_language(Language::english);
    // Does the work of compose_people_title with the English key, L in place of A. The ASSERT
    // needs a function that returns void, which this lambda does.
    const auto people_choose = [this](std::int32_t roll) {
        expect_draw(44, roll);
        press('l');
        press(' ');
        ASSERT_TRUE(run(run_compose));
    };
    // Every draw is tried, so a title without a translation turns up in untranslated_texts after
    // the loop.
    for (std::int32_t roll = 0; roll < 44; ++roll) {
        SCOPED_TRACE(roll);
        start_case();
        people_choose(roll);
        const std::string& title = game.song_titles[1];
        EXPECT_FALSE(title.empty());
        EXPECT_TRUE(shows(3, 8, "Your new song is called: " + title + " "));
        EXPECT_TRUE(shows(5, 5, "Let the people decide.")) << "the menu stays under the result";
        EXPECT_EQ(game.people_titles_chosen, 1);
    }
    // The last pass of the loop left this title in slot 1. It is the same one as for draw 0.
    EXPECT_EQ(game.song_titles[1], "Crawls like a Norwegian") << "roll 43";
    EXPECT_TRUE(untranslated_texts().empty()) << untranslated_texts().front();
    const struct {
        std::int32_t roll;
        const char* title;
    } cases[] = {{41, "Fairyland"}, {24, "Crab-louse Castle"}, {4, "She`s got the hook"}, {31, "Give Karjala back"}};
    for (const auto& chosen : cases) {
        start_case();
        people_choose(chosen.roll);
        EXPECT_EQ(game.song_titles[1], chosen.title);
    }
}

TEST_F(Compose, InEnglishTheRefusalsAreEnglishInTheirPlaces) {
    set_language(Language::english);
    const struct {
        std::int16_t members;
        std::int32_t instruments;
        int column;
        const char* message;
    } cases[] = {
        {0, 1, 25, "You've got no band members! "},
        {1, 0, 25, "You've got nothing to play on! "},
        {1, 1, 12, "You can't write any more until you've recorded something! "},
    };
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.message);
        start_case();
        game.members = refused.members;
        game.instruments = refused.instruments;
        // The slots are full in all three cases, so the first two also show that their refusals
        // come before this one.
        game.next_song_number = 20;
        press(' ');
        ASSERT_TRUE(run(run_compose));
        EXPECT_TRUE(shows(refused.column, 25, refused.message));
        EXPECT_EQ(foreground_at(refused.column, 25), color::light_blue);
        EXPECT_EQ(game.day, 5);
    }
    EXPECT_TRUE(untranslated_texts().empty()) << untranslated_texts().front();
}

}  // namespace
