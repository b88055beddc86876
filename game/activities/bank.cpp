/*
 * Lends money against interest, takes the debt back whole or by instalments, and taxes the player.
 * run_bank loops over the menu and hands control to take_loan or pay_off_loan, while
 * collect_instalment and levy_tax are pages of their own outside that menu. They share game.money,
 * and the loan functions also share game.loan_balance, which already includes the interest.
 */
#include "game/activities/bank.h"

#include <cstdint>
#include <string_view>

#include "game/screen/frame.h"
#include "game/screen/prompts.h"
#include "game/state.h"
#include "language/language.h"
#include "platform/console.h"

using namespace platform;

namespace {

struct LoanChoice {
    std::int32_t amount;  // mk; 0 for the choice that takes no loan
    std::string_view text;
};

// By key, 1 first.
constexpr LoanChoice loan_choices[] = {
    {10, "10mk."},     {100, "100mk."}, {1000, "1000mk."}, {10000, "10000mk."},
    {5000, "5000mk."}, {500, "500mk."}, {50, "50mk."},     {0, "Ei lainaa kiitos."},
};
// Both the exit key and the upper bound of the amount keys in take_loan, so it has to stay the key
// of the last row of loan_choices.
constexpr int no_loan_key = '8';

constexpr MenuWord take_loan_word = menu_word("bank menu", 3, "Ota lainaa.", 'O');
constexpr MenuWord pay_off_word = menu_word("bank menu", 4, "Maksa laina takaisin.", 'M');
constexpr MenuWord leave_word = menu_word("bank menu", 5, "Poistun pankista.", 'P');
constexpr MenuWord bank_menu[] = {take_loan_word, pay_off_word, leave_word};
static_assert(menu_keys_fit(bank_menu));

constexpr MenuWord yes_word = menu_word("pay-off menu", 4, "Kyllä.", 'K');
constexpr MenuWord no_word = menu_word("pay-off menu", 5, "En.", 'E');
constexpr MenuWord pay_off_menu[] = {yes_word, no_word};
static_assert(menu_keys_fit(pay_off_menu));

// A debt this small is taken whole by the next instalment.
constexpr std::int32_t last_instalment = 5;

void draw_bank_menu() {
    draw_band_screen(translated("-Pankki."));
    write_at(3, 3, color::white, translated("Saldo: "), game.money);
    write_at(3, 4, color::white, translated("Velkaa: "), game.loan_balance);
    for (const MenuWord& word : bank_menu) write_menu_word(50, word);
}

void draw_loan_screen() {
    draw_band_screen(translated("-Lainaa."));
    write_at(3, 3, color::white, translated("Kuinka paljon sitä lainaa otetaan?"));
    write_at(2, 23, color::brown, translated("Jokaisessa lainassa on "), game.loan_interest_pct,
             translated("% korko!"));
    write_at(2, 24, color::brown, translated("Summa peritään takaisin joka kuukausi puolenvuoden ajan."));
    int row = 4;
    for (const LoanChoice& choice : loan_choices) {
        // Rows start at 4, so row - 3 prints the key that take_loan expects: 1 on row 4, 8 on row
        // 11.
        write_at(3, row, color::yellow, row - 3, ".");
        write_at(5, row, color::light_blue, choice.amount == 0 ? translated(choice.text) : choice.text);
        ++row;
    }
}

void draw_pay_off_screen() {
    draw_band_screen(translated("-Maksu."));
    write_at(3, 3, color::white, translated("Haluatko maksaa pois kaiken lainasi?"));
    for (const MenuWord& word : pay_off_menu) write_menu_word(3, word);
}

}  // namespace

void run_bank() {
    for (;;) {
        draw_bank_menu();
        // Parks the cursor in the bottom right corner while the menu waits for a key.
        move_cursor(80, 25);
        const int key = read_command_key();
        if (key == hot_key(take_loan_word)) {
            take_loan();
        } else if (key == hot_key(pay_off_word)) {
            pay_off_loan();
        } else if (key == hot_key(leave_word)) {
            // Leaving is the one way out; an unknown key, or the return from a loan page, redraws
            // the menu with the current balances.
            return;
        }
    }
}

void take_loan() {
    for (;;) {
        draw_loan_screen();
        const int key = read_command_key();
        if (key == no_loan_key) return;
        if (key >= '1' && key < no_loan_key) {
            const std::int32_t amount = loan_choices[key - '1'].amount;
            // Interest is added once, when the loan is taken, and fractions of a mark are dropped:
            // 10 mk at 15 % costs 1 mk, so the debt grows by 11.
            const std::int32_t interest = amount * game.loan_interest_pct / 100;
            game.money += amount;
            game.loan_balance += amount + interest;
            return;
        }
    }
}

void pay_off_loan() {
    for (;;) {
        draw_pay_off_screen();
        const int key = read_command_key();
        if (key == hot_key(no_word)) return;
        if (key == hot_key(yes_word)) break;
    }
    // Only the whole debt can be paid here, and money equal to the debt is enough.
    if (game.money >= game.loan_balance) {
        game.money -= game.loan_balance;
        game.loan_balance = 0;
        return;
    }
    write_at(25, 25, color::light_blue, translated("Sinulla ei ole tarpeeksi rahaa!"));
    // Without this wait run_bank would draw its menu over the refusal at once.
    wait_for_key();
}

void collect_instalment() {
    if (game.loan_balance == 0) return;
    // A third rounded down would be 0 for a debt of 1 or 2, which would then never clear. A debt
    // of 16 goes 5, 3, 2, 2 and then the last 4 whole.
    const std::int32_t instalment =
        game.loan_balance <= last_instalment ? game.loan_balance : game.loan_balance / 3;
    draw_band_screen(translated("-Velanmaksu."));
    write_at(3, 4, color::light_blue, translated("Pankki haluaa velkansa takaisin, tällä kertaa joudut maksamaan "),
             instalment, "mk.");
    wait_for_key();
    // Taken whether or not the money covers it, so money can fall below 0.
    game.money -= instalment;
    game.loan_balance -= instalment;
    game.next_repayment_day += 60;
}

void levy_tax() {
    // Fixed before the page is drawn, so the sum shown is the sum taken: 1000 mk gives a tax of
    // 333 and leaves 667.
    const std::int32_t tax = game.money / 3;
    draw_band_screen(translated("-Verotus."));
    write_at(3, 3, color::light_blue, translated("Verokarhu innostuu: sinulta peritään "), tax,
             translated("mk vero."));
    game.money -= tax;
    wait_for_key();
}
