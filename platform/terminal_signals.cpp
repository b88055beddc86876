#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace platform {
namespace {

int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t interrupting_signal = 0;
volatile sig_atomic_t resize_pending = 0;
volatile sig_atomic_t suspend_pending = 0;

constexpr std::array interrupt_signals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
constexpr std::array crash_signals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
std::array<struct sigaction, interrupt_signals.size()> previous_interrupt_actions;
std::array<struct sigaction, crash_signals.size()> previous_crash_actions;
struct sigaction previous_resize_action;
struct sigaction previous_suspend_action;

// All that the crash handler may still do for the terminal, prepared
// while the terminal is taken over.
struct CrashRestore {
    volatile sig_atomic_t armed = 0;
    int input_descriptor = -1;
    int output_descriptor = -1;
    termios modes{};
    std::array<char, 160> sequence{};
    std::size_t sequence_length = 0;
};
CrashRestore crash_restore;

void wake_sleeper() {
    const int saved_errno = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(wake_pipe[1], &byte, 1);
    errno = saved_errno;
}

void on_interrupt_signal(int number) {
    if (interrupting_signal == 0) interrupting_signal = number;
    wake_sleeper();
}

void on_resize_signal(int) {
    resize_pending = 1;
    wake_sleeper();
}

void on_suspend_signal(int) {
    suspend_pending = 1;
    wake_sleeper();
}

void on_crash_signal(int number, siginfo_t* info, void*) {
    if (crash_restore.armed) {
        [[maybe_unused]] const ssize_t written =
            ::write(crash_restore.output_descriptor, crash_restore.sequence.data(), crash_restore.sequence_length);
        tcsetattr(crash_restore.input_descriptor, TCSANOW, &crash_restore.modes);
    }
    for (std::size_t index = 0; index < crash_signals.size(); ++index) {
        if (crash_signals[index] == number) sigaction(number, &previous_crash_actions[index], nullptr);
    }
    // A fault comes again when the instruction is retried, now to the handler
    // that was there before (the default, or the sanitizer's); a signal that
    // was sent must be sent again.
    if (info == nullptr || info->si_code <= 0) raise(number);
}

}  // namespace

void install_signal_handlers() {
    if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("cannot create the signal pipe");
    interrupting_signal = 0;
    resize_pending = 0;
    suspend_pending = 0;

    // No SA_RESTART: a signal must end the sleep it interrupts.
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_interrupt_signal;
    for (std::size_t index = 0; index < interrupt_signals.size(); ++index)
        sigaction(interrupt_signals[index], &action, &previous_interrupt_actions[index]);

    // Installed before ncurses starts, so that ncurses leaves SIGWINCH and
    // SIGTSTP (and SIGINT and SIGTERM) to us.
    action.sa_handler = on_resize_signal;
    sigaction(SIGWINCH, &action, &previous_resize_action);
    action.sa_handler = on_suspend_signal;
    sigaction(SIGTSTP, &action, &previous_suspend_action);
    if (previous_suspend_action.sa_handler == SIG_IGN) sigaction(SIGTSTP, &previous_suspend_action, nullptr);

    struct sigaction crash_action {};
    sigemptyset(&crash_action.sa_mask);
    crash_action.sa_sigaction = on_crash_signal;
    crash_action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
    for (std::size_t index = 0; index < crash_signals.size(); ++index)
        sigaction(crash_signals[index], &crash_action, &previous_crash_actions[index]);
}

void uninstall_signal_handlers() {
    disarm_crash_restore();
    for (std::size_t index = 0; index < crash_signals.size(); ++index)
        sigaction(crash_signals[index], &previous_crash_actions[index], nullptr);
    sigaction(SIGTSTP, &previous_suspend_action, nullptr);
    sigaction(SIGWINCH, &previous_resize_action, nullptr);
    for (std::size_t index = 0; index < interrupt_signals.size(); ++index)
        sigaction(interrupt_signals[index], &previous_interrupt_actions[index], nullptr);
    for (int& end : wake_pipe) {
        if (end >= 0) close(end);
        end = -1;
    }
}

int signal_wake_descriptor() { return wake_pipe[0]; }

SignalNotes take_signal_notes() {
    std::array<char, 64> bytes;
    while (::read(wake_pipe[0], bytes.data(), bytes.size()) > 0) {
    }
    SignalNotes notes;
    notes.interrupting_signal = interrupting_signal;
    interrupting_signal = 0;
    notes.resized = resize_pending != 0;
    resize_pending = 0;
    notes.suspended = suspend_pending != 0;
    suspend_pending = 0;
    return notes;
}

void arm_crash_restore(int input_descriptor, int output_descriptor, const termios& modes,
                       std::string_view reset_sequence) {
    crash_restore.armed = 0;
    crash_restore.input_descriptor = input_descriptor;
    crash_restore.output_descriptor = output_descriptor;
    crash_restore.modes = modes;
    crash_restore.sequence_length = std::min(reset_sequence.size(), crash_restore.sequence.size());
    std::memcpy(crash_restore.sequence.data(), reset_sequence.data(), crash_restore.sequence_length);
    crash_restore.armed = 1;
}

void disarm_crash_restore() { crash_restore.armed = 0; }

void stop_until_continued() {
    struct sigaction stop {};
    struct sigaction ours {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &ours);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace platform
