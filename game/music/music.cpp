// The music player: libxmp loads and mixes the module, SDL2 plays the mix
// in its own audio thread. The only file of the game that knows either
// library.

#include "game/music/music.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>
#include <xmp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

// The old sound devices the game may ask for; all of them play on the
// default audio output.
constexpr std::array<std::int16_t, 4> playable_devices = {0, 1, 7, 11};

constexpr std::int16_t loop_for_ever = 4;

// libxmp mixes at 8 to 48 kHz.
constexpr int lowest_mix_rate = 8000;
constexpr int highest_mix_rate = 48000;

// Stereo separation in percent: the old four channels are hard left and
// right, which is tiring on headphones.
constexpr int stereo_separation = 50;

// With no sound card the audio libraries write their complaints to standard
// error, which would scribble over the game's screen; they go to /dev/null
// while one of these lives.
class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

// What SDL's audio thread mixes from. The game's thread touches it only while
// the device is locked, or before the device runs or after it is closed.
struct Playback {
    xmp_context context = nullptr;
    bool loop_for_ever = true;
    bool ended = false;  // a song played once has reached its end
};

// SDL's audio thread asks for the next `length` bytes; a song played once
// gives silence after its end.
void mix(void* user_data, Uint8* stream, int length) {
    Playback& playback = *static_cast<Playback*>(user_data);
    if (!playback.ended &&
        xmp_play_buffer(playback.context, stream, length, playback.loop_for_ever ? 0 : 1) == 0)
        return;
    playback.ended = true;
    std::memset(stream, 0, static_cast<std::size_t>(length));
}

// The player's volume 0-255 as libxmp's channel volume 0-100.
int xmp_volume(int volume) { return (volume * 100 + 127) / 255; }

class SdlXmpPlayer final : public MusicPlayer {
public:
    ~SdlXmpPlayer() override { stop(); }

    void init() override {
        volumes_.fill(255);
        start_audio();
    }

    void set_volumes(std::int16_t channel_1, std::int16_t channel_2, std::int16_t channel_3,
                     std::int16_t channel_4) override {
        volumes_ = {channel_1 & 0xFF, channel_2 & 0xFF, channel_3 & 0xFF, channel_4 & 0xFF};
        if (device_ == 0) return;
        SDL_LockAudioDevice(device_);
        apply_volumes();
        SDL_UnlockAudioDevice(device_);
    }

    std::int16_t play(std::int16_t device, std::int16_t mix_rate, std::int16_t, std::int16_t loop_mode,
                      const std::string& module_file) override {
        if (device_ != 0) return music_status::already_playing;
        if (std::find(playable_devices.begin(), playable_devices.end(), device) == playable_devices.end())
            return music_status::no_output;
        if (!start_audio()) return music_status::no_output;

        xmp_context context = xmp_create_context();
        if (context == nullptr) return music_status::not_loaded;
        if (xmp_load_module(context, module_file.c_str()) != 0) {
            xmp_free_context(context);
            return music_status::not_loaded;
        }

        playback_ = {context, loop_mode == loop_for_ever, false};
        SDL_AudioSpec wanted{};
        wanted.freq = std::clamp(static_cast<int>(mix_rate), lowest_mix_rate, highest_mix_rate);
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = 1024;
        wanted.callback = mix;
        wanted.userdata = &playback_;
        {
            QuietStandardError quiet;
            // No changes allowed: SDL converts our rate and format to the
            // output's, so libxmp mixes at exactly the rate asked for.
            device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        }
        if (device_ == 0) {
            free_module();
            return music_status::no_output;
        }

        SDL_LockAudioDevice(device_);
        const bool player_started = xmp_start_player(context, wanted.freq, 0) == 0;
        if (player_started) {
            xmp_set_player(context, XMP_PLAYER_MIX, stereo_separation);
            apply_volumes();
        }
        SDL_UnlockAudioDevice(device_);
        if (!player_started) {
            stop();
            return music_status::no_output;
        }
        SDL_PauseAudioDevice(device_, 0);
        return music_status::started;
    }

    void stop() override {
        if (device_ != 0) {
            QuietStandardError quiet;
            // Closing waits for the audio thread, so the module is ours alone
            // afterwards.
            SDL_CloseAudioDevice(device_);
            device_ = 0;
            xmp_end_player(playback_.context);
            free_module();
        }
        if (audio_started_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            audio_started_ = false;
        }
    }

private:
    // SDL's audio, at most once until stop. The game handles its own
    // signals: SDL must not take Ctrl-C away from it.
    bool start_audio() {
        if (audio_started_) return true;
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        QuietStandardError quiet;
        audio_started_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        return audio_started_;
    }

    // Call with the device locked and the player started.
    void apply_volumes() {
        for (int channel = 0; channel < static_cast<int>(volumes_.size()); ++channel)
            xmp_channel_vol(playback_.context, channel, xmp_volume(volumes_[channel]));
    }

    void free_module() {
        xmp_release_module(playback_.context);
        xmp_free_context(playback_.context);
        playback_ = {};
    }

    bool audio_started_ = false;
    SDL_AudioDeviceID device_ = 0;  // 0 while nothing plays
    Playback playback_;
    std::array<int, 4> volumes_ = {255, 255, 255, 255};
};

MusicPlayer* installed_player = nullptr;

MusicPlayer& player() {
    static SdlXmpPlayer real_player;
    return installed_player != nullptr ? *installed_player : real_player;
}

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
