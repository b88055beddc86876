// The console with nothing shown: keys come from a script and waits pass in
// fake time. Tests run whole screens, whole games, through it.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace platform {

// Raised when the program asks for a key the script does not have, or keeps
// waiting past the script's time limit: the end of a scripted run.
class ScriptEnded : public std::runtime_error {
public:
    ScriptEnded() : std::runtime_error("the scripted keys ran out") {}
};

class HeadlessBackend final : public Backend {
public:
    // A key that is waiting from `at_milliseconds` of fake time on (from the
    // start when negative).
    void press(int code, std::int64_t at_milliseconds = -1);
    void press_extended(int scan_code);
    // Each character of `text` as its code-page-437 key; a line end as Enter.
    void type(std::string_view text);
    std::size_t keys_left() const { return keys_.size(); }

    // Fake time passes only through waits (and through a read that waits for
    // a key scripted later); past the limit the run ends.
    std::int64_t elapsed_milliseconds() const { return now_; }
    void set_time_limit(std::int64_t milliseconds) { time_limit_ = milliseconds; }
    const std::vector<int>& waits() const { return waits_; }
    int shows() const { return shows_; }

    void show(const Screen& screen) override;
    int read_key() override;
    bool key_waiting() override;
    void wait(int milliseconds) override;
    // The question is kept as a copy: its texts outlive the caller's record.
    void ask_before_closing(const CloseQuestion* question) override {
        close_question_ = question != nullptr ? std::optional<CloseQuestion>(*question) : std::nullopt;
    }
    // What a close of the window would ask now, or nullptr; and what it
    // would have asked while the last key was read.
    const CloseQuestion* close_question() const { return close_question_ ? &*close_question_ : nullptr; }
    const CloseQuestion* close_question_at_last_read() const {
        return close_question_at_last_read_ ? &*close_question_at_last_read_ : nullptr;
    }

private:
    struct ScriptedKey {
        int code;
        std::int64_t at;
    };
    std::deque<ScriptedKey> keys_;
    std::int64_t now_ = 0;
    std::int64_t time_limit_ = 24LL * 60 * 60 * 1000;
    std::vector<int> waits_;
    int shows_ = 0;
    int idle_polls_ = 0;
    std::optional<CloseQuestion> close_question_;
    std::optional<CloseQuestion> close_question_at_last_read_;
};

// One row of the screen as UTF-8 text, 80 characters.
std::string row_text(const Screen& screen, int row);
// The characters of `length` cells from column, row.
std::string text_at(const Screen& screen, int column, int row, int length);
// The whole screen as 25 lines of text, each ended by a line feed.
std::string screen_text(const Screen& screen);

}  // namespace platform
