// Code page 437: the character set of the old console and of the game's files.
// Inside the program text is UTF-8; these conversions are used only at the
// edges, for file bytes and screen cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The Unicode character that code-page-437 code `code` shows (codes 1-31 and
// 127 are the console's glyphs, not control characters).
char32_t cp437_to_unicode(std::uint8_t code);

// The code of a Unicode character, or '?' when code page 437 has none.
std::uint8_t unicode_to_cp437(char32_t character);

// Decodes one UTF-8 character from `text` at `position` and advances
// `position`; a malformed byte decodes as U+FFFD.
char32_t next_utf8_character(std::string_view text, std::size_t& position);

void append_utf8(std::string& text, char32_t character);

std::string cp437_to_utf8(std::string_view bytes);
std::string utf8_to_cp437(std::string_view text);

// Length in characters, and the first `count` characters.
std::size_t utf8_length(std::string_view text);
std::string utf8_prefix(std::string_view text, std::size_t count);

}  // namespace platform
