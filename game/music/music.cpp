#include "game/music/music.h"

// Placeholder until the player is built.
void music_init() {}
void music_set_volumes(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void music_play(std::int16_t& status, std::int16_t, std::int16_t, std::int16_t, std::int16_t, const std::string&) {
    status = 1;
}
void music_stop() {}
void set_music_player(MusicPlayer*) {}
