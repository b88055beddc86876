/*
 * Follows an album from the recording menu to its place in the list, and then the income the
 * albums bring. The band from prepare_band only just meets the six conditions, and start_case()
 * brings it back, so each case can change one thing. Recording asks for a title or draws one from
 * 21, stores it by next_album_slot, raises the counters and the day, and sets next_song_number
 * back to 1. A test that wants the menu again must therefore set that number to 3 first. The
 * result, the refusal and the income text each wait for a key, so a space is queued to let the run
 * return.
 */
#include "game/activities/record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "game/state.h"
#include "language/language.h"
#include "tests/game/activities/activity_test.h"

namespace {

using namespace platform;

class Recording : public ActivityTest {
protected:
    // A band that can just record its first album.
    void prepare_band() override {
        // The six values that are tested stand at their lowest allowed level: popularity 1, song
        // number 3, skill 11, three gigs, one member and two instruments. Lowering any of them by
        // one makes recording impossible, which the boundary test depends on.
        game.band_name = "Rämä";
        game.latest_album_title = "Tyhjä(-ruutu)";
        game.popularity = 1;
        game.next_song_number = 3;
        game.skill = 11;
        game.gigs_played = 3;
        game.members = 1;
        game.instruments = 2;
        game.songs = 2;
        game.day = 40;
    }

    // Types the title by the Finnish menu, so the language must be Finnish and the recording
    // conditions met. The final space leaves the result screen. ASSERT_TRUE ends only this helper
    // when it fails, and the calling test goes on.
    void record_typed_title(const std::string& title) {
        press('k');
        type(title);
        press(key::enter);
        press(' ');
        ASSERT_TRUE(run(run_recording));
    }
};

TEST_F(Recording, EachOfTheSixConditionsRefusesAtItsBoundary) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    // Each function lowers one value by a single step and leaves the other five at their limits,
    // so the refusal can come from that condition alone.
    const Case cases[] = {
        {"popularity 0", [] { game.popularity = 0; }},
        {"one new song", [] { game.next_song_number = 2; }},
        {"skill 10", [] { game.skill = 10; }},
        {"two gigs", [] { game.gigs_played = 2; }},
        {"no members", [] { game.members = 0; }},
        {"one instrument", [] { game.instruments = 1; }},
    };
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.name);
        start_case();
        refused.spoil();
        // Copied after the spoiling, so the comparison shows what the refused recording itself
        // changed.
        const GameState before = game;
        press(' ');
        ASSERT_TRUE(run(run_recording));
        EXPECT_TRUE(shows(25, 25, "Et voi levyttä juuri nytten!"));
        EXPECT_EQ(foreground_at(25, 25), color::red);
        // The refusal must come before the menu is drawn, so its heading may not be on the screen.
        EXPECT_FALSE(shows(30, 1, "Rämä-Levytys."));
        EXPECT_EQ(game.day, before.day);
        EXPECT_EQ(game.records_released, 0);
        EXPECT_EQ(game.next_song_number, before.next_song_number);
    }

    // The counterpart to the refusals: with nothing spoiled the same band gets in, and the run
    // stops at the menu as no key is queued.
    start_case();
    EXPECT_FALSE(run(run_recording)) << "at the boundaries the menu waits for its key";
    EXPECT_TRUE(shows(30, 1, "Rämä-Levytys."));
}

TEST_F(Recording, TheMenuListsTheAlbumsInTheirColours) {
    game.album_titles[1] = "Toka";
    game.album_titles[21] = "Kahdeskymmenestoinen";
    EXPECT_FALSE(run(run_recording));
    EXPECT_TRUE(shows(3, 3, "Kasta itse uuden levyn."));
    EXPECT_TRUE(shows(3, 4, "Annan kansan päättää uuden levyn nimen."));
    EXPECT_EQ(foreground_at(3, 3), color::yellow);
    EXPECT_EQ(foreground_at(4, 3), color::light_blue);
    EXPECT_EQ(foreground_at(3, 4), color::yellow);
    EXPECT_TRUE(shows(48, 2, "Ennen ilmestyneitä levyjä:"));
    EXPECT_EQ(foreground_at(48, 2), color::white);
    EXPECT_TRUE(shows(50, 3, "Tyhjä(-ruutu)"));
    EXPECT_EQ(foreground_at(50, 3), color::light_blue);
    EXPECT_TRUE(shows(50, 4, "Toka"));
    // Slot 2 belongs on row 5. The 31 columns from 50 to 80 are the whole width left for the list.
    EXPECT_EQ(text_at(50, 5, 31), std::string(31, ' ')) << "an empty slot shows nothing";
    // Slot n is printed on row n + 3, so slot 21 comes on row 24, the last row above the bottom
    // one.
    EXPECT_TRUE(shows(50, 24, "Kahdeskymmenestoinen"));
    EXPECT_EQ(cursor_column(), 80);
    EXPECT_EQ(cursor_row(), 25);
}

// A long title is written whole: past column 80 it runs on at the start of
// the next row, over the menu line there, as the console wraps it.
TEST_F(Recording, LongTitlesInTheListRunOnAsTheConsoleWrapsThem) {
    game.latest_album_title = std::string(40, 'x');
    game.album_titles[1] = "Toka";
    game.album_titles[21] = std::string(60, 'y');
    EXPECT_FALSE(run(run_recording));
    EXPECT_TRUE(shows(50, 3, std::string(31, 'x')));
    // Of the 40 letters 31 fit in columns 50 to 80 and 9 go on to row 4. They cover the menu line
    // there up to the k of "kansan", so the menu has to be written before the list.
    EXPECT_TRUE(shows(1, 4, std::string(9, 'x') + "ansan päättää"));
    EXPECT_TRUE(shows(50, 4, "Toka "));
    EXPECT_TRUE(shows(50, 24, std::string(31, 'y')));
    // The 60 letters split into 31 on row 24 and 29 on row 25. The heading still on row 1 shows
    // that this did not push the screen up.
    EXPECT_TRUE(shows(1, 25, std::string(29, 'y') + " "));
    EXPECT_EQ(foreground_at(1, 25), color::light_blue);
    EXPECT_TRUE(shows(30, 1, "Rämä-Levytys.")) << "nothing scrolled";
}

TEST_F(Recording, TheFirstAlbumTakesTheLatestTitleAndTheSecondSlotOne) {
    record_typed_title("Eka levy");
    EXPECT_TRUE(shows(30, 1, "Rämä-Omalevytys."));
    EXPECT_TRUE(shows(2, 3, "Minkä nimen annat uudelle levyllesi?: Eka levy"));
    EXPECT_EQ(foreground_at(2, 3), color::white);
    EXPECT_TRUE(shows(3, 8, "Uuden levysi nimi on:"));
    EXPECT_EQ(foreground_at(3, 8), color::white);
    EXPECT_TRUE(shows(24, 8, "Eka levy"));
    EXPECT_EQ(foreground_at(24, 8), color::light_green);
    EXPECT_EQ(game.latest_album_title, "Eka levy");
    // The slot counter goes from 0 to 1. Slot 0 stands for latest_album_title, which is why the
    // first album went there and the next one goes to album_titles[1].
    EXPECT_EQ(game.next_album_slot, 1);
    EXPECT_EQ(game.records_released, 1);
    EXPECT_EQ(game.next_song_number, 1);
    EXPECT_EQ(game.day, 41);
    EXPECT_EQ(game.songs, 2) << "recording keeps the songs";
    EXPECT_EQ(game.people_titles_chosen, 0);

    // The first recording set the number back to 1, and with that the second would be refused.
    game.next_song_number = 3;
    record_typed_title("Toka levy");
    EXPECT_EQ(game.album_titles[1], "Toka levy");
    EXPECT_EQ(game.latest_album_title, "Eka levy");

    // The third run stops at the menu, to see both stored titles in the order they were recorded.
    game.next_song_number = 3;
    EXPECT_FALSE(run(run_recording));
    EXPECT_TRUE(shows(50, 3, "Eka levy"));
    EXPECT_TRUE(shows(50, 4, "Toka levy"));
}

TEST_F(Recording, Albums21And22FillTheLastSlotsAndLaterOnesTheLatestTitle) {
    struct Case {
        std::int16_t slot_before;
        std::string* slot;
    };
    // The slot number is one less than the album's, so slot 20 takes album 21. From 22 on there is
    // no slot left and each new title replaces latest_album_title. The pointers are taken before
    // start_case() and read after it, which works as long as a new case refills the same game
    // object.
    const Case cases[] = {
        {20, &game.album_titles[20]},
        {21, &game.album_titles[21]},
        {22, &game.latest_album_title},
        {40, &game.latest_album_title},
    };
    for (const Case& album : cases) {
        SCOPED_TRACE(album.slot_before);
        start_case();
        game.album_titles[20] = "Vanha 21";
        game.album_titles[21] = "Vanha 22";
        game.next_album_slot = album.slot_before;
        game.records_released = static_cast<std::int16_t>(album.slot_before);
        record_typed_title("Uusi");
        EXPECT_EQ(*album.slot, "Uusi");
        EXPECT_TRUE(shows(24, 8, "Uusi "));
        EXPECT_EQ(game.next_album_slot, album.slot_before + 1);
        EXPECT_EQ(game.records_released, album.slot_before + 1);
        // Both last slots are checked in every case, so a title written to the wrong one, or to
        // both, is noticed.
        EXPECT_EQ(game.album_titles[20], album.slot == &game.album_titles[20] ? "Uusi" : "Vanha 21");
        EXPECT_EQ(game.album_titles[21], album.slot == &game.album_titles[21] ? "Uusi" : "Vanha 22");
    }
}

// An empty name still counts as a full recording: it replaces the old title, and both counters go
// up. With slot 22 the title lands in latest_album_title.
TEST_F(Recording, AnEmptyTypedTitleIsKeptAsItIs) {
    game.latest_album_title = "Vanha";
    game.next_album_slot = 22;
    record_typed_title("");
    EXPECT_EQ(game.latest_album_title, "");
    EXPECT_TRUE(shows(3, 8, "Uuden levysi nimi on:   "));
    EXPECT_EQ(game.records_released, 1);
    EXPECT_EQ(game.next_album_slot, 23);
}

TEST_F(Recording, ThePeopleNameTheAlbum) {
    struct Case {
        std::int32_t roll;
        const char* title;
    };
    // The rolls 0 and 20 are the two ends of the draw and share one title. Roll 4 builds the title
    // from the first song's name, which is why "Trashcan" must not appear, and roll 7 uses the
    // band's name.
    const Case cases[] = {
        {0, "This suxxx"},    {20, "This suxxx"}, {1, "Greatest hits!"},       {4, "Sateenkaari etc."},
        {7, "Rämä"},          {8, "Allah tammipuu"}, {19, "Flying lure"},
    };
    for (const Case& chosen : cases) {
        SCOPED_TRACE(chosen.roll);
        start_case();
        game.song_titles[1] = "Sateenkaari";
        game.song_titles[2] = "Trashcan";
        // Starts from a number other than 0, so the check for 75 shows that the count is raised by
        // one and not just set.
        game.people_titles_chosen = 74;
        expect_draw(21, chosen.roll);
        press('A');
        press(' ');
        ASSERT_TRUE(run(run_recording));
        EXPECT_EQ(draws.log(), "reseed 21");
        EXPECT_EQ(game.latest_album_title, chosen.title);
        EXPECT_TRUE(shows(24, 8, chosen.title));
        EXPECT_TRUE(shows(3, 4, "Annan kansan")) << "the menu stays under the result";
        EXPECT_EQ(game.people_titles_chosen, 75);
        EXPECT_EQ(game.records_released, 1);
    }
}

TEST_F(Recording, TheFirstSongsTitleIsCutToFitAnAlbumTitle) {
    // The song's 255 letters and " etc." would make 260. The title is cut at 255, so the whole
    // ending falls away and only the song's name is left.
    game.song_titles[1] = std::string(255, 's');
    expect_draw(21, 4);
    press('a');
    press(' ');
    ASSERT_TRUE(run(run_recording));
    EXPECT_EQ(game.latest_album_title, std::string(255, 's'));
}

TEST_F(Recording, RecordIncomeGrowsWithTheAlbums) {
    struct Case {
        std::int16_t albums;
        std::int32_t roll;
        std::int32_t income;
    };
    // The income is the roll times the number of albums: 3 albums at 500 give 1500, and 40 at 999
    // give 39960. A roll of 0 pays nothing but still shows its message.
    const Case cases[] = {{1, 0, 0}, {1, 999, 999}, {3, 500, 1500}, {40, 999, 39960}};
    for (const Case& sales : cases) {
        SCOPED_TRACE(sales.albums);
        start_case();
        game.records_released = sales.albums;
        // Starting in debt shows that the income is added to the balance and does not replace it:
        // the second case ends at 949.
        game.money = -50;
        game.next_record_income_day = 45;
        expect_draw(1000, sales.roll);
        press(' ');
        ASSERT_TRUE(run(pay_record_income));
        EXPECT_EQ(draws.log(), "reseed 1000");
        EXPECT_TRUE(shows(30, 1, "Rämä-Levyt."));
        EXPECT_TRUE(shows(3, 3, "Saat levyistäsi " + std::to_string(sales.income) + "mk rahaa..."));
        EXPECT_EQ(foreground_at(3, 3), color::cyan);
        EXPECT_EQ(game.money, -50 + sales.income);
        EXPECT_EQ(game.next_record_income_day, 90);
        // Exactly one wait of 500 is recorded for the whole run.
        EXPECT_EQ(keys.waits(), std::vector<int>{500}) << "a pause before the key";
    }
}

// In English the menu takes C and L, not K and A; a new game's empty list
// speaks English while the record keeps its Finnish text.
TEST_F(Recording, InEnglishTheMenuAndTheOwnTitleAreEnglish) {
    set_language(Language::english);
    game.album_titles[1] = "Toka";
    for (const int key : {'K', 'A'}) press(key);
    EXPECT_FALSE(run(run_recording)) << "the Finnish keys do nothing";
    EXPECT_TRUE(shows(30, 1, "Rämä-Studio."));
    EXPECT_TRUE(shows(3, 3, "Christen the new record yourself. "));
    EXPECT_TRUE(shows(3, 4, "Let the people name the new record. "));
    for (const int line : {3, 4}) {
        EXPECT_EQ(foreground_at(3, line), color::yellow);
        EXPECT_EQ(foreground_at(4, line), color::light_blue);
    }
    EXPECT_TRUE(shows(48, 2, "Records released so far: "));
    EXPECT_TRUE(shows(50, 3, "Empty(-handed) "));
    EXPECT_TRUE(shows(50, 4, "Toka "));
    // The English placeholder exists only on the screen. The stored text stays Finnish, so
    // changing the language does not alter the game's data.
    EXPECT_EQ(game.latest_album_title, "Tyhjä(-ruutu)");

    start_case();
    press('c');
    type("Eka levy");
    press(key::enter);
    press(' ');
    ASSERT_TRUE(run(run_recording));
    EXPECT_TRUE(shows(30, 1, "Rämä-DIY record."));
    // The extra blanks after the shorter English question keep the typed title at column 40, where
    // it also begins in Finnish.
    EXPECT_TRUE(shows(2, 3, "What'll you call your new record?:    Eka levy"));
    // This label is 21 characters long in both languages, so the title starts at column 24 either
    // way.
    EXPECT_TRUE(shows(3, 8, "New record's name is:Eka levy "));
    EXPECT_EQ(foreground_at(24, 8), color::light_green);
    EXPECT_EQ(game.latest_album_title, "Eka levy");
    EXPECT_EQ(game.records_released, 1);

    start_case();
    game.popularity = 0;
    press(' ');
    ASSERT_TRUE(run(run_recording));
    EXPECT_TRUE(shows(25, 25, "You can't record right now! "));
    EXPECT_EQ(foreground_at(25, 25), color::red);
    EXPECT_TRUE(untranslated_texts().empty()) << untranslated_texts().front();
}

// The people's English titles are stored as drawn: the Finnish list shows
// them as they are.
TEST_F(Recording, InEnglishThePeopleChooseEnglishTitles) {
    struct Case {
        std::int32_t roll;
        const char* title;
    };
    // Rolls 4 and 20 give the same titles as in Finnish, while roll 8 differs from the Finnish
    // list.
    const Case cases[] = {
        {4, "Sateenkaari etc."},
        {8, "Allah Carte"},
        {10, "Buzz Saw"},
        {11, "Chicken Wire"},
        {12, "Spark Plug"},
        {13, "Paint the Sky, Sailor"},
        {14, "What could be more ghastly?"},
        {15, "Dag-nabbit"},
        {20, "This suxxx"},
    };
    for (const Case& chosen : cases) {
        SCOPED_TRACE(chosen.roll);
        start_case();
        // Has to be set in each round, because the previous one ended in Finnish.
        set_language(Language::english);
        game.song_titles[1] = "Sateenkaari";
        expect_draw(21, chosen.roll);
        press('L');
        press(' ');
        ASSERT_TRUE(run(run_recording));
        EXPECT_EQ(game.latest_album_title, chosen.title);
        EXPECT_TRUE(shows(24, 8, std::string(chosen.title) + " "));
        EXPECT_TRUE(untranslated_texts().empty()) << untranslated_texts().front();

        // Only the language and the song number change before the list is opened again, so the
        // title shown there is the one stored in English.
        set_language(Language::finnish);
        game.next_song_number = 3;
        EXPECT_FALSE(run(run_recording));
        EXPECT_TRUE(shows(30, 1, "Rämä-Levytys."));
        EXPECT_TRUE(shows(50, 3, std::string(chosen.title) + " "));
    }
}

TEST_F(Recording, InEnglishRecordIncomeIsEnglish) {
    set_language(Language::english);
    game.records_released = 2;
    // Two albums at 999 give the 1998 expected in the text and, with no money at the start, in the
    // balance.
    expect_draw(1000, 999);
    press(' ');
    ASSERT_TRUE(run(pay_record_income));
    EXPECT_TRUE(shows(30, 1, "Rämä-Sales."));
    EXPECT_TRUE(shows(3, 3, "Your records bring in 1998mk of dosh... "));
    EXPECT_EQ(foreground_at(3, 3), color::cyan);
    EXPECT_EQ(game.money, 1998);
    EXPECT_TRUE(untranslated_texts().empty()) << untranslated_texts().front();
}

}  // namespace
