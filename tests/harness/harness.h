// The test harness: the headless console with scripted keys, a scripted
// random source that checks each draw's bound, a fixed date and fake time,
// and a fresh temporary folder as the current directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/headless.h"
#include "platform/io_error.h"
#include "platform/cp437.h"
#include "platform/random.h"

namespace harness {

// Raised when the program draws a number that the test did not script.
class UnscriptedDraw : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Hands out the scripted draws in order; each must be drawn with the bound
// the test expects. The log records every draw's bound and every reseed, for
// example "reseed 8 reseed 6".
class ScriptedRandom final : public platform::RandomSource {
public:
    void expect(std::int32_t bound, std::int32_t value);
    std::size_t draws_left() const { return draws_.size(); }
    std::string log() const;
    void clear_log() { log_.clear(); }

    std::int32_t draw(std::int32_t bound) override;
    void reseed() override;

private:
    struct Draw {
        std::int32_t bound;
        std::int32_t value;
    };
    std::deque<Draw> draws_;
    std::vector<std::string> log_;
};

// A fixture with the whole harness in place. Each test starts with a blank
// console, an all-zero GameState, no keys and no draws scripted, the date
// fixed at 20 December 2026 and an empty folder as the current directory.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `program` until it returns (true) or until the script ends
    // (false): a key was asked for that the script does not have.
    bool run(const std::function<void()>& program);

    // Back to the start of a test, for the next case of a table: a blank
    // console, no keys, no draws scripted, an all-zero GameState.
    void start_case();

    // Scripts keys: a character string types its characters, "\n" as Enter.
    void press(int code) { keys.press(code); }
    void type(std::string_view text) { keys.type(text); }
    // Any key for a wait: a letter, or an arrow, which comes as two codes.
    void press_any_key(bool arrow) {
        if (arrow) {
            keys.press_extended(platform::key::down);
        } else {
            keys.press('x');
        }
    }
    void expect_draw(std::int32_t bound, std::int32_t value) { draws.expect(bound, value); }

    // What the screen shows.
    std::string row(int row) const;
    std::string text_at(int column, int row, int length) const;
    // Whether `text` stands at column, row.
    ::testing::AssertionResult shows(int column, int row, std::string_view text) const;
    int attribute_at(int column, int row) const;
    int foreground_at(int column, int row) const { return attribute_at(column, row) & 0x0F; }
    int background_at(int column, int row) const { return (attribute_at(column, row) >> 4) & 0x07; }
    std::string screen_text() const;

    void write_file(const std::string& name, std::string_view bytes) const;
    std::string read_file(const std::string& name) const;
    bool file_exists(const std::string& name) const;

    platform::HeadlessBackend keys;
    ScriptedRandom draws;
    std::filesystem::path folder;

private:
    std::filesystem::path previous_folder_;
};

// The lines of `bytes` split at CR LF (a last line without CR LF included).
std::vector<std::string> crlf_lines(std::string_view bytes);

// The names of the files in `folder`, sorted.
std::vector<std::string> files_in(const std::filesystem::path& folder);

// A file of tests/, such as a golden screen:
// read_fixture("game/activities/fixtures/shop.txt"). Empty when missing.
std::string read_fixture(std::string_view path_in_tests);

// The run-time error number that `operation` ends with; 0 when it returns.
int io_error_of(const std::function<void()>& operation);

// The same with files limited to `bytes` while `operation` runs: a write
// past the limit fails as on a full disk.
int io_error_with_file_size_limit(std::size_t bytes, const std::function<void()>& operation);

// Stands in for the file operations of a replace (platform::FileOperations)
// while it lives, and makes one of them fail: the Nth after fail_at(N), with
// the errno given. Every operation is logged by name ("create", "write",
// "sync", "close", "rename", "open folder"); a write takes at most 64 bytes
// at a time, so that a file of some size takes several.
class FailingFileOperations {
public:
    FailingFileOperations();
    ~FailingFileOperations();
    FailingFileOperations(const FailingFileOperations&) = delete;
    FailingFileOperations& operator=(const FailingFileOperations&) = delete;

    // Counts afresh and clears the log; 0 makes none fail.
    void fail_at(int operation, int system_error);
    // Makes the sync of the folder fail, the last step of a replace.
    void fail_folder_sync(int system_error);
    const std::vector<std::string>& log() const { return log_; }
    // Runs before every operation, such as another program starting.
    std::function<void()> before_each;

    // Whether the operation named `name` is the one to fail; logs it.
    bool fails(const char* name);

private:
    int fail_at_ = 0;
    bool fail_folder_sync_ = false;
    int system_error_ = 0;
    std::vector<std::string> log_;
};

// A backend that stands between the console and the scripted keys, so that a
// test can look at the screen (or change a file) at the moment the program
// reads a key or pauses.
class WatchedConsole final : public platform::Backend {
public:
    // Attached at once; the fixture's TearDown detaches it.
    explicit WatchedConsole(platform::HeadlessBackend& keys) : keys_(keys) { platform::attach_backend(this); }

    std::function<void(int code)> on_key;
    std::function<void(int milliseconds)> on_wait;

    void show(const platform::Screen& screen) override { keys_.show(screen); }
    int read_key() override {
        const int code = keys_.read_key();
        if (on_key) on_key(code);
        return code;
    }
    bool key_waiting() override { return keys_.key_waiting(); }
    void wait(int milliseconds) override {
        if (on_wait) on_wait(milliseconds);
        keys_.wait(milliseconds);
    }
    void ask_before_closing(const platform::CloseQuestion* question) override { keys_.ask_before_closing(question); }

private:
    platform::HeadlessBackend& keys_;
};

}  // namespace harness
