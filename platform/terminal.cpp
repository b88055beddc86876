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
#include <string>
#include <string_view>
#include <vector>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include "platform/cp437.h"
#include "platform/io_error.h"
#include "platform/palette.h"
#include "platform/pc_keys.h"
#include "platform/terminal_signals.h"

namespace platform {

Interrupted::Interrupted(int signal_number)
    : std::runtime_error("interrupted by signal " + std::to_string(signal_number)), signal_number_(signal_number) {}

namespace {

// Long enough that an arrow key's sequence arrives whole, short enough that
// a lone Esc is felt at once.
constexpr int escape_delay_milliseconds = 25;

// ----------------------------------------------------------------- colours

// The terminal's own sixteen (eight: bright ones in bold), or the VGA's
// colours as the nearest entries of the 256-colour palette, or exactly where
// the terminal takes colours as RGB.
enum class ColorMode { none, eight, sixteen, palette, direct };

// The PC's eight base colours in the terminal's (ANSI) numbering.
constexpr std::array<short, 8> ansi_colors = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                              COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

int squared_distance(Rgb one, Rgb other) {
    const int red = one.red - other.red;
    const int green = one.green - other.green;
    const int blue = one.blue - other.blue;
    return red * red + green * green + blue * blue;
}

// Entry 16 + 36r + 6g + b of xterm's 6x6x6 cube, or 232 + n of its grey
// ramp (8 + 10n).
Rgb palette_entry(int number) {
    constexpr std::array<std::uint8_t, 6> cube_levels = {0, 95, 135, 175, 215, 255};
    if (number >= 232) {
        const auto grey = static_cast<std::uint8_t>(8 + 10 * (number - 232));
        return {grey, grey, grey};
    }
    const int cube = number - 16;
    return {cube_levels[cube / 36], cube_levels[cube / 6 % 6], cube_levels[cube % 6]};
}

// Packed RGB as direct-colour terminals take it. Their entries send numbers
// below 8 as the terminal's own eight colours, so black is sent as the
// darkest blue that is still a colour of its own.
int direct_color(Rgb color) {
    const int packed = color.red << 16 | color.green << 8 | color.blue;
    return std::max(packed, 8);
}

int terminal_color(int pc_color, ColorMode mode) {
    const Rgb vga = vga_palette[pc_color & 15];
    switch (mode) {
        case ColorMode::direct:
            return direct_color(vga);
        case ColorMode::palette:
            return nearest_palette_color(vga);
        case ColorMode::sixteen:
            return ansi_colors[pc_color & 7] + (pc_color >= 8 ? 8 : 0);
        default:
            return ansi_colors[pc_color & 7];
    }
}

// Pair 0 is light grey on black, the colours of program start; the
// exclusive-or puts that combination at 0.
int pair_number(int foreground, int background, ColorMode mode) {
    if (mode == ColorMode::eight) return background * 8 + ((foreground & 7) ^ 7);
    return background * 16 + (foreground ^ 7);
}

ColorMode chosen_color_mode() {
    const char* choice = std::getenv("VOMP_COLOURS");
    const bool terminal_own = choice != nullptr && std::strcmp(choice, "terminal") == 0;
    if (!terminal_own && COLORS >= 256 && COLOR_PAIRS >= 16 * 8) {
        const bool takes_rgb = tigetflag("RGB") > 0 || COLORS == 1 << 24;
        return takes_rgb ? ColorMode::direct : ColorMode::palette;
    }
    if (COLORS >= 16 && COLOR_PAIRS >= 16 * 8) return ColorMode::sixteen;
    if (COLORS >= 8 && COLOR_PAIRS >= 8 * 8) return ColorMode::eight;
    return ColorMode::none;
}

// The terminal's palette itself is never changed (init_color): it is the
// player's.
ColorMode start_colors() {
    if (!has_colors() || start_color() == ERR) return ColorMode::none;
    const ColorMode mode = chosen_color_mode();
    if (mode == ColorMode::none) return mode;
    // Pair 0 can only be given colours of its own this way; ncurses then
    // sends them outright instead of the terminal's own default colours,
    // which may be dark on light.
    assume_default_colors(terminal_color(color::light_grey, mode), terminal_color(color::black, mode));
    const int foregrounds = mode == ColorMode::eight ? 8 : 16;
    for (int background = 0; background < 8; ++background) {
        for (int foreground = 0; foreground < foregrounds; ++foreground) {
            const int pair = pair_number(foreground, background, mode);
            if (pair != 0)
                init_extended_pair(pair, terminal_color(foreground, mode), terminal_color(background, mode));
        }
    }
    return mode;
}

// Codes 0, 32 and 255 show nothing.
bool is_blank(std::uint8_t code) { return code == ' ' || code == 0 || code == 255; }

// A blank's look is its background: its text colour and blink bit have
// nothing to show.
bool looks_the_same(const Cell& one, const Cell& other) {
    if (is_blank(one.character) && is_blank(other.character))
        return (one.attribute & 0x70) == (other.attribute & 0x70);
    return one.character == other.character && one.attribute == other.attribute;
}

cchar_t terminal_cell(const Cell& cell, ColorMode mode) {
    const int foreground = cell.attribute & 0x0F;
    const int background = (cell.attribute >> 4) & 0x07;
    attr_t attributes = (cell.attribute & 0x80) != 0 ? A_BLINK : A_NORMAL;
    int pair = 0;
    switch (mode) {
        case ColorMode::direct:
        case ColorMode::palette:
        case ColorMode::sixteen:
            pair = pair_number(foreground, background, mode);
            break;
        case ColorMode::eight:
            pair = pair_number(foreground, background, mode);
            if (foreground >= 8) attributes |= A_BOLD;
            break;
        case ColorMode::none:
            if (foreground >= 8) attributes |= A_BOLD;
            if (background != 0) attributes |= A_REVERSE;
            break;
    }
    const wchar_t glyph[2] = {is_blank(cell.character) ? L' ' : static_cast<wchar_t>(cp437_to_unicode(cell.character)), L'\0'};
    cchar_t shown{};
    setcchar(&shown, glyph, attributes, 0, &pair);
    return shown;
}

// -------------------------------------------------------------------- keys

// What ncurses calls the keys that the PC delivered as 0 and a scan code.
struct ExtendedKey {
    int curses_key;
    int scan_code;
};

constexpr std::array<ExtendedKey, 28> extended_keys = {{
    {KEY_FIND, key::home},    {KEY_SELECT, key::end},  // what some entries call \E[1~ and \E[4~
    {KEY_UP, key::up},        {KEY_DOWN, key::down},    {KEY_LEFT, key::left},    {KEY_RIGHT, key::right},
    {KEY_HOME, key::home},    {KEY_END, key::end},      {KEY_PPAGE, key::page_up}, {KEY_NPAGE, key::page_down},
    {KEY_IC, key::insert},    {KEY_DC, key::del},       {KEY_A1, key::home},      {KEY_A3, key::page_up},
    {KEY_B2, 76},             {KEY_C1, key::end},       {KEY_C3, key::page_down}, {KEY_BTAB, 15},
    {KEY_F(1), key::f1},      {KEY_F(2), key::f1 + 1},  {KEY_F(3), key::f1 + 2},  {KEY_F(4), key::f1 + 3},
    {KEY_F(5), key::f1 + 4},  {KEY_F(6), key::f1 + 5},  {KEY_F(7), key::f1 + 6},  {KEY_F(8), key::f1 + 7},
    {KEY_F(9), key::f1 + 8},  {KEY_F(10), key::f1 + 9},
}};

// What terminals send for these keys whatever their terminfo entry says:
// the cursor keys in normal as well as in application mode (not every
// terminal honours the switch), and the VT, xterm, rxvt and Linux-console
// forms of Home, End and the function keys. Taught to ncurses where the
// entry leaves them free.
struct KeySequence {
    const char* sequence;
    int curses_key;
};

constexpr std::array<KeySequence, 41> common_key_sequences = {{
    {"\033[A", KEY_UP},     {"\033[B", KEY_DOWN},    {"\033[C", KEY_RIGHT},   {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},     {"\033OB", KEY_DOWN},    {"\033OC", KEY_RIGHT},   {"\033OD", KEY_LEFT},
    {"\033[H", KEY_HOME},   {"\033[F", KEY_END},     {"\033OH", KEY_HOME},    {"\033OF", KEY_END},
    {"\033[1~", KEY_HOME},  {"\033[4~", KEY_END},    {"\033[7~", KEY_HOME},   {"\033[8~", KEY_END},
    {"\033[2~", KEY_IC},    {"\033[3~", KEY_DC},     {"\033[5~", KEY_PPAGE},  {"\033[6~", KEY_NPAGE},
    {"\033OP", KEY_F(1)},   {"\033OQ", KEY_F(2)},    {"\033OR", KEY_F(3)},    {"\033OS", KEY_F(4)},
    {"\033[11~", KEY_F(1)}, {"\033[12~", KEY_F(2)},  {"\033[13~", KEY_F(3)},  {"\033[14~", KEY_F(4)},
    {"\033[[A", KEY_F(1)},  {"\033[[B", KEY_F(2)},   {"\033[[C", KEY_F(3)},   {"\033[[D", KEY_F(4)},
    {"\033[[E", KEY_F(5)},  {"\033[15~", KEY_F(5)},  {"\033[17~", KEY_F(6)},  {"\033[18~", KEY_F(7)},
    {"\033[19~", KEY_F(8)}, {"\033[20~", KEY_F(9)},  {"\033[21~", KEY_F(10)}, {"\033[Z", KEY_BTAB},
    {"\033[E", KEY_B2},
}};

void teach_common_key_sequences() {
    for (const KeySequence& known : common_key_sequences) {
        if (key_defined(known.sequence) == 0) define_key(known.sequence, known.curses_key);
    }
}

// One key as typed: a key of the keypad that ncurses recognised (a KEY_
// code), or a character.
struct TypedKey {
    bool keypad;
    int code;  // the KEY_ code, or the character's Unicode code point
};

// Appends the console's codes for one typed key.
void append_key(std::deque<int>& keys, TypedKey typed) {
    if (typed.keypad) {
        if (typed.code == KEY_BACKSPACE) {
            keys.push_back(key::backspace);
        } else if (typed.code == KEY_ENTER) {
            keys.push_back(key::enter);
        } else {
            for (const ExtendedKey& extended : extended_keys) {
                if (extended.curses_key != typed.code) continue;
                keys.push_back(key::extended);
                keys.push_back(extended.scan_code);
            }
        }
        return;
    }
    if (typed.code == 127) {
        keys.push_back(key::backspace);
    } else if (typed.code == 0) {
        // Ctrl-Space, which the PC delivered as an extended key.
        keys.push_back(key::extended);
        keys.push_back(3);
    } else if (typed.code < 128) {
        keys.push_back(typed.code);
    } else {
        keys.push_back(unicode_to_cp437(static_cast<char32_t>(typed.code)));
    }
}

// ------------------------------------------------------------------- UTF-8

// ncurses hands over the terminal's bytes one by one (and the keypad's keys
// as KEY_ codes, above 255); the characters are decoded here, so that a
// byte that is not UTF-8 costs only itself.

bool is_byte(int input) { return input >= 0 && input <= 0xFF; }

// How many bytes the character that begins with `lead` has; 0 when no
// character begins so.
int sequence_length(int lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Whether `byte` may stand at `position` (1 to 3) of the character that
// begins with `lead`: no overlong forms, no surrogates, nothing past U+10FFFF.
bool continues(int lead, int byte, std::size_t position) {
    int low = 0x80;
    int high = 0xBF;
    if (position == 1) {
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    return byte >= low && byte <= high;
}

// How many of the input's items from `start` belong to one well-formed
// character, as far as the input goes.
std::size_t well_formed_prefix(const std::vector<int>& input, std::size_t start) {
    const int lead = input[start];
    const auto length = static_cast<std::size_t>(sequence_length(lead));
    std::size_t count = 1;
    while (count < length && start + count < input.size() && is_byte(input[start + count]) &&
           continues(lead, input[start + count], count))
        ++count;
    return count;
}

// Whether the input ends inside a character whose remaining bytes may
// still be on their way.
bool ends_inside_a_character(const std::vector<int>& input) {
    for (std::size_t back = 1; back <= 3 && back <= input.size(); ++back) {
        const std::size_t start = input.size() - back;
        if (!is_byte(input[start]) || input[start] < 0x80) return false;
        if (input[start] < 0xC0) continue;  // a continuation byte
        const auto length = static_cast<std::size_t>(sequence_length(input[start]));
        return back < length && well_formed_prefix(input, start) == back;
    }
    return false;
}

// The keys in what ncurses delivered. A byte that begins no character, or
// a character cut short, is dropped and the bytes after it are read anew;
// such a byte that came quite alone is taken as Latin-1, as a terminal in
// that character set sends its letters.
std::vector<TypedKey> decode_input(const std::vector<int>& input) {
    std::vector<TypedKey> typed;
    std::size_t index = 0;
    while (index < input.size()) {
        const int item = input[index];
        if (!is_byte(item)) {
            typed.push_back({true, item});
            ++index;
        } else if (item < 0x80) {
            typed.push_back({false, item});
            ++index;
        } else if (const int length = sequence_length(item);
                   length > 0 && well_formed_prefix(input, index) == static_cast<std::size_t>(length)) {
            int code = item & (0xFF >> (length + 1));
            for (int position = 1; position < length; ++position)
                code = (code << 6) | (input[index + static_cast<std::size_t>(position)] & 0x3F);
            typed.push_back({false, code});
            index += static_cast<std::size_t>(length);
        } else {
            if (input.size() == 1 && item >= 0xA0) typed.push_back({false, item});
            ++index;
        }
    }
    return typed;
}

// ---------------------------------------------------------------- terminal

using Clock = std::chrono::steady_clock;

// A program that draws between pauses of a few milliseconds (the intro's
// stars) shows the grid faster than any screen can: the terminal is sent at
// most one grid a frame, about sixty a second.
constexpr auto frame_interval = std::chrono::microseconds(16'667);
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

// Columns first to last of a row; empty when first > last.
struct Span {
    int first;
    int last;
};

// From the first to the last cell of `row` that looks different in the two
// grids.
Span changed_cells(const Screen& one, const Screen& other, int row) {
    const Cell* cells = &one.at(1, row);
    const Cell* other_cells = &other.at(1, row);
    if (std::memcmp(cells, other_cells, sizeof(Cell) * screen_columns) == 0) return {1, 0};
    int first = 0;
    while (first < screen_columns && looks_the_same(cells[first], other_cells[first])) ++first;
    if (first == screen_columns) return {1, 0};
    int last = screen_columns - 1;
    while (looks_the_same(cells[last], other_cells[last])) --last;
    return {first + 1, last + 1};
}

// The attribute of the first cell after `column` on `row` that is no blank,
// or -1 when only blanks follow.
int next_text_attribute(const Screen& screen, int column, int row) {
    for (int next = column + 1; next <= screen_columns; ++next) {
        const Cell& cell = screen.at(next, row);
        if (!is_blank(cell.character)) return cell.attribute;
    }
    return -1;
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
    const Screen& latest = terminal.latest;
    const Screen& shown = terminal.shown;
    const bool current = terminal.shown_is_current;
    bool changed = !current || latest.cursor_column != shown.cursor_column || latest.cursor_row != shown.cursor_row;
    Screen sent = current ? shown : latest;
    sent.cursor_column = latest.cursor_column;
    sent.cursor_row = latest.cursor_row;
    std::array<cchar_t, screen_columns> line;
    for (int row = 1; row <= screen_rows; ++row) {
        const Span span = current ? changed_cells(latest, shown, row) : Span{1, screen_columns};
        if (span.first > span.last) continue;
        for (int column = span.first; column <= span.last; ++column) {
            Cell cell = latest.at(column, row);
            // A space inside a text goes in the text's colours, any other
            // blank as the terminal shows it already, or else in the colours
            // of the cell before it: neither the spaces of a text nor a
            // change nobody can see cost a change of colour.
            if (is_blank(cell.character)) {
                const std::uint8_t before = column > 1 ? sent.at(column - 1, row).attribute : 0;
                const bool fits_before = column > 1 && ((before ^ cell.attribute) & 0x70) == 0;
                if (fits_before && next_text_attribute(latest, column, row) == before) {
                    cell.attribute = before;
                } else if (current && looks_the_same(shown.at(column, row), cell)) {
                    cell = shown.at(column, row);
                } else if (fits_before) {
                    cell.attribute = before;
                }
            }
            sent.at(column, row) = cell;
            line[column - span.first] = terminal_cell(cell, terminal.colors);
        }
        mvadd_wchnstr(row - 1, span.first - 1, line.data(), span.last - span.first + 1);
        changed = true;
    }
    if (!changed) return;
    move(latest.cursor_row - 1, latest.cursor_column - 1);
    refresh();
    terminal.last_send = Clock::now();
    terminal.shown = sent;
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
//
// A terminal sends Alt and a key as Esc and that key at once; a lone Esc is
// followed by nothing. Alt with a letter or digit becomes the PC's 0 and scan
// code, Alt with anything else nothing, so that it never reads as Esc.
void collect_keys() {
    std::deque<int> keys;
    bool after_escape = false;
    for (const TypedKey& typed : decode_input(read_pending_input())) {
        const bool is_escape = !typed.keypad && typed.code == key::escape;
        if (after_escape && !is_escape) {
            keys.pop_back();
            const int scan_code = typed.keypad ? -1 : alt_scan_code(static_cast<char32_t>(typed.code));
            if (scan_code >= 0) {
                keys.push_back(key::extended);
                keys.push_back(scan_code);
            }
            after_escape = false;
            continue;
        }
        append_key(keys, typed);
        after_escape = is_escape;
    }
    if (!too_small()) terminal.keys.insert(terminal.keys.end(), keys.begin(), keys.end());
}

enum class Woken { timeout, signal, input, hang_up };

// Sleeps without using the processor until a signal arrives, the timeout
// (milliseconds, -1 for none) passes or, when `watch_input`, the terminal
// has input.
Woken sleep_until_woken(int timeout, bool watch_input) {
    std::array<pollfd, 2> watched = {{
        {signal_wake_descriptor(), POLLIN, 0},
        {terminal.input_descriptor, POLLIN, 0},
    }};
    const int result = poll(watched.data(), watch_input ? 2 : 1, timeout);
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

void TerminalBackend::show(const Screen& screen) {
    take_over_terminal();
    terminal.latest = screen;
    terminal.send_pending = true;
    send_when_due(Clock::now());
}

int TerminalBackend::read_key() {
    take_over_terminal();
    send_pending_now();
    for (;;) {
        handle_signals();
        collect_keys();
        if (!terminal.keys.empty()) {
            const int code = terminal.keys.front();
            terminal.keys.pop_front();
            return code;
        }
        const Woken woken = sleep_until_woken(-1, true);
        // The terminal is gone (its window closed without a SIGHUP reaching
        // us): no key will ever come.
        if (woken == Woken::hang_up) throw Interrupted(SIGHUP);
        if (woken == Woken::signal) handle_waking_signals();
    }
}

// A test that finds nothing (the intro's, after every star) costs one poll.
bool TerminalBackend::key_waiting() {
    take_over_terminal();
    handle_signals();
    if (input_arrived()) collect_keys();
    return !terminal.keys.empty();
}

// A grid shown just before is sent when its frame interval has passed, in
// this wait (at its end, when that is at most late_send_allowance later) or
// a later one, or by the next key read.
void TerminalBackend::wait(int milliseconds) {
    Clock::time_point now = Clock::now();
    const Clock::time_point end = now + std::chrono::milliseconds(milliseconds);
    handle_signals();
    for (;;) {
        send_when_due(now);
        if (now >= end) return;
        const Clock::time_point due = terminal.last_send + frame_interval;
        const Clock::time_point wake = terminal.send_pending && end - due > late_send_allowance ? due : end;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
        if (sleep_until_woken(static_cast<int>(std::max<std::int64_t>(left, 0)), false) == Woken::signal)
            handle_waking_signals();
        now = Clock::now();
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

int nearest_palette_color(Rgb color) {
    int nearest = 16;
    for (int number = 17; number <= 255; ++number) {
        if (squared_distance(palette_entry(number), color) < squared_distance(palette_entry(nearest), color))
            nearest = number;
    }
    return nearest;
}

}  // namespace platform
