/*
 * Checks the chance events: the night event chosen by a draw, the lottery, the day off and the
 * popularity drop. Band is a snapshot of the fields that a night event may touch; put copies it
 * into game before a run and current_band reads it back, so one comparison catches a wanted change
 * as well as a stray one. A table drives the Finnish night events, and a shorter one repeats them
 * in English. Draws and keys are queued before each run, and a run gives false when it stops for a
 * key.
 */
#include "game/activities/events.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/screen/frame.h"
#include "game/state.h"
#include "language/language.h"
#include "tests/harness/harness.h"

namespace {

using namespace platform;

// The fields that night events read or change. The defaults are a band that
// has become world famous and played on.
struct Band {
    // A row names just the fields that differ from these defaults, and that goes for the state
    // after the event too. A field set only in the state before would return to its default in the
    // expected result, so it must be repeated there.
    std::int32_t money = 10'000;
    std::int16_t popularity = 50;
    std::int16_t songs = 4;
    std::int16_t members = 5;
    // Starting at 2 makes the fall to 1 visible in the draws where the rivals overtake the band.
    std::int16_t fame_state = 2;
    // The car repair row sets both this and vehicle_tier above zero, and the repair puts the tours
    // back to 0 but keeps the tier. The two rows for draw 27 have one of them at zero and get the
    // beaten-up member instead.
    std::int16_t europe_tours = 0;
    std::int16_t vehicle_tier = 0;
    // Draw 21 compares these two. With 4 gigs of 5 it gives the Estonian greeting and changes
    // nothing; with 5 of 5, or with both at zero, popularity drops by 3.
    std::int16_t street_gigs = 0;
    std::int16_t street_gig_limit = 0;

    // Compares every field, so an event that changes something it should not also fails its row.
    bool operator==(const Band&) const = default;
};

// Only the listed fields are written and the rest of game stays as it was. A field added to Band
// needs a line here, in current_band and in the printer; otherwise the tests would not set it or
// notice its changes.
void put(const Band& band) {
    game.money = band.money;
    game.popularity = band.popularity;
    game.songs = band.songs;
    game.members = band.members;
    game.fame_state = band.fame_state;
    game.europe_tours = band.europe_tours;
    game.vehicle_tier = band.vehicle_tier;
    game.street_gigs = band.street_gigs;
    game.street_gig_limit = band.street_gig_limit;
}

Band current_band() {
    // The values are matched by position, so they must stand in the order in which Band declares
    // its fields.
    return {game.money,      game.popularity,   game.songs,       game.members,          game.fame_state,
            game.europe_tours, game.vehicle_tier, game.street_gigs, game.street_gig_limit};
}

// GoogleTest uses this to print both states when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Band& band) {
    return out << "{money " << band.money << ", popularity " << band.popularity << ", songs " << band.songs
               << ", members " << band.members << ", fame_state " << band.fame_state << ", europe_tours "
               << band.europe_tours << ", vehicle_tier " << band.vehicle_tier << ", street_gigs "
               << band.street_gigs << ", street_gig_limit " << band.street_gig_limit << "}";
}

// One night event with its whole effect. The numbers in the rows fix the rounding: beggars take a
// fifth, so 12349 loses 2469, and the plague takes half rounded toward zero, so 5 members become 3
// and -5 become -3. Nothing is held at zero or at the top of the range: 0 songs become -1, and
// popularity 32760 + 20 wraps around in 16 bits to -32756.
struct NightEventCase {
    // The value drawn below 500. The rows use 2 to 42, and some values have several rows with
    // different starting states.
    std::int32_t draw;
    Band before;
    // The exact text, including the amount for the beggars, which is worked out from the money
    // before the loss.
    std::string message;
    Band after;
};

// GoogleTest finds this by its name and parameters and uses it to describe the row in its output.
void PrintTo(const NightEventCase& test, std::ostream* out) { *out << "draw " << test.draw << " " << test.before; }

// Every event draw with the state before, the message and the state after.
const NightEventCase night_event_cases[] = {
    {2, {}, "Joudut korjauttamaan välineesi, se maksaa 5000mk.", {.money = 5'000}},
    {3, {.money = 200'000}, "Sinulta pummitaan 40000mk yön aikana.", {.money = 160'000}},
    {3, {.money = 12'349}, "Sinulta pummitaan 2469mk yön aikana.", {.money = 9'880}},
    {4, {}, "Löydät 200mk kadulta.", {.money = 10'200}},
    {5, {}, "Lotossa voi voittaa hurjia summia!", {}},
    {6, {}, "Suosiosi on laskussa...", {.popularity = 25}},
    {7, {}, "Suosiosi on laskussa...", {.popularity = 25}},
    {8, {}, "Suosiosi on laskussa...", {.popularity = 25}},
    {9, {.popularity = 10}, "Suosiosi on laskussa...", {.popularity = -15}},
    {10, {}, "Suosiosi kasvaa hurjasti!", {.popularity = 70}},
    {10, {.popularity = 32'760}, "Suosiosi kasvaa hurjasti!", {.popularity = -32'756}},
    {11, {}, "Ruokavarasto ei ole enää auki kello 21:00 jälkeen.", {}},
    {12, {}, "Oskari Oikotie pieraisi...arvaa jos tuuletti!?!", {}},
    {13, {}, "Hanat auki!", {}},
    {14, {}, "Joudut korjauttamaan soittimesi, se maksaa 5000mk.", {.money = 5'000}},
    {15, {}, "Ei kannata ottaa liikaa lainaa.", {}},
    {16, {}, "Lahjoituksista voi olla hyötyä.", {}},
    {17, {}, "Vodivuru ohjelmat ovat tosi HUBAAAAA...", {}},
    {18, {}, "Sakke Sadomasokisti särkee soittimiasi, korjaaminen maksaa 6000mk.", {.money = 4'000}},
    {19, {}, "Nikke Näpistelijä nyysii nimmarisi; suosiosi laskee.", {.popularity = 49}},
    {20, {}, "Kalle Kalastaja kähmii varusteitasi, uudet maksavat 6500mk.", {.money = 3'500}},
    {21, {}, "Suosiosi laskee...", {.popularity = 47}},
    {21,
     {.street_gigs = 4, .street_gig_limit = 5},
     "Tere, kuidas käsi käib?",
     {.street_gigs = 4, .street_gig_limit = 5}},
    {21,
     {.street_gigs = 5, .street_gig_limit = 5},
     "Suosiosi laskee...",
     {.popularity = 47, .street_gigs = 5, .street_gig_limit = 5}},
    {22, {}, "Kaupunki lahjoittaa sinulle 1000mk hyvästä työstä.", {.money = 11'000}},
    {23, {}, "Konetta ei kannata sammuttaa kesken pelin.", {}},
    {24, {}, "<< Press any key to continue. >>>", {}},
    {25, {}, "Yhtä jäsentäsi pahoinpideltiin, sairaalamaksu on 1000mk.", {.money = 9'000}},
    {26,
     {.europe_tours = 2, .vehicle_tier = 1},
     "Autosi joudutaan korjaamaan, se maksaa 50000",
     {.money = -40'000, .europe_tours = 0, .vehicle_tier = 1}},
    {27,
     {.europe_tours = 1, .vehicle_tier = 0},
     "Yhtä jäsentäsi pahoinpideltiin, sairaalamaksu on 1000mk.",
     {.money = 9'000, .europe_tours = 1}},
    {27,
     {.europe_tours = 0, .vehicle_tier = 3},
     "Yhtä jäsentäsi pahoinpideltiin, sairaalamaksu on 1000mk.",
     {.money = 9'000, .vehicle_tier = 3}},
    {28, {}, "Varusteitasi näpelöitiin yön aikana, uudet maksavat 7000mk.", {.money = 3'000}},
    {29, {}, "Sävellät kappaleen eräälle vanhusporukalle, saat 500mk.", {.money = 10'500}},
    {30, {}, "Jäit kiinni hummereista..eiku huumeista, se maksaa 30000 liiraa.", {.money = 9'990}},
    {31, {}, "Hohtava valomiekkasi ei pelasta sinua tästä, maksa 10000 markkaa.", {.money = 0}},
    {32, {}, "Haista paskaa!!!", {}},
    {33, {}, "Kilpailijasi kirivät ohitsesi, vaihda isommalle vaihteelle.", {.fame_state = 1}},
    {34, {}, "Kompastut lavalla, suosiosi laskee.", {.popularity = 45}},
    {35, {}, "\"Laulat\" väärin, sinusta tullee pelle isona!", {}},
    {36, {}, "Sinulta pummitaan kappaleesi nuotit.", {.songs = 3}},
    {36, {.songs = 0}, "Sinulta pummitaan kappaleesi nuotit.", {.songs = -1}},
    {37, {}, "Salakuljetat ooppiumia salaa, suosiosi laskee.", {.popularity = 45}},
    {38, {}, "Peset rahaa, pesuaine maksaa 15mk.", {.money = 9'985}},
    {39, {}, "Huomasit että viime keikalla yksi jäsenistäsi tapettiin.", {.members = 4}},
    {39, {.members = 0}, "Huomasit että viime keikalla yksi jäsenistäsi tapettiin.", {.members = -1}},
    {40, {}, "Kilpailijasi kirivät ohitsesi, vaihda isommalle vaihteelle.", {.fame_state = 1}},
    {41, {}, "Kilpailijasi kirivät ohitsesi, vaihda isommalle vaihteelle.", {.fame_state = 1}},
    {42, {}, "Kamala rutto iskee bändiisi; puolet jäsenistäsi kuolee.", {.members = 3}},
    {42, {.members = 1}, "Kamala rutto iskee bändiisi; puolet jäsenistäsi kuolee.", {.members = 1}},
    {42, {.members = 0}, "Kamala rutto iskee bändiisi; puolet jäsenistäsi kuolee.", {.members = 0}},
    {42, {.members = -5}, "Kamala rutto iskee bändiisi; puolet jäsenistäsi kuolee.", {.members = -3}},
};

// Joins the console fixture with the table, so each row becomes a test of its own with a fresh
// fixture.
class NightEvent : public harness::ConsoleTest, public testing::WithParamInterface<NightEventCase> {};

TEST_P(NightEvent, ShowsItsMessageInLightGreenAndAppliesItsEffect) {
    const NightEventCase& test = GetParam();
    game.band_name = "Rämä";
    put(test.before);
    expect_draw(500, test.draw);
    // The key is queued before the run, since the event screen takes it after its pause.
    press('x');

    ASSERT_TRUE(run(run_night_event));
    EXPECT_EQ(current_band(), test.after);
    EXPECT_TRUE(shows(30, 1, "Rämä-???"));
    // The whole row of 80 is compared, so leftovers after the message would show. The length must
    // be counted in characters: "Löydät 200mk kadulta." has 21 and needs 57 spaces, but its bytes
    // number 23 and would leave the row two short.
    EXPECT_EQ(row(4), "  " + test.message + std::string(78 - utf8_length(test.message), ' '));
    EXPECT_EQ(foreground_at(3, 4), color::light_green);
    EXPECT_EQ(background_at(3, 4), color::black);
    // Exactly one pause of three seconds; a second wait would make the list longer.
    EXPECT_EQ(keys.waits(), std::vector<int>{3000});
    EXPECT_EQ(keys.keys_left(), 0u);
    // One reseed and one draw, whatever the event, so an event takes its amounts from the state
    // and never from a further draw.
    EXPECT_EQ(draws.log(), "reseed 500");
}

INSTANTIATE_TEST_SUITE_P(EveryEventDraw, NightEvent, testing::ValuesIn(night_event_cases),
                         [](const testing::TestParamInfo<NightEventCase>& info) {
                             // The index keeps the names apart where a draw has several rows, as
                             // 21 does. GoogleTest needs unique names made of letters, digits and
                             // underscores.
                             return "draw" + std::to_string(info.param.draw) + "_case" + std::to_string(info.index);
                         });

class ChanceEvents : public harness::ConsoleTest {};

TEST_F(ChanceEvents, AnEventWaitsThreeSecondsBeforeItsKey) {
    put({});
    expect_draw(500, 13);
    // The run stops for the missing key, and the pause is already in the list, so it comes before
    // the key is read.
    EXPECT_FALSE(run(run_night_event));
    EXPECT_EQ(keys.waits(), std::vector<int>{3000});
}

// The command menu that follows must not find the arrow's scan code (80,
// the P of practice) still waiting.
TEST_F(ChanceEvents, AnArrowKeyEndsEachEventScreenWhole) {
    struct Case {
        const char* name;
        // Prepares the game and the draws that the screen needs; it is empty for the screens that
        // make no draw.
        std::function<void()> script;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"night event", [this] { expect_draw(500, 13); }, run_night_event},
        {"lottery win",
         [this] {
             // One ticket gives a draw below 4999, and 1 is the winning number. Without a win the
             // lottery would show no screen and take no key.
             game.lottery_ticket = 1;
             expect_draw(4999, 1);
             expect_draw(65535, 10);
         },
         run_lottery_draw},
        {"day off", [] {}, show_day_off},
        {"popularity drop", [] {}, show_popularity_drop},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The new state has to come before the script, because the lottery's script puts its
        // ticket into game.
        game = GameState{};
        test.script();
        keys.press_extended(key::down);
        ASSERT_TRUE(run(test.show));
        EXPECT_EQ(keys.keys_left(), 0u);
    }
}

TEST_F(ChanceEvents, DrawsOutsideTheEventsShowNothingAndAwaitNoKey) {
    // These are the edges of the range: 0 and 1 lie just below the first event, 43 just above the
    // last, and 499 is the highest draw there is.
    for (const std::int32_t draw : {0, 1, 43, 499}) {
        SCOPED_TRACE(testing::Message() << "draw " << draw);
        put({});
        expect_draw(500, draw);
        // No key is queued, so a run that finishes proves that none was asked for.
        ASSERT_TRUE(run(run_night_event));
        EXPECT_EQ(current_band(), Band{});
        for (int line = 1; line <= screen_rows; ++line) EXPECT_EQ(row(line), std::string(80, ' ')) << "row " << line;
    }
    EXPECT_TRUE(keys.waits().empty());
    // Even a night without an event reseeds and draws once.
    EXPECT_EQ(draws.log(), "reseed 500 reseed 500 reseed 500 reseed 500");
}

TEST_F(ChanceEvents, LotteryOddsFollowTheTicketsAndEveryDrawUsesTheTicketUp) {
    struct Case {
        std::int16_t ticket;
        std::int32_t bound;
        std::int32_t losing_draw;
    };
    // The bound is 5000 minus the tickets, so 1 ticket gives 4999 and 4999 give 1. At 5000 tickets
    // the bound is 0, and beyond that it is 1: 5001 would give -1 and 32000 would give -27000.
    // Both ends of the longest range, 0 and 4998, lose.
    for (const Case test : {Case{1, 4999, 0}, Case{1, 4999, 4998}, Case{4999, 1, 0}, Case{5000, 0, 0},
                            Case{5001, 1, 0}, Case{32'000, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << "ticket " << test.ticket << ", draw " << test.losing_draw);
        game.lottery_ticket = test.ticket;
        game.money = 700;
        // The log would otherwise keep the draws of the earlier cases, and each case compares it
        // with a single bound.
        draws.clear_log();
        expect_draw(test.bound, test.losing_draw);
        // A losing draw ends without a key, so none is queued.
        ASSERT_TRUE(run(run_lottery_draw));
        EXPECT_EQ(draws.log(), std::to_string(test.bound));
        EXPECT_EQ(game.lottery_ticket, 0);
        EXPECT_EQ(game.money, 700);
        // Row 14 is where a win is announced, so a loss must leave it empty.
        EXPECT_EQ(row(14), std::string(80, ' '));
    }
}

TEST_F(ChanceEvents, ALotteryWinPaysThePrizeInBlinkingYellow) {
    // Text and a blue background are left over on purpose: the win must clear the text but keep
    // the background, as the checks on row 5 and on the attribute show.
    move_cursor(5, 5);
    write("old screen");
    set_background(color::blue);
    game.lottery_ticket = 1;
    game.money = 1000;
    expect_draw(4999, 1);
    // The second draw is the prize itself. The highest one, 65534, added to 1000 makes 66534,
    // which needs more than 16 bits.
    expect_draw(65535, 65534);
    press('x');

    ASSERT_TRUE(run(run_lottery_draw));
    const std::string sentence =
        "Onneksi olkoon, olet (puna)juuri voittanut 65534m pikajuoksun...eiku olet voittanut niin paljon mannaaa.";
    // The sentence is longer than 80 characters and runs on into row 15, so the two rows are
    // compared as one text of 160.
    EXPECT_EQ(row(14) + row(15), sentence + std::string(160 - utf8_length(sentence), ' '));
    EXPECT_EQ(row(5), std::string(80, ' '));
    EXPECT_EQ(attribute_at(1, 14), yellow_blinking_attribute | color::blue << 4);
    EXPECT_EQ(game.money, 66'534);
    EXPECT_EQ(game.lottery_ticket, 0);
    // Unlike the night events, a win has no timed pause; it waits for its key at once.
    EXPECT_TRUE(keys.waits().empty());
    EXPECT_EQ(keys.keys_left(), 0u);
    EXPECT_EQ(draws.log(), "4999 65535");
}

TEST_F(ChanceEvents, DayOffAndPopularityDropShowTheirScreenPauseAndAwaitAKey) {
    struct Case {
        const char* name;
        std::function<void()> show;
        std::string title;
        std::string text;
        int text_color;
        // The pause in milliseconds before the key, which differs between the two screens.
        int pause;
    };
    const Case cases[] = {
        {"day off", show_day_off, "Rämä-Vapaa!", "Päätät pitää tämän päivän vapaata ja huilia.", color::brown, 1000},
        {"popularity drop", show_popularity_drop, "Sori kaveri.", "Suosiosi laskee aivan silmissä...",
         color::light_blue, 200},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        game = GameState{};
        game.band_name = "Rämä";
        game.day = 12;
        game.popularity = 400;
        // The list of waits grows over both cases, so the count before the run marks where this
        // case's own pause begins.
        const std::size_t waits_before = keys.waits().size();

        EXPECT_FALSE(run(test.show));
        // The block character after the title belongs to the frame and shows that the title ends
        // there.
        EXPECT_TRUE(shows(30, 1, test.title + "█"));
        EXPECT_EQ(row(3), "  " + test.text + std::string(78 - utf8_length(test.text), ' '));
        EXPECT_EQ(foreground_at(3, 3), test.text_color);
        EXPECT_EQ(background_at(3, 3), color::black);
        EXPECT_EQ(std::vector<int>(keys.waits().begin() + waits_before, keys.waits().end()),
                  std::vector<int>{test.pause});
        // These screens only report. Neither the day nor the popularity changes here, even though
        // one of them announces a drop.
        EXPECT_EQ(game.day, 12);
        EXPECT_EQ(game.popularity, 400);
    }
}

// In English every event speaks English on the same row in the same colour,
// its effect as in Finnish; the Estonian greeting and the English joke stay.
TEST_F(ChanceEvents, InEnglishEveryEventSpeaksEnglish) {
    // There is no state after the event here, because the Finnish table checks the effects. The
    // row for draw 42 has to stay last, since the check after the loop relies on it.
    const struct {
        std::int32_t draw;
        Band before;
        const char* message;
    } cases[] = {
        {2, {}, "Your gear needs fixing, that'll be 5000mk."},
        {3, {.money = 200'000}, "Beggars bum 40000mk off you in the night."},
        {4, {}, "You find 200mk in the gutter."},
        {5, {}, "You can win mad money on the lottery!"},
        {6, {}, "Your popularity is sliding..."},
        {10, {}, "Your popularity goes through the roof!"},
        {11, {}, "Ruokavarasto no longer opens past 21:00."},
        {12, {}, "Oskari Oikotie farted...guess who had to clear the air!?!"},
        {13, {}, "Open the taps!"},
        {14, {}, "Your instruments need fixing, that'll be 5000mk."},
        {15, {}, "It doesn't pay to take out too many loans."},
        {16, {}, "Donations can come in handy."},
        {17, {}, "Vodivuru programs are pure HYPEEEE..."},
        {18, {}, "Sakke the Sadomasochist smashes your stuff, the repairs cost 6000mk."},
        {19, {}, "Nikke the Nicker nicks your autographs; your popularity drops."},
        {20, {}, "Kalle the Fisherman hooks your gear; new kit costs 6500mk."},
        {21, {}, "Your popularity drops..."},
        {21, {.street_gigs = 4, .street_gig_limit = 5}, "Tere, kuidas käsi käib?"},
        {22, {}, "The town gives you 1000mk for a job well done."},
        {23, {}, "Best not switch the computer off in mid-game."},
        {24, {}, "<< Press any key to continue. >>>"},
        {25, {}, "One of your members got beaten up; the hospital bill is 1000mk."},
        {26, {.europe_tours = 2, .vehicle_tier = 1}, "Your car needs fixing, that'll be 50000"},
        {28, {}, "Someone fiddled with your gear in the night; new kit costs 7000mk."},
        {29, {}, "You write a song for a bunch of pensioners and get 500mk."},
        {30, {}, "You got busted for crabs..er, crack, that'll be 30000 lire."},
        {31, {}, "Your glowing lightsaber won't save you now, pay 10000 marks."},
        {32, {}, "Up yours!!!"},
        {33, {}, "Your rivals are overtaking you, shift up a gear!"},
        {34, {}, "You trip over on stage; your popularity drops."},
        {35, {}, "You \"sing\" off-key, you'll be a clown when you grow up!"},
        {36, {}, "Beggars bum the sheet music of your songs off you."},
        {37, {}, "You secretly smuggle opium on the sly; your popularity drops."},
        {38, {}, "You launder money; the washing powder costs 15mk."},
        {39, {}, "You notice that one of your members got killed at the last gig."},
        {41, {}, "Your rivals are overtaking you, shift up a gear!"},
        {42, {}, "A horrid plague hits the band; half your members snuff it."},
    };
    set_language(Language::english);
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << "draw " << test.draw);
        // A fresh state removes what the event before left behind; put then sets the fields of
        // this row, and the name is needed for the title.
        game = GameState{};
        game.band_name = "Rämä";
        put(test.before);
        expect_draw(500, test.draw);
        press('x');
        ASSERT_TRUE(run(run_night_event));
        EXPECT_TRUE(shows(30, 1, "Rämä-???█"));
        EXPECT_EQ(row(4), "  " + std::string(test.message) + std::string(78 - utf8_length(test.message), ' '));
        EXPECT_EQ(foreground_at(3, 4), color::light_green);
    }
    // The default five members lose 5 / 2 = 2.
    EXPECT_EQ(game.members, 3) << "the plague of the last draw still takes half the band";

    // The other three screens follow in the same test, so the final check for missing translations
    // covers them as well.
    game.lottery_ticket = 1;
    expect_draw(4999, 1);
    expect_draw(65535, 65534);
    press('x');
    ASSERT_TRUE(run(run_lottery_draw));
    const std::string sentence =
        "Congratulations, you've just (cab)bagged the 65534m sprint...er, I mean you've won that much dosh.";
    EXPECT_EQ(row(14) + row(15), sentence + std::string(160 - utf8_length(sentence), ' '));
    // The last column of row 14 is still yellow, so the colour holds to the point where the
    // sentence breaks into the next row.
    EXPECT_EQ(foreground_at(80, 14), color::yellow);

    game.band_name = "Rämä";
    press('x');
    ASSERT_TRUE(run(show_day_off));
    EXPECT_TRUE(shows(30, 1, "Rämä-Free!█"));
    EXPECT_TRUE(shows(3, 3, "You decide to take the day off and put your feet up. "));
    EXPECT_EQ(foreground_at(3, 3), color::brown);
    press('x');
    ASSERT_TRUE(run(show_popularity_drop));
    EXPECT_TRUE(shows(30, 1, "Sorry, mate.█"));
    EXPECT_TRUE(shows(3, 3, "Your popularity melts before your very eyes... "));
    EXPECT_EQ(foreground_at(3, 3), color::light_blue);
    EXPECT_TRUE(untranslated_texts().empty()) << untranslated_texts().front();
}

}  // namespace
