// Runs of short pauses on a display that shows at most one frame a sixtieth
// of a second (the intro's stars pause 5 ms each). A pause that ends before
// the next frame is due is owed: the backend sleeps until that frame, or a
// key, and the pauses owed then pass at once while the program draws what
// falls due, with nothing sent until it has caught up. So the program wakes
// once a frame instead of once a pause, and the pauses keep their schedule:
// each ends at the sum of the pauses of its run, whatever the drawing
// between them costs. What the program draws, and in which order, is the
// same; each frame shows the grid of its moment.
#pragma once

#include <algorithm>
#include <chrono>

namespace platform {

using PaceClock = std::chrono::steady_clock;

// A display's frames: at most sixty a second.
inline constexpr auto frame_interval = std::chrono::microseconds(16'667);

// A run that falls this far behind its schedule (the program was stopped,
// the machine is busy) starts anew instead of catching up in a burst.
inline constexpr auto catch_up_limit = std::chrono::milliseconds(100);

// A test for keys that found nothing stands for the tests that follow it
// within key_test_interval: the stars of owed pauses, drawn at once, test
// for keys once between them. A key that comes meanwhile is found by a test
// a moment later, or ends the next sleep that is owed until a frame.
inline constexpr auto key_test_interval = std::chrono::milliseconds(1);

class KeyTests {
public:
    // Whether a test at `now` should look for keys.
    bool due(PaceClock::time_point now) const { return now - last_empty_ >= key_test_interval; }
    // A test, or a sleep that watched for keys, found nothing at `now`.
    void found_nothing(PaceClock::time_point now) { last_empty_ = now; }

private:
    PaceClock::time_point last_empty_{};
};

class OwedPauses {
public:
    // Adds a pause of `milliseconds` that the program asks for at `now`, and
    // gives its end on the run's schedule. An end at or before `now` is owed
    // already: the pause passes at once, and the display sends nothing.
    PaceClock::time_point add(PaceClock::time_point now, int milliseconds);

    // Whether pauses are owed at `now`: what the program shows meanwhile is
    // sent once it has caught up, in the next pause that is not owed.
    bool owing(PaceClock::time_point now) const;

    // A key was read: the next pause starts a run of its own.
    void end_run() { running_ = false; }

private:
    bool running_ = false;
    PaceClock::time_point pauses_end_{};
};

// Until when a pause that ends at `pause_end` sleeps when the display shows
// its next frame at `next_frame`: a pause that ends sooner is owed until the
// frame (a key cuts that short, but never the pause itself).
inline PaceClock::time_point owed_pause_wake(PaceClock::time_point pause_end, PaceClock::time_point next_frame) {
    return std::max(pause_end, next_frame);
}

// How a pause that is not owed already sleeps on a display: until its end,
// or, when it ends before the next frame while no grid waits to be sent and
// no key has come, owed until that frame (and then a key ends the sleep).
struct PauseSleep {
    PaceClock::time_point until;
    bool owed_until_frame;
};

inline PauseSleep pause_sleep(PaceClock::time_point pause_end, PaceClock::time_point next_frame, bool grid_pending,
                              bool key_came) {
    const bool owed = !grid_pending && !key_came && pause_end < next_frame;
    return {owed ? owed_pause_wake(pause_end, next_frame) : pause_end, owed};
}

// A pause on a display that draws its grid at most once a frame (the
// window, the browser's canvas). `display` has:
//   now()                          the time on PaceClock
//   draw_when_due()                draws what changed, once its frame is due and no pause is owed
//   next_frame()                   when the next frame may be drawn
//   change_pending()               whether something waits for its frame
//   keys                           the keys typed, not yet delivered
//   milliseconds_to_next_blink()   -1 when nothing blinks
//   collect_events(milliseconds)   sleeps until an event or the time, and handles the events
// A pause that is owed already passes at once and draws nothing.
template <typename Display>
void pause_on_display(Display& display, OwedPauses& pauses, int milliseconds) {
    PaceClock::time_point now = display.now();
    const PaceClock::time_point end = pauses.add(now, milliseconds);
    if (end <= now) return;
    for (;;) {
        display.draw_when_due();
        now = display.now();
        const PaceClock::time_point next_frame = display.next_frame();
        const bool pending = display.change_pending();
        const PauseSleep sleep = pause_sleep(end, next_frame, pending, !display.keys.empty());
        if (now >= sleep.until) return;
        PaceClock::time_point wake = sleep.until;
        if (pending && next_frame > now) wake = std::min(wake, next_frame);
        int timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wake - now).count());
        const int blink = display.milliseconds_to_next_blink();
        if (blink >= 0) timeout = std::min(timeout, blink);
        display.collect_events(timeout);
    }
}

}  // namespace platform
