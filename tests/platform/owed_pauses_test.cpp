#include "platform/owed_pauses.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace platform;
using namespace std::chrono_literals;

const PaceClock::time_point start = PaceClock::time_point{} + 1h;

// A run of pauses keeps its own schedule: each ends at the sum of the
// pauses before it, wherever the drawing between them left the clock, and
// the pauses whose end has passed are owed.
TEST(OwedPauses, APauseEndsOnItsRunsScheduleAndPassesAtOnceWhenItsEndHasPassed) {
    OwedPauses pauses;
    EXPECT_FALSE(pauses.owing(start));
    EXPECT_EQ(pauses.add(start, 5), start + 5ms);
    // Slept to the frame at 16.7 ms: the pauses ending at 10 and 15 ms are
    // owed, the one ending at 20 ms is not.
    const PaceClock::time_point frame = start + frame_interval;
    EXPECT_TRUE(pauses.owing(frame));
    EXPECT_LE(pauses.add(frame, 5), frame);
    EXPECT_LE(pauses.add(frame + 1ms, 5), frame + 1ms);
    EXPECT_EQ(pauses.add(frame + 1ms, 5), start + 20ms);
    EXPECT_FALSE(pauses.owing(frame + 1ms));
    EXPECT_EQ(owed_pause_wake(start + 20ms, frame + frame_interval), frame + frame_interval);
    EXPECT_EQ(owed_pause_wake(start + 500ms, frame + frame_interval), start + 500ms);
}

// What breaks a run: a key read, or falling further behind than a burst
// should catch up (a stopped program, a busy machine). The next pause then
// starts a run of its own, and nothing is owed.
TEST(OwedPauses, AKeyReadOrAStallStartsTheNextPauseAnew) {
    struct Case {
        const char* what;
        bool key_read;
        PaceClock::duration later;
    };
    const Case cases[] = {
        {"a key read", true, 2ms},
        {"a stall past the catch-up limit", false, catch_up_limit + 6ms},
        {"a stop of a minute", false, 60s},
    };
    for (const Case& test : cases) {
        OwedPauses pauses;
        pauses.add(start, 5);
        if (test.key_read) pauses.end_run();
        const PaceClock::time_point now = start + test.later;
        EXPECT_FALSE(pauses.owing(now)) << test.what;
        EXPECT_EQ(pauses.add(now, 5), now + 5ms) << test.what;
    }
}

}  // namespace
