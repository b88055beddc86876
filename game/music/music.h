// The four operations of the music player that the game calls. The module
// plays in the background; nothing here blocks the game or reports a
// failure to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Prepares the player and finds the sound output, with the four volumes at
// full. Called before every music_play.
void music_init();
// The volumes of the four channels, 0 to 255 (only the low byte counts);
// they take effect at once when music plays, else at the next music_play.
void music_set_volumes(std::int16_t channel_1, std::int16_t channel_2, std::int16_t channel_3,
                       std::int16_t channel_4);
// Loads the module and starts it in the background; returns at once.
// status: one of music_status below. Devices 0, 1, 7 and 11 play on the
// default audio output; the mixing rate is kept within 8000-48000 Hz; loop
// mode 4 starts the song again from its first position at its end, any other
// plays it once. The mode flag has no use.
void music_play(std::int16_t& status, std::int16_t device, std::int16_t mix_rate, std::int16_t module_flag,
                std::int16_t loop_mode, const std::string& module_file);
// Stops playback and frees the module; nothing when nothing plays.
void music_stop();

// The status values of music_play.
namespace music_status {
inline constexpr std::int16_t started = 0;
inline constexpr std::int16_t no_output = 1;  // a device we do not play on, or no audio output
inline constexpr std::int16_t already_playing = 2;  // and nothing changed
inline constexpr std::int16_t not_loaded = 3;  // the file is missing or not a module
}  // namespace music_status

// What the four operations drive: the real player (libxmp mixing into SDL's
// audio thread, both loaded on the first music_init) unless a test puts
// another in its place.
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

// The real player of this build: libxmp mixing into SDL2's audio thread,
// or in the browser into the page's Web Audio.
MusicPlayer& build_music_player();

// The names under which the real player looks for SDL2 and libxmp; when
// either is missing, or lacks a function the player needs, the music is
// silent and music_play reports no_output.
inline constexpr const char* sdl_library_name = "libSDL2-2.0.so.0";
inline constexpr const char* xmp_library_name = "libxmp.so.4";

// A real player of its own, for a test to install. The game's player keeps
// its audio output open, paused while nothing plays, until the process ends;
// this one closes it when it is destroyed, which waits for SDL's audio
// thread (two buffers' time).
std::unique_ptr<MusicPlayer> make_sdl_xmp_player(const char* sdl_library = sdl_library_name,
                                                 const char* xmp_library = xmp_library_name);
