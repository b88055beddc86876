// The pieces that the game's screens share: coloured texts at their places,
// hot-key menu words, and the one-key reads.
#pragma once

#include <string_view>

#include "platform/console.h"

template <class... Parts>
void write_at(int column, int row, int text_color, const Parts&... parts) {
    platform::move_cursor(column, row);
    platform::set_text_color(text_color);
    platform::write(parts...);
}

// A menu word at column, row: what stands before its hot key in light blue
// (the "La" of "Lainaa."), the hot-key letter in yellow, the rest in light
// blue right after it.
inline void write_menu_entry(int column, int row, std::string_view before_key, std::string_view hot_key,
                             std::string_view after_key) {
    write_at(column, row, platform::color::light_blue, before_key);
    write_at(platform::cursor_column(), row, platform::color::yellow, hot_key);
    write_at(platform::cursor_column(), row, platform::color::light_blue, after_key);
}

inline void write_menu_entry(int column, int row, std::string_view hot_key, std::string_view rest) {
    write_menu_entry(column, row, "", hot_key, rest);
}

// One line of a menu table.
struct MenuWord {
    int row;
    std::string_view before_key;
    std::string_view hot_key;
    std::string_view after_key;
};

// One key, letters in upper case. An arrow or function key is read whole
// and gives 0, so that its scan code (72 for the up arrow) is never taken
// for a letter key.
inline int read_command_key() {
    const int code = platform::read_whole_key();
    return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
}

inline void wait_for_key() { read_command_key(); }

// A question that ends in "(K/E)", at column, row in the colours in effect:
// true for K, false for E, in either case; any other key asks again.
inline bool ask_yes_no(int column, int row, std::string_view question) {
    for (;;) {
        platform::move_cursor(column, row);
        platform::write(question);
        const int answer = read_command_key();
        if (answer == 'K') return true;
        if (answer == 'E') return false;
    }
}
