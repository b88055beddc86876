/*
 * Turns a keydown event, or text that came without one, into the codes a program reads. A keydown
 * goes through tests in a fixed order: full screen, Meta, Alt, the named keys, Control and last
 * the typed character. The first test that decides returns, and a key that none claims is left to
 * the browser. Alt and Control go by the physical key, plain typing by the character. Nothing is
 * kept between calls.
 */
#include "platform/browser_keys.h"

#include <array>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/pc_keys.h"

namespace platform {
namespace {

struct NamedKey {
    std::string_view name;
    int scan_code;
};

constexpr std::array<NamedKey, 21> extended_keys = {{
    {"ArrowUp", key::up},     {"ArrowDown", key::down},      {"ArrowLeft", key::left},
    {"ArrowRight", key::right}, {"Home", key::home},         {"End", key::end},
    {"PageUp", key::page_up}, {"PageDown", key::page_down},  {"Insert", key::insert},
    {"Delete", key::del},     {"Clear", 76},  // the keypad's 5 with Num Lock off
    {"F1", key::f1},          {"F2", key::f1 + 1},           {"F3", key::f1 + 2},
    {"F4", key::f1 + 3},      {"F5", key::f1 + 4},           {"F6", key::f1 + 5},
    {"F7", key::f1 + 6},      {"F8", key::f1 + 7},           {"F9", key::f1 + 8},
    {"F10", key::f1 + 9},
}};

constexpr std::array<NamedKey, 4> plain_keys = {{
    {"Enter", key::enter}, {"Backspace", key::backspace}, {"Tab", key::tab}, {"Escape", key::escape},
}};

// Shift+Tab, which the PC delivered as 0 and 15.
constexpr int back_tab_scan_code = 15;

int code_in(const auto& table, std::string_view name) {
    for (const NamedKey& entry : table) {
        if (entry.name == name) return entry.scan_code;
    }
    // Not 0, since callers take any code from 0 up as found.
    return -1;
}

// The one character that `key` names, or 0 when it names a key ("Enter").
char32_t single_character(std::string_view key) {
    if (key.empty()) return 0;
    std::size_t position = 0;
    const char32_t character = next_utf8_character(key, position);
    // "ä" is two bytes and decoding ends at 2, its size; "Enter" ends at 1 of 5, so it is a name.
    return position == key.size() ? character : 0;
}

// The letter or digit of a physical key ("KeyQ", "Digit7"), whatever the
// layout or Alt makes it type; 0 for any other key.
char32_t physical_letter_or_digit(std::string_view code) {
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<char32_t>(code[3] - 'A' + 'a');
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
        return static_cast<char32_t>(code[5]);
    return 0;
}

BrowserKey keys(std::vector<int> codes) { return {BrowserKeyAction::keys, std::move(codes)}; }

}  // namespace

BrowserKey translate_browser_key(std::string_view key, std::string_view code, BrowserModifiers modifiers) {
    if (key == "F11" || (key == "Enter" && modifiers.alt)) return {BrowserKeyAction::full_screen, {}};
    if (modifiers.meta) return {};  // the system's and the browser's own shortcuts
    // AltGr may arrive with Control and Alt set; clearing both lets its character reach the last
    // test.
    const bool alt = modifiers.alt && !modifiers.alt_graph;
    const bool control = modifiers.control && !modifiers.alt_graph;

    if (alt) {
        const int scan_code = alt_scan_code(physical_letter_or_digit(code));
        if (scan_code >= 0) return keys({key::extended, scan_code});
        return {};
    }
    int scan_code = code_in(extended_keys, key);
    // Tab is not in extended_keys, so this replaces -1 and returns before plain_keys can give the
    // unshifted code.
    if (key == "Tab" && modifiers.shift) scan_code = back_tab_scan_code;
    if (scan_code >= 0 && !control) return keys({key::extended, scan_code});
    if (const int plain = code_in(plain_keys, key); plain >= 0 && !control) return keys({plain});

    const char32_t character = single_character(key);
    if (control) {
        const char32_t letter = physical_letter_or_digit(code);
        // Comes before the Shift test below, so Ctrl+Shift+C interrupts too.
        if (letter == 'c') return {BrowserKeyAction::interrupt, {}};
        // The control codes, as a terminal sends them.
        if (letter >= 'a' && letter <= 'z' && !modifiers.shift) return keys({static_cast<int>(letter - 'a' + 1)});
        return {};
    }
    // A longer name such as "Dead" gave 0 and fails here, so the browser can go on composing.
    if (character >= ' ' && character != 0x7F) return keys({unicode_to_cp437(character)});
    return {};
}

std::vector<int> translate_browser_text(std::string_view text) {
    std::vector<int> codes;
    for (std::size_t position = 0; position < text.size();) {
        const char32_t character = next_utf8_character(text, position);
        // Control characters, such as a line break, are dropped without a code.
        if (character >= ' ' && character != 0x7F) codes.push_back(unicode_to_cp437(character));
    }
    return codes;
}

}  // namespace platform
