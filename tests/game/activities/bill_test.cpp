/*
 * Runs send_monthly_bill on a scripted console and checks the drawn form, the random draws, the
 * money and the dates. A test sets the band in game, queues the draws with script_draws and the
 * signature with sign, then runs the bill and reads the screen and game. The queueing comes first
 * because the bill takes its draws and keys while it runs. A run gives true when the bill finishes
 * and false when it stops for a key that was not queued, which lets a test inspect a half-finished
 * bill.
 */
#include "game/activities/bill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/state.h"
#include "language/language.h"
#include "tests/harness/harness.h"

namespace {

using namespace platform;

class Bill : public harness::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        game.player_name = "Jaska";
        game.band_name = "Rämä";
        game.day = 30;
        // Today is the bill day, so one bill moves the two dates to 31 and 60.
        game.next_bill_day = 30;
    }

    // The draws of one bill: the sender, the bank, the four parts of the
    // account number, the reference number and, with instruments, the extra
    // upkeep.
    void script_draws(int sender, int bank, int extra_upkeep = 0) {
        expect_draw(8, sender);
        expect_draw(6, bank);
        // The four parts are printed as 12345-6788: 1234 and 5 before the dash, 678 and 8 after
        // it.
        expect_draw(9999, 1234);
        expect_draw(99, 5);
        expect_draw(9999, 678);
        expect_draw(9, 8);
        expect_draw(9999, 4321);
        // This reads game.instruments, so a test must set the instruments before it calls
        // script_draws. Without instruments the bill makes no such draw.
        if (game.instruments >= 1) expect_draw(100, extra_upkeep);
    }

    // Queues the keys without running anything, so it is called before run. An empty signature is
    // just Enter.
    void sign(std::string_view signature) {
        type(signature);
        press(key::enter);
    }
};

TEST_F(Bill, GoldenFormWaitingForTheSignature) {
    game.members = 2;
    game.instruments = 3;
    script_draws(4, 5, 42);
    // No signature is queued, so the run stops at the prompt with the whole form on the screen.
    EXPECT_FALSE(run(send_monthly_bill));
    EXPECT_EQ(screen_text(), harness::read_fixture("game/activities/fixtures/bill.txt"));
    // The account number and the reference share one reseed, while the sender, the bank and the
    // extra upkeep each have their own. Moving a reseed changes this log even when the form looks
    // the same.
    EXPECT_EQ(draws.log(), "reseed 8 reseed 6 reseed 9999 99 9999 9 9999 reseed 100");

    // The high digit is the background and the low digit the text colour, so 0x1F is white on blue
    // and 0x70 black on light grey.
    EXPECT_EQ(attribute_at(30, 1), 0x1F);
    EXPECT_EQ(attribute_at(4, 3), 0x1F) << "the sheet is drawn in the frame's white";
    EXPECT_EQ(attribute_at(75, 23), 0x1F);
    EXPECT_EQ(attribute_at(6, 4), 0x70) << "labels in black on light grey";
    EXPECT_EQ(attribute_at(5, 14), 0x70);
    EXPECT_EQ(attribute_at(12, 4), 0x7E) << "values in yellow on light grey";
    EXPECT_EQ(attribute_at(12, 17), 0x7E);
    EXPECT_EQ(cursor_column(), 20);
    EXPECT_EQ(cursor_row(), 19);
    EXPECT_EQ(game.day, 31) << "the bill adds its day before the signature";
    EXPECT_EQ(game.next_bill_day, 60);
}

TEST_F(Bill, WithoutInstrumentsTheUpkeepIsNotDrawn) {
    script_draws(1, 0);
    EXPECT_FALSE(run(send_monthly_bill));
    EXPECT_EQ(draws.log(), "reseed 8 reseed 6 reseed 9999 99 9999 9 9999");
    // The block character after the name belongs to the sheet, so matching it proves that the text
    // ends there.
    EXPECT_TRUE(shows(6, 13, "Terveisin:Jaakko█"));
    EXPECT_TRUE(shows(24, 5, "Muro Pankki 12345-6788█"));
}

TEST_F(Bill, TotalsChargeSalariesUpkeepAndTheBankFee) {
    struct Case {
        std::int16_t members;
        std::int32_t instruments;
        int extra_upkeep;
        std::int32_t salaries, upkeep, total;
    };
    // Salaries are 500 a member, upkeep is 50 an instrument plus the extra draw, and the bank
    // takes 10. With 2 members, 3 instruments and a draw of 99 that is 1000 + 249 + 10 = 1259.
    // Seventy members cost 35000, more than a signed 16-bit number holds.
    for (const Case c : {Case{0, 0, 0, 0, 0, 10}, Case{2, 3, 0, 1000, 150, 1160}, Case{2, 3, 99, 1000, 249, 1259},
                         Case{70, 0, 0, 35000, 0, 35010}, Case{1, 1, 7, 500, 57, 567}}) {
        SCOPED_TRACE(std::to_string(c.members) + " members, " + std::to_string(c.instruments) + " instruments");
        game.members = c.members;
        game.instruments = c.instruments;
        game.money = 100;
        script_draws(2, 3, c.extra_upkeep);
        sign("Jaska");
        EXPECT_TRUE(run(send_monthly_bill));
        const std::string members = std::to_string(c.members);
        EXPECT_TRUE(shows(12, 4, "Kaikki jäsenet(" + members + ")█"));
        EXPECT_TRUE(shows(18, 8, "Kaikki sinun " + members + " jäsentä haluavat palkkansa. Yhden"));
        EXPECT_TRUE(shows(6, 9, "kuukausipalkka on 500mk joten siitä tulee " + std::to_string(c.salaries) +
                                    "mk. Soittimesi"));
        EXPECT_TRUE(shows(6, 11, std::to_string(c.upkeep) + "mk niiden huollosta. Pankki maksu on 10 mk."));
        EXPECT_TRUE(shows(12, 17, std::to_string(c.total) + "mk█"));
        EXPECT_EQ(game.money, 100 - c.total) << "charged without a check";
    }
    // The loop does not put the dates back, so five bills add up to five days and 150 days.
    EXPECT_EQ(game.next_bill_day, 30 + 5 * 30);
    EXPECT_EQ(game.day, 30 + 5);
}

TEST_F(Bill, OnlyThePlayersNameExactlyAsStoredIsASignature) {
    struct Case {
        int sender;  // 0 names the band, 4 the player
        const char* signature;
        bool forged;
    };
    // Letter case and a trailing space count. So does whose name it is: a bill from the band
    // signed with the band's own name is still a forgery.
    for (const Case c : {Case{4, "Jaska", false}, Case{0, "Jaska", false}, Case{1, "jaska", true},
                         Case{4, "JASKA", true}, Case{4, "Jaska ", true}, Case{0, "Rämä", true}, Case{6, "", true}}) {
        SCOPED_TRACE(std::string("\"") + c.signature + "\"");
        game.money = 2000;
        script_draws(c.sender, 2);
        sign(c.signature);
        const bool returned = run(send_monthly_bill);
        EXPECT_EQ(returned, !c.forged) << "the forgery screen waits for a key";
        if (c.forged) {
            EXPECT_TRUE(shows(30, 1, "Rämä-Huijari."));
            EXPECT_TRUE(shows(4, 3, "Yritit väärentää nimesi jonka takia saat 1000mk sakkoa."));
            // The fine of 2000 / 2 is already taken here, but the bill's own 10 is not, because
            // that charge comes after the key.
            EXPECT_EQ(game.money, 1000);
        } else {
            EXPECT_EQ(game.money, 2000 - 10);
        }
    }
}

TEST_F(Bill, TheForgeryFineIsHalfTheMoneyBeforeTheBill) {
    struct Case {
        std::int32_t money;
        std::int16_t members;
        std::int32_t fine, money_after;
    };
    // Halving drops the fraction toward zero. For 5000 and two members the sum is 5000 - 2500 -
    // 1010 = 1490. A debt gives a negative fine, which adds money: -1001 + 500 - 10 = -511.
    for (const Case c : {Case{5000, 2, 2500, 1490}, Case{-1001, 0, -500, -511}, Case{7, 0, 3, -6}}) {
        SCOPED_TRACE(c.money);
        game.money = c.money;
        game.members = c.members;
        script_draws(0, 0);
        sign("Jaakko");
        EXPECT_FALSE(run(send_monthly_bill));
        EXPECT_TRUE(shows(4, 3, "Yritit väärentää nimesi jonka takia saat " + std::to_string(c.fine) + "mk sakkoa."));
        EXPECT_EQ(attribute_at(4, 3), 0x0F) << "white on black";
        EXPECT_EQ(background_at(1, 25), color::black) << "the forgery page is cleared to black, not grey";
        EXPECT_EQ(game.money, c.money - c.fine);

        // The first run stopped on the forgery page, so the bill runs again from the same money,
        // now with a key, to reach the charge after the fine.
        game.money = c.money;
        script_draws(0, 0);
        sign("Jaakko");
        press('x');
        EXPECT_TRUE(run(send_monthly_bill));
        EXPECT_EQ(game.money, c.money_after);
    }
}

TEST_F(Bill, TheDueDateIsTheDayAfterTheBillDay) {
    game.day = 90;
    game.next_bill_day = 90;
    script_draws(7, 1);
    sign("Jaska");
    EXPECT_TRUE(run(send_monthly_bill));
    EXPECT_TRUE(shows(15, 16, "Päivä 91█"));
    EXPECT_TRUE(shows(6, 13, "Terveisin:Irma█"));
    EXPECT_TRUE(shows(18, 15, "4321█"));
    EXPECT_TRUE(shows(20, 19, "Jaska")) << "the signature is echoed";
    EXPECT_EQ(game.day, 91);
    EXPECT_EQ(game.next_bill_day, 120);
    // The mask keeps the three background bits and drops the blink bit above them.
    EXPECT_EQ((current_attribute() >> 4) & 0x07, color::black) << "the bill leaves the background black";
}

// The English form, with the widest salaries a band is likely to have,
// stays on its sheet: every text ends before the sheet's edge at column 75.
TEST_F(Bill, InEnglishGoldenFormWithSeventyMembers) {
    set_language(Language::english);
    game.members = 70;
    game.instruments = 3;
    // The highest extra upkeep goes with the seventy salaries: 35000 + 249 + 10 = 35259.
    script_draws(2, 5, 99);
    EXPECT_FALSE(run(send_monthly_bill));
    EXPECT_EQ(screen_text(), harness::read_fixture("game/activities/fixtures/bill_en.txt"));
    EXPECT_EQ(attribute_at(6, 19), 0x70) << "labels in black on light grey";
    EXPECT_EQ(attribute_at(15, 9), 0x7E) << "the message in yellow on light grey";
    EXPECT_EQ(cursor_column(), 20);
    EXPECT_EQ(cursor_row(), 19);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(untranslated_texts().empty()) << untranslated_texts().front();
}

TEST_F(Bill, InEnglishTheBanksAndTheForgeryAreEnglish) {
    set_language(Language::english);
    const char* banks[] = {"Cereal Bank", "HIV", "Murita Bank", "SDP", "Junk Bank", "Post Panther"};
    for (int bank = 0; bank < 6; ++bank) {
        SCOPED_TRACE(banks[bank]);
        game.money = 2000;
        // Sender and bank share the index, so the last pass leaves sender 5, Erkki, on the screen
        // for the check after the loop.
        script_draws(bank, bank);
        sign("Jaska");
        EXPECT_TRUE(run(send_monthly_bill));
        EXPECT_TRUE(shows(24, 5, std::string(banks[bank]) + " 12345-6788█"));
    }
    EXPECT_TRUE(shows(6, 13, "Love from:Erkki█")) << "the names stay";

    game.money = 2000;
    script_draws(2, 0);
    sign("Jaska");
    EXPECT_TRUE(run(send_monthly_bill));
    EXPECT_TRUE(shows(6, 13, "Love from:Eunuch█"));

    game.money = 2001;
    script_draws(2, 0);
    // This is the name the bill itself shows as its sender. The fine is 2001 / 2 = 1000, which
    // leaves 1001 while the forgery page waits.
    sign("Eunuch");
    EXPECT_FALSE(run(send_monthly_bill));
    EXPECT_TRUE(shows(30, 1, "Rämä-Forger."));
    EXPECT_TRUE(shows(4, 3, "Forging your own name? That's a fine of 1000mk, mate. "));
    EXPECT_EQ(attribute_at(4, 3), 0x0F);
    EXPECT_EQ(game.money, 1001);
    EXPECT_TRUE(untranslated_texts().empty()) << untranslated_texts().front();
}

}  // namespace
