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

int run_in_window(int (*program)()) {
    std::unique_ptr<WindowBackend> backend;
    try {
        backend = std::make_unique<WindowBackend>();
    } catch (const WindowUnavailable& unavailable) {
        std::fprintf(stderr, "%s\n", unavailable.what());
        return window_unavailable_exit_code;
    }
    attach_backend(backend.get());
    struct Detach {
        ~Detach() { attach_backend(nullptr); }
    } detach;
    try {
        return program();
    } catch (const IoError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return error.code();
    } catch (const Interrupted& interruption) {
        return 128 + interruption.signal_number();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}

}  // namespace

int run_on_console(int (*program)()) {
    const char* display = std::getenv("VOMP_DISPLAY");
    if (display != nullptr && std::string_view(display) == "window") return run_in_window(program);
    return run_on_terminal(program);
}

}  // namespace platform
