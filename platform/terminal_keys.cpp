#include "platform/terminal_keys.h"

#include <array>
#include <cstddef>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/pc_keys.h"

namespace platform {
namespace {

// What ncurses calls the keys that the PC delivered as 0 and a scan code.
struct ExtendedKey {
    int curses_key;
    int scan_code;
};

constexpr std::array<ExtendedKey, 28> extended_keys = {{
    {KEY_FIND, key::home},    {KEY_SELECT, key::end},  // what some entries call \E[1~ and \E[4~
    {KEY_UP, key::up},        {KEY_DOWN, key::down},    {KEY_LEFT, key::left},    {KEY_RIGHT, key::right},
    {KEY_HOME, key::home},    {KEY_END, key::end},      {KEY_PPAGE, key::page_up}, {KEY_NPAGE, key::page_down},
    {KEY_IC, key::insert},    {KEY_DC, key::del},       {KEY_A1, key::home},      {KEY_A3, key::page_up},
    {KEY_B2, 76},             {KEY_C1, key::end},       {KEY_C3, key::page_down}, {KEY_BTAB, 15},
    {KEY_F(1), key::f1},      {KEY_F(2), key::f1 + 1},  {KEY_F(3), key::f1 + 2},  {KEY_F(4), key::f1 + 3},
    {KEY_F(5), key::f1 + 4},  {KEY_F(6), key::f1 + 5},  {KEY_F(7), key::f1 + 6},  {KEY_F(8), key::f1 + 7},
    {KEY_F(9), key::f1 + 8},  {KEY_F(10), key::f1 + 9},
}};

// What terminals send for these keys whatever their terminfo entry says:
// the cursor keys in normal as well as in application mode (not every
// terminal honours the switch), and the VT, xterm, rxvt and Linux-console
// forms of Home, End and the function keys. Taught to ncurses where the
// entry leaves them free.
struct KeySequence {
    const char* sequence;
    int curses_key;
};

constexpr std::array<KeySequence, 41> common_key_sequences = {{
    {"\033[A", KEY_UP},     {"\033[B", KEY_DOWN},    {"\033[C", KEY_RIGHT},   {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},     {"\033OB", KEY_DOWN},    {"\033OC", KEY_RIGHT},   {"\033OD", KEY_LEFT},
    {"\033[H", KEY_HOME},   {"\033[F", KEY_END},     {"\033OH", KEY_HOME},    {"\033OF", KEY_END},
    {"\033[1~", KEY_HOME},  {"\033[4~", KEY_END},    {"\033[7~", KEY_HOME},   {"\033[8~", KEY_END},
    {"\033[2~", KEY_IC},    {"\033[3~", KEY_DC},     {"\033[5~", KEY_PPAGE},  {"\033[6~", KEY_NPAGE},
    {"\033OP", KEY_F(1)},   {"\033OQ", KEY_F(2)},    {"\033OR", KEY_F(3)},    {"\033OS", KEY_F(4)},
    {"\033[11~", KEY_F(1)}, {"\033[12~", KEY_F(2)},  {"\033[13~", KEY_F(3)},  {"\033[14~", KEY_F(4)},
    {"\033[[A", KEY_F(1)},  {"\033[[B", KEY_F(2)},   {"\033[[C", KEY_F(3)},   {"\033[[D", KEY_F(4)},
    {"\033[[E", KEY_F(5)},  {"\033[15~", KEY_F(5)},  {"\033[17~", KEY_F(6)},  {"\033[18~", KEY_F(7)},
    {"\033[19~", KEY_F(8)}, {"\033[20~", KEY_F(9)},  {"\033[21~", KEY_F(10)}, {"\033[Z", KEY_BTAB},
    {"\033[E", KEY_B2},
}};

// One key as typed: a key of the keypad that ncurses recognised (a KEY_
// code), or a character.
struct TypedKey {
    bool keypad;
    int code;  // the KEY_ code, or the character's Unicode code point
};

// Appends the console's codes for one typed key.
void append_key(std::deque<int>& keys, TypedKey typed) {
    if (typed.keypad) {
        if (typed.code == KEY_BACKSPACE) {
            keys.push_back(key::backspace);
        } else if (typed.code == KEY_ENTER) {
            keys.push_back(key::enter);
        } else {
            for (const ExtendedKey& extended : extended_keys) {
                if (extended.curses_key != typed.code) continue;
                keys.push_back(key::extended);
                keys.push_back(extended.scan_code);
            }
        }
        return;
    }
    if (typed.code == 127) {
        keys.push_back(key::backspace);
    } else if (typed.code == 0) {
        // Ctrl-Space, which the PC delivered as an extended key.
        keys.push_back(key::extended);
        keys.push_back(3);
    } else if (typed.code < 128) {
        keys.push_back(typed.code);
    } else {
        keys.push_back(unicode_to_cp437(static_cast<char32_t>(typed.code)));
    }
}

// ------------------------------------------------------------------- UTF-8

// ncurses hands over the terminal's bytes one by one (and the keypad's keys
// as KEY_ codes, above 255); the characters are decoded here, so that a
// byte that is not UTF-8 costs only itself.

bool is_byte(int input) { return input >= 0 && input <= 0xFF; }

// How many bytes the character that begins with `lead` has; 0 when no
// character begins so.
int sequence_length(int lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Whether `byte` may stand at `position` (1 to 3) of the character that
// begins with `lead`: no overlong forms, no surrogates, nothing past U+10FFFF.
bool continues(int lead, int byte, std::size_t position) {
    int low = 0x80;
    int high = 0xBF;
    if (position == 1) {
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    return byte >= low && byte <= high;
}

// How many of the input's items from `start` belong to one well-formed
// character, as far as the input goes.
std::size_t well_formed_prefix(const std::vector<int>& input, std::size_t start) {
    const int lead = input[start];
    const auto length = static_cast<std::size_t>(sequence_length(lead));
    std::size_t count = 1;
    while (count < length && start + count < input.size() && is_byte(input[start + count]) &&
           continues(lead, input[start + count], count))
        ++count;
    return count;
}

// The keys in what ncurses delivered. A byte that begins no character, or
// a character cut short, is dropped and the bytes after it are read anew;
// such a byte that came quite alone is taken as Latin-1, as a terminal in
// that character set sends its letters.
std::vector<TypedKey> decode_input(const std::vector<int>& input) {
    std::vector<TypedKey> typed;
    std::size_t index = 0;
    while (index < input.size()) {
        const int item = input[index];
        if (!is_byte(item)) {
            typed.push_back({true, item});
            ++index;
        } else if (item < 0x80) {
            typed.push_back({false, item});
            ++index;
        } else if (const int length = sequence_length(item);
                   length > 0 && well_formed_prefix(input, index) == static_cast<std::size_t>(length)) {
            int code = item & (0xFF >> (length + 1));
            for (int position = 1; position < length; ++position)
                code = (code << 6) | (input[index + static_cast<std::size_t>(position)] & 0x3F);
            typed.push_back({false, code});
            index += static_cast<std::size_t>(length);
        } else {
            if (input.size() == 1 && item >= 0xA0) typed.push_back({false, item});
            ++index;
        }
    }
    return typed;
}

}  // namespace

// Whether the input ends inside a character whose remaining bytes may
// still be on their way.
bool ends_inside_a_character(const std::vector<int>& input) {
    for (std::size_t back = 1; back <= 3 && back <= input.size(); ++back) {
        const std::size_t start = input.size() - back;
        if (!is_byte(input[start]) || input[start] < 0x80) return false;
        if (input[start] < 0xC0) continue;  // a continuation byte
        const auto length = static_cast<std::size_t>(sequence_length(input[start]));
        return back < length && well_formed_prefix(input, start) == back;
    }
    return false;
}

void teach_common_key_sequences() {
    for (const KeySequence& known : common_key_sequences) {
        if (key_defined(known.sequence) == 0) define_key(known.sequence, known.curses_key);
    }
}

// A terminal sends Alt and a key as Esc and that key at once; a lone Esc is
// followed by nothing. Alt with a letter or digit becomes the PC's 0 and scan
// code, Alt with anything else nothing, so that it never reads as Esc.
std::deque<int> decode_keys(const std::vector<int>& input) {
    std::deque<int> keys;
    bool after_escape = false;
    for (const TypedKey& typed : decode_input(input)) {
        const bool is_escape = !typed.keypad && typed.code == key::escape;
        if (after_escape && !is_escape) {
            keys.pop_back();
            const int scan_code = typed.keypad ? -1 : alt_scan_code(static_cast<char32_t>(typed.code));
            if (scan_code >= 0) {
                keys.push_back(key::extended);
                keys.push_back(scan_code);
            }
            after_escape = false;
            continue;
        }
        append_key(keys, typed);
        after_escape = is_escape;
    }
    return keys;
}

}  // namespace platform
