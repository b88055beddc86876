// A translation file in GNU gettext's PO format, as far as the game's
// catalogue uses it: msgctxt, msgid, msgstr, the "#, fuzzy" flag, and an
// extracted comment "#. room: N" that gives the cells the screen has for
// the text.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct PoEntry {
    std::string context;
    std::string finnish;  // msgid
    std::string english;  // msgstr
    int room = 0;         // 0: as long as the Finnish text
};

struct PoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The translated entries, sorted by context and then Finnish text; the
// header, fuzzy entries and those with an empty msgstr are left out. A line
// it cannot read, or a Finnish text given twice in one context, raises
// PoError naming the line.
std::vector<PoEntry> read_po_entries(std::string_view text);

// The catalogue as a C++ source that defines english_catalogue().
std::string catalogue_source(const std::vector<PoEntry>& entries);
