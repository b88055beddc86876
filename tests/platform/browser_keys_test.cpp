/*
 * Feeds key events as a browser describes them to the translation, and compares the action and the
 * PC key codes that come out. An ordinary key gives one code, and a key without a character gives
 * 0 and then its scan code, as ArrowUp gives 0 and 72. Composed text takes a second function,
 * which gives plain character codes and no action.
 */
#include "platform/browser_keys.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

// key is what the press produces and code is the place on the keyboard. codes is filled only when
// the action is keys.
struct KeyCase {
    const char* key;
    const char* code;
    BrowserModifiers modifiers;
    BrowserKeyAction action;
    std::vector<int> codes;
};

constexpr BrowserModifiers none{};
constexpr BrowserModifiers shift{.shift = true};
constexpr BrowserModifiers control{.control = true};
constexpr BrowserModifiers alt{.alt = true};
constexpr BrowserModifiers meta{.meta = true};
// AltGr as Windows reports it: Control and Alt as well.
constexpr BrowserModifiers alt_graph{.control = true, .alt = true, .alt_graph = true};

TEST(BrowserKeys, GiveThePcsCodesAsTheWindowDoes) {
    using enum BrowserKeyAction;
    // Usually key decides: PageDown on Numpad3 gives 81. With Alt alone code decides, so "≈" on
    // KeyX gives 45. AltGr also reports Alt, yet its "@" must come out as a character. Control and
    // a letter give the letter's number, 'a' being 1, except that Control and C interrupt.
    const KeyCase cases[] = {
        {"a", "KeyA", none, keys, {'a'}},
        {"A", "KeyA", shift, keys, {'A'}},
        {" ", "Space", none, keys, {' '}},
        {"ä", "Quote", none, keys, {0x84}},
        {"Å", "BracketLeft", shift, keys, {0x8F}},
        {"€", "KeyE", alt_graph, keys, {'?'}},
        {"@", "Digit2", alt_graph, keys, {'@'}},
        {"Enter", "NumpadEnter", none, keys, {13}},
        {"Backspace", "Backspace", none, keys, {8}},
        {"Tab", "Tab", none, keys, {9}},
        {"Tab", "Tab", shift, keys, {0, 15}},
        {"Escape", "Escape", none, keys, {27}},
        {"ArrowUp", "ArrowUp", none, keys, {0, 72}},
        {"PageDown", "Numpad3", none, keys, {0, 81}},
        {"Insert", "Insert", none, keys, {0, 82}},
        {"Delete", "Delete", none, keys, {0, 83}},
        {"Clear", "Numpad5", none, keys, {0, 76}},
        {"F1", "F1", none, keys, {0, 59}},
        {"F10", "F10", none, keys, {0, 68}},
        // Alt goes by the physical key, whatever the layout makes it type.
        {"≈", "KeyX", alt, keys, {0, 45}},
        {"1", "Digit1", alt, keys, {0, 120}},
        {"0", "Digit0", alt, keys, {0, 129}},
        {"-", "Minus", alt, pass, {}},
        {"a", "KeyA", control, keys, {1}},
        {"c", "KeyC", control, interrupt, {}},
        {"F11", "F11", none, full_screen, {}},
        {"Enter", "Enter", alt, full_screen, {}},
        // The browser's and the system's own: reloading, a new tab, composing.
        {"r", "KeyR", meta, pass, {}},
        {"I", "KeyI", BrowserModifiers{.shift = true, .control = true}, pass, {}},
        {"F12", "F12", none, pass, {}},
        {"Dead", "BracketRight", none, pass, {}},
        {"Process", "KeyA", none, pass, {}},
        {"Shift", "ShiftLeft", shift, pass, {}},
        {"AltGraph", "AltRight", alt_graph, pass, {}},
    };
    for (const KeyCase& test_case : cases) {
        const BrowserKey translated = translate_browser_key(test_case.key, test_case.code, test_case.modifiers);
        EXPECT_EQ(translated.action, test_case.action) << test_case.key << " " << test_case.code;
        EXPECT_EQ(translated.codes, test_case.codes) << test_case.key << " " << test_case.code;
    }
}

TEST(BrowserKeys, ComposedTextGoesThroughTheCodePage) {
    EXPECT_EQ(translate_browser_text("åÄö"), (std::vector<int>{0x86, 0x8E, 0x94}));
    // A character outside the code page becomes one '?', so the text keeps its length; the line
    // break in the next check is dropped.
    EXPECT_EQ(translate_browser_text("日x"), (std::vector<int>{'?', 'x'}));
    EXPECT_EQ(translate_browser_text("a\nb"), (std::vector<int>{'a', 'b'}));
}

}  // namespace
