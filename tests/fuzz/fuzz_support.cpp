/*
 * Puts the process-wide state that a run depends on, from console to GameState, back to a fixed
 * start, so that equal inputs play out equally. start_run comes first: it makes the folder in
 * which write_file and read_file look up names, and attaches the keys that a program run
 * afterwards reads. run and accepted each turn one exception type into false and let others pass,
 * so they can be nested; require aborts the process, which the fuzzer reports as a crash.
 */
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/music/music.h"
#include "game/state.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/io_error.h"
#include "platform/random.h"
#include "tests/harness/seeded_play.h"

namespace fuzz {
namespace {

std::filesystem::path folder;
platform::HeadlessBackend keys;
harness::SeededRandom draws;
harness::SilentMusic music;

void remove_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// The folder is made once per process and removed at its exit.
void enter_folder() {
    if (!folder.empty()) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "vomp-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    // Set only after mkdtemp has succeeded; a folder that is not empty makes later calls return at
    // once.
    folder = pattern;
    std::filesystem::current_path(folder);
    std::atexit(remove_folder);
}

// FNV-1a, so the same bytes seed the same draws in another process too.
std::uint64_t hash(std::string_view bytes) {
    std::uint64_t value = 0xCBF29CE484222325ULL;
    for (const char byte : bytes) value = (value ^ static_cast<unsigned char>(byte)) * 0x100000001B3ULL;
    return value;
}

}  // namespace

platform::HeadlessBackend& start_run(std::string_view input) {
    enter_folder();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
    platform::reset_console();
    // Assigning into the same object drops keys left from an earlier run, and references returned
    // before stay valid.
    keys = platform::HeadlessBackend{};
    platform::attach_backend(&keys);
    draws = harness::SeededRandom(hash(input));
    platform::set_random_source(&draws);
    static const platform::Date fixed{2026, 12, 20};
    platform::fix_date(&fixed);
    set_music_player(&music);
    game = GameState{};
    return keys;
}

void write_file(const std::string& name, std::string_view bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

std::string read_file(const std::string& name) {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool run(const std::function<void()>& program) {
    try {
        program();
        return true;
    } catch (const platform::ScriptEnded&) {
        return false;
    }
}

bool accepted(const std::function<void()>& program) {
    try {
        program();
        return true;
    } catch (const platform::IoError&) {
        return false;
    }
}

void require(bool holds, std::string_view what) {
    if (holds) return;
    std::fprintf(stderr, "finding: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace fuzz
