/*
 * Runs the member trade menu with scripted keys and checks the screen, the money, the head count
 * and the day. run() is false while the menu or a refusal still waits for a key, and true once the
 * leave key has ended the visit. Hiring takes 1000 from the money and firing costs nothing, while
 * the day moves on by one at leaving, however much was done. Money and members stay in game
 * between runs, so later steps of a test build on earlier ones.
 */
#include "game/activities/members.h"

#include <gtest/gtest.h>

#include "game/state.h"
#include "language/language.h"
#include "tests/harness/harness.h"

namespace {

using namespace platform;

class Members : public harness::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        game.band_name = "Rämä";
        game.day = 5;
    }
};

TEST_F(Members, ScreenShowsMoneyMembersAndTheThreeMenuWords) {
    game.money = 2500;
    game.members = 3;
    EXPECT_FALSE(run(run_member_trade));

    EXPECT_TRUE(shows(30, 1, "Rämä-Orjakauppa."));
    // The high half of the attribute is the background and the low half the foreground, so this is
    // bright white on blue.
    EXPECT_EQ(attribute_at(30, 1), 0x1F);
    // The two leading blanks put the words at column 3, where the colour is checked and where
    // other tests look for them.
    EXPECT_TRUE(shows(1, 3, "  Rahaa: 2500mk. "));
    EXPECT_TRUE(shows(1, 4, "  Bändi-jäseniä: 3 "));
    EXPECT_EQ(attribute_at(3, 3), 0x0F);
    EXPECT_TRUE(shows(50, 5, "Palkkaa. "));
    EXPECT_TRUE(shows(50, 6, "Anna potkut. "));
    EXPECT_TRUE(shows(50, 7, "Pois. "));
    struct Cell {
        int column, row, color;
    };
    // The yellow letter marks the key. In "Pois" it is the second letter, as P already means
    // hiring, so column 50 is light blue there and column 51 yellow.
    for (const Cell cell : {Cell{50, 5, color::yellow}, Cell{51, 5, color::light_blue}, Cell{50, 6, color::yellow},
                            Cell{51, 6, color::light_blue}, Cell{50, 7, color::light_blue}, Cell{51, 7, color::yellow},
                            Cell{52, 7, color::light_blue}}) {
        EXPECT_EQ(foreground_at(cell.column, cell.row), cell.color) << cell.column << "," << cell.row;
        EXPECT_EQ(background_at(cell.column, cell.row), color::black) << cell.column << "," << cell.row;
    }
}

TEST_F(Members, HiringNeedsAThousandAndEqualMoneyIsEnough) {
    game.money = 1000;
    press('p');
    EXPECT_FALSE(run(run_member_trade));
    EXPECT_EQ(game.members, 1);
    EXPECT_EQ(game.money, 0);
    EXPECT_TRUE(shows(3, 3, "Rahaa: 0mk."));
    EXPECT_TRUE(shows(3, 4, "Bändi-jäseniä: 1"));

    // The money left by the first run is 0, so a second hire must be refused, this time with the
    // key in upper case.
    press('P');
    EXPECT_FALSE(run(run_member_trade)) << "the refusal waits for a key";
    EXPECT_TRUE(shows(4, 10, "Sinulla ei ole tarpeeksi rahaa."));
    EXPECT_EQ(foreground_at(4, 10), color::light_blue);
    EXPECT_EQ(game.members, 1);
    EXPECT_EQ(game.money, 0);
    EXPECT_EQ(game.day, 5);
}

TEST_F(Members, NineHundredNinetyNineRefusesAndChangesNothing) {
    game.money = 999;
    press('P');
    press('x');  // the key the message waits for
    EXPECT_FALSE(run(run_member_trade));
    EXPECT_EQ(game.members, 0);
    EXPECT_EQ(game.money, 999);
    EXPECT_TRUE(shows(3, 3, "Rahaa: 999mk."));
    // The refusal stood on row 10. A blank row, together with the unchanged 999 on row 3, shows
    // that the menu was redrawn after the key.
    EXPECT_EQ(row(10), std::string(80, ' ')) << "the screen is drawn anew after the key";
}

TEST_F(Members, FiringIsFreeAndNeedsSomeoneToFire) {
    game.money = 40;
    game.members = 2;
    // Two members and two presses, one in each case, bring the count to exactly 0 without a
    // refusal.
    press('a');
    press('A');
    EXPECT_FALSE(run(run_member_trade));
    EXPECT_EQ(game.members, 0);
    EXPECT_EQ(game.money, 40);

    // The count is now 0, so the next press must show the message and not go down to -1.
    press('A');
    EXPECT_FALSE(run(run_member_trade));
    EXPECT_TRUE(shows(4, 10, "Sinulla ei ole ketään potkittavaa."));
    EXPECT_EQ(game.members, 0);
}

TEST_F(Members, OLeavesInEitherCaseAndUsesADayOtherKeysStay) {
    for (const int leave : {'O', 'o'}) {
        game.day = 5;
        // x and Q have no meaning in the menu. They must neither end the visit nor use the day
        // before the leave key is read.
        press('x');
        press('Q');
        press(leave);
        EXPECT_TRUE(run(run_member_trade));
        EXPECT_EQ(game.day, 6);
    }
    game.day = 5;
    game.money = 5000;
    // Two hires cost 2000 of the 5000, yet the day goes only from 5 to 6.
    press('p');
    press('p');
    press('o');
    EXPECT_TRUE(run(run_member_trade));
    EXPECT_EQ(game.members, 2);
    EXPECT_EQ(game.money, 3000);
    EXPECT_EQ(game.day, 6) << "the whole visit is one day";
}

// In English: H hires, G fires, L leaves; the Finnish P, A and O do nothing.
TEST_F(Members, InEnglishTheWordsAndKeysAreEnglish) {
    set_language(Language::english);
    game.money = 1500;
    // O stands before h and g, so if it still meant leaving, the run would end there and return
    // true. After the hire 500 of the 1500 is left, and the firing gives nothing back.
    for (const int key : {'P', 'A', 'O', 'h', 'g'}) press(key);
    EXPECT_FALSE(run(run_member_trade));
    EXPECT_EQ(game.members, 0) << "hired one and booted him";
    EXPECT_EQ(game.money, 500);
    EXPECT_EQ(game.day, 5);
    EXPECT_TRUE(shows(30, 1, "Rämä-Slave sale."));
    EXPECT_TRUE(shows(1, 3, "  Money: 500mk. "));
    EXPECT_TRUE(shows(1, 4, "  Band members: 0 "));
    const struct {
        int row;
        const char* word;
    } words[] = {{5, "Hire one. "}, {6, "Give the boot. "}, {7, "Leave. "}};
    for (const auto& word : words) {
        EXPECT_TRUE(shows(50, word.row, word.word));
        EXPECT_EQ(foreground_at(50, word.row), color::yellow) << word.word;
        EXPECT_EQ(foreground_at(51, word.row), color::light_blue) << word.word;
    }

    // G finds nobody to fire and x dismisses that message. H then fails with 500 in hand, and its
    // message is the one left on the screen.
    for (const int key : {'G', 'x', 'H'}) press(key);
    EXPECT_FALSE(run(run_member_trade));
    EXPECT_TRUE(shows(4, 10, "You haven't got enough money."));
    EXPECT_EQ(foreground_at(4, 10), color::light_blue);
    press('x');
    press('G');
    EXPECT_FALSE(run(run_member_trade));
    EXPECT_TRUE(shows(4, 10, "There's nobody left to boot out."));
    press('x');
    // Leaving is the first thing in this test to move the day, so the hire, the firing and the
    // refusals before it were all free of time.
    press('L');
    EXPECT_TRUE(run(run_member_trade));
    EXPECT_EQ(game.day, 6);
    EXPECT_EQ(game.money, 500);
    EXPECT_TRUE(untranslated_texts().empty()) << untranslated_texts().front();
}

}  // namespace
