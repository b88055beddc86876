// A web browser's keyboard events as the PC's key codes, the same as the
// window delivers: typed text through code page 437, the keypad's and
// function keys as 0 and a scan code, Alt with a letter or digit as the PC's
// Alt codes. Pure translation, shared by the canvas backend and its tests.
#pragma once

#include <string_view>
#include <vector>

namespace platform {

// KeyboardEvent's modifier state.
struct BrowserModifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool meta = false;
    bool alt_graph = false;  // AltGr types characters, also where it is reported as Control and Alt
};

enum class BrowserKeyAction {
    pass,         // not the game's: the browser goes on with it (and a dead key or an input method composes)
    keys,         // the codes go to the program, and the browser does nothing more with the key
    full_screen,  // F11 and Alt+Enter: the screen to full screen and back
    interrupt,    // Ctrl-C: the program ends
};

struct BrowserKey {
    BrowserKeyAction action = BrowserKeyAction::pass;
    std::vector<int> codes;
};

// A keydown event: `key` is KeyboardEvent.key ("a", "ä", "Enter", "F1",
// "Dead"), `code` KeyboardEvent.code, the physical key ("KeyA", "Digit1").
BrowserKey translate_browser_key(std::string_view key, std::string_view code, BrowserModifiers modifiers);

// Text that arrived without a key of its own (a finished dead-key or
// compose sequence, an input method, a phone's keyboard): one code per
// character, "?" for a character that code page 437 lacks.
std::vector<int> translate_browser_text(std::string_view text);

}  // namespace platform
