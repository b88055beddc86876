// The signals that the terminal backend answers. The handlers only take
// note and wake the backend's poll() through a pipe to the process itself,
// so that a signal that comes just before the poll starts, or lands on
// another thread (the audio thread), still wakes it; the backend acts on
// the notes at its next read, key test or wait. A crash signal is the
// exception: its handler gives the terminal back on the spot, as far as a
// signal handler can, and lets the signal take its course.
#pragma once

#include <termios.h>

#include <string_view>

namespace platform {

// For every signal whose default action ends the process (SIGINT, SIGTERM,
// SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, ..., the real-time signals that no one
// else uses), SIGWINCH, SIGCONT, SIGTSTP (unless the shell that started us
// ignores it) and the crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, SIGTRAP, SIGSYS); the handlers that were there before come back
// on uninstall. A SIGXFSZ that the kernel sends for a write past the
// file-size limit is left to the write, which fails with EFBIG.
void install_signal_handlers();
void uninstall_signal_handlers();

// Readable when a signal has arrived since the last take_signal_notes.
int signal_wake_descriptor();

struct SignalNotes {
    int interrupting_signal = 0;  // the first signal that ends the program; 0 for none
    bool resized = false;         // SIGWINCH
    bool suspended = false;       // SIGTSTP: Ctrl-Z
    bool continued = false;       // SIGCONT: the shell's fg or bg
};

// What arrived since the last call, forgotten as it is handed over.
SignalNotes take_signal_notes();
// Whether anything arrived since the last take_signal_notes, without a
// system call. A handler notes its signal before it wakes the sleeper, so a
// signal that lands on another thread may leave its wake byte behind a note
// already taken: the wake descriptor is read after every wake all the same.
bool signal_noted();

// What the crash handler writes to the terminal (the strings that reset
// attributes, cursor and keypad) and the modes it puts back.
void arm_crash_restore(int input_descriptor, int output_descriptor, const termios& modes,
                       std::string_view reset_sequence);
void disarm_crash_restore();

// Stops the program as Ctrl-Z does by default; returns when the shell
// continues it, or at once when it was continued since the Ctrl-Z. The
// continuation is not noted again.
void stop_until_continued();

}  // namespace platform
