#include "platform/owed_pauses.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <optional>
#include <vector>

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

// A display on a clock of its own: a sleep lasts its time, or until a key
// that is due meanwhile. The grid is a number: the stars shown so far.
struct FakeDisplay {
    struct Frame {
        PaceClock::time_point at;
        int grid;
    };
    OwedPauses pauses;
    PaceClock::time_point clock = start;
    PaceClock::time_point last_frame{};
    int latest = 0;
    int drawn = -1;
    std::vector<Frame> frames;
    int sleeps = 0;
    std::optional<PaceClock::time_point> key_due;
    std::deque<int> keys;

    PaceClock::time_point now() const { return clock; }
    void show(int grid) {
        latest = grid;
        draw_when_due();
    }
    void draw_when_due() {
        if (pauses.owing(clock) || clock - last_frame < frame_interval || !change_pending()) return;
        frames.push_back({clock, latest});
        drawn = latest;
        last_frame = clock;
    }
    PaceClock::time_point next_frame() const { return last_frame + frame_interval; }
    bool change_pending() const { return latest != drawn; }
    static int milliseconds_to_next_blink() { return -1; }
    void collect_events(int milliseconds) {
        ++sleeps;
        const PaceClock::time_point until = clock + std::chrono::milliseconds(milliseconds);
        if (key_due && *key_due <= until) {
            clock = std::max(clock, *key_due);
            keys.push_back('x');
            key_due.reset();
        } else {
            clock = until;
        }
    }
};

// The intro's stars, a star and 5 ms over and over: the display wakes once a
// frame, not once a star, its frames a frame interval apart, and each frame
// shows the stars of its moment on the pauses' schedule (star n is due at
// n times 5 ms).
TEST(PauseOnDisplay, StarsAreDrawnOnceAFrameWithTheStarsOfTheirMoment) {
    FakeDisplay display;
    constexpr int stars = 600;
    for (int star = 0; star < stars; ++star) {
        display.show(star);
        pause_on_display(display, display.pauses, 5);
    }
    // The last pause is owed until the frame after it.
    EXPECT_GE(display.clock, start + 5ms * stars);
    EXPECT_LE(display.clock, start + 5ms * stars + frame_interval + 1ms);
    // A frame at least every 17 ms (the sleeps end on whole milliseconds).
    EXPECT_GE(static_cast<int>(display.frames.size()), 5 * stars / 17);
    EXPECT_LE(display.sleeps, static_cast<int>(display.frames.size()) + 1);
    for (std::size_t frame = 0; frame < display.frames.size(); ++frame) {
        const FakeDisplay::Frame& shown = display.frames[frame];
        EXPECT_EQ(shown.grid, (shown.at - start) / 5ms) << "frame " << frame;
        if (frame > 0) {
            EXPECT_GE(shown.at - display.frames[frame - 1].at, frame_interval) << "frame " << frame;
        }
    }
}

// A key ends a sleep that is owed until the frame, but never the pause: the
// pause returns at its own end, or at the key when that comes later.
TEST(PauseOnDisplay, AKeyEndsTheSleepToTheFrameButNotThePause) {
    struct Case {
        const char* what;
        std::chrono::microseconds key_after_frame;
        PaceClock::duration returns_after_frame;
    };
    const Case cases[] = {
        {"a key before the pause's end", 2ms, 5ms},
        {"a key after the pause's end", 9ms, 9ms},
    };
    for (const Case& test : cases) {
        FakeDisplay display;
        display.show(1);  // drawn at once: the first frame
        display.key_due = start + test.key_after_frame;
        pause_on_display(display, display.pauses, 5);
        EXPECT_EQ(display.clock, start + test.returns_after_frame) << test.what;
        EXPECT_EQ(display.keys.size(), 1u) << test.what;
    }
}

// A grid that waits for its frame is drawn at that frame, within a long
// pause, and the pause still lasts its whole time.
TEST(PauseOnDisplay, AGridShownBetweenFramesIsDrawnAtTheNextFrame) {
    FakeDisplay display;
    display.show(1);
    display.clock += 2ms;
    display.show(2);
    ASSERT_EQ(display.frames.size(), 1u);
    pause_on_display(display, display.pauses, 30);
    ASSERT_EQ(display.frames.size(), 2u);
    EXPECT_EQ(display.frames[1].grid, 2);
    EXPECT_GE(display.frames[1].at, start + frame_interval);
    EXPECT_LT(display.frames[1].at, start + frame_interval + 1ms);
    EXPECT_GE(display.clock, start + 32ms);
}

}  // namespace
