/*
 * Keeps the console's state in one static object: text is decoded from UTF-8, turned into one-byte
 * codes and stored in the grid at the cursor, and the backend is given the grid when the program
 * reads a key, polls for one or pauses. Writing, colours and cursor moves therefore work with no
 * backend attached, while reads and waits throw. Line input is built on the same key reads and
 * cell writes, holding one byte for each echoed cell.
 */
#include "platform/console.h"

#include <stdexcept>

#include "platform/cp437.h"

namespace platform {
namespace {

constexpr std::uint8_t start_attribute = 0x07;  // light grey on black
constexpr std::size_t line_limit = 255;

// The console: the grid with its cursor, the current attribute, and the
// backend that shows them.
struct Console {
    Screen screen;
    std::uint8_t attribute = start_attribute;
    // Not owned: whoever attaches a backend keeps it alive while it is attached.
    Backend* backend = nullptr;
};

Console console;

Backend& backend() {
    if (console.backend == nullptr) throw std::logic_error("no console backend attached");
    return *console.backend;
}

void show() { backend().show(console.screen); }

void scroll_up() {
    auto& cells = console.screen.cells;
    // Copying upwards in place works because each cell is read from 80 places ahead before the
    // loop reaches and overwrites it.
    for (int index = 0; index < screen_columns * (screen_rows - 1); ++index)
        cells[index] = cells[index + screen_columns];
    for (int column = 1; column <= screen_columns; ++column)
        console.screen.at(column, screen_rows) = Cell{' ', console.attribute};
}

// Keeps the column, which is why end_line sends a carriage return as well.
void line_feed() {
    if (console.screen.cursor_row < screen_rows) {
        ++console.screen.cursor_row;
    } else {
        scroll_up();
    }
}

void put_character(std::uint8_t code) {
    Screen& screen = console.screen;
    screen.at(screen.cursor_column, screen.cursor_row) = Cell{code, console.attribute};
    // The wrap happens at once, so the column never rests at 81; a character put at 80,25 scrolls
    // the screen immediately.
    if (++screen.cursor_column > screen_columns) {
        screen.cursor_column = 1;
        line_feed();
    }
}

void write_character(char32_t character) {
    Screen& screen = console.screen;
    switch (character) {
        // Control characters are taken out here because the code table has no entry for them and
        // would turn them into question marks.
        case U'\r':
            screen.cursor_column = 1;
            break;
        case U'\n':
            line_feed();
            break;
        case U'\b':
            if (screen.cursor_column > 1) --screen.cursor_column;
            break;
        case U'\a':
            break;
        default:
            put_character(unicode_to_cp437(character));
    }
}

// Backspace of the line editor: the cursor goes back one cell, also across
// the start of a row, and that cell is blanked.
void erase_previous_cell() {
    Screen& screen = console.screen;
    if (screen.cursor_column > 1) {
        --screen.cursor_column;
    } else if (screen.cursor_row > 1) {
        screen.cursor_column = screen_columns;
        --screen.cursor_row;
    } else {
        return;
    }
    screen.at(screen.cursor_column, screen.cursor_row) = Cell{' ', console.attribute};
}

// Leaves out 0, which marks an extended key, the control codes and 127.
bool is_typed_character(int code) { return (code >= 32 && code <= 126) || code >= 128; }

}  // namespace

void attach_backend(Backend* backend) { console.backend = backend; }

const Screen& screen() { return console.screen; }

void reset_console() {
    console.screen = Screen{};
    console.attribute = start_attribute;
}

void clear_screen() {
    console.screen.cells.fill(Cell{' ', console.attribute});
    console.screen.cursor_column = 1;
    console.screen.cursor_row = 1;
}

void move_cursor(int column, int row) {
    if (column < 1 || column > screen_columns || row < 1 || row > screen_rows) return;
    console.screen.cursor_column = column;
    console.screen.cursor_row = row;
}

int cursor_column() { return console.screen.cursor_column; }
int cursor_row() { return console.screen.cursor_row; }

void set_text_color(int color) {
    // Colour 30 on black gives 30 & 15 = 14 plus the blink bit, 0x8E or 142. A colour below 16
    // clears an earlier blink, since the mask 0x70 keeps just the background.
    const int blink_bit = color >= color::blink ? 0x80 : 0;
    console.attribute = static_cast<std::uint8_t>((console.attribute & 0x70) | (color & 0x0F) | blink_bit);
}

void set_background(int color) {
    // The mask 0x8F keeps foreground and blink: background 1 turns 0x07 into 0x17.
    console.attribute = static_cast<std::uint8_t>((console.attribute & 0x8F) | ((color & 0x07) << 4));
}

void set_attribute(int attribute) { console.attribute = static_cast<std::uint8_t>(attribute); }

int current_attribute() { return console.attribute; }

void restore_start_attribute() { console.attribute = start_attribute; }

void write_text(std::string_view text) {
    for (std::size_t position = 0; position < text.size();) write_character(next_utf8_character(text, position));
}

void write_number(std::int64_t number) { write_text(std::to_string(number)); }

void end_line() { write_text("\r\n"); }

int read_key() {
    show();
    return backend().read_key();
}

int read_whole_key() {
    const int code = read_key();
    // The scan code has to be consumed here, or the up arrow's 72 would next be read as the letter
    // H.
    if (code == key::extended) read_key();
    return code;
}

bool key_waiting() {
    show();
    return backend().key_waiting();
}

std::string read_line() {
    std::string typed;  // code-page-437 codes
    for (;;) {
        const int code = read_whole_key();
        if (code == key::enter) break;
        if (code == key::backspace) {
            // On an empty line backspace does nothing, so it cannot eat into a prompt written
            // before the input.
            if (!typed.empty()) {
                typed.pop_back();
                erase_previous_cell();
            }
        } else if (is_typed_character(code) && typed.size() < line_limit) {
            typed += static_cast<char>(code);
            put_character(static_cast<std::uint8_t>(code));
        }
    }
    end_line();
    return cp437_to_utf8(typed);
}

void wait(int milliseconds) {
    show();
    backend().wait(milliseconds);
}

AskBeforeClosing::AskBeforeClosing(const CloseQuestion& question) {
    // Tests the pointer instead of calling backend(), so with none attached this does nothing
    // rather than throw.
    if (console.backend != nullptr) console.backend->ask_before_closing(&question);
}

AskBeforeClosing::~AskBeforeClosing() {
    if (console.backend != nullptr) console.backend->ask_before_closing(nullptr);
}

}  // namespace platform
