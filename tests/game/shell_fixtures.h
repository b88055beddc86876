// Helpers of the shell's tests (main menu, hall of fame, setup).
#pragma once

#include <functional>

#include "platform/console.h"
#include "platform/headless.h"
#include "platform/io_error.h"

namespace harness {

// The run-time error number that `operation` ends with; 0 when it returns.
inline int io_error_of(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const platform::IoError& error) {
        return error.code();
    }
    return 0;
}

// A backend that stands between the console and the scripted keys, so that a
// test can look at the screen (or change a file) at the moment the program
// reads a key or pauses.
class WatchedConsole final : public platform::Backend {
public:
    // Attached at once; the fixture's TearDown detaches it.
    explicit WatchedConsole(platform::HeadlessBackend& keys) : keys_(keys) { platform::attach_backend(this); }

    std::function<void(int code)> on_key;
    std::function<void(int milliseconds)> on_wait;

    void show(const platform::Screen& screen) override { keys_.show(screen); }
    int read_key() override {
        const int code = keys_.read_key();
        if (on_key) on_key(code);
        return code;
    }
    bool key_waiting() override { return keys_.key_waiting(); }
    void wait(int milliseconds) override {
        if (on_wait) on_wait(milliseconds);
        keys_.wait(milliseconds);
    }

private:
    platform::HeadlessBackend& keys_;
};

}  // namespace harness
