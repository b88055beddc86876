#include "platform/terminal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/console.h"
#include "platform/io_error.h"
#include "platform/terminal_signals.h"
#include "platform/textfile.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;

// A pseudo-terminal of 80x25 with the backend on its far end: what the test
// writes to it arrives as typed keys. What the backend sends is read at once,
// so that the terminal never stops it, and kept for sent_by.
class Terminal : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TERM", "xterm-256color", 1);
        controller_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(controller_, 0);
        ASSERT_EQ(grantpt(controller_), 0);
        ASSERT_EQ(unlockpt(controller_), 0);
        terminal_ = open(ptsname(controller_), O_RDWR | O_NOCTTY);
        ASSERT_GE(terminal_, 0);
        const winsize size{25, 80, 0, 0};
        ioctl(controller_, TIOCSWINSZ, &size);
        reader_ = std::thread([this] { drain_output(); });
        backend = std::make_unique<TerminalBackend>(terminal_, terminal_);
        backend->show(screen);
    }

    void TearDown() override {
        backend.reset();
        close(terminal_);
        if (reader_.joinable()) reader_.join();
        if (controller_ >= 0) close(controller_);
    }

    // As when the terminal's window closes without a SIGHUP reaching us.
    void hang_up() {
        stop_reading_ = true;
        reader_.join();
        close(controller_);
        controller_ = -1;
    }

    void type(std::string_view bytes) const {
        ASSERT_EQ(::write(controller_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Whether a key test finds the typed key waiting within two seconds.
    bool key_arrives() const {
        const auto give_up = std::chrono::steady_clock::now() + 2s;
        while (!backend->key_waiting()) {
            if (std::chrono::steady_clock::now() > give_up) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    std::vector<int> read_keys(std::size_t count) const {
        std::vector<int> codes;
        while (codes.size() < count) codes.push_back(backend->read_key());
        return codes;
    }

    int terminal_descriptor() const { return terminal_; }

    // The bytes the backend sent to the terminal while `action` ran: those
    // that arrive before a marker written after it on the backend's side.
    std::string sent_by(const std::function<void()>& action) {
        take_sent();
        action();
        return take_sent();
    }


    std::unique_ptr<TerminalBackend> backend;
    Screen screen;

private:
    std::string take_sent() {
        constexpr std::string_view marker = "\x01sent\x02";
        EXPECT_EQ(::write(terminal_, marker.data(), marker.size()), static_cast<ssize_t>(marker.size()));
        const auto give_up = std::chrono::steady_clock::now() + 2s;
        for (;;) {
            {
                const std::lock_guard<std::mutex> lock(output_mutex_);
                const std::size_t end = output_.find(marker);
                if (end != std::string::npos) {
                    std::string sent = output_.substr(0, end);
                    output_.erase(0, end + marker.size());
                    return sent;
                }
            }
            if (std::chrono::steady_clock::now() > give_up) {
                ADD_FAILURE() << "the terminal's output did not arrive";
                return {};
            }
            std::this_thread::sleep_for(1ms);
        }
    }

    void drain_output() {
        char bytes[4096];
        while (!stop_reading_) {
            pollfd readable{controller_, POLLIN, 0};
            if (poll(&readable, 1, 20) <= 0) continue;
            const ssize_t count = ::read(controller_, bytes, sizeof bytes);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) return;
            const std::lock_guard<std::mutex> lock(output_mutex_);
            output_.append(bytes, static_cast<std::size_t>(count));
        }
    }

    int controller_ = -1;
    int terminal_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_reading_ = false;
    std::mutex output_mutex_;
    std::string output_;
};

double processor_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

TEST_F(Terminal, KeysArriveAsTheOldConsoleDeliveredThem) {
    struct Case {
        std::string_view typed;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"a", {'a'}},
        {"\r", {key::enter}},
        {"\x7f", {key::backspace}},
        {"\b", {key::backspace}},
        {"\t", {key::tab}},
        {"ä", {132}},
        {"Ö", {153}},
        {"╔", {201}},
        {"€", {'?'}},
        {"\x1bOA", {key::extended, key::up}},
        {"\x1b[A", {key::extended, key::up}},
        {"\x1b[B", {key::extended, key::down}},
        {"\x1bOB", {key::extended, key::down}},
        {"\x1bOD", {key::extended, key::left}},
        {"\x1bOC", {key::extended, key::right}},
        {"\x1bOH", {key::extended, key::home}},
        {"\x1bOF", {key::extended, key::end}},
        {"\x1b[H", {key::extended, key::home}},
        {"\x1b[1~", {key::extended, key::home}},
        {"\x1b[4~", {key::extended, key::end}},
        {"\x1b[5~", {key::extended, key::page_up}},
        {"\x1b[6~", {key::extended, key::page_down}},
        {"\x1b[2~", {key::extended, key::insert}},
        {"\x1b[3~", {key::extended, key::del}},
        {"\x1bOP", {key::extended, key::f1}},
        {"\x1b[11~", {key::extended, key::f1}},
        {"\x1b[15~", {key::extended, key::f1 + 4}},
        {"\x1b[21~", {key::extended, key::f1 + 9}},
        {"\x1b", {key::escape}},
        {"x\x1bOAy", {'x', key::extended, key::up, 'y'}},
        // Ctrl-S and Ctrl-Q, which flow control would take.
        {"\x13", {19}},
        {"\x11", {17}},
        // A byte that is not UTF-8 costs only itself; alone it is Latin-1.
        {"\xff" "AB", {'A', 'B'}},
        {"\xe4" "A", {'A'}},
        {"\xe4", {132}},
        {"\xff", {152}},
        {"\xc0\xaf" "z", {'z'}},
        {"\xed\xa0\x80" "z", {'z'}},
        {"\xf0\x9f\x8e" "z", {'z'}},
        {"\xf0\x9f\x8e\xb8", {'?'}},
    };
    for (const Case& test : cases) {
        type(test.typed);
        EXPECT_EQ(read_keys(test.codes.size()), test.codes) << "typed " << testing::PrintToString(test.typed);
        EXPECT_FALSE(backend->key_waiting()) << "typed " << testing::PrintToString(test.typed);
    }
}

TEST_F(Terminal, ALoneEscapeArrivesAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    type("\x1b");
    EXPECT_EQ(backend->read_key(), key::escape);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
}

TEST_F(Terminal, AKeyTestLeavesTheKeyWaiting) {
    EXPECT_FALSE(backend->key_waiting());
    type("q");
    EXPECT_TRUE(key_arrives());
    EXPECT_EQ(backend->read_key(), 'q');
    EXPECT_FALSE(backend->key_waiting());
}

// Keys typed while the terminal seems too small are dropped, so a size
// taken from a shell's stale LINES and COLUMNS would lose this one.
TEST_F(Terminal, TheSizeIsTheTerminalsOwnNotWhatTheEnvironmentSays) {
    backend.reset();
    setenv("LINES", "10", 1);
    setenv("COLUMNS", "20", 1);
    backend = std::make_unique<TerminalBackend>(terminal_descriptor(), terminal_descriptor());
    backend->show(screen);
    unsetenv("LINES");
    unsetenv("COLUMNS");
    type("z");
    ASSERT_TRUE(key_arrives());
    EXPECT_EQ(backend->read_key(), 'z');
}

TEST_F(Terminal, WaitingForAKeyOrForTimeUsesNoProcessor) {
    const double processor_before = processor_seconds();
    const auto start = std::chrono::steady_clock::now();
    backend->wait(200);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);

    std::thread typist([this] {
        std::this_thread::sleep_for(300ms);
        type("k");
    });
    EXPECT_EQ(backend->read_key(), 'k');
    typist.join();
    EXPECT_LT(processor_seconds() - processor_before, 0.1);
}

// The intro's stars: a key test, a star, a pause of 5 ms, for as long as
// the player leaves the screen alone.
TEST_F(Terminal, TheStarsOfTheIntroUseLittleProcessor) {
    const double processor_before = processor_seconds();
    for (int star = 0; star < 200; ++star) {
        ASSERT_FALSE(backend->key_waiting());
        screen.at(star % 80 + 1, star % 25 + 1) = Cell{'*', static_cast<std::uint8_t>(star % 14)};
        backend->show(screen);
        backend->wait(5);
    }
    EXPECT_LT(processor_seconds() - processor_before, 0.25);
}

// Every signal whose default would end the process. SIGXFSZ is left out:
// sent by the process to itself it reads as the kernel's for a write past
// the file-size limit.
const std::vector<int> ending_signals = {SIGINT,    SIGTERM, SIGHUP,  SIGPIPE, SIGQUIT, SIGUSR1,  SIGUSR2, SIGALRM,
                                         SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGRTMIN, SIGRTMAX};

TEST_F(Terminal, ASignalEndsAReadOrAWaitWithInterrupted) {
    for (const int signal_number : ending_signals) {
        for (const bool reading : {true, false}) {
            std::thread sender([signal_number] {
                std::this_thread::sleep_for(50ms);
                kill(getpid(), signal_number);
            });
            const auto start = std::chrono::steady_clock::now();
            try {
                if (reading) {
                    backend->read_key();
                } else {
                    backend->wait(10'000);
                }
                ADD_FAILURE() << "signal " << signal_number << " did not interrupt";
            } catch (const Interrupted& interruption) {
                EXPECT_EQ(interruption.signal_number(), signal_number);
            }
            sender.join();
            EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "signal " << signal_number;
        }
    }
    kill(getpid(), SIGTERM);
    EXPECT_THROW(backend->key_waiting(), Interrupted);
}

TEST_F(Terminal, AReadFromATerminalThatHungUpEndsWithInterrupted) {
    std::thread closer([this] {
        std::this_thread::sleep_for(50ms);
        hang_up();
    });
    try {
        backend->read_key();
        ADD_FAILURE() << "the read returned";
    } catch (const Interrupted& interruption) {
        EXPECT_EQ(interruption.signal_number(), SIGHUP);
    }
    closer.join();
}

TEST_F(Terminal, RestoringGivesBackTheModesAndTheSignals) {
    termios modes{};
    ASSERT_EQ(tcgetattr(terminal_descriptor(), &modes), 0);
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_NE(modes.c_lflag & ISIG, 0u);
    EXPECT_EQ(modes.c_iflag & (IXON | IXOFF), 0u);

    backend.reset();
    ASSERT_EQ(tcgetattr(terminal_descriptor(), &modes), 0);
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    EXPECT_NE(modes.c_iflag & IXON, 0u);
    std::vector<int> handled = ending_signals;
    handled.insert(handled.end(), {SIGXFSZ, SIGWINCH, SIGTSTP, SIGCONT});
    for (const int signal_number : handled) {
        struct sigaction action {};
        sigaction(signal_number, nullptr, &action);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << signal_number;
    }
}

// ------------------------------------------------ colours and what is sent

TEST(TerminalColours, TheVgaColoursAreTheNearestEntriesOfThe256ColourPalette) {
    const std::array<int, 16> nearest = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    for (int color = 0; color < 16; ++color)
        EXPECT_EQ(nearest_palette_color(vga_palette[color]), nearest[color]) << "colour " << color;
}

TEST_F(Terminal, BrownIsSentAsTheTerminalCanShowIt) {
    struct Case {
        const char* type;
        const char* colours;  // VOMP_COLOURS, or none
        std::string_view foreground;
        std::string_view background;
    };
    const Case cases[] = {
        {"xterm-256color", nullptr, "\x1b[38;5;130m", "\x1b[48;5;16m"},
        {"xterm-direct", nullptr, "\x1b[38:2::170:85:0m", "\x1b[48:2::0:0:8m"},
        {"xterm-256color", "terminal", "\x1b[33m", "\x1b[40m"},
        {"xterm", nullptr, "\x1b[33m", "\x1b[40m"},
    };
    Screen presents;
    for (int column = 1; column <= 9; ++column)
        presents.at(column + 29, 20) = Cell{static_cast<std::uint8_t>("pReZEnTz:"[column - 1]), color::brown};
    for (const Case& test : cases) {
        backend.reset();
        setenv("TERM", test.type, 1);
        if (test.colours != nullptr) setenv("VOMP_COLOURS", test.colours, 1);
        backend = std::make_unique<TerminalBackend>(terminal_descriptor(), terminal_descriptor());
        const std::string sent = sent_by([&] { backend->show(presents); });
        unsetenv("VOMP_COLOURS");
        const std::string colored = std::string(test.foreground) + std::string(test.background) + "pReZEnTz:";
        EXPECT_NE(sent.find(colored), std::string::npos) << test.type << ": " << testing::PrintToString(sent);
    }
}

// The screen is cleared in the colours of program start, not in the
// terminal's own (which may be dark on light), also where the terminal has
// no alternate screen to leave.
TEST_F(Terminal, TheFirstScreenIsClearedInBlack) {
    struct Case {
        const char* type;
        std::string_view clear;
        std::string_view black_background;
    };
    const Case cases[] = {
        {"xterm-256color", "\x1b[H\x1b[2J", "\x1b[48;5;16m"},
        {"linux", "\x1b[H\x1b[J", "\x1b[40m"},
    };
    for (const Case& test : cases) {
        backend.reset();
        setenv("TERM", test.type, 1);
        backend = std::make_unique<TerminalBackend>(terminal_descriptor(), terminal_descriptor());
        const std::string sent = sent_by([&] { backend->show(screen); });
        const std::size_t clear = sent.rfind(test.clear);
        ASSERT_NE(clear, std::string::npos) << test.type;
        const std::size_t black = sent.rfind(test.black_background, clear);
        const std::size_t own_colours = sent.rfind("\x1b[39;49m", clear);
        EXPECT_TRUE(black != std::string::npos && (own_colours == std::string::npos || black > own_colours))
            << test.type << ": " << testing::PrintToString(sent);
    }
}

// A blank's look is its background: codes 0, 32 and 255 in any text colour,
// blinking or not, look the same on one background.
TEST_F(Terminal, AChangeThatNobodyCanSeeSendsNothing) {
    Screen status;
    status.cells.fill(Cell{' ', 0x1F});
    for (int column = 1; column <= 80; ++column) status.at(column, 2) = Cell{' ', 0x07};
    for (int column = 3; column <= 12; ++column)
        status.at(column, 3) = Cell{static_cast<std::uint8_t>("Rahaa:3000"[column - 3]), 0x0E};
    struct Case {
        const char* change;
        std::function<void(Screen&)> make;
        bool visible;
    };
    const Case cases[] = {
        {"blanks in another text colour",
         [](Screen& screen) {
             for (Cell& cell : screen.cells)
                 if (cell.character == ' ') cell.attribute = static_cast<std::uint8_t>((cell.attribute & 0x70) | 0x0C);
         },
         false},
        {"blinking blanks",
         [](Screen& screen) {
             for (Cell& cell : screen.cells)
                 if (cell.character == ' ') cell.attribute |= 0x80;
         },
         false},
        {"codes 0 and 255 for blanks",
         [](Screen& screen) {
             screen.at(20, 2).character = 0;
             screen.at(21, 2).character = 255;
             screen.at(40, 10) = Cell{0, 0x1A};
         },
         false},
        {"a blank on another background", [](Screen& screen) { screen.at(40, 10).attribute = 0x2F; }, true},
        {"a text in another colour", [](Screen& screen) { screen.at(3, 3).attribute = 0x0C; }, true},
        {"a blank in place of a letter", [](Screen& screen) { screen.at(3, 3).character = ' '; }, true},
    };
    for (const Case& test : cases) {
        backend->show(status);
        backend->wait(20);
        Screen changed = status;
        test.make(changed);
        const std::string sent = sent_by([&] {
            backend->show(changed);
            backend->wait(20);
        });
        if (test.visible) {
            EXPECT_FALSE(sent.empty()) << test.change;
        } else {
            EXPECT_EQ(sent, "") << test.change;
        }
    }
}

// A text's spaces go in its own colours, also where the terminal showed
// blanks in other colours before: a line of words costs one change of
// colour, not one a word.
TEST_F(Terminal, TheSpacesOfATextCostNoChangeOfColour) {
    backend->show(screen);
    backend->wait(20);
    Screen menu = screen;
    constexpr std::string_view question = "No, Kuolevainen...tee valintasi?!?";
    for (std::size_t place = 0; place < question.size(); ++place)
        menu.at(23 + static_cast<int>(place), 24) = Cell{static_cast<std::uint8_t>(question[place]), 0x09};
    const std::string sent = sent_by([&] {
        backend->show(menu);
        backend->wait(20);
    });
    EXPECT_NE(sent.find(question), std::string::npos) << testing::PrintToString(sent);
}

// The read and write calls the process has made so far, from /proc/self/io;
// taking them costs one read.
struct SystemCalls {
    long reads = -1;
    long writes = -1;
};

SystemCalls system_calls() {
    SystemCalls calls;
    const int file = open("/proc/self/io", O_RDONLY);
    if (file < 0) return calls;
    std::array<char, 1024> text{};
    const ssize_t count = ::read(file, text.data(), text.size() - 1);
    close(file);
    if (count <= 0) return calls;
    const std::string_view lines(text.data(), static_cast<std::size_t>(count));
    const auto field = [&](std::string_view name) {
        const std::size_t at = lines.find(name);
        return at == std::string_view::npos ? -1 : std::atol(text.data() + at + name.size());
    };
    calls.reads = field("syscr: ");
    calls.writes = field("syscw: ");
    return calls;
}

// The intro tests for a key after every star: when none was typed, the test
// reads nothing and sends nothing. A grid reaches the terminal in one write,
// however many places of it changed.
TEST_F(Terminal, AKeyTestThatFindsNothingReadsNothingAndAGridGoesInOneWrite) {
    sent_by([] {});  // what the first show sent has all been read
    const SystemCalls before = system_calls();
    if (before.reads < 0) GTEST_SKIP() << "no /proc/self/io";
    for (int test = 0; test < 100; ++test) ASSERT_FALSE(backend->key_waiting());
    const SystemCalls after = system_calls();
    EXPECT_EQ(after.reads - before.reads, 1);
    EXPECT_EQ(after.writes - before.writes, 0);

    for (int star = 0; star < 6; ++star)
        screen.at(star * 13 + 2, star * 4 + 1) = Cell{'*', static_cast<std::uint8_t>(star + 9)};
    long grid_writes = -1;
    const std::string sent = sent_by([&] {
        const SystemCalls before_grid = system_calls();
        backend->show(screen);
        backend->wait(40);
        grid_writes = system_calls().writes - before_grid.writes;
    });
    EXPECT_EQ(grid_writes, 1);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), '*'), 6);
}

// How often the calling thread has slept: each sleep is one voluntary
// switch away from it. -1 when the system does not say.
long sleeps_so_far() {
    std::ifstream status("/proc/thread-self/status");
    std::string line;
    while (std::getline(status, line)) {
        constexpr std::string_view name = "voluntary_ctxt_switches:";
        if (line.rfind(name, 0) == 0) return std::atol(line.c_str() + name.size());
    }
    return -1;
}

// The stars' pauses of 5 ms. One that ends before the next frame is due
// sleeps until the frame; the pauses whose end has passed by then are owed:
// they pass at once, with nothing sent, and the first pause after them sends
// the grid with every star drawn meanwhile. So the program sleeps about
// once a frame, not once a star.
TEST_F(Terminal, PausesOwedUntilTheFrameAreCaughtUpWithNothingSentBetween) {
    if (sleeps_so_far() < 0) GTEST_SKIP() << "no /proc/thread-self/status";
    constexpr std::string_view stars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    int sleeping_pauses = 0;
    std::size_t first_unsent = 0;
    for (std::size_t star = 0; star < stars.size(); ++star) {
        bool slept = false;
        std::chrono::steady_clock::duration took{};
        const std::string sent = sent_by([&] {
            screen.at(static_cast<int>(star % 60) + 1, 5 + static_cast<int>(star / 60)) =
                Cell{static_cast<std::uint8_t>(stars[star]), 0x0E};
            const auto start = std::chrono::steady_clock::now();
            backend->show(screen);
            const long before = sleeps_so_far();
            backend->wait(5);
            slept = sleeps_so_far() != before;
            took = std::chrono::steady_clock::now() - start;
        });
        if (slept) ++sleeping_pauses;
        // A star and its owed pause take microseconds; one that the machine
        // held up for most of a pause may rightly send.
        if (!slept && took < 4ms) {
            EXPECT_EQ(sent, "") << "the pause owed after star " << stars[star];
        }
        if (sent.empty()) continue;
        for (std::size_t unsent = first_unsent; unsent <= star; ++unsent)
            EXPECT_NE(sent.find(stars[unsent]), std::string::npos) << "star " << stars[unsent];
        first_unsent = star + 1;
    }
    EXPECT_LE(sleeping_pauses, static_cast<int>(stars.size()) / 2);
}

// The intro's stars: a star and a short pause, over and over. At most one
// grid a frame interval (1/60 s) reaches the terminal, the last one in a
// later wait, and a key read sends what is pending before it reads. Each
// grid sent ends with the cursor's move to its place in the corner.
TEST_F(Terminal, WhileTheProgramOnlyWaitsTheGridIsSentAtMostOnceAFrame) {
    screen.cursor_column = 80;
    screen.cursor_row = 25;
    const std::string_view cursor_to_corner = "\x1b[25;80H";
    const auto start = std::chrono::steady_clock::now();
    const std::string stars = sent_by([&] {
        for (int star = 0; star < 150; ++star) {
            screen.at(star % 60 + 1, star % 10 + 1) = Cell{'*', static_cast<std::uint8_t>(star % 14 + 1)};
            backend->show(screen);
            backend->wait(3);
        }
    });
    const double frames = std::chrono::duration<double>(std::chrono::steady_clock::now() - start) * 60.0 / 1s;
    int sends = 0;
    for (std::size_t at = stars.find(cursor_to_corner); at != std::string::npos;
         at = stars.find(cursor_to_corner, at + 1))
        ++sends;
    EXPECT_GE(sends, 1);
    EXPECT_LE(sends, static_cast<int>(frames) + 1);

    screen.at(40, 12) = Cell{'Q', 0x0F};
    EXPECT_NE(sent_by([&] {
                  backend->show(screen);
                  backend->wait(20);
              }).find('Q'),
              std::string::npos);

    type("k");
    const std::string sent = sent_by([&] {
        screen.at(41, 12) = Cell{'Y', 0x0F};
        backend->show(screen);
        screen.at(42, 12) = Cell{'Z', 0x0F};
        backend->show(screen);
        EXPECT_EQ(backend->read_key(), 'k');
    });
    EXPECT_NE(sent.find('Z'), std::string::npos);
}

// Runs `body` in a child process; what it returns is the child's exit
// status.
pid_t start_child(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child != 0) return child;
    int status = 100;
    try {
        status = body();
    } catch (...) {
    }
    _exit(status);
}

// How the child ended or stopped, as waitpid tells.
int wait_for(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, WUNTRACED) < 0 && errno == EINTR) {
    }
    return status;
}

TEST(TerminalSignals, AWritePastTheFileSizeLimitFailsWhileASentSigxfszInterrupts) {
    std::string folder = (std::filesystem::temp_directory_path() / "vomp-xfsz.XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/vomp.sav";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);

    const pid_t child = start_child([&] {
        const rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        install_signal_handlers();
        try {
            replace_file_atomically(path, std::string(100, 'x'));
            return 1;
        } catch (const IoError& error) {
            if (error.code() != io_error::disk_write_error) return 2;
        }
        if (take_signal_notes().interrupting_signal != 0) return 3;
        if (::write(ready[1], "r", 1) != 1) return 4;
        pollfd woken{signal_wake_descriptor(), POLLIN, 0};
        int woke = 0;
        while ((woke = poll(&woken, 1, 10'000)) < 0 && errno == EINTR) {
        }
        if (woke != 1) return 5;
        return take_signal_notes().interrupting_signal == SIGXFSZ ? 0 : 6;
    });
    close(ready[1]);
    char byte = 0;
    if (::read(ready[0], &byte, 1) == 1) kill(child, SIGXFSZ);
    close(ready[0]);
    const int status = wait_for(child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the save left a file";
    std::filesystem::remove_all(folder);
}

// Ctrl-Z stops the program with SIGTSTP's default action, but not once the
// shell has continued it since: under a shell that does not exec, the job
// counts as stopped, and may be continued, before the program has acted.
TEST(TerminalSignals, CtrlZStopsUnlessTheShellHasContinuedSince) {
    const pid_t child = start_child([] {
        // A process group of its own, whose stop is not discarded as an
        // orphaned group's would be.
        setpgid(0, 0);
        install_signal_handlers();
        kill(getpid(), SIGTSTP);
        if (!take_signal_notes().suspended) return 1;
        stop_until_continued();
        kill(getpid(), SIGTSTP);
        kill(getpid(), SIGCONT);
        if (!take_signal_notes().suspended) return 2;
        stop_until_continued();
        return 0;
    });
    int status = wait_for(child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "Ctrl-Z did not stop the child";
    EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
    kill(child, SIGCONT);
    status = wait_for(child);
    if (WIFSTOPPED(status)) {
        kill(child, SIGKILL);
        wait_for(child);
        FAIL() << "the child stopped again after it was continued";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
