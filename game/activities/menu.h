// The hot-key words of the activity menus.
#pragma once

#include <string_view>

#include "platform/console.h"

// A menu word at column, row: its hot-key letter in yellow, the rest in light
// blue right after it.
inline void write_menu_entry(int column, int row, std::string_view hot_key, std::string_view rest) {
    platform::move_cursor(column, row);
    platform::set_text_color(platform::color::yellow);
    platform::write(hot_key);
    platform::set_text_color(platform::color::light_blue);
    platform::write(rest);
}
