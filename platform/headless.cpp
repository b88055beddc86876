/*
 * Keys wait in a queue, and a fake clock moves forward only in wait or when read_key takes a key
 * scripted for later. Where a real console would block for good, ScriptEnded is thrown instead,
 * which is how a scripted run that wants more input stops.
 */
#include "platform/headless.h"

#include "platform/cp437.h"

namespace platform {
namespace {
// Polls that find no key while no time passes: a loop that only a key can
// end, and none will come.
constexpr int idle_poll_limit = 1'000'000;
}  // namespace

void HeadlessBackend::press(int code, std::int64_t at_milliseconds) { keys_.push_back({code, at_milliseconds}); }

void HeadlessBackend::press_extended(int scan_code) {
    // An extended key is two queue entries, so it takes two calls of read_key and counts twice in
    // keys_left.
    press(key::extended);
    press(scan_code);
}

void HeadlessBackend::type(std::string_view text) {
    for (std::size_t position = 0; position < text.size();) {
        const char32_t character = next_utf8_character(text, position);
        press(character == U'\n' || character == U'\r' ? key::enter : unicode_to_cp437(character));
    }
}

void HeadlessBackend::show(const Screen&) { ++shows_; }

int HeadlessBackend::read_key() {
    if (keys_.empty()) throw ScriptEnded();
    const ScriptedKey next = keys_.front();
    keys_.pop_front();
    // At time 200, a key scripted for 500 moves the clock to 500; a key already due leaves it
    // alone.
    if (next.at > now_) now_ = next.at;
    idle_polls_ = 0;
    close_question_at_last_read_ = close_question_;
    return next.code;
}

bool HeadlessBackend::key_waiting() {
    // Only the front key is tested, so a key scripted for later holds back those queued behind it.
    if (!keys_.empty() && keys_.front().at <= now_) return true;
    if (++idle_polls_ > idle_poll_limit) throw ScriptEnded();
    return false;
}

void HeadlessBackend::wait(int milliseconds) {
    waits_.push_back(milliseconds);
    now_ += milliseconds;
    idle_polls_ = 0;
    if (now_ > time_limit_) throw ScriptEnded();
}

std::string text_at(const Screen& screen, int column, int row, int length) {
    std::string text;
    // Columns count from 1, and cells past the right edge are dropped: on 80 columns, 10 cells
    // from column 78 give 3 characters.
    for (int offset = 0; offset < length && column + offset <= screen_columns; ++offset) {
        const std::uint8_t code = screen.at(column + offset, row).character;
        // Code 0 and code 255 show as blanks.
        append_utf8(text, code == 0 || code == 255 ? U' ' : cp437_to_unicode(code));
    }
    return text;
}

std::string row_text(const Screen& screen, int row) { return text_at(screen, 1, row, screen_columns); }

std::string screen_text(const Screen& screen) {
    std::string text;
    for (int row = 1; row <= screen_rows; ++row) text += row_text(screen, row) + "\n";
    return text;
}

}  // namespace platform
