#include "platform/window.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <deque>
#include <thread>

#include "platform/cp437.h"
#include "platform/pc_keys.h"
#include "platform/quiet_standard_error.h"
#include "platform/shared_library.h"
#include "platform/terminal.h"
#include "platform/terminal_signals.h"

namespace platform {
namespace {

// ---------------------------------------------------------------- SDL2

// The SDL functions the window uses, looked up in the library at run time.
#define VOMP_SDL_FUNCTIONS(USE)                                                                              \
    USE(SDL_SetHint) USE(SDL_InitSubSystem) USE(SDL_QuitSubSystem) USE(SDL_GetError)                          \
    USE(SDL_GetDesktopDisplayMode) USE(SDL_CreateWindow) USE(SDL_DestroyWindow) USE(SDL_ShowWindow)           \
    USE(SDL_GetWindowFlags) USE(SDL_SetWindowFullscreen) USE(SDL_CreateRenderer) USE(SDL_DestroyRenderer)    \
    USE(SDL_GetRendererOutputSize) USE(SDL_CreateTexture) USE(SDL_DestroyTexture) USE(SDL_UpdateTexture)     \
    USE(SDL_SetRenderDrawColor) USE(SDL_RenderClear) USE(SDL_RenderCopy) USE(SDL_RenderPresent)              \
    USE(SDL_PollEvent) USE(SDL_WaitEvent) USE(SDL_WaitEventTimeout) USE(SDL_PushEvent)                       \
    USE(SDL_RegisterEvents) USE(SDL_StartTextInput) USE(SDL_WasInit) USE(SDL_Quit)

struct Sdl {
#define VOMP_SDL_MEMBER(name) decltype(&::name) name = nullptr;
    VOMP_SDL_FUNCTIONS(VOMP_SDL_MEMBER)
#undef VOMP_SDL_MEMBER
};

constexpr const char* sdl_library_name = "libSDL2-2.0.so.0";

// ---------------------------------------------------------------- keys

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

std::string one_line(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

}  // namespace

// ---------------------------------------------------------------- window

struct WindowBackend::Window {
    SharedLibrary library{sdl_library_name};
    Sdl sdl;
    bool video_started = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool window_shown = false;

    Font font;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    Screen latest;                // the grid as the program last showed it
    Screen drawn;                 // the grid that the picture shows
    BlinkPhases drawn_phases;     // and the phases it was drawn in
    bool drawn_is_current = false;
    TextModePicture picture;      // what the texture holds
    TextModePicture next_picture;

    std::deque<int> keys;  // typed, not yet delivered
    // The text that SDL sends after an Alt key is not typed: Alt and a key
    // is an extended key or nothing.
    bool dropping_text = false;

    // Signals arrive through a thread of our own, which turns each into an
    // event that wakes SDL's wait.
    std::uint32_t signal_event = 0;
    std::thread signal_watcher;
    int stop_pipe[2] = {-1, -1};
    bool signal_handlers_installed = false;

    explicit Window(const std::string& font_path);
    ~Window();
    void close();

    std::int64_t elapsed_milliseconds() const;
    // The milliseconds to sleep before the picture next changes by itself,
    // or -1 when it never will.
    int milliseconds_to_next_blink() const;
    void draw(bool force);
    void present();
    void toggle_full_screen();
    void handle(const SDL_Event& event);
    void handle_key(const SDL_KeyboardEvent& pressed);
    void handle_text(const char* text);
    // Handles every event that is waiting, then sleeps until one comes or
    // `timeout` milliseconds pass (-1: until one comes), and handles it.
    void collect_events(int timeout);
    void watch_signals();
};

namespace {
bool window_exists = false;
}

WindowBackend::Window::Window(const std::string& font_path) {
    if (!library.loaded())
        throw WindowUnavailable(std::string("cannot open a window: ") + sdl_library_name + " is not installed");
    bool complete = true;
#define VOMP_SDL_LOAD(name) complete = library.find(sdl.name, #name) && complete;
    VOMP_SDL_FUNCTIONS(VOMP_SDL_LOAD)
#undef VOMP_SDL_LOAD
    if (!complete) throw WindowUnavailable(std::string("cannot open a window: ") + sdl_library_name + " is too old");

    const std::optional<Font> loaded = load_hex_font(font_path);
    if (!loaded)
        throw WindowUnavailable("cannot open a window: the font " + font_path +
                                " is missing (Debian package unifont)");
    font = *loaded;

    // The program answers its own signals; the music's audio shares this
    // SDL, so each part starts and ends only its own subsystem.
    sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl.SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // A few frames a second of 720x400 dots need no graphics driver, and
    // the drivers cost many megabytes and a good part of the start.
    // SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION in the environment
    // still choose otherwise.
    sdl.SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    sdl.SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Displays only: without one, SDL would fall back to drawing nowhere.
    sdl.SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland,kmsdrm");
    {
        QuietStandardError quiet;
        video_started = sdl.SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    if (!video_started) {
        const std::string reason = sdl.SDL_GetError();
        close();
        throw WindowUnavailable(one_line("cannot open a window: no display (" + reason + ")"));
    }

    // Three quarters of the desktop's height or width, in 4:3.
    SDL_DisplayMode desktop{};
    Rectangle size{0, 0, 1080, 810};
    if (sdl.SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0)
        size = fit_four_by_three(desktop.w * 3 / 4, desktop.h * 3 / 4);
    window = sdl.SDL_CreateWindow("VOMP", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                                  SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (window != nullptr) renderer = sdl.SDL_CreateRenderer(window, -1, 0);
    if (renderer != nullptr)
        texture = sdl.SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, picture_width,
                                        picture_height);
    if (texture == nullptr) {
        const std::string reason = sdl.SDL_GetError();
        close();
        throw WindowUnavailable(one_line("cannot open a window: " + reason));
    }
    sdl.SDL_StartTextInput();

    signal_event = sdl.SDL_RegisterEvents(1);
    install_signal_handlers();
    signal_handlers_installed = true;
    if (pipe2(stop_pipe, O_CLOEXEC) == 0) signal_watcher = std::thread([this] { watch_signals(); });
}

WindowBackend::Window::~Window() { close(); }

void WindowBackend::Window::close() {
    if (signal_watcher.joinable()) {
        [[maybe_unused]] const ssize_t written = ::write(stop_pipe[1], "", 1);
        signal_watcher.join();
    }
    for (int& end : stop_pipe) {
        if (end >= 0) ::close(end);
        end = -1;
    }
    if (signal_handlers_installed) uninstall_signal_handlers();
    signal_handlers_installed = false;
    if (texture != nullptr) sdl.SDL_DestroyTexture(texture);
    if (renderer != nullptr) sdl.SDL_DestroyRenderer(renderer);
    if (window != nullptr) sdl.SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    if (video_started) sdl.SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_started = false;
    // The last part of SDL to end (the music may still play) lets go of what
    // SDL keeps for all its parts: the hints, the D-Bus connection.
    if (sdl.SDL_WasInit(0) == 0) sdl.SDL_Quit();
}

void WindowBackend::Window::watch_signals() {
    for (;;) {
        std::array<pollfd, 2> watched = {{{signal_wake_descriptor(), POLLIN, 0}, {stop_pipe[0], POLLIN, 0}}};
        if (poll(watched.data(), watched.size(), -1) < 0) continue;
        if (watched[1].revents != 0) return;
        const SignalNotes notes = take_signal_notes();
        if (notes.interrupting_signal == 0 && !notes.suspended) continue;
        SDL_Event event{};
        event.type = signal_event;
        event.user.code = notes.interrupting_signal;
        event.user.data1 = notes.suspended ? this : nullptr;
        sdl.SDL_PushEvent(&event);
    }
}

std::int64_t WindowBackend::Window::elapsed_milliseconds() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

int WindowBackend::Window::milliseconds_to_next_blink() const {
    if (!window_shown) return -1;
    const std::int64_t now = elapsed_milliseconds();
    std::int64_t next = -1;
    if (characters_blink_visibly(latest, font)) next = next_character_blink(now);
    if (cursor_visible(latest)) {
        const std::int64_t cursor = next_cursor_blink(now);
        next = next < 0 ? cursor : std::min(next, cursor);
    }
    return next < 0 ? -1 : static_cast<int>(std::max<std::int64_t>(next - now, 0));
}

// A frame only when the grid, the cursor or the blink changed what shows.
void WindowBackend::Window::draw(bool force) {
    if (!window_shown) {
        sdl.SDL_ShowWindow(window);
        window_shown = true;
        force = true;
    }
    const BlinkPhases phases = blink_phases_at(elapsed_milliseconds());
    const bool same_grid = drawn_is_current && std::memcmp(&drawn, &latest, sizeof(Screen)) == 0;
    if (same_grid && phases == drawn_phases && !force) return;
    render_text_mode(latest, font, phases, next_picture);
    drawn = latest;
    drawn_phases = phases;
    drawn_is_current = true;
    if (next_picture.pixels == picture.pixels && !force) return;
    std::swap(picture, next_picture);
    sdl.SDL_UpdateTexture(texture, nullptr, picture.pixels.data(), picture_width * sizeof(std::uint32_t));
    present();
}

void WindowBackend::Window::present() {
    int width = 0;
    int height = 0;
    sdl.SDL_GetRendererOutputSize(renderer, &width, &height);
    const Rectangle fitted = fit_four_by_three(width, height);
    const SDL_Rect target{fitted.x, fitted.y, fitted.width, fitted.height};
    sdl.SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    sdl.SDL_RenderClear(renderer);
    sdl.SDL_RenderCopy(renderer, texture, nullptr, &target);
    sdl.SDL_RenderPresent(renderer);
}

void WindowBackend::Window::toggle_full_screen() {
    const bool full = (sdl.SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    sdl.SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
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
    switch (event.type) {
        case SDL_QUIT:
            throw Interrupted(SIGINT);
        case SDL_KEYDOWN:
            handle_key(event.key);
            break;
        case SDL_TEXTINPUT:
            handle_text(event.text.text);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw Interrupted(SIGINT);
            if (window_shown && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                 event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
                present();
            break;
        default:
            break;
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

// ---------------------------------------------------------------- backend

WindowBackend::WindowBackend(const std::string& font_path) {
    if (window_exists) throw std::logic_error("only one window backend may exist at a time");
    window_ = std::make_unique<Window>(font_path);
    window_exists = true;
}

WindowBackend::~WindowBackend() {
    window_.reset();
    window_exists = false;
}

void WindowBackend::show(const Screen& screen) {
    window_->latest = screen;
    window_->draw(false);
}

int WindowBackend::read_key() {
    Window& window = *window_;
    for (;;) {
        window.draw(false);
        if (!window.keys.empty()) {
            const int code = window.keys.front();
            window.keys.pop_front();
            return code;
        }
        window.collect_events(window.milliseconds_to_next_blink());
    }
}

bool WindowBackend::key_waiting() {
    window_->collect_events(0);
    window_->draw(false);
    return !window_->keys.empty();
}

void WindowBackend::wait(int milliseconds) {
    Window& window = *window_;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        window.draw(false);
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return;
        const int blink = window.milliseconds_to_next_blink();
        window.collect_events(blink < 0 ? static_cast<int>(left) : std::min(blink, static_cast<int>(left)));
    }
}

}  // namespace platform
