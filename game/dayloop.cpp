#include "game/dayloop.h"

#include <cstdint>
#include <string>

#include "game/activities/bank.h"
#include "game/activities/bill.h"
#include "game/activities/chart.h"
#include "game/activities/events.h"
#include "game/activities/fanletter.h"
#include "game/activities/record.h"
#include "game/halloffame.h"
#include "game/savefile.h"
#include "game/screen/frame.h"
#include "game/screen/prompts.h"
#include "game/state.h"
#include "platform/clock.h"
#include "language/language.h"
#include "platform/console.h"
#include "platform/random.h"

using namespace platform;

namespace {

// What the window asks when the desktop would close it during a game: the
// game is not saved, and the player may go on.
CloseQuestion unsaved_game_question() {
    return {
        "VOMP",
        translated("Peli on kesken, eikä sitä ole tallennettu. Lopetetaanko silti?"),
        translated("Lopeta"),
        translated("Jatka peliä"),
    };
}

// 16-bit counters wrap as they did on the old machine.
void add_16(std::int16_t& field, int amount) { field = static_cast<std::int16_t>(field + amount); }

bool is_donation_milestone(std::int32_t donations) {
    return donations == 10 || donations == 20 || donations == 30 || donations == 50;
}

bool is_title_milestone(std::int16_t titles) { return titles == 40 || titles == 75 || titles == 140 || titles == 300; }

void ask_names() {
    move_cursor(2, 5);
    write(translated("Anna nimesi: "));
    game.player_name = read_line();
    move_cursor(2, 6);
    write(translated("Minkä nimen annat bändillesi? "));
    game.band_name = read_line();
}

// One pass of the checks, in their fixed order, and then, when no check cuts
// it short, the status screen and its command. None of the draws here
// reseeds the generator.
PassOutcome run_pass() {
    game.game_ended = 0;
    const std::int32_t fame_draw = random(20);

    if (game.day == game.next_record_income_day && game.records_released >= 1) pay_record_income();

    // The lottery day moves on whether or not a ticket is held.
    if (game.day == game.next_lottery_day) {
        add_16(game.next_lottery_day, 7);
        if (game.lottery_ticket >= 1) run_lottery_draw();
        return PassOutcome::restart;
    }

    if (game.skill >= 40 && game.skill_bonus_given == 0 && game.gigs_played >= 1) {
        add_16(game.popularity, 2);
        game.skill_bonus_given = 1;
        return PassOutcome::restart;
    }

    if (game.popularity >= 300 && random(25) == 4) {
        show_popularity_drop();
        add_16(game.popularity, -146);
    }

    if (game.loan_balance >= 1 && game.day == game.next_repayment_day) collect_instalment();

    if (game.money >= 100000 && random(30) == 3) levy_tax();

    // score is the one the last status screen worked out.
    if (game.best_score < game.score && game.gigs_played >= 50 && game.fame_state == 1 && game.money >= 100000 &&
        fame_draw == 5 && game.popularity >= 100) {
        show_world_fame();
    }
    if (game.game_ended == 1) return PassOutcome::game_over;

    // The milestones pay on every pass while the count stands at them.
    if (is_donation_milestone(game.unemployed_donations)) add_16(game.popularity, 2);
    if (is_title_milestone(game.people_titles_chosen)) add_16(game.popularity, 2);

    if (game.gigs_played == game.next_fan_letter_gig) {
        ++game.next_fan_letter_gig;
        game.fan_letter_roll = static_cast<std::int16_t>(random(3));
        if (game.fan_letter_roll <= 1) {
            draw_band_screen(translated("-Fanikirje."));
            write_fan_letter();
            add_16(game.popularity, 1);
            return PassOutcome::restart;
        }
    }

    if (game.day == game.next_chart_day) show_chart_report();

    if (game.day == game.next_bill_day) {
        send_monthly_bill();
        return PassOutcome::restart;
    }

    if (game.instruments >= 5 && game.gigs_played >= 5 && game.records_released >= 1 && game.money >= 100) {
        run_night_event();
    }

    if (game.money <= -10000) {
        show_bankruptcy();
        return PassOutcome::game_over;
    }

    if (random(50) == 4) {
        show_day_off();
        ++game.day;
        return PassOutcome::restart;
    }

    return show_status_screen();
}

// Asked in the colours that the game's last screen left.
void offer_to_save() {
    move_cursor(20, 25);
    write(std::string(49, ' '));
    if (ask_yes_no(20, 25, translated("Haluatko tallentaa pelisi ennen kun lopetat?(K/E)"))) save_game();
}

// The game from its start through the save offer, while a close would lose it.
void play_until_the_game_ends() {
    clear_screen();
    const Date started = today();
    game.start_year = static_cast<std::int16_t>(started.year);
    game.start_month = static_cast<std::int16_t>(started.month);
    game.start_day = static_cast<std::int16_t>(started.day);
    set_text_color(color::white);

    if (game.resume_marker != resume_marker_loaded) {
        init_new_game();
        ask_names();
    }

    while (run_pass() == PassOutcome::restart) {
    }

    offer_to_save();
}

}  // namespace

void run_day_loop() {
    {
        const CloseQuestion question = unsaved_game_question();
        const AskBeforeClosing asking(question);
        play_until_the_game_ends();
    }
    update_hall_of_fame();
}

void init_new_game() {
    game.money = 3000;
    game.day = 1;
    game.records_released = 0;
    game.songs = 0;
    game.instruments = 0;
    game.equipment = 0;
    game.members = 0;
    game.gigs_played = 0;

    game.sheet_music_tier = 0;
    game.guitar_tier = 0;
    game.drum_tier = 0;
    game.amplifier_tier = 0;
    game.wind_tier = 0;
    game.vehicle_tier = 0;
    game.keyboard_tier = 0;

    game.skill = 0;
    game.practice_gain = 0;
    game.next_bill_day = 30;
    game.popularity = 0;
    game.skill_bonus_given = 0;

    game.next_fan_letter_gig = 1;
    game.lottery_ticket = 0;
    game.next_lottery_day = 7;
    game.market_gigs = 0;
    game.pub_gigs = 0;
    game.next_song_number = 1;

    for (std::string& title : game.song_titles) title.clear();
    game.song_title_overflow.clear();
    for (std::string& title : game.album_titles) title.clear();
    game.latest_album_title = "Tyhjä(-ruutu)";
    game.next_album_slot = 0;

    game.loan_balance = 0;
    // 3 to 24 percent, each equally likely.
    do {
        game.loan_interest_pct = static_cast<std::int16_t>(random(25));
    } while (game.loan_interest_pct <= 2);

    game.street_gig_limit = static_cast<std::int16_t>(random(10));
    game.next_repayment_day = 60;
    game.fame_state = 1;
    game.next_record_income_day = 45;
    game.next_chart_day = 90;
}

void show_world_fame() {
    draw_screen_frame();
    write(game.player_name, translated("-Valikko."));
    set_background(color::black);
    set_text_color(color::light_magenta);
    move_cursor(3, 3);
    write(translated("Onneksiolkoon "), game.player_name,
          translated(", olet maailmankuulu, olet päässyt tavoitteeseesi."));
    wait_for_key();
    move_cursor(3, 5);
    write(translated("Haulatko jatkaa pelaamista?(K/E)"));
    for (;;) {
        const int answer = read_command_key();
        if (answer == yes_key()) {
            // Playing on: world fame cannot be reached again in this game.
            game.fame_state = 2;
            return;
        }
        if (answer == no_key()) {
            game.game_ended = 1;
            return;
        }
    }
}

void show_bankruptcy() {
    draw_band_screen(translated("-Harrrrmi."));
    set_text_color(color::light_red);
    move_cursor(5, 4);
    write_line(translated("Menit konkurssiin koska et pystynyt hoitamaan raha asioitasi."));
    wait_for_key();
    clear_screen();
}
