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
volatile sig_atomic_t continue_pending = 0;
// How often the process was continued (SIGCONT), and how often it had been
// when Ctrl-Z came.
volatile sig_atomic_t continue_count = 0;
volatile sig_atomic_t continue_count_at_suspend = 0;

// Every signal whose default action ends the process, save the crash
// signals; SIGRTMIN to SIGRTMAX are added at install.
constexpr std::array fixed_interrupt_signals = {
    SIGINT,  SIGTERM, SIGHUP,  SIGPIPE, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,   SIGVTALRM,
    SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,  SIGSTKFLT,
};
// A fault or a forbidden system call: the program cannot go on.
constexpr std::array crash_signals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

std::array<struct sigaction, NSIG> previous_actions;
std::array<bool, NSIG> taken = {};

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

// A write past the file-size limit (ulimit -f) makes the kernel send SIGXFSZ
// to the writer as from itself, and the write fails with EFBIG: that is a
// failed write, which the file layer reports. The program never sends
// itself SIGXFSZ, so only one from elsewhere interrupts.
bool file_size_limit_reached(int number, const siginfo_t* info) {
    return number == SIGXFSZ && info != nullptr && info->si_code == SI_USER && info->si_pid == getpid();
}

void on_interrupt_signal(int number, siginfo_t* info, void*) {
    if (file_size_limit_reached(number, info)) return;
    if (interrupting_signal == 0) interrupting_signal = number;
    wake_sleeper();
}

void on_resize_signal(int) {
    resize_pending = 1;
    wake_sleeper();
}

void on_suspend_signal(int) {
    continue_count_at_suspend = continue_count;
    suspend_pending = 1;
    wake_sleeper();
}

void on_continue_signal(int) {
    continue_count = continue_count + 1;
    continue_pending = 1;
    wake_sleeper();
}

void on_crash_signal(int number, siginfo_t* info, void*) {
    if (crash_restore.armed) {
        [[maybe_unused]] const ssize_t written =
            ::write(crash_restore.output_descriptor, crash_restore.sequence.data(), crash_restore.sequence_length);
        tcsetattr(crash_restore.input_descriptor, TCSANOW, &crash_restore.modes);
    }
    sigaction(number, &previous_actions[static_cast<std::size_t>(number)], nullptr);
    // A fault comes again when the instruction is retried, now to the handler
    // that was there before (the default, or the sanitizer's); a signal that
    // was sent must be sent again.
    if (info == nullptr || info->si_code <= 0) raise(number);
}

void take_signal(int number, const struct sigaction& action) {
    const auto index = static_cast<std::size_t>(number);
    sigaction(number, &action, &previous_actions[index]);
    taken[index] = true;
}

}  // namespace

void install_signal_handlers() {
    if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("cannot create the signal pipe");
    interrupting_signal = 0;
    resize_pending = 0;
    suspend_pending = 0;
    continue_pending = 0;

    // No SA_RESTART: a signal must end the sleep it interrupts.
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_sigaction = on_interrupt_signal;
    action.sa_flags = SA_SIGINFO;
    for (const int number : fixed_interrupt_signals) take_signal(number, action);
    // Real-time signals that a library already uses stay its own.
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
        struct sigaction present {};
        sigaction(number, nullptr, &present);
        if (present.sa_handler == SIG_DFL) take_signal(number, action);
    }

    // Installed before ncurses starts, so that ncurses leaves SIGWINCH and
    // SIGTSTP (and SIGINT and SIGTERM) to us.
    action = {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_resize_signal;
    take_signal(SIGWINCH, action);
    action.sa_handler = on_continue_signal;
    take_signal(SIGCONT, action);
    action.sa_handler = on_suspend_signal;
    take_signal(SIGTSTP, action);
    if (previous_actions[SIGTSTP].sa_handler == SIG_IGN) sigaction(SIGTSTP, &previous_actions[SIGTSTP], nullptr);

    struct sigaction crash_action {};
    sigemptyset(&crash_action.sa_mask);
    crash_action.sa_sigaction = on_crash_signal;
    crash_action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
    for (const int number : crash_signals) take_signal(number, crash_action);
}

void uninstall_signal_handlers() {
    disarm_crash_restore();
    for (int number = NSIG - 1; number > 0; --number) {
        const auto index = static_cast<std::size_t>(number);
        if (taken[index]) sigaction(number, &previous_actions[index], nullptr);
        taken[index] = false;
    }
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
    notes.continued = continue_pending != 0;
    continue_pending = 0;
    return notes;
}

bool signal_noted() {
    return interrupting_signal != 0 || resize_pending != 0 || suspend_pending != 0 || continue_pending != 0;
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
    sigset_t suspend_only;
    sigemptyset(&suspend_only);
    sigaddset(&suspend_only, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &suspend_only, nullptr);
    // Under a shell that runs the program without exec, the shell stops at
    // the same Ctrl-Z and the job counts as stopped at once; giving the
    // terminal back may then stop the program by SIGTTOU until `fg`, which
    // continues it. Stopping again after that would stop it for good.
    if (continue_count == continue_count_at_suspend) raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
    // The caller takes the terminal over anew in any case.
    continue_pending = 0;
}

}  // namespace platform
