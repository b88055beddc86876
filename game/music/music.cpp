#include "game/music/music.h"

// Placeholder until this part of the game is built.
void music_init() {}
void music_set_volumes(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void music_play(std::int16_t&, std::int16_t, std::int16_t, std::int16_t, std::int16_t, const std::string&) {}
void music_stop() {}
