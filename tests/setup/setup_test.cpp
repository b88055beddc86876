/*
 * Drives the setup program with scripted key presses and checks the screen, the pauses and the
 * setup.cfg it leaves. Keys and any expected draw are queued first, then the program runs until it
 * returns or asks for a key the script lacks. That second ending is used on purpose: it leaves the
 * screen as it stood at a question, so the menu and the mouse prompt can be examined. What is gone
 * by the end, such as the reply and the spinner, is captured from a callback during the waits.
 */
#include "setup/setup.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/io_error.h"
#include "tests/harness/harness.h"

namespace {

using namespace platform;

class Setup : public harness::ConsoleTest {
protected:
    // The whole program; false when it asked for a key the script lacks.
    bool run_program() {
        // The assignment happens only if run_setup returns, so a run that stops for want of a key
        // leaves exit_code as it was.
        return run([this] { exit_code = run_setup(); });
    }
    // The menu key and the answer to the mouse question, ended by Enter.
    void answer(int menu_key, std::string_view mouse_answer) {
        press(menu_key);
        type(mouse_answer);
        press(key::enter);
    }

    int exit_code = -1;
};

TEST_F(Setup, AsksForTheSoundOutput) {
    // Red text is put on the screen first, so that a missing clear or an inherited colour would
    // show in the checks of row 1.
    set_text_color(color::red);
    write("shell prompt");
    EXPECT_FALSE(run_program());

    // 25 blanks, 16 characters of title and 39 blanks fill the 80 columns, so the title starts at
    // column 26.
    EXPECT_EQ(row(1), std::string(25, ' ') + "Kolvaro setup!!!" + std::string(39, ' '));
    EXPECT_EQ(foreground_at(26, 1), color::yellow);
    EXPECT_EQ(foreground_at(1, 1), color::yellow) << "the screen was cleared in yellow";
    EXPECT_TRUE(shows(1, 5, "Minkäs sorttista ääntä haluat kuulla?"));
    EXPECT_EQ(foreground_at(1, 5), color::light_blue);
    const char* menu[5] = {"1.Ei mitään.", "2.KOLblasteri(TM)(CP-peepperi).", "3.SoundBlaster(TM).",
                           "4.D/A convertteri LPT1.", "5.Waldemar Disney(TM) Snd Scr jne. (LPT1)"};
    for (int line = 0; line < 5; ++line) {
        EXPECT_TRUE(shows(1, 6 + line, menu[line]));
        EXPECT_EQ(foreground_at(1, 6 + line), color::white);
    }
    EXPECT_EQ(row(2) + row(3) + row(4), std::string(240, ' '));
    // The menu fills rows 6 to 10, which leaves the cursor on the row below it.
    EXPECT_EQ(cursor_row(), 11);
}

// Any other key, an arrow or Alt key too, draws the question and the menu
// again, the question now in white, and waits again.
TEST_F(Setup, OtherKeysRedrawTheMenuAndWaitAgain) {
    press('0');
    press('6');
    press('a');
    press(key::extended);  // Alt+M, whose scan code 50 reads as "2"
    press('2');
    press(key::escape);
    EXPECT_FALSE(run_program());

    // Each scripted key was consumed, so none of them was taken as a choice that would have moved
    // on to the mouse question.
    EXPECT_EQ(keys.keys_left(), 0u);
    EXPECT_TRUE(shows(1, 5, "Minkäs sorttista ääntä haluat kuulla?"));
    EXPECT_EQ(foreground_at(1, 5), color::white);
    EXPECT_TRUE(shows(1, 10, "5.Waldemar Disney(TM) Snd Scr jne. (LPT1)"));
    EXPECT_EQ(row(11), std::string(80, ' ')) << "the mouse question is not asked yet";
    EXPECT_FALSE(file_exists("setup.cfg"));
}

struct Choice {
    char key;
    // The expected contents of setup.cfg, line end included, not a file name.
    const char* file;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter,
// which would otherwise appear as raw bytes.
void PrintTo(const Choice& choice, std::ostream* out) { *out << "key " << choice.key; }

class SetupChoice : public Setup, public ::testing::WithParamInterface<Choice> {};

TEST_P(SetupChoice, WritesTheStoredNumberAsTheOnlyLine) {
    answer(GetParam().key, "on");
    ASSERT_TRUE(run_program());
    EXPECT_EQ(read_file("setup.cfg"), GetParam().file);
    EXPECT_EQ(exit_code, 0);
}

// The stored number is not the menu number: key 1 stores 112, keys 2 to 4 store one less than the
// key, and key 5 stores 7.
INSTANTIATE_TEST_SUITE_P(Setup, SetupChoice,
                         ::testing::Values(Choice{'1', "112\r\n"}, Choice{'2', "1\r\n"}, Choice{'3', "2\r\n"},
                                           Choice{'4', "3\r\n"}, Choice{'5', "7\r\n"}),
                         [](const auto& info) { return std::string("Key") + info.param.key; });

TEST_F(Setup, AsksAboutTheMouseBelowTheMenu) {
    press('3');
    // No Enter follows, so the run stops inside the answer and the half-typed text can be checked
    // on row 13.
    type("hiir");
    EXPECT_FALSE(run_program());

    EXPECT_TRUE(shows(1, 11, "Onko sinulla hiirtä?"));
    EXPECT_EQ(foreground_at(1, 11), color::light_blue);
    EXPECT_EQ(row(12), std::string(80, ' '));
    EXPECT_TRUE(shows(1, 13, "hiir "));
    EXPECT_EQ(foreground_at(1, 13), color::white);
}

struct MouseCase {
    const char* answer;
    int draw;  // -1: no draw
    const char* reply;
    bool pause;  // 200 ms after the reply
};

void PrintTo(const MouseCase& mouse, std::ostream* out) { *out << "answer \"" << mouse.answer << "\""; }

class MouseAnswer : public Setup, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(MouseAnswer, GetsItsReply) {
    const MouseCase& mouse = GetParam();
    harness::WatchedConsole watched(keys);
    std::string reply_shown;
    int reply_color = -1;
    watched.on_wait = [&](int milliseconds) {
        // The 50 ms wait comes after the reply and its optional 200 ms pause but before the
        // spinner. Row 14 must be copied here because the final screen is cleared.
        if (milliseconds != 50) return;
        reply_shown = row(14);
        reply_color = foreground_at(1, 14);
    };
    // The draw has nine outcomes, 0 to 8, and has to be set up before the run that consumes it.
    if (mouse.draw >= 0) expect_draw(9, mouse.draw);
    answer('1', mouse.answer);
    ASSERT_TRUE(run_program());

    // Padding counts characters, not bytes: "Se on hyvä se!" has 14 characters in 15 bytes and
    // needs 66 blanks.
    EXPECT_EQ(reply_shown, mouse.reply + std::string(80 - utf8_length(mouse.reply), ' '));
    EXPECT_EQ(reply_color, color::white);
    EXPECT_EQ(draws.log(), mouse.draw >= 0 ? "reseed 9" : "");
    std::vector<int> expected_waits{50, 500, 750, 300, 500};
    // The extra pause belongs before the 50 ms wait, giving 200, 50, 500, 750, 300, 500.
    if (mouse.pause) expected_waits.insert(expected_waits.begin(), 200);
    EXPECT_EQ(keys.waits(), expected_waits);
}

// "on" and "ei" match in either case but without trimming, so "on " and " ei" get a drawn reply
// like other text. Draws 0 and 8 share one reply.
INSTANTIATE_TEST_SUITE_P(
    Setup, MouseAnswer,
    ::testing::Values(MouseCase{"on", -1, "Se on hyvä se!", true}, MouseCase{"ON", -1, "Se on hyvä se!", true},
                      MouseCase{"On", -1, "Se on hyvä se!", true}, MouseCase{"oN", -1, "Se on hyvä se!", true},
                      MouseCase{"ei", -1, "Harrrmi.", true}, MouseCase{"Ei", -1, "Harrrmi.", true},
                      MouseCase{"eI", -1, "Harrrmi.", true}, MouseCase{"EI", -1, "Harrrmi.", true},
                      MouseCase{"kyllä", 0, "Kirjoita \"vomp\" käynnistääksesi tämä peli.", false},
                      MouseCase{"on ", 1, "Hahahaaaa...", false}, MouseCase{"", 2, "Ahaa!", false},
                      MouseCase{" ei", 3, "Sepä se.", false},
                      MouseCase{"hiiri", 4, "Koeta myös muita Vodivuru tuotteita.", false},
                      MouseCase{"x", 5, "Kikkelis kokkelis.", false}, MouseCase{"x", 6, "Hanat auki.", false},
                      MouseCase{"x", 7, "Kumisaapas was not here -82", false},
                      MouseCase{"x", 8, "Kirjoita \"vomp\" käynnistääksesi tämä peli.", false}),
    [](const auto& info) {
        // Test names must be unique, and the answer "x" occurs four times, so the index leads the
        // name.
        std::string name = std::to_string(info.index) + "_";
        // Works byte by byte, so " ei" at index 11 becomes "11__ei". The cast matters because
        // isalnum is undefined for negative char values.
        for (const char* letter = info.param.answer; *letter != '\0'; ++letter)
            name += std::isalnum(static_cast<unsigned char>(*letter)) ? *letter : '_';
        return name;
    });

// The spinner at column 80 of row 24 turns while the file is written, and
// the program ends with "Valmis!" on a cleared screen.
TEST_F(Setup, SpinsThenSaysReady) {
    harness::WatchedConsole watched(keys);
    std::string spinner;
    watched.on_wait = [&](int milliseconds) {
        // Skips the waits that belong to the reply; the rest are the spinner's four turns, each
        // recorded as its character and duration.
        if (milliseconds == 50 || milliseconds == 200) return;
        spinner += text_at(80, 24, 1) + std::to_string(milliseconds) + " ";
        EXPECT_EQ(foreground_at(80, 24), color::light_green);
        EXPECT_FALSE(file_exists("setup.cfg")) << "written after the spinner";
    };
    answer('2', "ei");
    ASSERT_TRUE(run_program());

    EXPECT_EQ(spinner, "-500 \\750 I300 /500 ");
    EXPECT_EQ(row(1), "Valmis!" + std::string(73, ' '));
    EXPECT_EQ(foreground_at(1, 1), color::light_green);
    for (int number = 2; number <= 25; ++number) EXPECT_EQ(row(number), std::string(80, ' ')) << "row " << number;
    EXPECT_EQ(exit_code, 0);
}

TEST_F(Setup, RunningTwiceKeepsOnlyTheSecondChoice) {
    answer('5', "on");
    ASSERT_TRUE(run_program());
    answer('3', "on");
    ASSERT_TRUE(run_program());
    // The second run replaces the file; appending would have left "7\r\n2\r\n".
    EXPECT_EQ(read_file("setup.cfg"), "2\r\n");
}

TEST_F(Setup, AFileThatCannotBeWrittenEndsWithTheRunTimeError) {
    // A directory of that name makes the write fail even for root, whom file permissions would not
    // stop.
    std::filesystem::create_directory("setup.cfg");
    answer('1', "on");
    EXPECT_EQ(harness::io_error_of([] { run_setup(); }), io_error::access_denied);
    EXPECT_FALSE(shows(1, 1, "Valmis!"));
}

}  // namespace
