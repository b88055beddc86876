/*
 * Converts text between code page 437, one byte per character, and UTF-8, going through Unicode
 * code points. A table indexed by the byte gives the character, and a map built from that table on
 * first use gives the byte. The string functions all walk their input one character at a time,
 * either over bytes or with next_utf8_character, whose position moves forward on every call, so
 * malformed input cannot stall them.
 */
#include "platform/cp437.h"

#include <array>
#include <unordered_map>

namespace platform {
namespace {

// Every code as the glyph the console shows for it. Code 0 and code 255 are
// blanks on the screen; they keep characters of their own so that a byte read
// from a file is written back unchanged.
constexpr std::array<char32_t, 256> glyphs = {
    U'\u0000', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

const std::unordered_map<char32_t, std::uint8_t>& codes_by_character() {
    // Built once, on the first call, and shared by all later ones.
    static const auto codes = [] {
        std::unordered_map<char32_t, std::uint8_t> map;
        for (int code = 0; code < 256; ++code) map.emplace(glyphs[code], static_cast<std::uint8_t>(code));
        // Look-alikes that keyboards and editors produce for the same glyphs.
        map.emplace(U'β', 0xE1);
        map.emplace(U'μ', 0xE6);
        map.emplace(U'Ω', 0xEA);
        return map;
    }();
    return codes;
}

}  // namespace

char32_t cp437_to_unicode(std::uint8_t code) { return glyphs[code]; }

std::uint8_t unicode_to_cp437(char32_t character) {
    const auto& codes = codes_by_character();
    const auto found = codes.find(character);
    // Anything outside the table becomes a question mark, including U+FFFD from malformed UTF-8
    // and control characters such as a line feed.
    return found == codes.end() ? static_cast<std::uint8_t>('?') : found->second;
}

// The caller must pass a position inside the text, as the lead byte is read without a check. The
// lead gives the length and the top bits, and each further byte adds six: E2 96 88 goes from 2 to
// 0x96 to 0x2588, the full block.
char32_t next_utf8_character(std::string_view text, std::size_t& position) {
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned char lead = byte(position);
    int length = 0;
    char32_t character = 0;
    if (lead < 0x80) {
        ++position;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        character = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        character = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        character = lead & 0x07;
    } else {
        // A continuation byte or a lead of 0xF8 and above cannot start a character, so it is
        // passed over alone.
        ++position;
        return U'\uFFFD';
    }
    // A sequence cut off by the end of the text gives up its lead byte only; a leftover E2 96
    // therefore yields two replacement characters.
    if (position + length > text.size()) {
        ++position;
        return U'\uFFFD';
    }
    for (int index = 1; index < length; ++index) {
        const unsigned char continuation = byte(position + index);
        if ((continuation & 0xC0) != 0x80) {
            // Skipping just the lead lets the byte that broke the sequence be decoded for itself:
            // E2 41 gives U+FFFD and then A.
            ++position;
            return U'\uFFFD';
        }
        character = (character << 6) | (continuation & 0x3F);
    }
    position += length;
    return character;
}

void append_utf8(std::string& text, char32_t character) {
    // The limits are what 7, 11 and 16 bits can hold, for one, two and three bytes. U+00E9 takes
    // two: 0xC0 | 3 and 0x80 | 0x29, or C3 A9.
    if (character < 0x80) {
        text += static_cast<char>(character);
    } else if (character < 0x800) {
        text += static_cast<char>(0xC0 | (character >> 6));
        text += static_cast<char>(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        text += static_cast<char>(0xE0 | (character >> 12));
        text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (character >> 18));
        text += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (character & 0x3F));
    }
}

std::string cp437_to_utf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    // Bytes below 32 come out as glyphs, not controls: 13 becomes a note sign, not a carriage
    // return.
    for (const char byte : bytes) append_utf8(text, cp437_to_unicode(static_cast<std::uint8_t>(byte)));
    return text;
}

std::string utf8_to_cp437(std::string_view text) {
    std::string bytes;
    // Enough for the whole result, since every character takes at least one byte of UTF-8 and
    // gives exactly one here.
    bytes.reserve(text.size());
    for (std::size_t position = 0; position < text.size();)
        bytes += static_cast<char>(unicode_to_cp437(next_utf8_character(text, position)));
    return bytes;
}

// Counts decoding steps, so it equals the number of bytes utf8_to_cp437 would return; a malformed
// byte counts as one.
std::size_t utf8_length(std::string_view text) {
    std::size_t length = 0;
    for (std::size_t position = 0; position < text.size(); ++length) next_utf8_character(text, position);
    return length;
}

std::string utf8_prefix(std::string_view text, std::size_t count) {
    std::size_t position = 0;
    // The cut falls between characters, never inside a sequence, and a count beyond the end gives
    // the whole text.
    for (std::size_t taken = 0; taken < count && position < text.size(); ++taken)
        next_utf8_character(text, position);
    return std::string(text.substr(0, position));
}

}  // namespace platform
