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
#include "language/language.h"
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

// A command of the menu and the word that stands for it.
struct Command {
    MenuWord word;
    void (*run)();
};

// The bank's Finnish hot key is the third letter of its word, since L is
// taken by the recording. "Sävellä" has no full stop.
constexpr std::array<Command, 8> commands = {{
    {menu_word("command menu", 5, "Osta.", 'O'), run_tv_shop},
    {menu_word("command menu", 6, "Jäsenet.", 'J'), run_member_trade},
    {menu_word("command menu", 7, "Harjoittele.", 'H'), run_practice},
    {menu_word("command menu", 8, "Keikkaile.", 'K'), run_gig_menu},
    {menu_word("command menu", 9, "Levytä.", 'L'), run_recording},
    {menu_word("command menu", 10, "Sävellä", 'S'), run_compose},
    {menu_word("command menu", 11, "Lainaa.", 'I'), run_bank},
    {menu_word("command menu", 13, "Tiedot.", 'T'), show_info_screen},
}};
constexpr MenuWord quit_word = menu_word("command menu", 14, "Pois.", 'P');
// The music key has no word on the screen; it stands in the menu's table so
// that no word takes its key.
constexpr MenuWord music_word = menu_word("command menu", 0, "M", 'M');

constexpr std::array<MenuWord, 10> menu_words() {
    std::array<MenuWord, 10> words{};
    for (std::size_t index = 0; index < commands.size(); ++index) words[index] = commands[index].word;
    words[8] = quit_word;
    words[9] = music_word;
    return words;
}
static_assert(menu_keys_fit(menu_words()));

void draw_status_screen() {
    draw_screen_frame();
    compute_score();
    write(game.band_name, translated("-Valikko."));
    set_background(color::black);

    const Figure figures[] = {
        {translated("Rahaa:"), game.money, "mk."},
        {translated("Päivä:"), game.day},
        {translated("Bändi-jäseniä:"), game.members},
        {translated("Levyjä:"), game.records_released},
        {translated("Kappaleita:"), game.songs},
        {translated("Soittimia:"), game.instruments},
        {translated("Muita varusteita:"), game.equipment},
        {translated("Keikkoja tehty:"), game.gigs_played},
        {translated("Soittotaito:"), game.skill},
        {translated("Suosio:"), game.popularity},
    };
    int row = 3;
    for (const Figure& figure : figures) {
        write_at(3, row, color::light_green, figure.label);
        write_at(cursor_column(), row, color::white, figure.value, figure.unit);
        ++row;
    }

    for (const Command& command : commands) write_menu_word(50, command.word);
    write_menu_word(50, quit_word);
}

// Asked in the colours the menu left, light blue on black. The answer is
// kept in quit_answer, which the main menu reads to end the program.
bool confirm_quit() {
    for (;;) {
        move_cursor(25, 25);
        write(translated("Oletko ihan varma?(K/E)"));
        game.quit_answer = static_cast<char>(read_command_key());
        if (game.quit_answer == yes_key()) return true;
        if (game.quit_answer == no_key()) return false;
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
        if (key == hot_key(quit_word)) return confirm_quit() ? PassOutcome::game_over : PassOutcome::restart;
        if (key == hot_key(music_word)) {
            toggle_music();
            return PassOutcome::restart;
        }
        for (const Command& command : commands) {
            if (hot_key(command.word) == key) {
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
