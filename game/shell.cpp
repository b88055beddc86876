#include "game/shell.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/dayloop.h"
#include "game/halloffame.h"
#include "game/music/music.h"
#include "game/savefile.h"
#include "game/screen/prompts.h"
#include "game/state.h"
#include "language/language.h"
#include "platform/console.h"
#include "platform/random.h"
#include "platform/textfile.h"

using namespace platform;

namespace {

// The numbers setup stores, and the player's device for each. Any other
// number means no sound.
struct SoundChoice {
    std::int16_t setup_choice;
    std::int16_t sound_device;
};

constexpr std::array<SoundChoice, 4> sound_choices = {{
    {1, 0},   // PC speaker
    {2, 7},   // Sound Blaster
    {3, 1},   // D/A converter on LPT1
    {7, 11},  // Disney Sound Source on LPT1
}};

constexpr std::int16_t no_sound_device = 255;
constexpr std::int16_t music_playing = 0;
constexpr std::int16_t music_without_device = 2;

// The character that quit_answer holds until the day menu's quit
// confirmation answers something.
constexpr char no_quit_answer = 30;

void read_setup_choice() {
    TextFileReader file("setup.cfg");
    game.setup_choice = static_cast<std::int16_t>(file.read_number());
}

void start_music() {
    game.sound_device = no_sound_device;
    game.music_state = music_without_device;
    for (const SoundChoice& choice : sound_choices) {
        if (choice.setup_choice == game.setup_choice) game.sound_device = choice.sound_device;
    }
    if (game.sound_device == no_sound_device) return;

    music_init();
    game.module_file = "vomp.cfg";
    game.mix_rate = 10000;
    game.module_flag = 0;
    game.loop_mode = 4;
    music_set_volumes(255, 255, 255, 255);
    music_play(game.music_play_status, game.sound_device, game.mix_rate, game.module_flag, game.loop_mode,
               game.module_file);
    // The kit's status is not looked at: a module that does not play leaves
    // the game silent and running.
    game.music_state = music_playing;
}

// A refusal on the bottom row of the load screen. The next key takes the
// whole page away, so that the menu is not drawn over "Lataa...".
void show_refusal(std::string_view message) {
    set_text_color(color::light_red);
    move_cursor(25, 25);
    write(message);
    wait_for_key();
    clear_screen();
}

// Key 2. A missing vomp.sav, or one that is no saved game, goes back to the
// menu with nothing changed instead of resuming a blank record.
void resume_saved_game() {
    switch (load_game()) {
        case LoadResult::no_saved_game:
            show_refusal(translated("Tallennettua peliä ei löytynyt."));
            return;
        case LoadResult::not_a_saved_game:
            show_refusal(translated("vomp.sav ei ole tallennettu peli."));
            return;
        case LoadResult::loaded:
            game.resume_marker = resume_marker_loaded;
            run_day_loop();
            return;
    }
}

int run_exit_sequence() {
    show_exit_message();
    wait(200);
    music_stop();
    return 0;
}

}  // namespace

int run_main_menu() {
    // What a save or a result that was killed half-way left behind.
    remove_stale_temporary_files("vomp.sav");
    remove_stale_temporary_files("vomp.dat");
    read_setup_choice();
    start_music();
    game.quit_answer = no_quit_answer;
    show_intro();

    for (;;) {
        game.score = 0;
        read_hall_of_fame();
        if (upper_case(game.quit_answer) == yes_key()) return run_exit_sequence();
        draw_main_menu();
        switch (read_command_key()) {
            case '1':
                game.resume_marker = 0;
                run_day_loop();
                break;
            case '2':
                resume_saved_game();
                break;
            case '3':
                show_credits();
                break;
            case '4':
                show_hall_of_fame();
                break;
            case key::escape:
                return run_exit_sequence();
            default:
                break;
        }
    }
}

void draw_main_menu() {
    set_text_color(color::light_red);
    move_cursor(28, 4);
    write(translated("Kolvaro-valikko: "));

    static constexpr std::array<std::string_view, 7> box = {
        "╔═════════════════════╗",
        "║ 1.Aloita peli!      ║",
        "║ 2.Lataa viime peli. ║",
        "║ 3.Kreditsit.        ║",
        "║ 4.Hall of Fame.     ║",
        "║ ESC.Lopeta peli.    ║",
        "╚═════════════════════╝",
    };
    set_background(color::blue);
    set_text_color(color::white);
    int row = 6;
    for (std::string_view line : box) {
        move_cursor(26, row++);
        // The words of the box are translated, its borders are drawn.
        write(line.starts_with("║") ? translated(line) : line);
    }

    // Blanks what a refusal may have left on the bottom row.
    set_background(color::black);
    set_text_color(color::black);
    move_cursor(25, 25);
    write(std::string(23, ' '));

    set_text_color(color::light_blue);
    move_cursor(23, 24);
    write(translated("No, Kuolevainen...tee valintasi?!?"));
}

void show_exit_message() {
    clear_screen();
    randomize();
    set_text_color(random(15));
    if (game.hall_of_fame_result == 1) {
        write_line(translated("Kiitos käynnistä ja tervetuloa uudelleen.(ZUVIR)"));
    } else {
        write_line(translated("Kiitos käynnistä ja tervetuloa uudelleen."));
    }
    restore_start_attribute();
    set_text_color(color::light_grey);
    set_background(color::black);
}
