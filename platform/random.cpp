/*
 * Both random and randomize go through source(), which picks the replacement when one is set and
 * the clock-seeded generator otherwise.
 */
#include "platform/random.h"

#include <chrono>
#include <random>

namespace platform {
namespace {

// SplitMix64: spreads a clock reading over all 64 bits, so that two seeds
// taken within the same microsecond still start unrelated sequences.
std::uint64_t mix(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

class ClockSeededGenerator final : public RandomSource {
public:
    ClockSeededGenerator() { reseed(); }

    std::int32_t draw(std::int32_t bound) override {
        // The distribution needs a lower limit no greater than its upper one, which bound - 1
        // would break here.
        if (bound <= 0) return 0;
        return std::uniform_int_distribution<std::int32_t>(0, bound - 1)(engine_);
    }

    void reseed() override {
        const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
        // The count makes two reseeds within one clock tick differ.
        engine_.seed(mix(static_cast<std::uint64_t>(ticks) ^ mix(++reseeds_)));
    }

private:
    std::mt19937_64 engine_;
    std::uint64_t reseeds_ = 0;
};

RandomSource& real_source() {
    // Built and first seeded when it is first needed, not at program start.
    static ClockSeededGenerator generator;
    return generator;
}

RandomSource* active_source = nullptr;

RandomSource& source() { return active_source != nullptr ? *active_source : real_source(); }

}  // namespace

std::int32_t random(std::int32_t bound) { return source().draw(bound); }

void randomize() { source().reseed(); }

// Only the pointer is kept, so the replacement must live until another one or nullptr is set.
void set_random_source(RandomSource* replacement) { active_source = replacement; }

}  // namespace platform
