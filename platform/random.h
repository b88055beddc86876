// The program's one random generator, as the old run-time's Random and
// Randomize. Tests put a scripted source in its place.
#pragma once

#include <cstdint>

namespace platform {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A uniform integer from 0 to bound - 1; 0 when bound is 0 or less.
    virtual std::int32_t draw(std::int32_t bound) = 0;
    virtual void reseed() = 0;
};

// Random(n): a uniform integer from 0 to n - 1, and 0 when n is 0 or less.
std::int32_t random(std::int32_t bound);
// Reseeds the generator from the clock.
void randomize();

// The source that random and randomize use; nullptr restores the real one.
void set_random_source(RandomSource* source);

}  // namespace platform
