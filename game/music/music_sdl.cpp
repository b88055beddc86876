// The music player of the native programs: libxmp loads and mixes the
// module, SDL2 plays the mix in its own audio thread. The only file of the
// game that knows either library. Both are opened on the first music_init,
// so that a game without a sound device never loads them.

#include "game/music/music.h"

#include <SDL.h>
#include <xmp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "game/music/player_settings.h"
#include "platform/quiet_standard_error.h"
#include "platform/shared_library.h"

namespace {

// Sample frames per audio buffer: 102 ms at the game's 10 kHz, ten wake-ups
// of SDL's audio thread a second. Closing the output waits two buffers' time
// in SDL, which is why the game never closes it; a key that stops the music
// lets the buffer already mixed play out.
constexpr int buffer_frames = 1024;

// A library opened at most once in the process and never closed: SDL's
// audio thread runs in it until the process ends.
const platform::SharedLibrary& shared_library(const char* name) {
    static auto& opened = *new std::map<std::string, platform::SharedLibrary>;
    return opened.try_emplace(std::string(name), name).first->second;
}

// The functions of SDL2 and libxmp that the player calls: all of them, or
// none when a library or one of its functions is missing.
struct AudioFunctions {
    bool available = false;
    decltype(&SDL_SetHint) set_hint = nullptr;
    decltype(&SDL_InitSubSystem) init_subsystem = nullptr;
    decltype(&SDL_QuitSubSystem) quit_subsystem = nullptr;
    decltype(&SDL_OpenAudioDevice) open_audio_device = nullptr;
    decltype(&SDL_CloseAudioDevice) close_audio_device = nullptr;
    decltype(&SDL_PauseAudioDevice) pause_audio_device = nullptr;
    decltype(&SDL_LockAudioDevice) lock_audio_device = nullptr;
    decltype(&SDL_UnlockAudioDevice) unlock_audio_device = nullptr;
    decltype(&xmp_create_context) create_context = nullptr;
    decltype(&xmp_free_context) free_context = nullptr;
    decltype(&xmp_load_module_from_memory) load_module = nullptr;
    decltype(&xmp_release_module) release_module = nullptr;
    decltype(&xmp_start_player) start_player = nullptr;
    decltype(&xmp_end_player) end_player = nullptr;
    decltype(&xmp_set_player) set_player = nullptr;
    decltype(&xmp_channel_vol) channel_volume = nullptr;
    decltype(&xmp_play_buffer) play_buffer = nullptr;
};

AudioFunctions load_audio_functions(const char* sdl_library, const char* xmp_library) {
    const platform::SharedLibrary& sdl = shared_library(sdl_library);
    const platform::SharedLibrary& xmp = shared_library(xmp_library);
    AudioFunctions f;
    f.available = sdl.find(f.set_hint, "SDL_SetHint") &&
                  sdl.find(f.init_subsystem, "SDL_InitSubSystem") &&
                  sdl.find(f.quit_subsystem, "SDL_QuitSubSystem") &&
                  sdl.find(f.open_audio_device, "SDL_OpenAudioDevice") &&
                  sdl.find(f.close_audio_device, "SDL_CloseAudioDevice") &&
                  sdl.find(f.pause_audio_device, "SDL_PauseAudioDevice") &&
                  sdl.find(f.lock_audio_device, "SDL_LockAudioDevice") &&
                  sdl.find(f.unlock_audio_device, "SDL_UnlockAudioDevice") &&
                  xmp.find(f.create_context, "xmp_create_context") &&
                  xmp.find(f.free_context, "xmp_free_context") &&
                  xmp.find(f.load_module, "xmp_load_module_from_memory") &&
                  xmp.find(f.release_module, "xmp_release_module") &&
                  xmp.find(f.start_player, "xmp_start_player") &&
                  xmp.find(f.end_player, "xmp_end_player") &&
                  xmp.find(f.set_player, "xmp_set_player") &&
                  xmp.find(f.channel_volume, "xmp_channel_vol") &&
                  xmp.find(f.play_buffer, "xmp_play_buffer");
    return f.available ? f : AudioFunctions{};
}

// What SDL's audio thread mixes from. The output is paused whenever nothing
// plays, and SDL calls mix only while it is not, under the device's lock: the
// game's thread touches this while the output is paused or locked.
struct Playback {
    decltype(&xmp_play_buffer) play_buffer = nullptr;
    xmp_context context = nullptr;
    bool loop_for_ever = true;
    bool ended = false;  // a song played once has reached its end
};

// SDL's audio thread asks for the next `length` bytes; a song played once
// gives silence after its end.
void mix(void* user_data, Uint8* stream, int length) {
    Playback& playback = *static_cast<Playback*>(user_data);
    if (!playback.ended &&
        playback.play_buffer(playback.context, stream, length, playback.loop_for_ever ? 0 : 1) == 0)
        return;
    playback.ended = true;
    std::memset(stream, 0, static_cast<std::size_t>(length));
}

// SDL's audio is started on the first music_init and the output opened on
// the first music_play; both then stay until the player is destroyed, since
// closing the output waits for SDL's audio thread. Stopping only pauses it.
class SdlXmpPlayer final : public MusicPlayer {
public:
    SdlXmpPlayer(const char* sdl_library, const char* xmp_library)
        : sdl_library_(sdl_library), xmp_library_(xmp_library) {}
    ~SdlXmpPlayer() override {
        stop();
        close_output();
        if (audio_started_) functions_.quit_subsystem(SDL_INIT_AUDIO);
    }
    SdlXmpPlayer(const SdlXmpPlayer&) = delete;
    SdlXmpPlayer& operator=(const SdlXmpPlayer&) = delete;

    void init() override {
        volumes_.fill(255);
        start_audio();
    }

    void set_volumes(std::int16_t channel_1, std::int16_t channel_2, std::int16_t channel_3,
                     std::int16_t channel_4) override {
        volumes_ = {channel_1 & 0xFF, channel_2 & 0xFF, channel_3 & 0xFF, channel_4 & 0xFF};
        if (!playing_) return;
        functions_.lock_audio_device(device_);
        apply_volumes();
        functions_.unlock_audio_device(device_);
    }

    std::int16_t play(std::int16_t device, std::int16_t mix_rate, std::int16_t, std::int16_t loop_mode,
                      const std::string& module_file) override {
        if (playing_) return music_status::already_playing;
        if (!music_settings::is_playable(device)) return music_status::no_output;
        if (!start_audio()) return music_status::no_output;

        const std::optional<std::string> module = music_settings::read_module(module_file);
        if (!module) return music_status::not_loaded;
        xmp_context context = functions_.create_context();
        if (context == nullptr) return music_status::not_loaded;
        if (functions_.load_module(context, module->data(), static_cast<long>(module->size())) != 0) {
            functions_.free_context(context);
            return music_status::not_loaded;
        }
        playback_ = {functions_.play_buffer, context, loop_mode == music_settings::loop_for_ever, false};

        const int rate = music_settings::mixing_rate(mix_rate);
        if (!open_output(rate) || functions_.start_player(context, rate, 0) != 0) {
            free_module();
            return music_status::no_output;
        }
        functions_.set_player(context, XMP_PLAYER_MIX, music_settings::stereo_separation);
        apply_volumes();
        playing_ = true;
        functions_.pause_audio_device(device_, 0);
        return music_status::started;
    }

    void stop() override {
        if (!playing_) return;
        // Once paused, SDL's audio thread no longer calls mix: it sends
        // silence, and the module is ours alone.
        functions_.pause_audio_device(device_, 1);
        playing_ = false;
        functions_.end_player(playback_.context);
        free_module();
    }

private:
    // SDL's audio, at most once. The game handles its own signals: SDL must
    // not take Ctrl-C away from it.
    bool start_audio() {
        if (audio_started_) return true;
        if (!functions_.available) functions_ = load_audio_functions(sdl_library_, xmp_library_);
        if (!functions_.available) return false;
        functions_.set_hint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        platform::QuietStandardError quiet;
        audio_started_ = functions_.init_subsystem(SDL_INIT_AUDIO) == 0;
        return audio_started_;
    }

    // The output at `rate`, paused; opened again only when the rate changes.
    bool open_output(int rate) {
        if (device_ != 0 && device_rate_ == rate) return true;
        close_output();
        SDL_AudioSpec wanted{};
        wanted.freq = rate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = buffer_frames;
        wanted.callback = mix;
        wanted.userdata = &playback_;
        platform::QuietStandardError quiet;
        // No changes allowed: SDL converts our rate and format to the
        // output's, so libxmp mixes at exactly the rate asked for.
        device_ = functions_.open_audio_device(nullptr, 0, &wanted, nullptr, 0);
        device_rate_ = rate;
        return device_ != 0;
    }

    void close_output() {
        if (device_ == 0) return;
        platform::QuietStandardError quiet;
        functions_.close_audio_device(device_);
        device_ = 0;
    }

    // Call with the output locked or paused, and the player started.
    void apply_volumes() {
        for (int channel = 0; channel < static_cast<int>(volumes_.size()); ++channel)
            functions_.channel_volume(playback_.context, channel, music_settings::xmp_volume(volumes_[channel]));
    }

    void free_module() {
        functions_.release_module(playback_.context);
        functions_.free_context(playback_.context);
        playback_ = {};
    }

    const char* sdl_library_;
    const char* xmp_library_;
    AudioFunctions functions_;
    bool audio_started_ = false;
    SDL_AudioDeviceID device_ = 0;  // 0 until the output is open
    int device_rate_ = 0;
    bool playing_ = false;
    Playback playback_;
    std::array<int, 4> volumes_ = {255, 255, 255, 255};
};

}  // namespace

// The game's player is never destroyed: its output is left to the end of the
// process, which closes it without SDL's wait.
MusicPlayer& build_music_player() {
    static MusicPlayer* const game_player = new SdlXmpPlayer(sdl_library_name, xmp_library_name);
    return *game_player;
}

std::unique_ptr<MusicPlayer> make_sdl_xmp_player(const char* sdl_library, const char* xmp_library) {
    return std::make_unique<SdlXmpPlayer>(sdl_library, xmp_library);
}
