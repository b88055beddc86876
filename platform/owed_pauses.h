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

}  // namespace platform
