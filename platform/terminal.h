// The console shown on a real terminal, through ncursesw. Only the terminal's
// files (terminal*.cpp) know ncurses; the rest of the program sees a Backend.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/console.h"
#include "platform/palette.h"

namespace platform {

// A signal whose default action ends the process arrived (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGUSR1, ...). Raised by the next read, key test or wait,
// so that it travels up to main, which ends the program with 128 + the
// signal's number once the terminal is restored.
class Interrupted : public std::runtime_error {
public:
    explicit Interrupted(int signal_number)
        : std::runtime_error("interrupted by signal " + std::to_string(signal_number)),
          signal_number_(signal_number) {}
    int signal_number() const { return signal_number_; }

private:
    int signal_number_;
};

// Shows the grid on the terminal and reads its keyboard. Shows come at most
// one a frame (about sixty a second): a grid shown sooner is sent when its
// frame interval has passed, during a wait (at its end when that comes a few
// milliseconds later), and at once by a key read or the restore. Each grid
// is sent in one write; a key test that finds nothing costs one poll. The
// terminal is taken over on the first show, not before, so that whatever
// the program opens first (the audio device) may still write to it. Only one
// may exist at a time: it owns the process's signal handlers while it lives.
class TerminalBackend final : public Backend {
public:
    // The terminal on these descriptors: standard input and output, or a
    // test's pseudo-terminal.
    explicit TerminalBackend(int input_descriptor = 0, int output_descriptor = 1);
    ~TerminalBackend() override;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    // Raises an error unless the descriptors given (standard input and
    // output) are both a terminal: a program whose output goes to a file
    // ends before it reads or plays anything.
    void require_terminal() const;

    void show(const Screen& screen) override;
    int read_key() override;
    bool key_waiting() override;
    void wait(int milliseconds) override;

    // Gives the terminal back in the modes it had. The last screen stays, and
    // the terminal cursor goes where the console's cursor stood (to the start
    // of the next row when it stood inside a row), so that whatever follows
    // on the terminal comes after the program's last line, as on the old
    // console. Does nothing when the terminal was never taken or is already
    // given back; the next show takes it over again.
    void restore();
};

// The entry of the 256-colour palette (16 to 255: xterm's 6x6x6 cube and grey
// ramp; 0 to 15 are the terminal's own) nearest to `color`.
int nearest_palette_color(Rgb color);

}  // namespace platform
