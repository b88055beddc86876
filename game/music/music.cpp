// The four operations of the game's music, played by the build's player
// (music_sdl.cpp natively, music_web.cpp in the browser) or a test's.

#include "game/music/music.h"

namespace {

MusicPlayer* installed_player = nullptr;

MusicPlayer& player() { return installed_player != nullptr ? *installed_player : build_music_player(); }

}  // namespace

void music_init() { player().init(); }

void music_set_volumes(std::int16_t channel_1, std::int16_t channel_2, std::int16_t channel_3,
                       std::int16_t channel_4) {
    player().set_volumes(channel_1, channel_2, channel_3, channel_4);
}

void music_play(std::int16_t& status, std::int16_t device, std::int16_t mix_rate, std::int16_t module_flag,
                std::int16_t loop_mode, const std::string& module_file) {
    status = player().play(device, mix_rate, module_flag, loop_mode, module_file);
}

void music_stop() { player().stop(); }

void set_music_player(MusicPlayer* player) { installed_player = player; }
