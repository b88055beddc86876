// What every fuzz target shares: a private folder as the current directory,
// the headless console, a random source seeded from the input, the date
// fixed at 20 December 2026 and silent music. Each input starts afresh.
// The folder becomes the current directory at the first input, so a target
// is given absolute paths (corpus, -dict, -artifact_prefix).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/headless.h"

namespace fuzz {

// A blank console and GameState, no keys, an empty folder, and the
// generator seeded from `input`; returns the keys to script.
platform::HeadlessBackend& start_run(std::string_view input);

// A hall of fame that every reader accepts, for the targets that need one.
inline constexpr std::string_view sound_hall_of_fame =
    "Eka\r\nYkköset\r\n30\r\n1994\r\n3\r\n3\r\n"
    "Toka\r\nKakkoset\r\n20\r\n1995\r\n4\r\n4\r\n"
    "Kolmas\r\nKolmoset\r\n10\r\n1996\r\n5\r\n5\r\n";

void write_file(const std::string& name, std::string_view bytes);
std::string read_file(const std::string& name);

// Runs `program` to its end (true) or to the end of the scripted keys
// (false). A file error raised on the way is passed on.
bool run(const std::function<void()>& program);

// A file that the game refuses with a run-time error is a rejection, not a
// finding: false then.
bool accepted(const std::function<void()>& program);

// Ends the run as a finding, naming what did not hold, unless `holds`.
void require(bool holds, std::string_view what);

}  // namespace fuzz
