// The four operations of the music player that the game calls. The module
// plays in the background; nothing here blocks the game or reports a
// failure to it.
#pragma once

#include <cstdint>
#include <string>

// Prepares the player and finds the sound output. Called before every
// music_play.
void music_init();
// The volumes of the four channels, 0 to 255 (only the low byte counts).
void music_set_volumes(std::int16_t channel_1, std::int16_t channel_2, std::int16_t channel_3,
                       std::int16_t channel_4);
// Loads the module and starts it. status: 0 started, 2 already playing,
// anything else not started.
void music_play(std::int16_t& status, std::int16_t device, std::int16_t mix_rate, std::int16_t module_flag,
                std::int16_t loop_mode, const std::string& module_file);
// Stops playback and frees the module; nothing when nothing plays.
void music_stop();

// What the four operations drive: the real player (libxmp mixing into SDL's
// audio thread) unless a test puts a recorder in its place.
class MusicPlayer {
public:
    virtual ~MusicPlayer() = default;
    virtual void init() = 0;
    virtual void set_volumes(std::int16_t channel_1, std::int16_t channel_2, std::int16_t channel_3,
                             std::int16_t channel_4) = 0;
    virtual std::int16_t play(std::int16_t device, std::int16_t mix_rate, std::int16_t module_flag,
                              std::int16_t loop_mode, const std::string& module_file) = 0;
    virtual void stop() = 0;
};

// nullptr puts the real player back.
void set_music_player(MusicPlayer* player);
