#include "tools/po_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> finnish_texts(const std::vector<PoEntry>& entries) {
    std::vector<std::string> texts;
    for (const PoEntry& entry : entries) texts.push_back(entry.context + "|" + entry.finnish + "|" + entry.english);
    return texts;
}

TEST(PoFile, ReadsTheEntriesTheCatalogueUses) {
    const std::vector<PoEntry> entries = read_po_entries(R"(# A translator's comment.
msgid ""
msgstr ""
"Language: en\n"

#. room: 30
#: game/status_screen.cpp
msgid "Suosio:"
msgstr "Popularity:"

msgctxt "title"
msgid "-Levyt."
msgstr "-Records."
msgid "-Levyt."
msgstr "-Discs."

#, fuzzy
msgid "Pois."
msgstr "Out."

msgid "Kesken."
msgstr ""

msgid ""
"Sano \"moi\" "
"\\ ja\tlähde"
msgstr "Say \"hi\" \\ and\tgo"

#~ msgid "Vanha."
#~ msgstr "Old."
)");
    EXPECT_EQ(finnish_texts(entries),
              (std::vector<std::string>{"|-Levyt.|-Discs.", "|Sano \"moi\" \\ ja\tlähde|Say \"hi\" \\ and\tgo",
                                        "|Suosio:|Popularity:", "title|-Levyt.|-Records."}))
        << "sorted; the header, the fuzzy, the untranslated and the obsolete entries left out";
    EXPECT_EQ(entries[2].room, 30);
    EXPECT_EQ(entries[0].room, 0) << "a room belongs to its own entry only";
}

TEST(PoFile, RefusesWhatItCannotRead) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"msgid \"A\"\nmsgstr \"B\"\n\nmsgid \"A\"\nmsgstr \"C\"\n", "\"A\" is given twice in context \"\""},
        {"msgid \"A\"\nmsgid_plural \"As\"\n", "line 2: not a line of a PO file (plural forms are not used here)"},
        {"msgid \"A\\x\"\nmsgstr \"B\"\n", "line 1: an escape other than \\n \\t \\\" \\\\"},
        {"msgid \"A\nmsgstr \"B\"\n", "line 1: a string in quotes expected"},
        {"msgstr \"B\"\n", "line 1: msgstr without msgid"},
        {"\"B\"\n", "line 1: a string that continues nothing"},
        {"#. room: wide\nmsgid \"A\"\nmsgstr \"B\"\n", "line 1: room: takes a number of cells"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            read_po_entries(c.text);
            ADD_FAILURE() << "no error";
        } catch (const PoError& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
    }
}

TEST(PoFile, CatalogueSourceKeepsEveryByte) {
    // A hex escape would swallow the "b" after "ä"; a "?" pair could be a trigraph.
    const std::string source = catalogue_source({{"", "äb\"\\??=", "x", 12}});
    EXPECT_NE(source.find(R"({""sv, "\303\244b\"\\\077\077=")"), std::string::npos) << source;
    EXPECT_NE(source.find(R"("x"sv, 12},)"), std::string::npos) << source;
}

}  // namespace
