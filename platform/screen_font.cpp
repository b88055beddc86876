/*
 * Builds a Font's 256 glyphs from one of two kinds of file: a raw table with one byte per dot row,
 * recognised inside a BIOS image by its look, or lines of hex text keyed by Unicode character.
 * FontFile reads the bytes; the VGA path tries one known offset and then searches the whole image,
 * while the hex path reads only as far as it must and then parses. Both loaders pass a font on
 * only if has_every_glyph accepts it, and give an empty optional for a file that will not do.
 */
#include "platform/screen_font.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <unordered_map>

#include "platform/cp437.h"

namespace platform {
namespace {

constexpr std::size_t table_size = 256 * glyph_height;
// Where the table starts in the vgabios package's vgabios.bin; tried first,
// so that a start reads 4 KiB of it and not the whole image.
constexpr off_t packaged_table_offset = 9592;
// Far above any BIOS image or Unifont's part below U+2670; a larger file is
// no font.
constexpr std::size_t font_file_limit = 8 << 20;

// These codes show nothing, so an empty glyph is right for them and a sign of a missing one for
// the rest.
bool always_blank(int code) { return code == 0 || code == ' ' || code == 255; }

bool blank(const Font::Glyph& glyph) {
    return std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t row) { return row == 0; });
}

bool every_row_is(const Font::Glyph& glyph, std::uint8_t value) {
    return std::all_of(glyph.begin(), glyph.end(), [&](std::uint8_t row) { return row == value; });
}

// Ink only from dot row `first` down.
bool ink_only_below(const Font::Glyph& glyph, int first) {
    return !blank(glyph) && std::all_of(glyph.begin(), glyph.begin() + first, [](std::uint8_t row) { return row == 0; });
}

// A half block: full rows, then empty ones (or the other way round), both.
bool half_block(const Font::Glyph& glyph, bool upper) {
    int changes = 0;
    for (int row = 0; row < glyph_height; ++row) {
        if (glyph[row] != 0 && glyph[row] != 0xFF) return false;
        if (row > 0 && glyph[row] != glyph[row - 1]) ++changes;
    }
    // One change means two solid parts, and the top row tells which is inked. The change may fall
    // at any row, since fonts differ in where they split the cell.
    return changes == 1 && (glyph[0] == 0xFF) == upper;
}

// Tests shapes that a VGA font must have whatever its style, so that a table can be told from
// other bytes in an image. The quick tests come first, the comparison of letters last.
bool looks_like_vga_font(const Font& font) {
    const auto& glyph = font.glyphs;
    if (!blank(glyph[0]) || !blank(glyph[' ']) || !blank(glyph[255])) return false;
    if (!every_row_is(glyph[219], 0xFF) || !every_row_is(glyph[221], 0xF0) || !every_row_is(glyph[222], 0x0F))
        return false;  // █ ▌ ▐
    if (!half_block(glyph[220], false) || !half_block(glyph[223], true)) return false;  // ▄ ▀
    // The line must have the same dots in each row, or it would not join up between cells.
    if (glyph[179][0] == 0 || !every_row_is(glyph[179], glyph[179][0])) return false;  // │
    // Each row must be wholly full or wholly empty, with at least one full: full rows plus empty
    // rows have to add up to the glyph's height.
    const int horizontal_rows = static_cast<int>(std::count(glyph[196].begin(), glyph[196].end(), 0xFF));
    if (horizontal_rows == 0 || horizontal_rows + std::count(glyph[196].begin(), glyph[196].end(), 0) != glyph_height)
        return false;  // ─
    if (!ink_only_below(glyph['_'], glyph_height / 2) || !ink_only_below(glyph['.'], glyph_height / 2)) return false;
    // Letters and digits: each has dots, and no two look the same.
    std::string shapes;
    for (const std::string_view range : {"AZ", "az", "09"}) {
        for (char character = range[0]; character <= range[1]; ++character) shapes += character;
    }
    // Each pair is compared once: 62 characters make up to 1891 comparisons.
    for (std::size_t one = 0; one < shapes.size(); ++one) {
        const auto& first = glyph[static_cast<std::uint8_t>(shapes[one])];
        if (blank(first)) return false;
        for (std::size_t other = one + 1; other < shapes.size(); ++other) {
            if (first == glyph[static_cast<std::uint8_t>(shapes[other])]) return false;
        }
    }
    return has_every_glyph(font);
}

// Nothing is checked here: the caller must make sure that table_size bytes follow the offset.
Font font_at(std::string_view bytes, std::size_t offset) {
    Font font;
    for (int code = 0; code < 256; ++code) {
        for (int row = 0; row < glyph_height; ++row)
            font.glyphs[code][row] = static_cast<std::uint8_t>(bytes[offset + code * glyph_height + row]);
    }
    return font;
}

int hex_digit(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return -1;
}

std::optional<Font::Glyph> parse_glyph(std::string_view digits) {
    // Two digits make one row of eight dots. Unifont's double-width glyphs have twice as many
    // digits and are refused here.
    if (digits.size() != 2 * glyph_height) return std::nullopt;
    Font::Glyph rows{};
    for (int row = 0; row < glyph_height; ++row) {
        const int high = hex_digit(digits[2 * row]);
        const int low = hex_digit(digits[2 * row + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // The first digit is the left half of the row: "F0" gives 15 * 16 + 0 = 240.
        rows[row] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return rows;
}

// The character that a hex line is for, or nothing.
std::optional<char32_t> hex_line_character(std::string_view line) {
    const std::size_t colon = line.find(':');
    // One to six digits are allowed, which also keeps the value from overflowing: "2588:" gives
    // 0x2588.
    if (colon == std::string_view::npos || colon == 0 || colon > 6) return std::nullopt;
    char32_t character = 0;
    for (const char digit : line.substr(0, colon)) {
        const int value = hex_digit(digit);
        if (value < 0) return std::nullopt;
        character = character * 16 + static_cast<char32_t>(value);
    }
    return character;
}

// The highest character that the code page needs from a hex font.
char32_t last_needed_character() {
    char32_t last = 0;
    for (int code = 0; code < 256; ++code) {
        if (!always_blank(code)) last = std::max(last, cp437_to_unicode(static_cast<std::uint8_t>(code)));
    }
    return last;
}

class FontFile {
public:
    // Opened without waiting (a FIFO would block) and only as a regular file.
    explicit FontFile(const std::string& path) : descriptor_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
        struct stat status {};
        if (descriptor_ >= 0 && (::fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode) ||
                                 static_cast<std::uint64_t>(status.st_size) > font_file_limit)) {
            ::close(descriptor_);
            // With -1, usable() says no and the destructor does not close the descriptor a second
            // time.
            descriptor_ = -1;
        }
    }
    ~FontFile() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    // A copy would close the same descriptor twice.
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    bool usable() const { return descriptor_ >= 0; }

    // Up to `size` bytes from `offset`; fewer at the end of the file.
    std::string read_at(off_t offset, std::size_t size) const {
        std::string bytes(size, '\0');
        std::size_t filled = 0;
        while (filled < size) {
            // A read may deliver less than was asked for, hence the loop. The offset is given each
            // time, so calls do not depend on an earlier file position.
            const ssize_t got = ::pread(descriptor_, bytes.data() + filled, size - filled, offset + filled);
            if (got <= 0) break;
            filled += static_cast<std::size_t>(got);
        }
        bytes.resize(filled);
        return bytes;
    }

    // Reads on while `more` says the text so far is not enough.
    template <class More>
    std::string read_while(More more) const {
        constexpr std::size_t chunk = 64 << 10;
        std::string text;
        // The question is also put before the first read, so `more` must say yes to an empty text.
        while (text.size() < font_file_limit && more(std::string_view(text))) {
            const std::string next = read_at(static_cast<off_t>(text.size()), chunk);
            if (next.empty()) break;
            text += next;
        }
        return text;
    }

private:
    int descriptor_;
};

std::optional<Font> load_vga_font(const std::string& path) {
    const FontFile file(path);
    if (!file.usable()) return std::nullopt;
    // A short read or a table that fails the test is no error yet: the whole image is searched
    // next.
    const std::string packaged = file.read_at(packaged_table_offset, table_size);
    if (packaged.size() == table_size) {
        const Font font = font_at(packaged, 0);
        if (looks_like_vga_font(font)) return font;
    }
    return find_vga_font(file.read_while([](std::string_view) { return true; }));
}

std::optional<Font> load_hex_font(const std::string& path) {
    const FontFile file(path);
    if (!file.usable()) return std::nullopt;
    // Unifont is in the order of the characters: the part up to the last
    // character the code page needs is enough.
    const char32_t last = last_needed_character();
    const std::string text = file.read_while([&](std::string_view text) {
        // Only a line that has its line feed counts, because a chunk may end in the middle of one.
        const std::size_t end = text.rfind('\n');
        if (end == std::string_view::npos) return true;
        const std::size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
        // The piece may run on into the unfinished next line, which does no harm: only what stands
        // before the first colon is read.
        const auto character = hex_line_character(text.substr(start == std::string_view::npos ? 0 : start + 1));
        // Reading goes on after a line that cannot be parsed, and stops at the last needed
        // character or any above it.
        return !character || *character < last;
    });
    const Font font = parse_hex_font(text);
    // This also turns down a file whose order made the reading stop too soon.
    if (!has_every_glyph(font)) return std::nullopt;
    return font;
}

}  // namespace

bool has_every_glyph(const Font& font) {
    for (int code = 0; code < 256; ++code) {
        if (!always_blank(code) && blank(font.glyphs[code])) return false;
    }
    return true;
}

Font parse_hex_font(std::string_view text) {
    // The file is keyed by character and the font by code, so the mapping is turned round once.
    // Blank codes are left out, and their lines are then skipped as unknown.
    std::unordered_map<char32_t, int> codes;
    for (int code = 0; code < 256; ++code) {
        if (!always_blank(code)) codes.emplace(cp437_to_unicode(static_cast<std::uint8_t>(code)), code);
    }
    Font font;
    while (!text.empty()) {
        // Without a final line feed, find gives npos, and the smaller value makes the last line
        // end with the text. The same care below keeps remove_prefix within it.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::optional<char32_t> character = hex_line_character(line);
        const auto found = character ? codes.find(*character) : codes.end();
        if (found == codes.end()) continue;
        // A line with a bad glyph leaves the font as it was; a second good line for a character
        // replaces the first.
        if (const auto glyph = parse_glyph(line.substr(line.find(':') + 1))) font.glyphs[found->second] = *glyph;
    }
    return font;
}

std::optional<Font> find_vga_font(std::string_view bios) {
    if (bios.size() < table_size) return std::nullopt;
    // No alignment is assumed: each byte offset is tried, and the first table that passes wins.
    for (std::size_t offset = 0; offset + table_size <= bios.size(); ++offset) {
        // Cheap first: a blank glyph 0 and a full block at 219.
        const std::string_view full = bios.substr(offset + 219 * glyph_height, glyph_height);
        // Only the first row of glyph 0 is tested here. That and the full block spare most offsets
        // the copying of a table and the long test.
        if (bios[offset] != 0 || std::any_of(full.begin(), full.end(), [](char row) { return row != '\xFF'; }))
            continue;
        const Font font = font_at(bios, offset);
        if (looks_like_vga_font(font)) return font;
    }
    return std::nullopt;
}

std::optional<Font> load_font(const std::string& path) {
    // The ending must be in lower case; any other name is read as a VGA image.
    const bool hex = path.size() >= 4 && path.compare(path.size() - 4, 4, ".hex") == 0;
    return hex ? load_hex_font(path) : load_vga_font(path);
}

std::optional<Font> load_screen_font(const std::string& vga_bios, const std::string& unifont) {
    // The hex font is opened only when the image gives no font.
    if (std::optional<Font> vga = load_vga_font(vga_bios)) return vga;
    return load_hex_font(unifont);
}

}  // namespace platform
