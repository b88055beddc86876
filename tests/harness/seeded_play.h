// Pieces for long unscripted runs (the soak test and the fuzz targets): a
// random source that plays from a seed, and music that stays silent.
#pragma once

#include <cstdint>
#include <string>

#include "game/music/music.h"
#include "platform/random.h"

namespace harness {

// A splitmix64 generator: the same seed gives the same draws, and a reseed
// from the clock leaves the sequence as it is.
class SeededRandom final : public platform::RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed = 0) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t mixed = (state_ += 0x9E3779B97F4A7C15ULL);
        mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ULL;
        mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBULL;
        return mixed ^ (mixed >> 31);
    }
    std::int32_t draw(std::int32_t bound) override {
        return bound <= 0 ? 0 : static_cast<std::int32_t>(next() % static_cast<std::uint64_t>(bound));
    }
    void reseed() override {}

private:
    std::uint64_t state_;
};

class SilentMusic final : public MusicPlayer {
public:
    void init() override {}
    void set_volumes(std::int16_t, std::int16_t, std::int16_t, std::int16_t) override {}
    std::int16_t play(std::int16_t, std::int16_t, std::int16_t, std::int16_t, const std::string&) override {
        return music_status::no_output;
    }
    void stop() override {}
};

}  // namespace harness
