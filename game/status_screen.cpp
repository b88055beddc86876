// The status screen with the band's figures, the command menu, and the
// score that every status screen works out.
#include <array>
#include <cstdint>
#include <string_view>

#include "game/activities/bank.h"
#include "game/activities/compose.h"
#include "game/activities/gigs.h"
#include "game/activities/info.h"
#include "game/activities/members.h"
#include "game/activities/practice.h"
#include "game/activities/record.h"
#include "game/activities/shop.h"
#include "game/dayloop.h"
#include "game/music/music.h"
#include "game/screen/frame.h"
#include "game/screen/prompts.h"
#include "game/state.h"
#include "platform/console.h"

using namespace platform;

namespace {

// A figure of the status screen: its label at column 3 and the value right
// behind it.
struct Figure {
    std::string_view label;
    std::int32_t value;
    std::string_view unit = "";
};

// The bank's hot key is the third letter of its word, since L is taken by
// the recording. "Sävellä" has no full stop; the music key M has no entry.
constexpr std::array<MenuWord, 9> menu_entries = {{
    {5, "", "O", "sta."},
    {6, "", "J", "äsenet."},
    {7, "", "H", "arjoittele."},
    {8, "", "K", "eikkaile."},
    {9, "", "L", "evytä."},
    {10, "", "S", "ävellä"},
    {11, "La", "i", "naa."},
    {13, "", "T", "iedot."},
    {14, "", "P", "ois."},
}};

struct Command {
    int key;  // upper case; either case selects it
    void (*run)();
};

constexpr std::array<Command, 9> commands = {{
    {'O', run_tv_shop},
    {'J', run_member_trade},
    {'H', run_practice},
    {'K', run_gig_menu},
    {'L', run_recording},
    {'S', run_compose},
    {'I', run_bank},
    {'T', show_info_screen},
    {'M', toggle_music},
}};

void draw_status_screen() {
    draw_screen_frame();
    compute_score();
    write(game.band_name, "-Valikko.");
    set_background(color::black);

    const Figure figures[] = {
        {"Rahaa:", game.money, "mk."},
        {"Päivä:", game.day},
        {"Bändi-jäseniä:", game.members},
        {"Levyjä:", game.records_released},
        {"Kappaleita:", game.songs},
        {"Soittimia:", game.instruments},
        {"Muita varusteita:", game.equipment},
        {"Keikkoja tehty:", game.gigs_played},
        {"Soittotaito:", game.skill},
        {"Suosio:", game.popularity},
    };
    int row = 3;
    for (const Figure& figure : figures) {
        write_at(3, row, color::light_green, figure.label);
        write_at(cursor_column(), row, color::white, figure.value, figure.unit);
        ++row;
    }

    for (const MenuWord& entry : menu_entries) {
        write_menu_entry(50, entry.row, entry.before_key, entry.hot_key, entry.after_key);
    }
}

// Asked in the colours the menu left, light blue on black. The answer is
// kept in quit_answer, which the main menu reads to end the program.
bool confirm_quit() {
    for (;;) {
        move_cursor(25, 25);
        write("Oletko ihan varma?(K/E)");
        game.quit_answer = static_cast<char>(read_command_key());
        if (game.quit_answer == 'K') return true;
        if (game.quit_answer == 'E') return false;
    }
}

// A product formed in 16 bits, as the old game did, then widened with its
// sign: 7000 members count as -30536 points.
std::int32_t product_16(std::int16_t figure, int factor) { return static_cast<std::int16_t>(figure * factor); }

}  // namespace

PassOutcome show_status_screen() {
    for (;;) {
        draw_status_screen();
        const int key = read_command_key();
        if (key == 'P') return confirm_quit() ? PassOutcome::game_over : PassOutcome::restart;
        for (const Command& command : commands) {
            if (command.key == key) {
                command.run();
                return PassOutcome::restart;
            }
        }
    }
}

void compute_score() {
    game.score_money = game.money / 1000;
    game.score_members = product_16(game.members, 5);
    game.score_records = product_16(game.records_released, 3);
    game.score_songs = product_16(game.songs, 2);
    game.score_popularity = product_16(game.popularity, 2);
    game.score_gear = game.instruments + game.equipment;
    game.score_gigs = game.gigs_played * 2;
    game.score_loan_penalty = game.loan_balance >= 10 ? -10 : 0;
    game.score_other = game.score_gigs + game.score_popularity + game.score_loan_penalty;
    game.score = (game.score_money + game.score_members + game.score_records + game.score_songs + game.score_gear +
                  game.score_other) /
                 3;
}

void toggle_music() {
    switch (game.music_state) {
        case 0:
            music_stop();
            game.music_state = 1;
            break;
        case 1:
            // The volumes set at start-up still hold; the module starts
            // again from its beginning.
            music_init();
            music_play(game.music_play_status, game.sound_device, game.mix_rate, game.module_flag, game.loop_mode,
                       game.module_file);
            game.music_state = 0;
            break;
        default:  // 2: no sound device was configured
            break;
    }
}
