#include "platform/window.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/quiet_standard_error.h"
#include "platform/sharp_scale.h"
#include "platform/terminal_signals.h"
#include "platform/window_parts.h"

namespace platform {
namespace {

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

}  // namespace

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
    prepare_question_boxes();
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
    if (descriptor <= 2 || length <= 0) return;
    [[maybe_unused]] const ssize_t written = ::write(descriptor, line, length);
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

int WindowBackend::Window::milliseconds_to_next_frame() const {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(last_frame + frame_interval - PaceClock::now()).count();
    return static_cast<int>(std::max<std::int64_t>(left, 0));
}

void WindowBackend::Window::draw_when_due() {
    if (!pauses.owing(PaceClock::now()) && milliseconds_to_next_frame() == 0) draw();
}

bool WindowBackend::Window::change_pending() const {
    return blink_phases_at(elapsed_milliseconds()) != drawn.phases ||
           std::memcmp(&latest, &drawn.screen, sizeof(Screen)) != 0;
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
// window after a change of its size or at the first frame; after an
// exposure the surface, which still holds it all, is sent again.
void WindowBackend::Window::draw() {
    if (!window_shown) {
        sdl.SDL_ShowWindow(window);
        window_shown = true;
        full_frame_due = true;
    }
    const Showing now{latest, blink_phases_at(elapsed_milliseconds())};
    const bool unchanged = now.phases == drawn.phases && std::memcmp(&now.screen, &drawn.screen, sizeof(Screen)) == 0;
    if (!full_frame_due && !exposed && unchanged) return;
    SDL_Surface* surface = sdl.SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    const Rectangle size = drawable_size(*surface);
    const Rectangle fitted = fit_four_by_three(size.width, size.height);
    if (fitted != placed || surface != drawn_surface) full_frame_due = true;
    if (!full_frame_due && unchanged) {
        sdl.SDL_UpdateWindowSurface(window);
        exposed = false;
        return;
    }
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
    if (exposed) {
        sdl.SDL_UpdateWindowSurface(window);
    } else if (!updated.empty()) {
        sdl.SDL_UpdateWindowSurfaceRects(window, updated.data(), static_cast<int>(updated.size()));
    }
    exposed = false;
    last_frame = PaceClock::now();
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

// While pauses are owed, what the program draws waits until it has caught up.
void WindowBackend::show(const Screen& screen) {
    window_->latest = screen;
    window_->draw_when_due();
}

int WindowBackend::read_key() {
    Window& window = *window_;
    window.pauses.end_run();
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

// A test that finds nothing (the intro's, after every star) asks SDL for
// its events, and the tests that follow it soon after do not (KeyTests).
bool WindowBackend::key_waiting() {
    Window& window = *window_;
    const PaceClock::time_point now = PaceClock::now();
    if (window.keys.empty() && window.key_tests.due(now)) {
        window.collect_events(0);
        if (window.keys.empty()) window.key_tests.found_nothing(now);
    }
    window.draw_when_due();
    return !window.keys.empty();
}

// A pause that ends before the next frame is owed until the frame (or a
// key), and the pauses owed then pass at once: the window wakes once a frame.
void WindowBackend::wait(int milliseconds) {
    pause_on_display(*window_, window_->pauses, milliseconds);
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
