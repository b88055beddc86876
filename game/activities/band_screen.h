// Pieces that the activity screens share: the titled page, coloured texts at
// their places and the one-key reads.
#pragma once

#include <string_view>

#include "game/screen/frame.h"
#include "game/state.h"
#include "platform/console.h"

// The title-bar page with `band_name` and the screen's suffix in the bar,
// the body on black.
inline void draw_band_screen(std::string_view title_suffix) {
    draw_screen_frame();
    platform::write(game.band_name, title_suffix);
    platform::set_background(platform::color::black);
}

template <class... Parts>
void write_at(int column, int row, int text_color, const Parts&... parts) {
    platform::move_cursor(column, row);
    platform::set_text_color(text_color);
    platform::write(parts...);
}

// One key, letters in upper case. An arrow or function key is read whole
// and gives 0, so that its scan code (72 for the up arrow) is never taken
// for a letter key.
inline int read_command_key() {
    const int code = platform::read_key();
    if (code == platform::key::extended) {
        platform::read_key();
        return 0;
    }
    return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
}

inline void wait_for_key() { read_command_key(); }
