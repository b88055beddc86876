#include "platform/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include "platform/owed_pauses.h"
#include "platform/terminal_colors.h"
#include "platform/terminal_drawing.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_signals.h"

namespace platform {

namespace {

using Clock = PaceClock;

// A program that draws between pauses of a few milliseconds (the intro's
// stars) shows the grid faster than any screen can: the terminal is sent at
// most one grid a frame (frame_interval), and the pauses that end before
// the next frame are owed (owed_pauses.h).

// A grid that falls due this little before a wait ends is sent at its end,
// so that a short pause (a star's 5 ms) costs one sleep, not two.
constexpr auto late_send_allowance = std::chrono::milliseconds(5);

// One terminal per process: the signal handlers and ncurses are the
// process's own.
struct Terminal {
    bool backend_exists = false;
    int input_descriptor = 0;
    int output_descriptor = 1;
    SCREEN* curses = nullptr;  // set while the terminal is taken over
    std::FILE* input = nullptr;
    std::FILE* output = nullptr;
    termios shell_modes{};  // the modes the terminal had before us
    ColorMode colors = ColorMode::none;
    Screen latest;         // the grid as the program last showed it
    bool send_pending = false;       // latest is not sent yet
    Clock::time_point last_send{};   // when the terminal was last sent a change
    OwedPauses pauses;
    KeyTests key_tests;
    Screen drawn;          // the grid at the last send
    Screen shown;          // what the terminal shows of it, blanks as sent
    bool shown_is_current = false;
    bool notice_shown = false;
    std::deque<int> keys;  // codes read from the terminal, not yet delivered
    std::string previous_character_set;  // the locale's LC_CTYPE before us
};

Terminal terminal;

bool too_small() { return LINES < screen_rows || COLS < screen_columns; }

std::string without_padding(std::string_view sequence) {
    std::string kept;
    for (std::size_t index = 0; index < sequence.size(); ++index) {
        if (sequence.compare(index, 2, "$<") == 0) {
            const std::size_t end = sequence.find('>', index);
            if (end != std::string_view::npos) {
                index = end;
                continue;
            }
        }
        kept += sequence[index];
    }
    return kept;
}

std::string terminal_string(const char* capability) {
    const char* value = tigetstr(capability);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return without_padding(value);
}

void write_to_terminal(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(terminal.output_descriptor, bytes.data(), bytes.size());
        if (written <= 0) {
            if (written < 0 && errno == EINTR) continue;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// The old console had one screen, and a program's last lines stay on it
// after it ends (the thank-you line, setup's "Valmis!") with the shell's
// prompt below them. So the alternate screen that newterm, and the return
// from Ctrl-Z, switch to is left again at once; the switch is still waiting
// in ncurses's buffer until the refresh.
void leave_alternate_screen() {
    const std::string leave = terminal_string("rmcup");
    if (leave.empty()) return;
    refresh();
    write_to_terminal(leave);
    // The normal screen still holds what the shell showed, with the cursor
    // anywhere; ncurses believes it blank with the cursor at home, so make it
    // so.
    write_to_terminal(terminal_string("clear"));
    clearok(curscr, TRUE);
}

// After endwin, which leaves the cursor on the bottom row: the terminal
// cursor goes where the console's stood, at the start of the next row when
// it stood inside a row, so that whatever the terminal shows next follows
// the program's last line.
void put_cursor_after_last_text() {
    int row = terminal.latest.cursor_row;
    int column = terminal.latest.cursor_column;
    if (terminal.notice_shown) {
        row = 1;
        column = screen_columns;
    }
    row = std::clamp(row, 1, std::max(LINES, 1));
    column = std::clamp(column, 1, std::max(COLS, 1));
    const std::string cursor_address = terminal_string("cup");
    const char* move_there = cursor_address.empty() ? nullptr : tiparm(cursor_address.c_str(), row - 1, column - 1);
    std::string moves = move_there != nullptr ? without_padding(move_there) : "";
    if (column > 1) moves += "\r\n";
    write_to_terminal(moves);
}

// The glyphs need a UTF-8 terminal; an unset locale (plain "C") is taken to
// mean that nobody chose one, not that the terminal cannot show them.
void choose_character_set() {
    terminal.previous_character_set = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

void prepare_crash_restore(const termios& shell_modes) {
    const std::string reset_sequence =
        terminal_string("sgr0") + terminal_string("cnorm") + terminal_string("rmkx") + "\r\n";
    arm_crash_restore(terminal.input_descriptor, terminal.output_descriptor, shell_modes, reset_sequence);
}

// The modes ncurses keeps for the program, without flow control: Ctrl-S
// and Ctrl-Q are keys like any other, and the display never freezes. The
// shell's modes, which endwin puts back, keep it.
void turn_off_flow_control() {
    termios modes{};
    if (tcgetattr(terminal.input_descriptor, &modes) != 0) return;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    tcsetattr(terminal.input_descriptor, TCSANOW, &modes);
    def_prog_mode();
}

// Lets go of ncurses, the streams it read and wrote, and the locale.
void release_terminal() {
    if (terminal.curses != nullptr) delscreen(terminal.curses);
    terminal.curses = nullptr;
    if (terminal.input != nullptr) std::fclose(terminal.input);
    if (terminal.output != nullptr) std::fclose(terminal.output);
    terminal.input = terminal.output = nullptr;
    std::setlocale(LC_CTYPE, terminal.previous_character_set.c_str());
}

[[noreturn]] void refuse_terminal_type() {
    const char* type = std::getenv("TERM");
    throw std::runtime_error(std::string("cannot use the terminal type \"") + (type ? type : "") + "\"");
}

void require_terminal() {
    termios modes{};
    if (tcgetattr(terminal.input_descriptor, &modes) != 0 || tcgetattr(terminal.output_descriptor, &modes) != 0)
        throw std::runtime_error("the program needs a terminal of 80x25 characters");
}

void take_over_terminal() {
    if (terminal.curses != nullptr) return;
    require_terminal();
    tcgetattr(terminal.input_descriptor, &terminal.shell_modes);
    choose_character_set();

    terminal.input = fdopen(dup(terminal.input_descriptor), "r");
    terminal.output = fdopen(dup(terminal.output_descriptor), "w");
    // The size is the terminal's own, not what LINES and COLUMNS may say.
    use_env(TRUE);
    use_tioctl(TRUE);
    if (terminal.input != nullptr && terminal.output != nullptr)
        terminal.curses = newterm(nullptr, terminal.output, terminal.input);
    if (terminal.curses == nullptr) {
        release_terminal();
        refuse_terminal_type();
    }
    // Without cursor addressing (a dumb terminal) the screen cannot be drawn.
    if (terminal_string("cup").empty()) {
        endwin();
        release_terminal();
        refuse_terminal_type();
    }
    // ncurses (6.4) writes its buffer out at every cursor move of a refresh
    // until it has once come back from endwin: after one endwin and refresh
    // before anything shows, each refresh reaches the terminal as one write.
    // The first show clears the screen anew, in the colours started below.
    endwin();
    refresh();
    clearok(curscr, TRUE);
    leave_alternate_screen();
    // A refresh is drawn whole: no look for typed keys at its start and
    // every few rows.
    typeahead(-1);
    cbreak();  // not raw: Ctrl-C still sends SIGINT
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    teach_common_key_sequences();
    nodelay(stdscr, TRUE);
    set_escdelay(escape_delay_milliseconds);
    turn_off_flow_control();
    terminal.colors = start_colors();
    terminal.shown_is_current = false;
    terminal.notice_shown = false;
    prepare_crash_restore(terminal.shell_modes);
}

void show_size_notice() {
    const std::string notice = "Please enlarge the terminal to 80x25 (now " + std::to_string(COLS) + "x" +
                               std::to_string(LINES) + ").";
    erase();
    mvaddnstr(0, 0, notice.c_str(), COLS);
    move(0, 0);
    refresh();
    terminal.notice_shown = true;
    terminal.shown_is_current = false;
}

// Sends what changed since the last show; nothing when nothing did.
void draw_latest() {
    terminal.send_pending = false;
    if (too_small()) {
        if (!terminal.notice_shown) show_size_notice();
        return;
    }
    if (terminal.notice_shown) {
        erase();
        terminal.notice_shown = false;
    }
    if (!draw_changes(terminal.latest, terminal.drawn, terminal.shown, terminal.shown_is_current, terminal.colors))
        return;
    terminal.drawn = terminal.latest;
    terminal.last_send = Clock::now();
    terminal.shown_is_current = true;
}

// The latest grid, once a frame interval has passed since the last send.
void send_when_due(Clock::time_point now) {
    if (terminal.send_pending && now - terminal.last_send >= frame_interval) draw_latest();
}

void send_pending_now() {
    if (terminal.send_pending) draw_latest();
}

void follow_terminal_size() {
    winsize size{};
    if (ioctl(terminal.output_descriptor, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
    resizeterm(size.ws_row, size.ws_col);
    // The terminal may have cut or moved what it showed: paint it all anew.
    clearok(curscr, TRUE);
    erase();
    terminal.shown_is_current = false;
    terminal.notice_shown = false;
    draw_latest();
}

// Ctrl-Z: the terminal is given back while the program is stopped, and
// taken again, at its new size, when the shell continues it. A shell that
// runs the program without exec stops at the same Ctrl-Z, and its own shell
// may have taken the terminal back already: then it is left alone until the
// program is continued.
void suspend_program() {
    const bool taken = terminal.curses != nullptr;
    const bool in_foreground = tcgetpgrp(terminal.input_descriptor) == getpgrp();
    if (taken) disarm_crash_restore();
    if (taken && in_foreground) {
        endwin();
        put_cursor_after_last_text();
    }
    stop_until_continued();
    if (taken) {
        if (!in_foreground) endwin();
        leave_alternate_screen();
        prepare_crash_restore(terminal.shell_modes);
        follow_terminal_size();
    }
}

// Acts on what the signal handlers noted: an interruption travels up as
// Interrupted, Ctrl-Z stops, a new terminal size redraws the screen.
void act_on_signals(const SignalNotes& notes) {
    if (notes.interrupting_signal != 0) throw Interrupted(notes.interrupting_signal);
    if (notes.suspended) {
        suspend_program();
    } else if (notes.continued && terminal.curses != nullptr) {
        // After a stop that was not ours (SIGSTOP, SIGTTOU) the shell may
        // have changed the modes, and its lines may stand on the screen.
        reset_prog_mode();
        follow_terminal_size();
    } else if (notes.resized && terminal.curses != nullptr) {
        follow_terminal_size();
    }
}

// Costs no system call when no signal came.
void handle_signals() {
    if (signal_noted()) act_on_signals(take_signal_notes());
}

// After a sleep that the wake descriptor ended: its bytes are read even
// when the note that goes with them came first and was taken already.
void handle_waking_signals() { act_on_signals(take_signal_notes()); }

// All that the terminal has sent: a character's bytes arrive together, so a
// first byte alone is given as long as an Esc's delay to be followed.
std::vector<int> read_pending_input() {
    std::vector<int> input;
    for (;;) {
        const std::size_t before = input.size();
        int item = 0;
        while ((item = wgetch(stdscr)) != ERR) input.push_back(item);
        if (input.size() == before || !ends_inside_a_character(input)) return input;
        pollfd readable{terminal.input_descriptor, POLLIN, 0};
        if (poll(&readable, 1, escape_delay_milliseconds) <= 0) return input;
    }
}

// Keys typed while the terminal is too small to show the screen were typed
// blind, and are dropped.
void collect_keys() {
    const std::deque<int> keys = decode_keys(read_pending_input());
    if (!too_small()) terminal.keys.insert(terminal.keys.end(), keys.begin(), keys.end());
}

enum class Woken { timeout, signal, input, hang_up };

// Sleeps without using the processor until a signal arrives, the time
// passes (none: never) or, when `watch_input`, the terminal has input.
Woken sleep_until_woken(std::optional<Clock::duration> timeout, bool watch_input) {
    std::array<pollfd, 2> watched = {{
        {signal_wake_descriptor(), POLLIN, 0},
        {terminal.input_descriptor, POLLIN, 0},
    }};
    timespec time_left{};
    if (timeout) {
        const auto nanoseconds = std::chrono::nanoseconds(std::max(*timeout, Clock::duration::zero())).count();
        time_left.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000);
        time_left.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
    }
    const int result = ppoll(watched.data(), watch_input ? 2 : 1, timeout ? &time_left : nullptr, nullptr);
    if (result <= 0) return result == 0 ? Woken::timeout : Woken::signal;
    if (watched[0].revents != 0) return Woken::signal;
    if ((watched[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return Woken::hang_up;
    return Woken::input;
}

// Whether the terminal has sent anything (or hung up) that ncurses has not
// read yet. What ncurses read it has handed over already: its reads end
// only when it holds nothing more.
bool input_arrived() {
    pollfd readable{terminal.input_descriptor, POLLIN, 0};
    return poll(&readable, 1, 0) > 0;
}

}  // namespace

TerminalBackend::TerminalBackend(int input_descriptor, int output_descriptor) {
    if (terminal.backend_exists) throw std::logic_error("only one terminal backend may exist at a time");
    install_signal_handlers();
    terminal = Terminal{};
    terminal.backend_exists = true;
    terminal.input_descriptor = input_descriptor;
    terminal.output_descriptor = output_descriptor;
}

TerminalBackend::~TerminalBackend() {
    restore();
    uninstall_signal_handlers();
    terminal.backend_exists = false;
}

void TerminalBackend::require_terminal() const { platform::require_terminal(); }

// While pauses are owed, what the program draws is sent once it has caught
// up.
void TerminalBackend::show(const Screen& screen) {
    take_over_terminal();
    terminal.latest = screen;
    terminal.send_pending = true;
    const Clock::time_point now = Clock::now();
    if (!terminal.pauses.owing(now)) send_when_due(now);
}

int TerminalBackend::read_key() {
    take_over_terminal();
    send_pending_now();
    terminal.pauses.end_run();
    for (;;) {
        handle_signals();
        collect_keys();
        if (!terminal.keys.empty()) {
            const int code = terminal.keys.front();
            terminal.keys.pop_front();
            return code;
        }
        const Woken woken = sleep_until_woken(std::nullopt, true);
        // The terminal is gone (its window closed without a SIGHUP reaching
        // us): no key will ever come.
        if (woken == Woken::hang_up) throw Interrupted(SIGHUP);
        if (woken == Woken::signal) handle_waking_signals();
    }
}

// A test that finds nothing (the intro's, after every star) costs one poll,
// and the tests that follow it soon after none (KeyTests).
bool TerminalBackend::key_waiting() {
    take_over_terminal();
    handle_signals();
    const Clock::time_point now = Clock::now();
    if (terminal.keys.empty() && terminal.key_tests.due(now)) {
        if (input_arrived()) collect_keys();
        if (terminal.keys.empty()) terminal.key_tests.found_nothing(now);
    }
    return !terminal.keys.empty();
}

// A pause that is owed already passes at once and sends nothing. In any
// other, a grid shown before it is sent when its frame interval has passed
// (at the pause's end, when that is at most late_send_allowance later), or
// in a later pause, or by the next key read. A pause that ends before the
// next frame is due is owed until the frame: it sleeps on until then, in the
// same sleep, unless a key comes; a key never cuts the pause itself short.
void TerminalBackend::wait(int milliseconds) {
    handle_signals();
    Clock::time_point now = Clock::now();
    const Clock::time_point end = terminal.pauses.add(now, milliseconds);
    if (end <= now) return;
    bool key_came = false;
    for (;;) {
        send_when_due(now);
        const Clock::time_point due = terminal.last_send + frame_interval;
        const auto [until, owed_until_frame] =
            pause_sleep(end, due, terminal.send_pending, key_came || !terminal.keys.empty());
        if (now >= until) return;
        const Clock::time_point wake = terminal.send_pending && end - due > late_send_allowance ? due : until;
        const Woken woken = sleep_until_woken(wake - now, owed_until_frame);
        if (woken == Woken::hang_up) throw Interrupted(SIGHUP);
        if (woken == Woken::input) key_came = true;
        if (woken == Woken::signal) handle_waking_signals();
        now = Clock::now();
        // A sleep that watched the terminal until now is a key test too.
        if (woken == Woken::timeout && owed_until_frame) terminal.key_tests.found_nothing(now);
    }
}

void TerminalBackend::restore() {
    if (terminal.curses == nullptr) return;
    // What was written after the last wait appears too.
    terminal.latest = platform::screen();
    draw_latest();
    disarm_crash_restore();
    endwin();
    put_cursor_after_last_text();
    release_terminal();
}

}  // namespace platform
