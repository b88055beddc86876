// The 80x25 text console of the old machine: a grid of cells, a cursor and a
// current attribute. The grid is the truth; a backend only shows it, each
// time the program waits (for a key, a line or a pause), and delivers keys.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int screen_columns = 80;
inline constexpr int screen_rows = 25;

// The sixteen text colours. A text colour of 16 or more blinks.
namespace color {
inline constexpr int black = 0;
inline constexpr int blue = 1;
inline constexpr int green = 2;
inline constexpr int cyan = 3;
inline constexpr int red = 4;
inline constexpr int magenta = 5;
inline constexpr int brown = 6;
inline constexpr int light_grey = 7;
inline constexpr int dark_grey = 8;
inline constexpr int light_blue = 9;
inline constexpr int light_green = 10;
inline constexpr int light_cyan = 11;
inline constexpr int light_red = 12;
inline constexpr int light_magenta = 13;
inline constexpr int yellow = 14;
inline constexpr int white = 15;
inline constexpr int blink = 16;
}  // namespace color

// Attribute 142: yellow blinking on black.
inline constexpr int yellow_blinking_attribute = 142;

// Keys as read_key delivers them. Extended keys come as two reads:
// key::extended and then the PC scan code.
namespace key {
inline constexpr int extended = 0;
inline constexpr int backspace = 8;
inline constexpr int tab = 9;
inline constexpr int enter = 13;
inline constexpr int escape = 27;
// Scan codes, the second read of an extended key.
inline constexpr int f1 = 59;  // F1 to F10 are 59 to 68
inline constexpr int home = 71;
inline constexpr int up = 72;
inline constexpr int page_up = 73;
inline constexpr int left = 75;
inline constexpr int right = 77;
inline constexpr int end = 79;
inline constexpr int down = 80;
inline constexpr int page_down = 81;
inline constexpr int insert = 82;
inline constexpr int del = 83;
}  // namespace key

// One screen cell: a code-page-437 character code and an attribute byte
// (foreground in bits 0-3, background in bits 4-6, blink in bit 7).
struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;

    friend bool operator==(const Cell&, const Cell&) = default;
};

struct Screen {
    std::array<Cell, screen_columns * screen_rows> cells{};
    int cursor_column = 1;  // 1 to 80
    int cursor_row = 1;     // 1 to 25

    const Cell& at(int column, int row) const { return cells[(row - 1) * screen_columns + (column - 1)]; }
    Cell& at(int column, int row) { return cells[(row - 1) * screen_columns + (column - 1)]; }
};

// What a window asks before it closes on a request of the desktop: a yes
// (quit) or no (go on) question in a box of the desktop's own.
struct CloseQuestion {
    std::string_view title;
    std::string_view text;
    std::string_view quit;
    std::string_view go_on;
};

// What shows the console and delivers its keys: the terminal, or a test's
// script.
class Backend {
public:
    virtual ~Backend() = default;
    // Shows the grid and the cursor; called each time the program waits.
    virtual void show(const Screen& screen) = 0;
    // One key, blocking: a code-page-437 code, or 0 and then a scan code.
    virtual int read_key() = 0;
    // Whether a key is waiting; the key stays waiting.
    virtual bool key_waiting() = 0;
    virtual void wait(int milliseconds) = 0;
    // While `question` is set, a request to close the display asks it first
    // (nullptr: a close ends the program at once). Only a window asks.
    virtual void ask_before_closing(const CloseQuestion* question) { static_cast<void>(question); }
};

// The backend that shows the console; the console draws nowhere until one is
// attached.
void attach_backend(Backend* backend);

const Screen& screen();

// Back to the console of program start: blank cells in light grey on black,
// cursor at 1,1, the start attribute.
void reset_console();

// Every cell becomes a blank in the current attribute; cursor to 1,1.
void clear_screen();
// A column outside 1-80 or a row outside 1-25 leaves the cursor where it is.
void move_cursor(int column, int row);
int cursor_column();
int cursor_row();

// Foreground colour mod 16, blinking when `color` is 16 or more.
void set_text_color(int color);
// Background colour mod 8.
void set_background(int color);
void set_attribute(int attribute);
int current_attribute();
// The attribute in effect at program start: light grey on black.
void restore_start_attribute();

// Writes at the cursor in the current attribute, wrapping past column 80 and
// scrolling past row 25. Carriage return, line feed and backspace move the
// cursor as the old console did.
void write_text(std::string_view text);
void write_number(std::int64_t number);

inline void write_part(std::string_view text) { write_text(text); }
template <std::integral Number>
    requires(!std::same_as<Number, bool> && !std::same_as<Number, char>)
void write_part(Number number) {
    write_number(number);
}

// Writes each part in turn: texts as they are, numbers in decimal.
template <class... Parts>
void write(const Parts&... parts) {
    (write_part(parts), ...);
}

// Carriage return and line feed.
void end_line();

template <class... Parts>
void write_line(const Parts&... parts) {
    write(parts...);
    end_line();
}

// One key without echo; see Backend::read_key.
int read_key();
// One key, an arrow or function key read whole: it gives key::extended, and
// its scan code is never taken for a key of its own.
int read_whole_key();
bool key_waiting();
// A typed line with echo and editing, ended by Enter, which echoes an end of
// line. Control characters are ignored and at most 255 characters are kept.
std::string read_line();
void wait(int milliseconds);

// While one lives, closing the window asks `question` before the program
// ends. The question must outlive it.
class AskBeforeClosing {
public:
    explicit AskBeforeClosing(const CloseQuestion& question);
    ~AskBeforeClosing();
    AskBeforeClosing(const AskBeforeClosing&) = delete;
    AskBeforeClosing& operator=(const AskBeforeClosing&) = delete;
};

}  // namespace platform
