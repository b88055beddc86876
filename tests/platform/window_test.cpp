#include "platform/window.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/shared_library.h"
#include "platform/terminal.h"

namespace {

using namespace platform;

// The window on SDL's dummy video driver, which needs no display; the test
// types by putting SDL's own keyboard events into its queue.
class Window : public ::testing::Test {
protected:
    void SetUp() override {
        if (!load_screen_font()) GTEST_SKIP() << "neither vgabios nor unifont is installed";
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_NE(push_event, nullptr);
        window = std::make_unique<WindowBackend>();
        Screen screen;
        window->show(screen);
    }

    void press(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        event.key.keysym.mod = modifiers;
        push_event(&event);
    }

    void type(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, text, sizeof event.text.text - 1);
        push_event(&event);
    }

    void push(Uint32 type) {
        SDL_Event event{};
        event.type = type;
        push_event(&event);
    }

    std::vector<int> keys_read(std::size_t count) {
        std::vector<int> codes;
        while (codes.size() < count) codes.push_back(window->read_key());
        return codes;
    }

    SharedLibrary sdl{"libSDL2-2.0.so.0"};
    decltype(&SDL_PushEvent) push_event = sdl.function<decltype(&SDL_PushEvent)>("SDL_PushEvent");
    std::unique_ptr<WindowBackend> window;
};

TEST_F(Window, KeysComeAsTheTerminalDeliversThem) {
    struct Pressed {
        SDL_Keycode key;
        Uint16 modifiers;
        std::vector<int> codes;
    };
    const Pressed presses[] = {
        {SDLK_RETURN, KMOD_NONE, {13}},       {SDLK_KP_ENTER, KMOD_NONE, {13}},
        {SDLK_BACKSPACE, KMOD_NONE, {8}},     {SDLK_TAB, KMOD_NONE, {9}},
        {SDLK_TAB, KMOD_LSHIFT, {0, 15}},     {SDLK_ESCAPE, KMOD_NONE, {27}},
        {SDLK_UP, KMOD_NONE, {0, 72}},        {SDLK_DOWN, KMOD_NONE, {0, 80}},
        {SDLK_LEFT, KMOD_NONE, {0, 75}},      {SDLK_RIGHT, KMOD_NONE, {0, 77}},
        {SDLK_HOME, KMOD_NONE, {0, 71}},      {SDLK_END, KMOD_NONE, {0, 79}},
        {SDLK_PAGEUP, KMOD_NONE, {0, 73}},    {SDLK_PAGEDOWN, KMOD_NONE, {0, 81}},
        {SDLK_INSERT, KMOD_NONE, {0, 82}},    {SDLK_DELETE, KMOD_NONE, {0, 83}},
        {SDLK_F1, KMOD_NONE, {0, 59}},        {SDLK_F10, KMOD_NONE, {0, 68}},
        {SDLK_KP_8, KMOD_NONE, {0, 72}},      {SDLK_KP_3, KMOD_NONE, {0, 81}},
        {SDLK_a, KMOD_LALT, {0, 30}},         {SDLK_k, KMOD_LALT, {0, 37}},
        {SDLK_1, KMOD_LALT, {0, 120}},        {SDLK_0, KMOD_LALT, {0, 129}},
        {SDLK_a, KMOD_LCTRL, {1}},
    };
    for (const Pressed& pressed : presses) {
        press(pressed.key, pressed.modifiers);
        EXPECT_EQ(keys_read(pressed.codes.size()), pressed.codes) << "key " << pressed.key;
    }
}

TEST_F(Window, TypedTextComesInTheCodePageAndUnknownCharactersAsQuestionMarks) {
    type("a");
    type("Ä");
    type("€");
    type("ö ");
    EXPECT_EQ(keys_read(5), (std::vector<int>{'a', 0x8E, '?', 0x94, ' '}));
}

TEST_F(Window, TheTextOfAnAltKeyAndTheFullScreenKeysAreNotTyped) {
    press(SDLK_x, KMOD_LALT);
    type("x");
    press(SDLK_PERIOD, KMOD_LALT);  // Alt and no letter or digit: nothing
    type(".");
    press(SDLK_RETURN, KMOD_LALT);
    press(SDLK_RETURN, KMOD_LALT);
    press(SDLK_F11);
    press(SDLK_F11);
    press(SDLK_LALT, KMOD_LALT);  // Alt let go before the next key
    press(SDLK_b);
    type("b");
    press(SDLK_2, KMOD_RALT);  // AltGr types a character of its own
    type("@");
    EXPECT_EQ(keys_read(4), (std::vector<int>{0, 45, 'b', '@'}));
    EXPECT_FALSE(window->key_waiting());
}

TEST_F(Window, KeysTypedDuringAWaitAreKeptForTheNextRead) {
    type("1");
    press(SDLK_ESCAPE);
    window->wait(30);
    EXPECT_TRUE(window->key_waiting());
    EXPECT_EQ(keys_read(2), (std::vector<int>{'1', 27}));
    EXPECT_FALSE(window->key_waiting());
}

// The intro's stars: a star, 5 ms, a key test, over and over. The window
// sleeps from frame to frame, yet a key typed during the stars is found
// within the stars of that frame (a sixtieth of a second holds four), and
// the pauses keep their whole length.
TEST_F(Window, AKeyTypedDuringTheStarsIsFoundWithinTheirFrameAndThePausesKeepTheirTime) {
    constexpr int key_at_star = 40;
    Screen screen;
    int stars = 0;
    const auto start = std::chrono::steady_clock::now();
    do {
        if (stars == key_at_star) type("x");
        screen.at(stars % 80 + 1, stars / 80 + 2) = Cell{'*', 0x0E};
        window->show(screen);
        window->wait(5);
        ++stars;
    } while (!window->key_waiting());
    EXPECT_GT(stars, key_at_star);
    EXPECT_LE(stars, key_at_star + 5);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5 * stars));
    EXPECT_EQ(window->read_key(), 'x');
}

TEST_F(Window, CtrlCClosingTheWindowAndSignalsEndTheProgram) {
    press(SDLK_c, KMOD_LCTRL);
    try {
        window->read_key();
        FAIL() << "Ctrl-C was read as a key";
    } catch (const Interrupted& interruption) {
        EXPECT_EQ(interruption.signal_number(), SIGINT);
    }
    push(SDL_QUIT);
    try {
        window->wait(1000);
        FAIL() << "the wait went on after the window closed";
    } catch (const Interrupted& interruption) {
        EXPECT_EQ(interruption.signal_number(), SIGINT);
    }
    raise(SIGTERM);
    try {
        window->read_key();
        FAIL() << "the read went on after SIGTERM";
    } catch (const Interrupted& interruption) {
        EXPECT_EQ(interruption.signal_number(), SIGTERM);
    }
}

// The window's last screen stays after the program's end until a key, a
// click or a close; Ctrl-C still ends it as an interruption.
TEST_F(Window, TheLastScreenStaysUntilAKeyAClickOrAClose) {
    for (const Uint32 dismissal : {Uint32{SDL_KEYDOWN}, Uint32{SDL_MOUSEBUTTONDOWN}, Uint32{SDL_QUIT}}) {
        if (dismissal == SDL_KEYDOWN) {
            press(SDLK_LSHIFT, KMOD_LSHIFT);  // a modifier alone is no key
            press(SDLK_RETURN, KMOD_LALT);     // nor is the switch to full screen
            press(SDLK_q);
        } else {
            push(dismissal);
        }
        EXPECT_NO_THROW(window->keep_last_screen()) << dismissal;
        EXPECT_FALSE(window->key_waiting()) << dismissal;
    }
    press(SDLK_c, KMOD_LCTRL);
    EXPECT_THROW(window->keep_last_screen(), Interrupted);
}

// Where the desktop can show no box (here, no display at all), a close
// during a game ends the program as it would without the question.
TEST_F(Window, ACloseThatCannotAskEndsTheProgram) {
    static constexpr CloseQuestion question{"VOMP", "Lopetetaanko?", "Lopeta", "Jatka"};
    window->ask_before_closing(&question);
    push(SDL_QUIT);
    EXPECT_THROW(window->read_key(), Interrupted);
    window->ask_before_closing(nullptr);
}

TEST(WindowUnavailable, NoDisplayAndNoFontAreOneLineEach) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (const std::string font : {"/nonexistent/vgabios.bin", "/dev/null"}) {
        setenv("VOMP_FONT", font.c_str(), 1);
        try {
            WindowBackend window;
            FAIL() << "a window without its font";
        } catch (const WindowUnavailable& unavailable) {
            EXPECT_EQ(unavailable.what(), "cannot open a window: the font " + font + " is missing, broken or lacks glyphs");
        }
    }
    unsetenv("VOMP_FONT");
    if (!load_screen_font()) return;
    setenv("SDL_VIDEODRIVER", "no-such-display", 1);
    try {
        WindowBackend window;
        FAIL() << "a window without a display";
    } catch (const WindowUnavailable& unavailable) {
        const std::string reason = unavailable.what();
        EXPECT_EQ(reason.rfind("cannot open a window: ", 0), 0u) << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    }
    // The failed start left nothing behind: the next window opens.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_NO_THROW(WindowBackend{});
}

}  // namespace
