#include "platform/window.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/pc_keys.h"
#include "platform/quiet_standard_error.h"
#include "platform/shared_library.h"
#include "platform/sharp_scale.h"
#include "platform/terminal.h"
#include "platform/terminal_signals.h"

namespace platform {
namespace {

// ---------------------------------------------------------------- SDL2

// The SDL functions the window uses, looked up in the library at run time.
#define VOMP_SDL_FUNCTIONS(USE)                                                                              \
    USE(SDL_SetHint) USE(SDL_InitSubSystem) USE(SDL_QuitSubSystem) USE(SDL_GetError)                          \
    USE(SDL_GetCurrentVideoDriver) USE(SDL_GetDesktopDisplayMode) USE(SDL_CreateWindow)                      \
    USE(SDL_DestroyWindow) USE(SDL_ShowWindow) USE(SDL_GetWindowFlags) USE(SDL_SetWindowFullscreen)          \
    USE(SDL_GetWindowSize) USE(SDL_GetWindowPosition) USE(SDL_GetWindowWMInfo) USE(SDL_GetWindowSurface)     \
    USE(SDL_UpdateWindowSurface) USE(SDL_UpdateWindowSurfaceRects) USE(SDL_CreateRGBSurfaceWithFormat)      \
    USE(SDL_FreeSurface) USE(SDL_FillRect) USE(SDL_UpperBlit) USE(SDL_ShowMessageBox) USE(SDL_PollEvent)     \
    USE(SDL_WaitEvent) USE(SDL_WaitEventTimeout) USE(SDL_PushEvent) USE(SDL_RegisterEvents)                  \
    USE(SDL_StartTextInput) USE(SDL_WasInit) USE(SDL_Quit)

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

// The font from VOMP_FONT when it names one, else the screen's own.
Font window_font() {
    const char* chosen = std::getenv("VOMP_FONT");
    if (chosen != nullptr && chosen[0] != '\0') {
        if (std::optional<Font> font = load_font(chosen)) return *font;
        throw WindowUnavailable(one_line(std::string("cannot open a window: the font ") + chosen +
                                         " is missing, broken or lacks glyphs"));
    }
    if (std::optional<Font> font = load_screen_font()) return *font;
    throw WindowUnavailable(std::string("cannot open a window: no font in ") + vga_bios_path +
                            " (Debian package vgabios) or " + unifont_path + " (unifont)");
}

// Where the window opens: VOMP_WINDOW_PLACE, "x,y,width,height,full" as
// the window before this one left it, else in the middle of the desktop.
struct Place {
    int x = SDL_WINDOWPOS_CENTERED;
    int y = SDL_WINDOWPOS_CENTERED;
    Rectangle size{0, 0, 1080, 810};
    bool full_screen = false;
};

std::optional<Place> place_from_environment() {
    const char* text = std::getenv("VOMP_WINDOW_PLACE");
    Place place;
    int full = 0;
    if (text == nullptr || std::sscanf(text, "%d,%d,%d,%d,%d", &place.x, &place.y, &place.size.width,
                                       &place.size.height, &full) != 5)
        return std::nullopt;
    if (place.size.width < 80 || place.size.height < 50 || place.size.width > 16384 || place.size.height > 16384)
        return std::nullopt;
    place.full_screen = full != 0;
    return place;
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

// ---------------------------------------------------------------- window

struct WindowBackend::Window {
    SharedLibrary library{sdl_library_name};
    Sdl sdl;
    bool video_started = false;
    SDL_Window* window = nullptr;
    bool window_shown = false;

    // The real size of an X window, which SDL does not always know: without a
    // window manager a full-screen request changes SDL's idea of the size
    // but not the window.
    void* x_library = nullptr;
    decltype(&XGetGeometry) x_get_geometry = nullptr;
    SDL_SysWMinfo system_window{};

    Font font;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    Screen latest;              // the grid as the program last showed it
    Showing drawn;              // what the picture shows
    bool full_frame_due = true;  // the window's contents are to be drawn whole
    TextModePicture picture;
    SDL_Surface* shadow = nullptr;  // for a window surface of another pixel format
    const SDL_Surface* drawn_surface = nullptr;
    Rectangle placed;  // where the picture is in the window

    std::deque<int> keys;  // typed, not yet delivered
    // The text that SDL sends after an Alt key is not typed: Alt and a key
    // is an extended key or nothing.
    bool dropping_text = false;

    const CloseQuestion* close_question = nullptr;
    std::thread question_box;
    bool holding_last_screen = false;
    bool dismissed = false;  // a click or a close ended the hold
    Rectangle windowed_place;  // the last position and size out of full screen

    // Signals arrive through a thread of our own, which turns each into an
    // event that wakes SDL's wait.
    std::uint32_t signal_event = 0;
    std::uint32_t answer_event = 0;
    std::thread signal_watcher;
    int stop_pipe[2] = {-1, -1};
    bool signal_handlers_installed = false;

    explicit Window(Font window_font);
    ~Window();
    void close();
    void report_place() const;

    std::int64_t elapsed_milliseconds() const;
    // The milliseconds to sleep before the picture next changes by itself,
    // or -1 when it never will.
    int milliseconds_to_next_blink() const;
    Rectangle drawable_size(const SDL_Surface& surface) const;
    void draw();
    void toggle_full_screen();
    void note_windowed_place();
    void handle(const SDL_Event& event);
    void handle_close_request();
    void ask_to_close();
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

WindowBackend::Window::Window(Font window_font) : font(window_font) {
    if (!library.loaded())
        throw WindowUnavailable(std::string("cannot open a window: ") + sdl_library_name + " is not installed");
    bool complete = true;
#define VOMP_SDL_LOAD(name) complete = library.find(sdl.name, #name) && complete;
    VOMP_SDL_FUNCTIONS(VOMP_SDL_LOAD)
#undef VOMP_SDL_LOAD
    if (!complete) throw WindowUnavailable(std::string("cannot open a window: ") + sdl_library_name + " is too old");

    // The program answers its own signals; the music's audio shares this
    // SDL, so each part starts and ends only its own subsystem.
    sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A close of the window is a request that a game in progress may question.
    sdl.SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The window draws into its own surface, a few cells a frame: no
    // graphics driver, which would cost many megabytes and a good part of the
    // start. SDL_FRAMEBUFFER_ACCELERATION in the environment still chooses
    // otherwise.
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

    // Where the window before left off, or three quarters of the desktop's
    // height or width, in 4:3.
    Place place;
    if (const std::optional<Place> given = place_from_environment()) {
        place = *given;
    } else if (SDL_DisplayMode desktop{}; sdl.SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 &&
                                           desktop.h > 0) {
        place.size = fit_four_by_three(desktop.w * 3 / 4, desktop.h * 3 / 4);
    }
    const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | (place.full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window = sdl.SDL_CreateWindow("VOMP", place.x, place.y, place.size.width, place.size.height, flags);
    if (window == nullptr) {
        const std::string reason = sdl.SDL_GetError();
        close();
        throw WindowUnavailable(one_line("cannot open a window: " + reason));
    }
    windowed_place = {place.x, place.y, place.size.width, place.size.height};
    SDL_VERSION(&system_window.version);
    if (sdl.SDL_GetWindowWMInfo(window, &system_window) == SDL_TRUE && system_window.subsystem == SDL_SYSWM_X11) {
        x_library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        if (x_library != nullptr) x_get_geometry = reinterpret_cast<decltype(&XGetGeometry)>(dlsym(x_library, "XGetGeometry"));
    }
    sdl.SDL_StartTextInput();

    signal_event = sdl.SDL_RegisterEvents(2);
    answer_event = signal_event + 1;
    install_signal_handlers();
    signal_handlers_installed = true;
    if (pipe2(stop_pipe, O_CLOEXEC) == 0) signal_watcher = std::thread([this] { watch_signals(); });
    static std::once_flag fork_handler;
    std::call_once(fork_handler, [] { pthread_atfork(nullptr, nullptr, end_question_box_with_the_program); });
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
    // A question still on the screen ends with the program, and SDL stays
    // loaded for it until then.
    if (question_box.joinable()) {
        question_box.detach();
        library.keep_loaded();
    }
    if (window != nullptr) report_place();
    if (shadow != nullptr) sdl.SDL_FreeSurface(shadow);
    if (window != nullptr) sdl.SDL_DestroyWindow(window);
    shadow = nullptr;
    window = nullptr;
    if (x_library != nullptr) dlclose(x_library);
    x_library = nullptr;
    if (video_started) sdl.SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_started = false;
    // The last part of SDL to end (the music may still play) lets go of what
    // SDL keeps for all its parts: the hints, the D-Bus connection.
    if (sdl.SDL_WasInit(0) == 0) sdl.SDL_Quit();
}

// To the descriptor in VOMP_WINDOW_REPORT, as VOMP_WINDOW_PLACE takes it:
// the launcher opens the next program's window where this one was.
void WindowBackend::Window::report_place() const {
    const char* report = std::getenv("VOMP_WINDOW_REPORT");
    if (report == nullptr || !window_shown) return;
    const int descriptor = std::atoi(report);
    const bool full = (sdl.SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    char line[96];
    const int length = std::snprintf(line, sizeof line, "%d,%d,%d,%d,%d\n", windowed_place.x, windowed_place.y,
                                     windowed_place.width, windowed_place.height, full ? 1 : 0);
    if (descriptor > 2 && length > 0) [[maybe_unused]] const ssize_t written = ::write(descriptor, line, length);
}

void WindowBackend::Window::note_windowed_place() {
    if ((sdl.SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) return;
    sdl.SDL_GetWindowPosition(window, &windowed_place.x, &windowed_place.y);
    sdl.SDL_GetWindowSize(window, &windowed_place.width, &windowed_place.height);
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

// Read at every frame: the drawable as the display has it, within the surface.
Rectangle WindowBackend::Window::drawable_size(const SDL_Surface& surface) const {
    int width = surface.w;
    int height = surface.h;
    if (x_get_geometry != nullptr) {
        ::Window root = 0;
        int x = 0, y = 0;
        unsigned x_width = 0, x_height = 0, border = 0, depth = 0;
        if (x_get_geometry(system_window.info.x11.display, system_window.info.x11.window, &root, &x, &y, &x_width,
                           &x_height, &border, &depth) != 0) {
            width = std::min(width, static_cast<int>(x_width));
            height = std::min(height, static_cast<int>(x_height));
        }
    }
    return {0, 0, width, height};
}

// Only what changed: the cells whose dots differ, scaled into the window's
// surface and sent to the display as those rectangles alone. The whole
// window after a change of its size, an exposure or at the first frame.
void WindowBackend::Window::draw() {
    if (!window_shown) {
        sdl.SDL_ShowWindow(window);
        window_shown = true;
        full_frame_due = true;
    }
    const Showing now{latest, blink_phases_at(elapsed_milliseconds())};
    if (!full_frame_due && now.phases == drawn.phases && std::memcmp(&now.screen, &drawn.screen, sizeof(Screen)) == 0)
        return;
    SDL_Surface* surface = sdl.SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    const Rectangle size = drawable_size(*surface);
    const Rectangle fitted = fit_four_by_three(size.width, size.height);
    if (fitted != placed || surface != drawn_surface) full_frame_due = true;
    SDL_Surface* canvas = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGB888) {
        if (shadow != nullptr && (shadow->w != surface->w || shadow->h != surface->h)) {
            sdl.SDL_FreeSurface(shadow);
            shadow = nullptr;
        }
        if (shadow == nullptr)
            shadow = sdl.SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
        if (shadow == nullptr) return;
        canvas = shadow;
    }
    auto* origin = static_cast<std::uint8_t*>(canvas->pixels) + fitted.y * canvas->pitch + fitted.x * 4;
    std::vector<SDL_Rect> updated;
    if (full_frame_due) {
        render_text_mode(now.screen, font, now.phases, picture);
        sdl.SDL_FillRect(canvas, nullptr, 0);
        scale_sharp(picture, fitted.width, fitted.height, {0, 0, fitted.width, fitted.height},
                    PixelFormat::xrgb8888, origin, canvas->pitch);
        updated.push_back({0, 0, size.width, size.height});
    } else {
        for (const Rectangle dots : render_changes(drawn, now, font, picture)) {
            const Rectangle region = scaled_region(dots, fitted.width, fitted.height);
            scale_sharp(picture, fitted.width, fitted.height, region, PixelFormat::xrgb8888, origin, canvas->pitch);
            updated.push_back({fitted.x + region.x, fitted.y + region.y, region.width, region.height});
        }
    }
    if (canvas == shadow) {
        for (SDL_Rect rectangle : updated) sdl.SDL_UpperBlit(shadow, &rectangle, surface, &rectangle);
    }
    if (!updated.empty()) sdl.SDL_UpdateWindowSurfaceRects(window, updated.data(), static_cast<int>(updated.size()));
    drawn = now;
    placed = fitted;
    drawn_surface = surface;
    full_frame_due = false;
}

void WindowBackend::Window::toggle_full_screen() {
    note_windowed_place();
    const bool full = (sdl.SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    sdl.SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    full_frame_due = true;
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
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                full_frame_due = true;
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

// ---------------------------------------------------------------- backend

WindowBackend::WindowBackend(std::optional<Font> font) {
    if (window_exists) throw std::logic_error("only one window backend may exist at a time");
    window_ = std::make_unique<Window>(font ? *font : window_font());
    window_exists = true;
}

WindowBackend::~WindowBackend() {
    window_.reset();
    window_exists = false;
}

void WindowBackend::show(const Screen& screen) {
    window_->latest = screen;
    window_->draw();
}

int WindowBackend::read_key() {
    Window& window = *window_;
    for (;;) {
        window.draw();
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
    window_->draw();
    return !window_->keys.empty();
}

void WindowBackend::wait(int milliseconds) {
    Window& window = *window_;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        window.draw();
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return;
        const int blink = window.milliseconds_to_next_blink();
        window.collect_events(blink < 0 ? static_cast<int>(left) : std::min(blink, static_cast<int>(left)));
    }
}

void WindowBackend::ask_before_closing(const CloseQuestion* question) { window_->close_question = question; }

void WindowBackend::keep_last_screen() {
    Window& window = *window_;
    window.holding_last_screen = true;
    window.dismissed = false;
    window.keys.clear();
    while (!window.dismissed && window.keys.empty()) {
        window.draw();
        window.collect_events(window.milliseconds_to_next_blink());
    }
}

}  // namespace platform
