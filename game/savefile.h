// The one saved game, kept in vomp.sav.
#pragma once

#include <string_view>

// The first line of every save file: S, +, µ, █ and a backslash.
inline constexpr std::string_view SAVE_MAGIC = "\x53\x2B\xE6\xDB\x5C";

void save_game();

enum class LoadResult {
    loaded,
    no_saved_game,     // there is no vomp.sav
    not_a_saved_game,  // its first line is not SAVE_MAGIC; nothing was read
};
LoadResult load_game();
