/*
 * Presents the monthly bill as a paper form, asks for a signature and takes the total from the
 * player's money. send_monthly_bill draws the sheet through draw_bill_paper, fills it with random
 * form details and the computed costs, then reads the signature. A wrong signature goes through
 * fine_forgery first, and the bill is still charged afterwards. The background colour is shared
 * state here: grey while the form is filled in, black again at the end.
 */
#include "game/activities/bill.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/screen/frame.h"
#include "game/screen/prompts.h"
#include "game/state.h"
#include "language/language.h"
#include "platform/console.h"
#include "platform/random.h"

using namespace platform;

namespace {

// The letter text spells out 500mk, and likewise 10 mk for the bank fee, so a change to either
// constant needs the same change in the text.
constexpr std::int32_t salary_per_member = 500;      // mk a month
constexpr std::int32_t upkeep_per_instrument = 50;   // mk a month, plus a random part
constexpr std::int32_t bank_fee = 10;                // mk
constexpr std::int32_t days_between_bills = 30;

// The draw in send_monthly_bill uses a literal 6, which must follow the length of this list.
constexpr std::string_view payee_banks[] = {
    "Muro Pankki", "HIV", "Murita Pankki", "SDP", "Roska Pankki", "Posti Pantteri",
};

// Anything but the player's own name, letter for letter, is a forgery; the
// fine is half the money, so it gives money back when the money is below 0.
void fine_forgery() {
    // The form leaves the background light grey, and draw_band_screen sets black only after it has
    // drawn the frame.
    set_background(color::black);
    draw_band_screen(translated("-Huijari."));
    const std::int32_t fine = game.money / 2;
    move_cursor(4, 3);
    write(translated("Yritit väärentää nimesi jonka takia saat "), fine, translated("mk sakkoa."));
    game.money -= fine;
    wait_for_key();
}

}  // namespace

void draw_bill_paper() {
    const std::string sheet_row = [] {
        std::string blocks;
        // The block takes several bytes in UTF-8, so the row is built by appending strings and not
        // by repeating a single char.
        for (int cell = 0; cell < 72; ++cell) blocks += "█";
        return blocks;
    }();
    // The sheet covers rows 3 to 23 and columns 4 to 75; the form's texts are placed inside that
    // area.
    for (int row = 3; row <= 23; ++row) {
        move_cursor(4, row);
        write(sheet_row);
    }
}

void send_monthly_bill() {
    // The sheet takes the frame's colours; the body turns grey only after it.
    draw_screen_frame();
    write(game.band_name, translated("-Lasku."));
    draw_bill_paper();

    // Only the amounts and the signature matter; the rest of the form is
    // drawn at random and only shown. The senders are names, but for the
    // eunuch.
    const std::array<std::string, 8> senders = {
        game.band_name, "Jaakko", std::string(translated("Eunukki")), "Jarkko", game.player_name, "Erkki", "Jorma",
        "Irma",
    };
    randomize();
    const std::string& sender = senders[random(8)];
    randomize();
    const std::string_view bank = translated(payee_banks[random(6)]);
    randomize();
    const std::int32_t account_1 = random(9999);
    const std::int32_t account_2 = random(99);
    const std::int32_t account_3 = random(9999);
    const std::int32_t account_4 = random(9);

    // Stays in force for the form's texts up to the signature.
    set_background(color::light_grey);
    // 70 dashes from column 5 end at column 74, one cell inside the sheet's edge on both sides.
    const std::string rule(70, '-');
    write_at(6, 4, color::black, translated("Saaja:"));
    write_at(6, 5, color::black, translated("Saajan tilinumero:"));
    write_at(5, 7, color::black, rule);
    write_at(6, 8, color::black, translated("Lisätietoja:"));
    write_at(5, 14, color::black, rule);
    write_at(6, 15, color::black, translated("Viitenumero:"));
    const std::int32_t reference_number = random(9999);
    write_at(6, 16, color::black, translated("Eräpäivä:"));
    write_at(6, 17, color::black, translated("Hinta:"));
    write_at(6, 18, color::black, translated("Maksaja:"));
    write_at(6, 19, color::black, translated("Allekirjoitus:"));

    // Stays 0 for a band without instruments, whose upkeep is then 0 as well.
    std::int32_t extra_upkeep = 0;
    if (game.instruments >= 1) {
        randomize();
        extra_upkeep = random(100);
    }
    // Counted from the previous due day and not from today, so a late bill does not shift the ones
    // after it.
    game.next_bill_day += days_between_bills;
    // Moved on before the form is filled in, so the due date printed below is already the new day.
    game.day += 1;
    const std::int32_t salaries = salary_per_member * game.members;
    const std::int32_t upkeep = upkeep_per_instrument * game.instruments + extra_upkeep;
    // With 4 members, 3 instruments and an extra of 37 this is 2000 + 187 + 10 = 2197 mk.
    const std::int32_t total = salaries + upkeep + bank_fee;

    write_at(12, 4, color::yellow, translated("Kaikki jäsenet("), game.members, ")");
    write_at(24, 5, color::yellow, bank, " ", account_1, account_2, "-", account_3, account_4);
    write_at(18, 8, color::yellow, translated("Kaikki sinun "), game.members,
             translated(" jäsentä haluavat palkkansa. Yhden"));
    write_at(6, 9, color::yellow, translated("kuukausipalkka on 500mk joten siitä tulee "), salaries,
             translated("mk. Soittimesi"));
    write_at(6, 10, color::yellow, translated("alkavat myös olla aika huonossa kunnossa, joten joudut maksamaan"));
    write_at(6, 11, color::yellow, upkeep, translated("mk niiden huollosta. Pankki maksu on 10 mk."));
    write_at(6, 13, color::yellow, translated("Terveisin:"), sender);
    write_at(18, 15, color::yellow, reference_number);
    write_at(15, 16, color::yellow, translated("Päivä "), game.day);
    write_at(12, 17, color::yellow, total, "mk");
    write_at(14, 18, color::yellow, game.player_name);

    move_cursor(20, 19);
    const std::string signature = read_line();
    if (signature != game.player_name) fine_forgery();
    // The fine is halved out of the money before the total goes: 5000 mk and a bill of 2000 leave
    // 500 after a forgery, 3000 otherwise.
    game.money -= total;
    set_background(color::black);
}
