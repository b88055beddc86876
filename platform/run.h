// The one start of both programs: the console they run on is chosen by the
// environment.
#pragma once

namespace platform {

// Every line these print on standard error is led by the program's name,
// for example "vomp: Runtime error 2: vomp.dat: file not found".

// What a window does when the program has ended: close, or keep the last
// screen until a key, a click or the close button (the game's thank-you
// line, which a terminal keeps too).
enum class LastScreen { closes, stays };

// Runs a whole program on the console that VOMP_DISPLAY names: "window" for
// a window of its own, anything else (or nothing) for the terminal, as
// run_on_terminal does. A window that cannot be opened ends the run before
// the program starts, with its reason as one line on standard error and
// window_unavailable_exit_code. Otherwise the exit codes are those of
// run_on_terminal: the program's own, a run-time I/O error's number, 128 +
// the signal's number after an interruption.
int run_on_console(int (*program)(), LastScreen last_screen = LastScreen::closes);

// Runs a whole program on the terminal: attaches a TerminalBackend, requires
// a terminal on both standard input and output, runs `program` and returns
// its exit code. A run-time I/O error ends it with the error's number and its
// message as one line on standard error, an interruption with 128 + the
// signal's number; the terminal is given back before anything is printed.
int run_on_terminal(int (*program)());

}  // namespace platform
