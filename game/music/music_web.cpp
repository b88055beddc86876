// The music player of the browser: libxmp, linked in, mixes the module at
// the game's rate; the page's Web Audio asks for the mix a buffer at a time
// (vomp_music_mix) and plays it. The only file of the browser's game that
// knows libxmp. Nothing is opened before the first music_play, so that a
// game without a sound device never starts the page's audio.

// xmp.h includes emscripten.h inside extern "C": it must come first.
#include <emscripten.h>
#include <xmp.h>

#include <array>
#include <cstring>
#include <vector>

#include "game/music/music.h"
#include "game/music/player_settings.h"

// The page's audio output at `rate` Hz, started or resumed; false where the
// browser has no Web Audio. It calls vomp_music_mix for the sound.
EM_JS(int, page_audio_start, (int rate), { return Module.vompPage.startAudio(Module, rate) ? 1 : 0; });
// Silences the output and drops what it holds.
EM_JS(void, page_audio_stop, (), { Module.vompPage.stopAudio(); });

namespace {

class WebXmpPlayer final : public MusicPlayer {
public:
    void init() override { volumes_.fill(255); }

    void set_volumes(std::int16_t channel_1, std::int16_t channel_2, std::int16_t channel_3,
                     std::int16_t channel_4) override {
        volumes_ = {channel_1 & 0xFF, channel_2 & 0xFF, channel_3 & 0xFF, channel_4 & 0xFF};
        if (context_ != nullptr) apply_volumes();
    }

    std::int16_t play(std::int16_t device, std::int16_t mix_rate, std::int16_t, std::int16_t loop_mode,
                      const std::string& module_file) override {
        if (context_ != nullptr) return music_status::already_playing;
        if (!music_settings::is_playable(device)) return music_status::no_output;

        const std::optional<std::string> module = music_settings::read_module(module_file);
        if (!module) return music_status::not_loaded;
        xmp_context context = xmp_create_context();
        if (context == nullptr) return music_status::not_loaded;
        if (xmp_load_module_from_memory(context, module->data(), static_cast<long>(module->size())) != 0) {
            xmp_free_context(context);
            return music_status::not_loaded;
        }
        const int rate = music_settings::mixing_rate(mix_rate);
        if (xmp_start_player(context, rate, 0) != 0) {
            xmp_release_module(context);
            xmp_free_context(context);
            return music_status::no_output;
        }
        context_ = context;
        loop_for_ever_ = loop_mode == music_settings::loop_for_ever;
        ended_ = false;
        xmp_set_player(context_, XMP_PLAYER_MIX, music_settings::stereo_separation);
        apply_volumes();
        if (page_audio_start(rate) == 0) {
            stop();
            return music_status::no_output;
        }
        return music_status::started;
    }

    void stop() override {
        if (context_ == nullptr) return;
        page_audio_stop();
        xmp_end_player(context_);
        xmp_release_module(context_);
        xmp_free_context(context_);
        context_ = nullptr;
    }

    // The next `frames` stereo frames, 16-bit, interleaved; nullptr while
    // nothing plays. A song played once gives silence after its end.
    const std::int16_t* mix(int frames) {
        if (context_ == nullptr || frames <= 0) return nullptr;
        buffer_.resize(static_cast<std::size_t>(frames) * 2);
        const int bytes = frames * 2 * static_cast<int>(sizeof(std::int16_t));
        if (!ended_ && xmp_play_buffer(context_, buffer_.data(), bytes, loop_for_ever_ ? 0 : 1) == 0)
            return buffer_.data();
        ended_ = true;
        std::memset(buffer_.data(), 0, static_cast<std::size_t>(bytes));
        return buffer_.data();
    }

private:
    void apply_volumes() {
        for (int channel = 0; channel < static_cast<int>(volumes_.size()); ++channel)
            xmp_channel_vol(context_, channel, music_settings::xmp_volume(volumes_[channel]));
    }

    xmp_context context_ = nullptr;  // while a module plays
    bool loop_for_ever_ = true;
    bool ended_ = false;
    std::array<int, 4> volumes_ = {255, 255, 255, 255};
    std::vector<std::int16_t> buffer_;
};

WebXmpPlayer& web_player() {
    static WebXmpPlayer player;
    return player;
}

}  // namespace

MusicPlayer& build_music_player() { return web_player(); }

extern "C" EMSCRIPTEN_KEEPALIVE const std::int16_t* vomp_music_mix(int frames) { return web_player().mix(frames); }
