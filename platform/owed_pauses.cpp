/*
 * The run's end carries over between calls: 5 ms pauses asked for at 0 and 7 end at 5 and 10.
 */
#include "platform/owed_pauses.h"

namespace platform {

PaceClock::time_point OwedPauses::add(PaceClock::time_point now, int milliseconds) {
    if (!running_ || now - pauses_end_ > catch_up_limit) pauses_end_ = now;
    running_ = true;
    pauses_end_ += std::chrono::milliseconds(std::max(milliseconds, 0));
    return pauses_end_;
}

bool OwedPauses::owing(PaceClock::time_point now) const {
    return running_ && pauses_end_ < now && now - pauses_end_ <= catch_up_limit;
}

}  // namespace platform
