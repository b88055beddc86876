/*
 * Chooses a backend and lets run_attached run the program on it and turn errors into exit codes. A
 * window is opened before that, since its failure has an exit code of its own; the terminal is
 * checked inside, so that a failed check is reported like any other error.
 */
#include "platform/run.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/run_attached.h"
#include "platform/terminal.h"
#include "platform/window.h"

namespace platform {
namespace {

int run_in_window(int (*program)(), LastScreen last_screen) {
    std::unique_ptr<WindowBackend> backend;
    try {
        backend = std::make_unique<WindowBackend>();
    } catch (const WindowUnavailable& unavailable) {
        report(unavailable.what());
        return window_unavailable_exit_code;
    }
    return run_attached(
        *backend,
        [&] {
            const int code = program();
            // Reached only when the program returns: an exception passes this by, and no last
            // screen is kept.
            if (last_screen == LastScreen::stays) backend->keep_last_screen();
            return code;
        },
        [] {});
}

}  // namespace

int run_on_terminal(int (*program)()) {
    TerminalBackend backend;
    return run_attached(
        backend,
        [&] {
            backend.require_terminal();
            return program();
        },
        [&] { backend.restore(); });
}

int run_on_console(int (*program)(), LastScreen last_screen) {
    const char* display = std::getenv("VOMP_DISPLAY");
    if (display != nullptr && std::string_view(display) == "window") return run_in_window(program, last_screen);
    return run_on_terminal(program);
}

}  // namespace platform
