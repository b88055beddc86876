#include "platform/terminal_drawing.h"

#include <array>
#include <cstdint>
#include <cstring>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include "platform/cp437.h"

namespace platform {
namespace {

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
    const wchar_t character = is_blank(cell.character) ? L' ' : static_cast<wchar_t>(cp437_to_unicode(cell.character));
    const wchar_t glyph[2] = {character, L'\0'};
    cchar_t shown{};
    setcchar(&shown, glyph, attributes, 0, &pair);
    return shown;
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

}  // namespace

bool draw_changes(const Screen& latest, const Screen& drawn, Screen& shown, bool current, ColorMode colors) {
    bool changed = !current || latest.cursor_column != shown.cursor_column || latest.cursor_row != shown.cursor_row;
    Screen sent = current ? shown : latest;
    sent.cursor_column = latest.cursor_column;
    sent.cursor_row = latest.cursor_row;
    std::array<cchar_t, screen_columns> line;
    for (int row = 1; row <= screen_rows; ++row) {
        const bool row_drawn =
            current && std::memcmp(&latest.at(1, row), &drawn.at(1, row), sizeof(Cell) * screen_columns) == 0;
        if (row_drawn) continue;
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
            line[column - span.first] = terminal_cell(cell, colors);
        }
        mvadd_wchnstr(row - 1, span.first - 1, line.data(), span.last - span.first + 1);
        changed = true;
    }
    if (!changed) return false;
    move(latest.cursor_row - 1, latest.cursor_column - 1);
    refresh();
    shown = sent;
    return true;
}

}  // namespace platform
