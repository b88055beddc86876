// The one saved game, kept in vomp.sav.
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct GameState;

// The first line of every save file: S, +, µ, █ and a backslash.
inline constexpr std::string_view SAVE_MAGIC = "\x53\x2B\xE6\xDB\x5C";

// Writes vomp.sav. A write that fails is offered again; when the player
// gives up, the IoError goes on, and the old file is whole.
void save_game();

// Runs `write_file`; when it raises an IoError, row 25 names the cause and
// asks whether to try again: K runs it again, E lets the error go on.
void write_with_retries(const std::function<void()>& write_file);

enum class LoadResult {
    loaded,
    no_saved_game,     // there is no vomp.sav
    not_a_saved_game,  // its first line is not SAVE_MAGIC, or it is too large for a save; nothing was read
};
LoadResult load_game();

// Reads the save file at `path` into `state`, drawing nothing: false when
// its first line is not SAVE_MAGIC (nothing read), an IoError when it cannot
// be read or a number line holds no number (`state` may then be half read).
bool read_save_file(const std::string& path, GameState& state);
