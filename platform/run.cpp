#include "platform/run.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/io_error.h"
#include "platform/terminal.h"
#include "platform/window.h"

namespace platform {
namespace {

// Runs `program` with `backend` attached. An error or interruption that ends
// it is reported after `give_back` has returned the display to the player,
// so that the report is the last thing he sees.
template <class Program, class GiveBack>
int run_attached(Backend& backend, Program program, GiveBack give_back) {
    attach_backend(&backend);
    struct Detach {
        ~Detach() { attach_backend(nullptr); }
    } detach;
    try {
        return program();
    } catch (const IoError& error) {
        give_back();
        std::fprintf(stderr, "%s\n", error.what());
        return error.code();
    } catch (const Interrupted& interruption) {
        give_back();
        return 128 + interruption.signal_number();
    } catch (const std::exception& error) {
        give_back();
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}

int run_in_window(int (*program)(), LastScreen last_screen) {
    std::unique_ptr<WindowBackend> backend;
    try {
        backend = std::make_unique<WindowBackend>();
    } catch (const WindowUnavailable& unavailable) {
        std::fprintf(stderr, "%s\n", unavailable.what());
        return window_unavailable_exit_code;
    }
    return run_attached(
        *backend,
        [&] {
            const int code = program();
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
