#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/cp437.h"
#include "platform/pc_keys.h"
#include "platform/terminal.h"
#include "platform/terminal_signals.h"
#include "platform/window_parts.h"

namespace platform {
namespace {

struct ExtendedKey {
    SDL_Keycode key;
    int scan_code;
};

constexpr std::array<ExtendedKey, 20> extended_keys = {{
    {SDLK_UP, key::up},         {SDLK_DOWN, key::down},     {SDLK_LEFT, key::left},
    {SDLK_RIGHT, key::right},   {SDLK_HOME, key::home},     {SDLK_END, key::end},
    {SDLK_PAGEUP, key::page_up}, {SDLK_PAGEDOWN, key::page_down}, {SDLK_INSERT, key::insert},
    {SDLK_DELETE, key::del},    {SDLK_F1, key::f1},         {SDLK_F2, key::f1 + 1},
    {SDLK_F3, key::f1 + 2},     {SDLK_F4, key::f1 + 3},     {SDLK_F5, key::f1 + 4},
    {SDLK_F6, key::f1 + 5},     {SDLK_F7, key::f1 + 6},     {SDLK_F8, key::f1 + 7},
    {SDLK_F9, key::f1 + 8},     {SDLK_F10, key::f1 + 9},
}};

// The keypad's keys with Num Lock off; with it on they type digits.
constexpr std::array<ExtendedKey, 11> keypad_keys = {{
    {SDLK_KP_7, key::home},     {SDLK_KP_8, key::up},      {SDLK_KP_9, key::page_up},
    {SDLK_KP_4, key::left},     {SDLK_KP_5, 76},           {SDLK_KP_6, key::right},
    {SDLK_KP_1, key::end},      {SDLK_KP_2, key::down},    {SDLK_KP_3, key::page_down},
    {SDLK_KP_0, key::insert},   {SDLK_KP_PERIOD, key::del},
}};

// Shift+Tab, which the PC delivered as 0 and 15.
constexpr int back_tab_scan_code = 15;

int scan_code_in(const auto& table, SDL_Keycode pressed) {
    for (const ExtendedKey& entry : table) {
        if (entry.key == pressed) return entry.scan_code;
    }
    return -1;
}

bool is_modifier(SDL_Keycode pressed) {
    return pressed == SDLK_LALT || pressed == SDLK_RALT || pressed == SDLK_LCTRL || pressed == SDLK_RCTRL ||
           pressed == SDLK_LSHIFT || pressed == SDLK_RSHIFT || pressed == SDLK_LGUI || pressed == SDLK_RGUI ||
           pressed == SDLK_MODE;
}

// A box of the desktop's own that SDL may draw in a process of its own
// (forked from the thread that asks): it must not outlive the program.
std::atomic<bool> forking_question_box{false};

void end_question_box_with_the_program() {
    if (forking_question_box) prctl(PR_SET_PDEATHSIG, SIGKILL);
}

constexpr int quit_button = 1;
constexpr int go_on_button = 0;

// What the box shows, kept by the thread that shows it for as long as it runs.
struct QuestionBox {
    std::string title, text, quit, go_on;
    std::array<SDL_MessageBoxButtonData, 2> buttons{};
    SDL_MessageBoxData data{};

    QuestionBox(const CloseQuestion& question, SDL_Window* window)
        : title(question.title), text(question.text), quit(question.quit), go_on(question.go_on) {
        buttons = {{
            {0, quit_button, quit.c_str()},
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, go_on_button,
             go_on.c_str()},
        }};
        data = {SDL_MESSAGEBOX_WARNING, window, title.c_str(), text.c_str(), static_cast<int>(buttons.size()),
                buttons.data(), nullptr};
    }
};

bool is_close_request(const SDL_Event& event) {
    return event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

}  // namespace

void prepare_question_boxes() {
    static std::once_flag fork_handler;
    std::call_once(fork_handler, [] { pthread_atfork(nullptr, nullptr, end_question_box_with_the_program); });
}

void WindowBackend::Window::handle_key(const SDL_KeyboardEvent& pressed) {
    const SDL_Keycode key_code = pressed.keysym.sym;
    const std::uint16_t modifiers = pressed.keysym.mod;
    if (is_modifier(key_code)) return;
    dropping_text = false;
    const bool alt = (modifiers & KMOD_LALT) != 0;  // AltGr types characters
    const bool control = (modifiers & KMOD_CTRL) != 0;
    const bool enter = key_code == SDLK_RETURN || key_code == SDLK_KP_ENTER;
    if ((enter && (modifiers & KMOD_ALT) != 0) || key_code == SDLK_F11) {
        if (pressed.repeat == 0) toggle_full_screen();
        return;
    }
    if (control && key_code == SDLK_c) throw Interrupted(SIGINT);
    if (holding_last_screen) {
        dismissed = true;
        dropping_text = true;  // the key's text ends the hold too, and is not typed
        return;
    }
    if (alt) {
        dropping_text = true;
        const int scan_code = key_code < 128 ? alt_scan_code(static_cast<char32_t>(key_code)) : -1;
        if (scan_code >= 0) {
            keys.push_back(key::extended);
            keys.push_back(scan_code);
        }
        return;
    }
    int scan_code = scan_code_in(extended_keys, key_code);
    if (scan_code < 0 && (modifiers & KMOD_NUM) == 0) scan_code = scan_code_in(keypad_keys, key_code);
    if (key_code == SDLK_TAB && (modifiers & KMOD_SHIFT) != 0) scan_code = back_tab_scan_code;
    if (scan_code >= 0) {
        keys.push_back(key::extended);
        keys.push_back(scan_code);
    } else if (enter) {
        keys.push_back(key::enter);
    } else if (key_code == SDLK_BACKSPACE) {
        keys.push_back(key::backspace);
    } else if (key_code == SDLK_TAB) {
        keys.push_back(key::tab);
    } else if (key_code == SDLK_ESCAPE) {
        keys.push_back(key::escape);
    } else if (control && key_code >= SDLK_a && key_code <= SDLK_z) {
        keys.push_back(key_code - SDLK_a + 1);  // the control codes, as a terminal sends them
    }
}

void WindowBackend::Window::handle_text(const char* text) {
    if (dropping_text) return;
    const std::string_view typed(text);
    for (std::size_t position = 0; position < typed.size();)
        keys.push_back(unicode_to_cp437(next_utf8_character(typed, position)));
}

void WindowBackend::Window::handle(const SDL_Event& event) {
    if (event.type == signal_event) {
        if (event.user.code != 0) throw Interrupted(event.user.code);
        if (event.user.data1 != nullptr) stop_until_continued();
        return;
    }
    if (is_close_request(event)) {
        handle_close_request();
        return;
    }
    switch (event.type) {
        case SDL_KEYDOWN:
            handle_key(event.key);
            break;
        case SDL_TEXTINPUT:
            handle_text(event.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
            dismissed = holding_last_screen;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) exposed = true;
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) full_frame_due = true;
            if (event.window.event == SDL_WINDOWEVENT_MOVED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                note_windowed_place();
            break;
        default:
            break;
    }
}

// A close ends the program (as SIGINT does), a last screen's hold, or during
// a game asks first.
void WindowBackend::Window::handle_close_request() {
    if (holding_last_screen) {
        dismissed = true;
        return;
    }
    // Only a desktop has boxes of its own; on another video driver SDL
    // would look for one in vain.
    const char* video_driver = sdl.SDL_GetCurrentVideoDriver();
    const std::string_view driver = video_driver != nullptr ? video_driver : "";
    if (close_question == nullptr || (driver != "x11" && driver != "wayland")) throw Interrupted(SIGINT);
    ask_to_close();
}

// The question in a box of the desktop's own, on a thread of its own, so
// that the window still draws itself and a second close ends the program at
// once. Keys typed meanwhile are not the game's.
void WindowBackend::Window::ask_to_close() {
    auto box = std::make_shared<QuestionBox>(*close_question, window);
    question_box = std::thread([box, show = sdl.SDL_ShowMessageBox, push = sdl.SDL_PushEvent, answer_type = answer_event] {
        int button = -1;
        forking_question_box = true;
        if (show(&box->data, &button) != 0) button = quit_button;  // no box: the close stands
        forking_question_box = false;
        SDL_Event answer{};
        answer.type = answer_type;
        answer.user.code = button;
        push(&answer);
    });
    for (;;) {
        SDL_Event event;
        const int blink = milliseconds_to_next_blink();
        if ((blink < 0 ? sdl.SDL_WaitEvent(&event) : sdl.SDL_WaitEventTimeout(&event, blink)) == 0) {
            draw();
            continue;
        }
        if (event.type == answer_event) {
            question_box.join();
            if (event.user.code == quit_button) throw Interrupted(SIGINT);
            dropping_text = false;
            return;
        }
        if (is_close_request(event) || (event.type == signal_event && event.user.code != 0)) {
            throw Interrupted(event.type == signal_event ? event.user.code : SIGINT);
        }
        if (event.type == SDL_WINDOWEVENT || event.type == signal_event) handle(event);
        draw();
    }
}

void WindowBackend::Window::collect_events(int timeout) {
    SDL_Event event;
    bool handled = false;
    while (sdl.SDL_PollEvent(&event) != 0) {
        handle(event);
        handled = true;
    }
    if (handled || timeout == 0) return;
    const int woken = timeout < 0 ? sdl.SDL_WaitEvent(&event) : sdl.SDL_WaitEventTimeout(&event, timeout);
    if (woken != 0) handle(event);
}

}  // namespace platform
