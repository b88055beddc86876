// The pieces that the game's screens share: coloured texts at their places,
// hot-key menu words, and the one-key reads.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "language/language.h"
#include "platform/console.h"

template <class... Parts>
void write_at(int column, int row, int text_color, const Parts&... parts) {
    platform::move_cursor(column, row);
    platform::set_text_color(text_color);
    platform::write(parts...);
}

// A menu word at column, row: what stands before its hot key in light blue
// (the "La" of "Lainaa."), the hot-key letter in yellow, the rest in light
// blue right after it.
inline void write_menu_entry(int column, int row, std::string_view before_key, std::string_view hot_key,
                             std::string_view after_key) {
    write_at(column, row, platform::color::light_blue, before_key);
    write_at(platform::cursor_column(), row, platform::color::yellow, hot_key);
    write_at(platform::cursor_column(), row, platform::color::light_blue, after_key);
}

inline void write_menu_entry(int column, int row, std::string_view hot_key, std::string_view rest) {
    write_menu_entry(column, row, "", hot_key, rest);
}

// A word of a menu: the menu's name, the word's row, and its Finnish word
// with its hot key, an upper-case letter or a digit, shown in yellow where
// it first stands in the word, in either case ("Lainaa." with 'I' shows
// "La", a yellow "i", "naa."). The English word is the Finnish word's
// translation in the menu's context (po/en.po: msgctxt "bank menu"), with
// "&" before its hot key: "&Take a loan.".
struct MenuWord {
    std::string_view menu;
    int row;
    std::string_view finnish;
    char finnish_key;
};

// A menu word as the tables write it, so that xgettext finds the word and
// its menu (--keyword=menu_word:1c,3). A menu's name ends in " menu".
constexpr MenuWord menu_word(std::string_view menu, int row, std::string_view finnish, char finnish_key) {
    return {menu, row, finnish, finnish_key};
}

constexpr char upper_case(char character) {
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
}

// Where `key` first stands in `word`, in either case; npos where it does not.
constexpr std::size_t hot_key_place(std::string_view word, char key) {
    for (std::size_t place = 0; place < word.size(); ++place)
        if (upper_case(word[place]) == key) return place;
    return std::string_view::npos;
}

// Whether the words of a menu all name one menu, each Finnish word holds
// its key and no "&" (the mark of an English key), and no two words share
// a key. Each menu table asserts it when it is compiled; the English words
// are held to the same by the tests of the catalogue.
constexpr bool menu_keys_fit(std::span<const MenuWord> words) {
    for (std::size_t index = 0; index < words.size(); ++index) {
        const MenuWord& word = words[index];
        if (word.menu != words[0].menu || !word.menu.ends_with(" menu")) return false;
        if (hot_key_place(word.finnish, word.finnish_key) == std::string_view::npos) return false;
        if (word.finnish.find('&') != std::string_view::npos) return false;
        for (std::size_t other = index + 1; other < words.size(); ++other)
            if (words[other].finnish_key == word.finnish_key) return false;
    }
    return true;
}

// A menu word as the screen shows it: before its hot key, the key, after it.
struct ShownMenuWord {
    std::string_view before_key;
    std::string_view key;
    std::string_view after_key;
};

// The word in the language of the screens. An English word has "&" before
// its key, which is not shown; a word the catalogue lacks, or whose English
// marks no key, is shown in Finnish with its Finnish key.
inline ShownMenuWord shown_menu_word(const MenuWord& word) {
    const std::string_view text = translated(word.menu, word.finnish);
    const std::size_t mark = text.find('&');
    if (mark != std::string_view::npos && mark + 1 < text.size())
        return {text.substr(0, mark), text.substr(mark + 1, 1), text.substr(mark + 2)};
    const std::size_t place = hot_key_place(word.finnish, word.finnish_key);
    return {word.finnish.substr(0, place), word.finnish.substr(place, 1), word.finnish.substr(place + 1)};
}

// The word's key in the language of the screens, in upper case.
inline int hot_key(const MenuWord& word) { return upper_case(shown_menu_word(word).key.front()); }

// The word at `column` of its row in the language of the screens.
inline void write_menu_word(int column, const MenuWord& word) {
    const ShownMenuWord shown = shown_menu_word(word);
    write_menu_entry(column, word.row, shown.before_key, shown.key, shown.after_key);
}

// The keys that answer a question ending in "(K/E)", in English "(Y/N)".
inline int yes_key() { return upper_case(translated("yes key", "K").front()); }
inline int no_key() { return upper_case(translated("no key", "E").front()); }

// One key, letters in upper case. An arrow or function key is read whole
// and gives 0, so that its scan code (72 for the up arrow) is never taken
// for a letter key.
inline int read_command_key() {
    const int code = platform::read_whole_key();
    return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
}

inline void wait_for_key() { read_command_key(); }

// A question that ends in "(K/E)" ("(Y/N)"), at column, row in the colours
// in effect: true for the yes key, false for the no key, in either case; any
// other key asks again. The caller gives the question translated.
inline bool ask_yes_no(int column, int row, std::string_view question) {
    for (;;) {
        platform::move_cursor(column, row);
        platform::write(question);
        const int answer = read_command_key();
        if (answer == yes_key()) return true;
        if (answer == no_key()) return false;
    }
}
