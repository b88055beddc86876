// The console in a window of its own, the VGA's text mode drawn with SDL2's
// video. SDL2 is loaded when the window opens, never before; only
// window.cpp knows it.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/console.h"
#include "platform/text_mode_picture.h"

namespace platform {

// The exit code of a program whose window cannot be opened (no display, no
// SDL2, no font, or one that lacks glyphs): the "service unavailable" of
// sysexits.
inline constexpr int window_unavailable_exit_code = 69;

class WindowUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Shows the grid in a window titled "VOMP" and reads its keyboard, with the
// same codes as the terminal backend. The window opens hidden and appears at
// the first show, where VOMP_WINDOW_PLACE says (see window.cpp) or in the
// middle of the desktop. Between shows it sleeps in SDL's event wait: only
// input and the blink of what is on the screen wake it, and a frame draws
// only the cells that changed; a pause that ends before the next frame is
// owed until it (owed_pauses.h). Ctrl-C and closing the window raise
// Interrupted(SIGINT), a close after asking the question that
// ask_before_closing set; Alt+Enter and F11 switch between window and full
// screen. Only one may exist at a time: it owns the process's signal
// handlers while it lives.
class WindowBackend final : public Backend {
public:
    // With the font given, or the one VOMP_FONT names, or the screen's own.
    // Raises WindowUnavailable, with the reason as one line.
    explicit WindowBackend(std::optional<Font> font = std::nullopt);
    ~WindowBackend() override;
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    void show(const Screen& screen) override;
    int read_key() override;
    bool key_waiting() override;
    void wait(int milliseconds) override;
    void ask_before_closing(const CloseQuestion* question) override;

    // Keeps the last screen until a key, a click or a close of the window.
    void keep_last_screen();

    struct Window;

private:
    std::unique_ptr<Window> window_;
};

}  // namespace platform
