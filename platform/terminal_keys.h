// The terminal's keys as the PC delivered them: what ncurses hands over
// (the keypad's keys as its KEY_ codes, all else as bytes) decoded as UTF-8
// and turned into code-page-437 codes, extended keys as 0 and a scan code.
#pragma once

#include <deque>
#include <vector>

namespace platform {

// Long enough that an arrow key's sequence arrives whole, short enough that
// a lone Esc is felt at once.
inline constexpr int escape_delay_milliseconds = 25;

// Teaches ncurses the sequences that terminals send for the cursor, Home,
// End and function keys whatever their terminfo entry says, where the entry
// leaves them free.
void teach_common_key_sequences();

// Whether the input ends inside a character whose remaining bytes may
// still be on their way.
bool ends_inside_a_character(const std::vector<int>& input);

// The console's codes for what ncurses delivered.
std::deque<int> decode_keys(const std::vector<int>& input);

}  // namespace platform
