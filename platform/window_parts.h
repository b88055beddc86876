// The parts of the window backend that its two sources share: the SDL
// functions it looks up and the window's state. Only window.cpp (the
// window, its drawing and the backend) and window_input.cpp (keys, clicks
// and the desktop's close requests) include it.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <thread>

#include "platform/owed_pauses.h"
#include "platform/shared_library.h"
#include "platform/text_mode_picture.h"
#include "platform/window.h"

namespace platform {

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

inline constexpr const char* sdl_library_name = "libSDL2-2.0.so.0";

// Makes the box that SDL may show in a process of its own end with the
// program; once per process, before the first question.
void prepare_question_boxes();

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
    PaceClock::time_point last_frame;  // when a frame was last sent
    Screen latest;              // the grid as the program last showed it
    OwedPauses pauses;
    Showing drawn;              // what the picture shows
    bool full_frame_due = true;  // the window's contents are to be drawn whole
    bool exposed = false;        // and to be sent to the display whole
    TextModePicture picture;
    SDL_Surface* shadow = nullptr;  // for a window surface of another pixel format
    const SDL_Surface* drawn_surface = nullptr;
    Rectangle placed;  // where the picture is in the window

    std::deque<int> keys;  // typed, not yet delivered
    KeyTests key_tests;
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
    // Frames go out at most 60 times a second while the program only waits:
    // the milliseconds until the next may, 0 when it may now.
    int milliseconds_to_next_frame() const;
    // Draws what changed once its frame is due, unless pauses are owed.
    void draw_when_due();
    static PaceClock::time_point now() { return PaceClock::now(); }
    PaceClock::time_point next_frame() const { return last_frame + frame_interval; }
    // Whether the grid or the blink holds a change that no frame has shown yet.
    bool change_pending() const;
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

}  // namespace platform
