#include "language/language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "game/screen/prompts.h"
#include "language/catalogue.h"
#include "platform/cp437.h"
#include "tools/po_file.h"

namespace {

class LanguageTest : public ::testing::Test {
protected:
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
        if (c.language == nullptr) {
            unsetenv("VOMP_LANGUAGE");
        } else {
            setenv("VOMP_LANGUAGE", c.language, 1);
        }
        setenv("LANG", c.locale, 1);
        setenv("LC_ALL", c.locale, 1);
        set_language(Language::english == c.expected ? Language::finnish : Language::english);
        set_language_from_environment();
        EXPECT_EQ(current_language(), c.expected);
    }
    unsetenv("LC_ALL");
}

TEST_F(LanguageTest, FinnishIsTheTextItselfAndEnglishItsTranslation) {
    const std::string_view finnish = "-Pankki.";
    EXPECT_EQ(translated(finnish).data(), finnish.data()) << "Finnish shows the very text of the code";
    set_language(Language::english);
    EXPECT_EQ(translated("-Pankki."), "-Bank.");
    EXPECT_EQ(translated("Sävelletty rock-ooppera."), "Sävelletty rock-ooppera.");
    EXPECT_EQ(translated("nimi", "-Pankki."), "-Pankki.") << "a context of its own is another text";
    translated("Sävelletty rock-ooppera.");
    EXPECT_EQ(untranslated_texts(), (std::vector<std::string>{"Sävelletty rock-ooppera.", "nimi|-Pankki."}));
}

std::string read_source_file(const std::string& path_in_tree) {
    std::ifstream file(std::string(VOMP_SOURCE_DIR) + "/" + path_in_tree, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(Catalogue, HoldsEveryEntryOfThePoFileByteForByte) {
    const std::vector<PoEntry> entries = read_po_entries(read_source_file("po/en.po"));
    const std::span<const CatalogueEntry> catalogue = english_catalogue();
    ASSERT_EQ(catalogue.size(), entries.size());
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const PoEntry& entry = entries[index];
        const CatalogueEntry& made = catalogue[index];
        EXPECT_EQ(std::tie(made.context, made.finnish, made.english, made.room),
                  std::tie(entry.context, entry.finnish, entry.english, entry.room));
    }
}

std::size_t blanks_before(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? text.size() : first;
}
std::size_t blanks_after(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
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
        const std::size_t finnish_length = platform::utf8_length(entry.finnish);
        const std::size_t room = entry.room > 0 ? static_cast<std::size_t>(entry.room) : finnish_length;
        EXPECT_LE(platform::utf8_length(entry.english), room) << entry.english;
        EXPECT_EQ(blanks_before(entry.english), blanks_before(entry.finnish)) << entry.english;
        EXPECT_EQ(blanks_after(entry.english), blanks_after(entry.finnish)) << entry.english;
        EXPECT_EQ(entry.english.find('\n'), std::string_view::npos) << "a line of the screen is one entry";
        std::size_t position = 0;
        while (position < entry.english.size()) {
            const char32_t character = platform::next_utf8_character(entry.english, position);
            EXPECT_TRUE(character == U'?' || platform::unicode_to_cp437(character) != '?')
                << "U+" << std::hex << static_cast<unsigned>(character) << " in " << entry.english;
        }
        EXPECT_EQ(entry.finnish.ends_with("(K/E)"), entry.english.ends_with("(Y/N)")) << entry.english;
        if (entry.finnish.ends_with("║"))
            EXPECT_EQ(platform::utf8_length(entry.english), finnish_length) << "a line of a box keeps its border";
    }
}

TEST(MenuKeys, EachMenuKeyIsInItsWordAndNoTwoWordsShareOne) {
    constexpr MenuWord sound[] = {{3, "Osta.", 'O', "Shop.", 'S'}, {4, "Lainaa.", 'I', "Loans.", 'L'}};
    constexpr MenuWord english_twice[] = {{3, "Osta.", 'O', "Shop.", 'S'}, {4, "Sävellä", 'V', "Sing.", 'S'}};
    constexpr MenuWord finnish_twice[] = {{3, "Osta.", 'O', "Shop.", 'S'}, {4, "Ota.", 'O', "Take.", 'T'}};
    constexpr MenuWord not_in_word[] = {{3, "Osta.", 'O', "Buy.", 'S'}};
    constexpr MenuWord not_in_finnish[] = {{3, "Osta.", 'B', "Buy.", 'B'}};
    static_assert(menu_keys_fit(sound));
    static_assert(!menu_keys_fit(english_twice));
    static_assert(!menu_keys_fit(finnish_twice));
    static_assert(!menu_keys_fit(not_in_word));
    static_assert(!menu_keys_fit(not_in_finnish));
    static_assert(menu_keys_fit(sound, 75) && !menu_keys_fit(sound, 76), "\"Loans.\" ends at the edge from 75");
    EXPECT_EQ(hot_key_place("Lainaa.", 'I'), 2u) << "the key's first place, in either case";
    EXPECT_EQ(hot_key_place("Loans.", 'O'), 1u);
}

}  // namespace
