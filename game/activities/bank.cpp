#include "game/activities/bank.h"

#include <cstdint>
#include <string_view>

#include "game/screen/frame.h"
#include "game/screen/prompts.h"
#include "game/state.h"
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
constexpr int no_loan_key = '8';

// A debt this small is taken whole by the next instalment.
constexpr std::int32_t last_instalment = 5;

void draw_bank_menu() {
    draw_band_screen("-Pankki.");
    write_at(3, 3, color::white, "Saldo: ", game.money);
    write_at(3, 4, color::white, "Velkaa: ", game.loan_balance);
    write_menu_entry(50, 3, "O", "ta lainaa.");
    write_menu_entry(50, 4, "M", "aksa laina takaisin.");
    write_menu_entry(50, 5, "P", "oistun pankista.");
}

void draw_loan_screen() {
    draw_band_screen("-Lainaa.");
    write_at(3, 3, color::white, "Kuinka paljon sitä lainaa otetaan?");
    write_at(2, 23, color::brown, "Jokaisessa lainassa on ", game.loan_interest_pct, "% korko!");
    write_at(2, 24, color::brown, "Summa peritään takaisin joka kuukausi puolenvuoden ajan.");
    int row = 4;
    for (const LoanChoice& choice : loan_choices) {
        write_at(3, row, color::yellow, row - 3, ".");
        write_at(5, row, color::light_blue, choice.text);
        ++row;
    }
}

void draw_pay_off_screen() {
    draw_band_screen("-Maksu.");
    write_at(3, 3, color::white, "Haluatko maksaa pois kaiken lainasi?");
    write_menu_entry(3, 4, "K", "yllä.");
    write_menu_entry(3, 5, "E", "n.");
}

}  // namespace

void run_bank() {
    for (;;) {
        draw_bank_menu();
        move_cursor(80, 25);
        const int key = read_command_key();
        if (key == 'O') {
            take_loan();
        } else if (key == 'M') {
            pay_off_loan();
        } else if (key == 'P') {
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
        if (key == 'E') return;
        if (key == 'K') break;
    }
    if (game.money >= game.loan_balance) {
        game.money -= game.loan_balance;
        game.loan_balance = 0;
        return;
    }
    write_at(25, 25, color::light_blue, "Sinulla ei ole tarpeeksi rahaa!");
    wait_for_key();
}

void collect_instalment() {
    if (game.loan_balance == 0) return;
    const std::int32_t instalment =
        game.loan_balance <= last_instalment ? game.loan_balance : game.loan_balance / 3;
    draw_band_screen("-Velanmaksu.");
    write_at(3, 4, color::light_blue, "Pankki haluaa velkansa takaisin, tällä kertaa joudut maksamaan ", instalment,
             "mk.");
    wait_for_key();
    game.money -= instalment;
    game.loan_balance -= instalment;
    game.next_repayment_day += 60;
}

void levy_tax() {
    const std::int32_t tax = game.money / 3;
    draw_band_screen("-Verotus.");
    write_at(3, 3, color::light_blue, "Verokarhu innostuu: sinulta peritään ", tax, "mk vero.");
    game.money -= tax;
    wait_for_key();
}
