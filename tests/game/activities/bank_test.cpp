/*
 * Plays the bank's menu, loans, pay-off, instalments and tax with scripted keys and checks the
 * game record, texts and colours. A test sets money, debt or interest in the global game, presses
 * keys and calls run, which gives true when the program returned and false when it still wanted a
 * key after the last one. A false run leaves the screen where it stopped, which many of the screen
 * checks rely on. The next run starts the program from its beginning, with the record as the last
 * one left it.
 */
#include "game/activities/bank.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/state.h"
#include "language/language.h"
#include "tests/harness/harness.h"

namespace {

using namespace platform;

class Bank : public harness::ConsoleTest {
protected:
    // The screen titles begin with the band name, as in Rämä-Pankki. Day 33 and due day 60 give
    // the tests known values to compare with after a visit.
    void SetUp() override {
        ConsoleTest::SetUp();
        game.band_name = "Rämä";
        game.day = 33;
        game.next_repayment_day = 60;
    }
};

TEST_F(Bank, GoldenMenuScreen) {
    game.money = -250;
    game.loan_balance = 12400;
    // No key is scripted, so the run stops at the first menu with everything drawn.
    EXPECT_FALSE(run(run_bank));
    EXPECT_EQ(screen_text(), harness::read_fixture("game/activities/fixtures/bank_menu.txt"));
    EXPECT_EQ(foreground_at(3, 3), color::white);
    EXPECT_EQ(foreground_at(3, 4), color::white);
    // The first letter of a menu row is yellow and the rest light blue; that letter is the key to
    // press.
    for (const int menu_row : {3, 4, 5}) {
        EXPECT_EQ(attribute_at(50, menu_row), color::yellow);
        EXPECT_EQ(attribute_at(51, menu_row), color::light_blue);
    }
    EXPECT_EQ(cursor_column(), 80);
    EXPECT_EQ(cursor_row(), 25);
}

// The interest is cut to whole marks before it is added: 24% of 10 is 2.4, so the debt grows by
// 12; 3% of 10 is 0.3, so it grows by just 10; 3% of 50 is 1.5, giving 51. The keys don't follow
// the size of the loan: 4 is the largest, and 5, 6 and 7 go down from there.
TEST_F(Bank, LoansAddTheTruncatedInterestToTheDebt) {
    struct Case {
        std::int16_t interest_pct;
        int key;
        std::int32_t money_added;
        std::int32_t debt_added;
    };
    for (const Case c : {Case{24, '1', 10, 12}, Case{3, '1', 10, 10}, Case{24, '4', 10000, 12400},
                         Case{10, '4', 10000, 11000}, Case{3, '7', 50, 51}, Case{10, '5', 5000, 5500},
                         Case{24, '6', 500, 620}, Case{3, '2', 100, 103}, Case{10, '3', 1000, 1100}}) {
        SCOPED_TRACE(std::to_string(c.interest_pct) + "% key " + static_cast<char>(c.key));
        game.loan_interest_pct = c.interest_pct;
        // Starting from 200 and 7 instead of zero shows that a loan adds to both amounts and
        // doesn't replace them.
        game.money = 200;
        game.loan_balance = 7;
        for (const int key : {int{'o'}, c.key, int{'p'}}) press(key);
        EXPECT_TRUE(run(run_bank));
        EXPECT_EQ(game.money, 200 + c.money_added);
        EXPECT_EQ(game.loan_balance, 7 + c.debt_added);
        EXPECT_EQ(game.day, 33) << "the bank takes no time";
        EXPECT_EQ(game.next_repayment_day, 60);
    }
}

// Interest is counted on the new loan alone, not on the debt so far: 1000 becomes 1100 and 5000
// becomes 5500, together 6600. A loan leads straight back to the menu, so x is read there, and so
// is the second O.
TEST_F(Bank, TwoLoansInOneVisitAddUp) {
    game.loan_interest_pct = 10;
    for (const int key : {'O', '3', 'x', 'O', '5'}) press(key);
    EXPECT_FALSE(run(run_bank)) << "a key other than O, M and P stays in the bank";
    EXPECT_EQ(game.money, 6000);
    EXPECT_EQ(game.loan_balance, 6600);
    EXPECT_TRUE(shows(3, 3, "Saldo: 6000 "));
    EXPECT_TRUE(shows(3, 4, "Velkaa: 6600 "));
}

TEST_F(Bank, LoanScreenListsTheChoicesAndTheInterest) {
    game.loan_interest_pct = 17;
    press('O');
    EXPECT_FALSE(run(run_bank));
    EXPECT_TRUE(shows(30, 1, "Rämä-Lainaa."));
    EXPECT_TRUE(shows(3, 3, "Kuinka paljon sitä lainaa otetaan?"));
    EXPECT_EQ(foreground_at(3, 3), color::white);
    const char* choices[] = {"10mk.", "100mk.", "1000mk.", "10000mk.", "5000mk.", "500mk.", "50mk.", "Ei lainaa kiitos."};
    for (int index = 0; index < 8; ++index) {
        const int row_number = 4 + index;
        EXPECT_TRUE(shows(3, row_number, std::to_string(index + 1) + "." + choices[index]));
        EXPECT_EQ(foreground_at(3, row_number), color::yellow);
        EXPECT_EQ(foreground_at(5, row_number), color::light_blue);
    }
    EXPECT_TRUE(shows(2, 23, "Jokaisessa lainassa on 17% korko!"));
    EXPECT_TRUE(shows(2, 24, "Summa peritään takaisin joka kuukausi puolenvuoden ajan."));
    EXPECT_EQ(foreground_at(2, 23), color::brown);
    EXPECT_EQ(foreground_at(2, 24), color::brown);
}

// 9, 0 and x are all read by the loan screen, so the first run ends there. The second run opens
// the bank anew, which is why O is pressed again before 8.
TEST_F(Bank, EightTakesNoLoanOtherKeysRedrawTheLoanScreen) {
    game.loan_interest_pct = 10;
    game.money = 300;
    for (const int key : {'O', '9', '0', 'x'}) press(key);
    EXPECT_FALSE(run(run_bank));
    EXPECT_TRUE(shows(30, 1, "Rämä-Lainaa.")) << "still on the loan screen";

    for (const int key : {'O', '8'}) press(key);
    EXPECT_FALSE(run(run_bank));
    EXPECT_TRUE(shows(30, 1, "Rämä-Pankki.")) << "back in the bank menu";
    EXPECT_EQ(game.money, 300);
    EXPECT_EQ(game.loan_balance, 0);
}

// Money equal to the debt is enough, while one mark less is refused and leaves both amounts alone.
// With no debt, paying succeeds and takes nothing. The x between m and k shows that the question
// ignores other keys.
TEST_F(Bank, PayingOffTakesTheWholeDebtOrNothing) {
    struct Case {
        std::int32_t money, debt;
        std::int32_t money_after, debt_after;
        bool refused;
    };
    for (const Case c : {Case{5000, 5000, 0, 0, false}, Case{4999, 5000, 4999, 5000, true},
                         Case{120, 0, 120, 0, false}, Case{9000, 250, 8750, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.money) + " mk for " + std::to_string(c.debt));
        game.money = c.money;
        game.loan_balance = c.debt;
        for (const int key : {'m', 'x', 'k'}) press(key);
        EXPECT_FALSE(run(run_bank));
        EXPECT_EQ(game.money, c.money_after);
        EXPECT_EQ(game.loan_balance, c.debt_after);
        // The three keys are used up by the time the refusal appears, so the run stops on its
        // message.
        if (c.refused) {
            EXPECT_TRUE(shows(30, 1, "Rämä-Maksu.")) << "the message waits for a key";
            EXPECT_TRUE(shows(25, 25, "Sinulla ei ole tarpeeksi rahaa!"));
            EXPECT_EQ(foreground_at(25, 25), color::light_blue);
            press('x');
            EXPECT_FALSE(run(run_bank));
        }
        EXPECT_TRUE(shows(30, 1, "Rämä-Pankki."));
    }
}

TEST_F(Bank, PayOffScreenAsksAndEDeclines) {
    game.money = 900;
    game.loan_balance = 300;
    press('M');
    EXPECT_FALSE(run(run_bank));
    EXPECT_TRUE(shows(3, 3, "Haluatko maksaa pois kaiken lainasi?"));
    EXPECT_TRUE(shows(3, 4, "Kyllä."));
    EXPECT_TRUE(shows(3, 5, "En."));
    EXPECT_EQ(foreground_at(3, 4), color::yellow);
    EXPECT_EQ(foreground_at(4, 4), color::light_blue);
    EXPECT_EQ(foreground_at(3, 5), color::yellow);
    EXPECT_EQ(foreground_at(4, 5), color::light_blue);

    // E goes back to the menu, where P then leaves the bank; without P this run would end false.
    for (const int key : {'M', 'e', 'P'}) press(key);
    EXPECT_TRUE(run(run_bank));
    EXPECT_EQ(game.money, 900);
    EXPECT_EQ(game.loan_balance, 300);
}

// Each instalment is a third of the remaining debt, rounded down: 1100 / 3 gives 366, the 734 left
// gives 244, the 490 left gives 163. Near the end 7 gives 2, and the last 5 goes whole, so the
// fifteen add up to exactly 1100.
TEST_F(Bank, ADebtOf1100IsCollectedInFifteenInstalments) {
    game.loan_balance = 1100;
    game.money = 0;
    const std::int32_t expected[] = {366, 244, 163, 109, 72, 48, 32, 22, 14, 10, 6, 4, 3, 2, 5};
    std::int32_t paid = 0;
    std::int32_t due_day = 60;
    for (const std::int32_t instalment : expected) {
        SCOPED_TRACE(instalment);
        const std::int32_t debt = game.loan_balance;
        // This run stops before anything is charged, so the second call below asks for the same
        // instalment and charges it once.
        EXPECT_FALSE(run(collect_instalment)) << "the screen waits for a key";
        EXPECT_TRUE(shows(30, 1, "Rämä-Velanmaksu."));
        EXPECT_TRUE(shows(3, 4,
                          "Pankki haluaa velkansa takaisin, tällä kertaa joudut maksamaan " +
                              std::to_string(instalment) + "mk."));
        EXPECT_EQ(foreground_at(3, 4), color::light_blue);
        EXPECT_EQ(game.money, -paid) << "the money is taken after the key";

        press('x');
        EXPECT_TRUE(run(collect_instalment));
        paid += instalment;
        // The due day moves 60 days on from the old due day, not from game.day, which stays at 33.
        due_day += 60;
        EXPECT_EQ(game.money, -paid) << "taken even when the money does not cover it";
        EXPECT_EQ(game.loan_balance, debt - instalment);
        EXPECT_EQ(game.next_repayment_day, due_day);
    }
    EXPECT_EQ(game.loan_balance, 0);
    // Without a debt the due day stays put as well, here at 60 + 15 * 60 = 960.
    EXPECT_TRUE(run(collect_instalment)) << "nothing owed: no screen, no key";
    EXPECT_EQ(game.next_repayment_day, due_day);
    EXPECT_EQ(game.money, -1100);
}

// A third of 1 or 2 rounds down to 0, so without the whole payment a small debt would never end.
// The limit lies between 5, taken whole, and 6, of which 2 is taken and 4 remains for the next
// time.
TEST_F(Bank, OnlyADebtOfFiveOrLessIsTakenWhole) {
    struct Case {
        std::int32_t debt, instalment;
    };
    for (const Case c : {Case{1, 1}, Case{5, 5}, Case{6, 2}, Case{8, 2}, Case{9, 3}}) {
        SCOPED_TRACE(c.debt);
        game.loan_balance = c.debt;
        game.money = 100;
        press('x');
        EXPECT_TRUE(run(collect_instalment));
        EXPECT_TRUE(shows(3, 4,
                          "Pankki haluaa velkansa takaisin, tällä kertaa joudut maksamaan " +
                              std::to_string(c.instalment) + "mk."));
        EXPECT_EQ(game.money, 100 - c.instalment);
        EXPECT_EQ(game.loan_balance, c.debt - c.instalment);
    }
}

// The tax is rounded down too: 100001 / 3 gives 33333, which leaves 66668.
TEST_F(Bank, TaxTakesAThirdOfTheMoney) {
    struct Case {
        std::int32_t money, tax;
    };
    for (const Case c : {Case{150000, 50000}, Case{100001, 33333}}) {
        game.money = c.money;
        EXPECT_FALSE(run(levy_tax));
        EXPECT_TRUE(shows(30, 1, "Rämä-Verotus."));
        EXPECT_TRUE(shows(3, 3, "Verokarhu innostuu: sinulta peritään " + std::to_string(c.tax) + "mk vero."));
        EXPECT_EQ(foreground_at(3, 3), color::light_blue);
        EXPECT_EQ(background_at(3, 3), color::black);
        EXPECT_EQ(game.money, c.money - c.tax) << "taken before the key";
        // The first run has already taken the tax, so the money is put back; otherwise the second
        // run would tax what was left.
        game.money = c.money;
        press('x');
        EXPECT_TRUE(run(levy_tax));
        EXPECT_EQ(game.money, c.money - c.tax);
        EXPECT_EQ(game.day, 33);
    }
}

// In English the bank speaks English in the Finnish places and colours, and
// takes the English keys only.
TEST_F(Bank, InEnglishTheWordsAndKeysAreEnglish) {
    set_language(Language::english);
    game.loan_interest_pct = 10;
    game.money = 2000;
    // O and M pass unused, t and 3 borrow 1000, making money 3000 and debt 1100. P opens the
    // pay-off screen, where k and e do nothing and y pays, leaving 1900. In Finnish P would have
    // left the bank instead.
    for (const int key : {'O', 'M', 't', '3', 'p', 'k', 'e', 'y'}) press(key);
    EXPECT_FALSE(run(run_bank)) << "O and M, and K and E of the Finnish, do nothing";
    EXPECT_EQ(game.money, 1900) << "a loan of 1000 with 100 interest taken, then paid back";
    EXPECT_EQ(game.loan_balance, 0);
    EXPECT_TRUE(shows(30, 1, "Rämä-Bank."));
    EXPECT_TRUE(shows(3, 3, "Balance: 1900 "));
    EXPECT_TRUE(shows(3, 4, "Debt: 0 "));
    const char* words[] = {"Take a loan.", "Pay it all back.", "Leave the bank."};
    for (int row = 3; row <= 5; ++row) {
        EXPECT_TRUE(shows(50, row, words[row - 3]));
        EXPECT_EQ(foreground_at(50, row), color::yellow);
        EXPECT_EQ(foreground_at(51, row), color::light_blue);
    }
    EXPECT_TRUE(untranslated_texts().empty());

    // The record starts from zero again, so the band name is set once more and the money is 0, too
    // little for a debt of 500. The language stays English.
    start_case();
    game.band_name = "Rämä";
    game.loan_balance = 500;
    for (const int key : {'P', 'y'}) press(key);
    EXPECT_FALSE(run(run_bank));
    EXPECT_TRUE(shows(25, 25, "You haven't got the dosh!"));
    press('P');
    EXPECT_FALSE(run(run_bank));
    EXPECT_TRUE(shows(30, 1, "Rämä-Payup."));
    EXPECT_TRUE(shows(3, 3, "Fancy paying off the whole loan?"));
    EXPECT_TRUE(shows(3, 4, "Yes."));
    EXPECT_TRUE(shows(3, 5, "No."));
    EXPECT_EQ(foreground_at(3, 5), color::yellow);
    EXPECT_EQ(foreground_at(4, 5), color::light_blue);
    EXPECT_TRUE(untranslated_texts().empty()) << untranslated_texts().front();
}

}  // namespace
