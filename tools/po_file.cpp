/*
 * Turns PO text into sorted entries, and entries into C++ source for a lookup table. Reading goes
 * line by line: one Reading gathers the current entry until a blank line, the start of another
 * entry or the end of the text makes finish() keep or drop it. Sorting and the duplicate check
 * follow once the whole text is read. Syntax errors leave through fail() as a PoError, so a caller
 * gets either the full list or none.
 */
#include "tools/po_file.h"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace {

struct Reading {
    PoEntry entry;
    bool fuzzy = false;
    bool has_id = false;
    bool has_string = false;  // msgstr read: the next comment or msgid starts a new entry
    // Points into this object's own entry, so a Reading must not be copied or moved while it is
    // set; finish() resets it to null.
    std::string* open_string = nullptr;  // where a continuation line goes
};

[[noreturn]] void fail(int line_number, const std::string& what) {
    throw PoError("line " + std::to_string(line_number) + ": " + what);
}

// The contents of one "..." with its escapes undone.
std::string unquoted(std::string_view quoted, int line_number) {
    // The size test comes first because a lone quote would pass as both front and back.
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        fail(line_number, "a string in quotes expected");
    std::string text;
    for (std::size_t index = 1; index + 1 < quoted.size(); ++index) {
        char character = quoted[index];
        if (character == '"') fail(line_number, "a quote inside a string is written \\\"");
        if (character == '\\') {
            // The last character is the closing quote, so a backslash just before it has nothing
            // to escape: in "a\" (4 characters) the backslash is at index 2, and 2 + 2 >= 4 fails.
            if (index + 2 >= quoted.size()) fail(line_number, "a string ends in a backslash");
            switch (quoted[++index]) {
                case 'n': character = '\n'; break;
                case 't': character = '\t'; break;
                case '"': character = '"'; break;
                case '\\': character = '\\'; break;
                default: fail(line_number, "an escape other than \\n \\t \\\" \\\\");
            }
        }
        text += character;
    }
    return text;
}

std::string_view trimmed(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    return line;
}

void finish(Reading& reading, std::vector<PoEntry>& entries) {
    // The PO header has an empty msgid, which is why an empty Finnish text drops the entry.
    if (reading.has_id && !reading.fuzzy && !reading.entry.finnish.empty() && !reading.entry.english.empty())
        entries.push_back(std::move(reading.entry));
    // Runs for dropped entries too, so that a fuzzy flag or room never leaks into the next one.
    reading = Reading{};
}

void read_room(std::string_view comment, Reading& reading, int line_number) {
    constexpr std::string_view room_label = "room:";
    comment = trimmed(comment);
    if (!comment.starts_with(room_label)) return;
    const std::string_view number = trimmed(comment.substr(room_label.size()));
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), reading.entry.room);
    // The end check rejects a number with a tail: "12 cells" parses as 12 but stops at the space.
    // Overflow comes back as an error, and zero is refused because it is the value for no room
    // given.
    if (error != std::errc() || end != number.data() + number.size() || reading.entry.room <= 0)
        fail(line_number, "room: takes a number of cells");
}

}  // namespace

std::vector<PoEntry> read_po_entries(std::string_view text) {
    std::vector<PoEntry> entries;
    Reading reading;
    int line_number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // Without a final newline, end is npos and end + 1 would wrap to 0, removing nothing and
        // looping forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++line_number;

        if (line.starts_with("#~")) continue;  // an obsolete entry
        // The space after msgid keeps msgid_plural out, so it reaches the final error.
        const bool starts_entry = line.starts_with("#") || line.starts_with("msgctxt") || line.starts_with("msgid ");
        // Comments before a msgid belong to that entry, so only a msgstr already read makes them a
        // boundary. Finishing comes before the line is handled, so its flag or room lands in the
        // new entry.
        if (line.empty() || (starts_entry && reading.has_string)) finish(reading, entries);
        if (line.empty()) continue;
        if (line.starts_with("#.")) {
            read_room(line.substr(2), reading, line_number);
        } else if (line.starts_with("#,")) {
            if (line.find("fuzzy") != std::string_view::npos) reading.fuzzy = true;
        } else if (line.starts_with("#")) {
            // translator's comments and references
        } else if (line.starts_with("msgctxt ")) {
            reading.entry.context = unquoted(trimmed(line.substr(8)), line_number);
            reading.open_string = &reading.entry.context;
        } else if (line.starts_with("msgid ")) {
            if (reading.has_id) fail(line_number, "msgid twice in one entry");
            reading.entry.finnish = unquoted(trimmed(line.substr(6)), line_number);
            reading.has_id = true;
            reading.open_string = &reading.entry.finnish;
        } else if (line.starts_with("msgstr ")) {
            if (!reading.has_id) fail(line_number, "msgstr without msgid");
            if (reading.has_string) fail(line_number, "msgstr twice in one entry");
            reading.entry.english = unquoted(trimmed(line.substr(7)), line_number);
            reading.has_string = true;
            reading.open_string = &reading.entry.english;
        } else if (line.starts_with("\"")) {
            if (reading.open_string == nullptr) fail(line_number, "a string that continues nothing");
            *reading.open_string += unquoted(line, line_number);
        } else {
            fail(line_number, "not a line of a PO file (plural forms are not used here)");
        }
    }
    // The last entry may have no blank line after it.
    finish(reading, entries);

    // The tuple holds references, so comparing copies no strings.
    const auto key = [](const PoEntry& entry) { return std::tie(entry.context, entry.finnish); };
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const PoEntry& left, const PoEntry& right) { return key(left) < key(right); });
    // Sorting has put equal keys side by side, so comparing neighbours finds every duplicate among
    // the kept entries.
    const auto twice = std::adjacent_find(entries.begin(), entries.end(), [&](const PoEntry& left, const PoEntry& right) {
        return key(left) == key(right);
    });
    if (twice != entries.end())
        throw PoError("\"" + twice->finnish + "\" is given twice in context \"" + twice->context + "\"");
    return entries;
}

namespace {

// A C++ string literal. Bytes outside printable ASCII, and "?" (which could
// start a trigraph), are octal escapes, which, unlike hex escapes, never
// swallow the characters that follow.
std::string literal(std::string_view text) {
    std::string out = "\"";
    // Unsigned, since a signed char would make UTF-8 bytes negative and spoil the range tests and
    // shifts.
    for (const unsigned char byte : text) {
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte < 0x20 || byte >= 0x7f || byte == '?') {
            out += '\\';
            // Always three digits, the most an octal escape takes, so a digit that follows stays
            // separate: byte 0xC3 is 195, giving 3, 0, 3 and "\303".
            out += static_cast<char>('0' + (byte >> 6));
            out += static_cast<char>('0' + ((byte >> 3) & 7));
            out += static_cast<char>('0' + (byte & 7));
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out + "\"";
}

}  // namespace

std::string catalogue_source(const std::vector<PoEntry>& entries) {
    std::string source =
        "// Made from po/en.po by make_catalogue; edit the PO file, not this.\n"
        "#include \"language/catalogue.h\"\n\n"
        "namespace {\n\n"
        "using namespace std::string_view_literals;\n\n"
        "constexpr CatalogueEntry entries[] = {\n";
    for (const PoEntry& entry : entries) {
        source += "    {" + literal(entry.context) + "sv, " + literal(entry.finnish) + "sv, " + literal(entry.english) +
                  "sv, " + std::to_string(entry.room) + "},\n";
    }
    // C++ has no zero-length arrays, so an empty catalogue gets one blank row, which the generated
    // function hides by returning an empty span.
    if (entries.empty()) source += "    {\"\"sv, \"\"sv, \"\"sv, 0},\n";
    source +=
        "};\n\n"
        "}  // namespace\n\n"
        "std::span<const CatalogueEntry> english_catalogue() {\n";
    source += entries.empty() ? "    return {};\n" : "    return entries;\n";
    source += "}\n";
    return source;
}
