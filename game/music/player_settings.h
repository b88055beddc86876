// What every build's music player does alike with the game's requests.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/io_error.h"
#include "platform/textfile.h"

namespace music_settings {

// The old sound devices the game may ask for; all of them play on the
// default audio output.
inline constexpr std::array<std::int16_t, 4> playable_devices = {0, 1, 7, 11};

inline bool is_playable(std::int16_t device) {
    return std::find(playable_devices.begin(), playable_devices.end(), device) != playable_devices.end();
}

inline constexpr std::int16_t loop_for_ever = 4;

// libxmp mixes at 8 to 48 kHz.
inline int mixing_rate(std::int16_t asked) { return std::clamp(static_cast<int>(asked), 8000, 48000); }

// Stereo separation in percent: the old four channels are hard left and
// right, which is tiring on headphones.
inline constexpr int stereo_separation = 50;

// The player's volume 0-255 as libxmp's channel volume 0-100.
inline int xmp_volume(int volume) { return (volume * 100 + 127) / 255; }

// Far above any four-channel module: a larger file, or one that never ends,
// is no music.
inline constexpr std::size_t module_limit = 16 * 1024 * 1024;

// The module's bytes, read as the game's text files are: only a regular
// file, without waiting on it, and only up to its limit; nothing when it
// cannot be read.
inline std::optional<std::string> read_module(const std::string& module_file) {
    try {
        return platform::read_whole_file(module_file, module_limit);
    } catch (const platform::IoError&) {
        return std::nullopt;
    }
}

}  // namespace music_settings
