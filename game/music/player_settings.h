// What every build's music player does alike with the game's requests.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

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

}  // namespace music_settings
