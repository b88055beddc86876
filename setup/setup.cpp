#include "setup/setup.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "language/language.h"
#include "platform/console.h"
#include "platform/random.h"
#include "platform/textfile.h"

using namespace platform;

namespace {

struct SoundOutput {
    int key;
    std::string_view menu_line;
    // What setup.cfg holds for it; the game turns it into a device number.
    std::int16_t stored_number;
};

constexpr std::array<SoundOutput, 5> sound_outputs = {{
    {'1', "1.Ei mitään.", 112},
    {'2', "2.KOLblasteri(TM)(CP-peepperi).", 1},
    {'3', "3.SoundBlaster(TM).", 2},
    {'4', "4.D/A convertteri LPT1.", 3},
    {'5', "5.Waldemar Disney(TM) Snd Scr jne. (LPT1)", 7},
}};

// The answers to the mouse question count as typed but for the case of
// their letters: in Finnish "on" or "ei".
bool is_answer(const std::string& answer, std::string_view expected) {
    if (answer.size() != expected.size()) return false;
    for (std::size_t index = 0; index < answer.size(); ++index) {
        if (std::tolower(static_cast<unsigned char>(answer[index])) !=
            std::tolower(static_cast<unsigned char>(expected[index])))
            return false;
    }
    return true;
}

// For anything else, one of these by Random(9); 0 and 8 give the same reply.
constexpr std::array<std::string_view, 9> other_replies = {
    "Kirjoita \"vomp\" käynnistääksesi tämä peli.",
    "Hahahaaaa...",
    "Ahaa!",
    "Sepä se.",
    "Koeta myös muita Vodivuru tuotteita.",
    "Kikkelis kokkelis.",
    "Hanat auki.",
    "Kumisaapas was not here -82",
    "Kirjoita \"vomp\" käynnistääksesi tämä peli.",
};

// The menu is drawn again over itself until one of its keys comes; from the
// second time on the question is white too, as the colour is not set again.
std::int16_t ask_sound_output() {
    for (;;) {
        move_cursor(1, 5);
        write_line(translated("Minkäs sorttista ääntä haluat kuulla?"));
        set_text_color(color::white);
        for (const SoundOutput& output : sound_outputs) write_line(translated(output.menu_line));
        const int key = read_whole_key();
        for (const SoundOutput& output : sound_outputs) {
            if (output.key == key) return output.stored_number;
        }
    }
}

void ask_about_mouse() {
    set_text_color(color::light_blue);
    write_line(translated("Onko sinulla hiirtä?"));
    set_text_color(color::white);
    move_cursor(1, 13);
    const std::string answer = read_line();
    if (is_answer(answer, translated("mouse answer", "on"))) {
        write_line(translated("Se on hyvä se!"));
        wait(200);
    } else if (is_answer(answer, translated("mouse answer", "ei"))) {
        write_line(translated("Harrrmi."));
        wait(200);
    } else {
        randomize();
        write_line(translated(other_replies[random(9)]));
    }
}

constexpr int spinner_column = 80;
constexpr int spinner_row = 24;

void spin(std::string_view character) {
    move_cursor(spinner_column, spinner_row);
    write(character);
}

}  // namespace

int run_setup() {
    set_text_color(color::yellow);
    clear_screen();
    write_line("                         Kolvaro setup!!!");
    end_line();
    end_line();

    set_text_color(color::light_blue);
    const std::int16_t stored_number = ask_sound_output();
    ask_about_mouse();

    wait(50);
    set_text_color(color::light_green);
    spin("-");
    wait(500);
    spin("\\");
    wait(750);
    spin("I");
    wait(300);
    spin("/");
    wait(500);
    spin("-");

    TextFileWriter file("setup.cfg");
    file.write_line(stored_number);
    file.commit();

    spin("\\");
    clear_screen();
    write_line(translated("Valmis!"));
    return 0;
}
