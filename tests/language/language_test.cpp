/*
 * Runs the text lookup, the catalogue behind it and the menu hot keys against each other. The
 * lookup takes the Finnish text of the code as its key and either returns it as it is or finds the
 * English, noting what it could not find. The chosen language and that list of missing texts are
 * shared by the whole process, so both fixtures put them back after a test. The Catalogue tests
 * read the entries directly and need no language set; they hold the entries to the PO file and to
 * the space on the screen.
 */
#include "language/language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "game/screen/prompts.h"
#include "language/catalogue.h"
#include "platform/cp437.h"
#include "tests/harness/harness.h"
#include "tools/po_file.h"

namespace {

class LanguageTest : public ::testing::Test {
protected:
    // Runs after a failed test too, so English, a noted text or the variable cannot leak into the
    // next test.
    void TearDown() override {
        set_language(Language::finnish);
        forget_untranslated_texts();
        unsetenv("VOMP_LANGUAGE");
    }
};

TEST_F(LanguageTest, OnlyVompLanguageEnChoosesEnglish) {
    const struct {
        const char* language;  // nullptr: unset
        const char* locale;
        Language expected;
    } cases[] = {
        {nullptr, "en_GB.UTF-8", Language::finnish}, {"en", "fi_FI.UTF-8", Language::english},
        {"fi", "en_US.UTF-8", Language::finnish},    {"EN", "C", Language::finnish},
        {"english", "C", Language::finnish},         {"", "en_US.UTF-8", Language::finnish},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language == nullptr ? "unset" : c.language);
        // Unset and empty are separate cases: setenv needs a string, so nullptr goes to unsetenv,
        // while "" is really set.
        if (c.language == nullptr) {
            unsetenv("VOMP_LANGUAGE");
        } else {
            setenv("VOMP_LANGUAGE", c.language, 1);
        }
        // Both locale variables name a language that must not count: "fi" under en_US.UTF-8 still
        // gives Finnish, and "en" under fi_FI.UTF-8 English.
        setenv("LANG", c.locale, 1);
        setenv("LC_ALL", c.locale, 1);
        // Starts from the language that is not expected, so a call that changed nothing would fail
        // the row. Where Finnish is expected, English is set first.
        set_language(Language::english == c.expected ? Language::finnish : Language::english);
        set_language_from_environment();
        EXPECT_EQ(current_language(), c.expected);
    }
    unsetenv("LC_ALL");
}

TEST_F(LanguageTest, FinnishIsTheTextItselfAndEnglishItsTranslation) {
    const std::string_view finnish = "-Pankki.";
    // Compares the addresses, not the letters: in Finnish the result is a view of the caller's own
    // characters, without a copy.
    EXPECT_EQ(translated(finnish).data(), finnish.data()) << "Finnish shows the very text of the code";
    set_language(Language::english);
    EXPECT_EQ(translated("-Pankki."), "-Bank.");
    EXPECT_EQ(translated("Sävelletty rock-ooppera."), "Sävelletty rock-ooppera.");
    EXPECT_EQ(translated("nimi", "-Pankki."), "-Pankki.") << "a context of its own is another text";
    // Asks for a missing text a second time; the list below still holds it once. A context stands
    // before its text with a "|", and "-Pankki.", which has an English text, is not listed.
    translated("Sävelletty rock-ooppera.");
    EXPECT_EQ(untranslated_texts(), (std::vector<std::string>{"Sävelletty rock-ooppera.", "nimi|-Pankki."}));
}

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps the bytes as
// they are on disk.
std::string read_source_file(const std::string& path_in_tree) {
    std::ifstream file(std::string(VOMP_SOURCE_DIR) + "/" + path_in_tree, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(Catalogue, HoldsEveryEntryOfThePoFileByteForByte) {
    const std::vector<PoEntry> entries = read_po_entries(read_source_file("po/en.po"));
    const std::span<const CatalogueEntry> catalogue = english_catalogue();
    // Must stop the test when the sizes differ, since the loop uses one index for both lists. The
    // entries are paired by position, so the catalogue must also keep the order of the file.
    ASSERT_EQ(catalogue.size(), entries.size());
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const PoEntry& entry = entries[index];
        const CatalogueEntry& made = catalogue[index];
        EXPECT_EQ(std::tie(made.context, made.finnish, made.english, made.room),
                  std::tie(entry.context, entry.finnish, entry.english, entry.room));
    }
}

// The blank before "menu" is part of the test: "bank menu" is a menu's context, "bank" is not.
bool is_menu_word(const CatalogueEntry& entry) { return entry.context.ends_with(" menu"); }

// The English text as the screen shows it: a menu word without the "&" of
// its hot key.
std::string shown_english(const CatalogueEntry& entry) {
    std::string text(entry.english);
    const std::size_t mark = text.find('&');
    // Takes out the first "&" only, and only from a menu word: "&Pay" becomes "Pay", while an "&"
    // in another text is drawn and counts towards its length.
    if (is_menu_word(entry) && mark != std::string::npos) text.erase(mark, 1);
    return text;
}

// A text of nothing but blanks counts in full, here and in blanks_after, as there is no other
// character to stop at.
std::size_t blanks_before(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? text.size() : first;
}
std::size_t blanks_after(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    // For "ab  " the size is 4 and the last letter is at 1, so 4 - 1 - 1 gives 2 blanks.
    return last == std::string_view::npos ? text.size() : text.size() - 1 - last;
}

// Every English text stands where its Finnish text stands: it fits the room
// its place gives (the Finnish text's length unless the entry says), keeps
// the blanks that join it to what stands beside it, has only characters of
// the code page, and a question of the Finnish "(K/E)" asks "(Y/N)". A line
// of a box is as long as the box.
TEST(Catalogue, EveryEnglishTextFitsItsPlace) {
    for (const CatalogueEntry& entry : english_catalogue()) {
        SCOPED_TRACE(std::string(entry.finnish));
        const std::string english = shown_english(entry);
        const std::size_t finnish_length = platform::utf8_length(entry.finnish);
        // Lengths are in characters, not bytes, so "ä" takes one place though UTF-8 stores it in
        // two bytes. An entry without a positive room gets the length of its Finnish text.
        const std::size_t room = entry.room > 0 ? static_cast<std::size_t>(entry.room) : finnish_length;
        EXPECT_LE(platform::utf8_length(english), room) << english;
        EXPECT_EQ(blanks_before(english), blanks_before(entry.finnish)) << english;
        EXPECT_EQ(blanks_after(english), blanks_after(entry.finnish)) << english;
        EXPECT_EQ(english.find('\n'), std::string_view::npos) << "a line of the screen is one entry";
        std::size_t position = 0;
        // next_utf8_character moves position past the character it returns, which is what ends the
        // loop.
        while (position < english.size()) {
            const char32_t character = platform::next_utf8_character(english, position);
            // The conversion answers '?' for a character the code page lacks, so a real question
            // mark has to be let through first.
            EXPECT_TRUE(character == U'?' || platform::unicode_to_cp437(character) != '?')
                << "U+" << std::hex << static_cast<unsigned>(character) << " in " << english;
        }
        // Compares two truths, so it fails both when "(Y/N)" is missing and when it stands where
        // the Finnish has no "(K/E)".
        EXPECT_EQ(entry.finnish.ends_with("(K/E)"), english.ends_with("(Y/N)")) << english;
        if (entry.finnish.ends_with("║"))
            EXPECT_EQ(platform::utf8_length(english), finnish_length) << "a line of a box keeps its border";
    }
}

// Each English word of a menu marks its hot key, a letter or a digit, with
// one "&", and no two words of a menu share a key.
TEST(Catalogue, EachEnglishMenuWordMarksAKeyOfItsOwn) {
    // Keys are gathered per context, so two menus may use the same letter.
    std::map<std::string_view, std::set<char>> keys_by_menu;
    for (const CatalogueEntry& entry : english_catalogue()) {
        if (!is_menu_word(entry)) continue;
        SCOPED_TRACE(std::string(entry.context) + "|" + std::string(entry.finnish));
        const std::size_t mark = entry.english.find('&');
        ASSERT_NE(mark, std::string_view::npos) << entry.english;
        EXPECT_EQ(entry.english.find('&', mark + 1), std::string_view::npos) << entry.english;
        // An "&" at the very end marks nothing, and the next line would read past the text.
        ASSERT_LT(mark + 1, entry.english.size()) << entry.english;
        const char key = upper_case(entry.english[mark + 1]);
        EXPECT_TRUE((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) << entry.english;
        // insert tells whether the key was new. Keys are in upper case by now, so "&p" and "&P" in
        // one menu would clash.
        EXPECT_TRUE(keys_by_menu[entry.context].insert(key).second) << "another word has " << key;
    }
    EXPECT_EQ(keys_by_menu["command menu"], (std::set<char>{'S', 'B', 'P', 'G', 'R', 'C', 'L', 'I', 'Q', 'M'}));
}

TEST(MenuKeys, EachFinnishKeyIsInItsWordAndNoTwoWordsOfOneMenuShareOne) {
    constexpr MenuWord sound[] = {menu_word("bank menu", 3, "Osta.", 'O'), menu_word("bank menu", 4, "Lainaa.", 'I')};
    constexpr MenuWord twice[] = {menu_word("bank menu", 3, "Osta.", 'O'), menu_word("bank menu", 4, "Ota.", 'O')};
    constexpr MenuWord not_in_word[] = {menu_word("bank menu", 3, "Osta.", 'B')};
    constexpr MenuWord two_menus[] = {menu_word("bank menu", 3, "Osta.", 'O'), menu_word("shop menu", 4, "Pois.", 'P')};
    constexpr MenuWord not_a_menu[] = {menu_word("bank", 3, "Osta.", 'O')};
    constexpr MenuWord marked[] = {menu_word("bank menu", 3, "&Osta.", 'O')};
    // menu_keys_fit runs at compile time, so a wrong answer stops the build. Each rejected array
    // breaks one rule: a shared key, a key not in its word, two contexts together, a context that
    // is no menu, and a Finnish word with an "&".
    static_assert(menu_keys_fit(sound));
    static_assert(!menu_keys_fit(twice));
    static_assert(!menu_keys_fit(not_in_word));
    static_assert(!menu_keys_fit(two_menus));
    static_assert(!menu_keys_fit(not_a_menu));
    static_assert(!menu_keys_fit(marked));
    EXPECT_EQ(hot_key_place("Lainaa.", 'I'), 2u) << "the key's first place, in either case";
}

class MenuWordOnScreen : public harness::ConsoleTest {
protected:
    void TearDown() override {
        set_language(Language::finnish);
        forget_untranslated_texts();
        // The base class has its own clean-up, which this override would otherwise hide.
        ConsoleTest::TearDown();
    }
};

// In English the word's key is the letter after "&", which is not drawn; a
// word the catalogue lacks is drawn in Finnish with its Finnish key.
TEST_F(MenuWordOnScreen, EnglishTakesTheMarkedLetterAndAWordWithoutEnglishStaysFinnish) {
    const MenuWord bank = menu_word("bank menu", 4, "Maksa laina takaisin.", 'M');
    const MenuWord missing = menu_word("no such menu", 5, "Lainaa.", 'I');
    set_language(Language::english);
    // The 50 is the column; the row, 4 or 5, comes from the word itself.
    write_menu_word(50, bank);
    write_menu_word(50, missing);
    EXPECT_TRUE(shows(50, 4, "Pay it all back. "));
    EXPECT_EQ(foreground_at(50, 4), platform::color::yellow);
    EXPECT_EQ(foreground_at(51, 4), platform::color::light_blue);
    EXPECT_EQ(hot_key(bank), 'P');
    EXPECT_TRUE(shows(50, 5, "Lainaa. "));
    // The key 'I' is the third letter of "Lainaa.", so the yellow cell is at column 50 + 2, with
    // light blue before it.
    EXPECT_EQ(foreground_at(52, 5), platform::color::yellow);
    EXPECT_EQ(foreground_at(51, 5), platform::color::light_blue);
    EXPECT_EQ(hot_key(missing), 'I');
    EXPECT_EQ(untranslated_texts(), std::vector<std::string>{"no such menu|Lainaa."});
}

}  // namespace
