/*
 * Checks that a font of 256 glyphs is found inside a ROM image or read from Unifont's hex text,
 * refused when damaged or cut short, and drawn dot for dot. table_fixture builds a made-up font,
 * which table_bytes flattens, bios_image buries in noise and hex_form writes as text; loading must
 * give back an equal font. FontFiles keeps the files of its tests in a temporary folder. The
 * InstalledFonts tests read the machine's own fonts and are skipped when the VGA BIOS file is not
 * readable.
 */
#include "platform/screen_font.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/cp437.h"
#include "platform/text_mode_picture.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

using Glyph = Font::Glyph;

// The VGA's "A" as the vgabios package has it: two-dot verticals.
constexpr Glyph vga_letter_a = {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                                0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};

// A font of our own that has what the VGA's table is known by: every glyph
// of a shape of its own, and the blanks, blocks, lines, "_" and "." where
// the VGA has them.
Font table_fixture() {
    Font font;
    for (int code = 0; code < 256; ++code) {
        // The product is taken before the XOR, and the cast keeps the low eight bits: code 65 has
        // 65 in row 0 and 65 ^ 37 = 100 in row 1. Row 0 is the code itself, which makes every
        // glyph differ.
        for (int row = 0; row < glyph_height; ++row) font.glyphs[code][row] = static_cast<std::uint8_t>(code ^ row * 37);
        font.glyphs[code][15] = static_cast<std::uint8_t>(code | 1);
    }
    font.glyphs[0] = font.glyphs[' '] = font.glyphs[255] = Glyph{};
    font.glyphs[219].fill(0xFF);
    font.glyphs[221].fill(0xF0);
    font.glyphs[222].fill(0x0F);
    font.glyphs[220] = {0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    font.glyphs[223] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    font.glyphs[179].fill(0x18);
    font.glyphs[196] = Glyph{};
    font.glyphs[196][7] = 0xFF;
    font.glyphs['_'] = Glyph{};
    font.glyphs['_'][13] = 0xFF;
    font.glyphs['.'] = Glyph{};
    font.glyphs['.'][10] = font.glyphs['.'][11] = 0x18;
    return font;
}

std::string table_bytes(const Font& font) {
    std::string bytes;
    // Sixteen bytes a glyph in code order, 4096 in all, so a code's glyph starts at 16 times the
    // code.
    for (const Glyph& glyph : font.glyphs) bytes.append(glyph.begin(), glyph.end());
    return bytes;
}

// A ROM image: noise, the table at an odd place, more noise.
std::string bios_image(const std::string& table, std::size_t offset = 12345) {
    std::mt19937 noise(7);
    std::string image(offset + table.size() + 5000, '\0');
    for (char& byte : image) byte = static_cast<char>(noise());
    image.replace(offset, table.size(), table);
    return image;
}

class FontFiles : public ::testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("vomp-fonts-" + std::to_string(getpid()));
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }

    std::string file(const std::string& name, const std::string& contents) {
        const fs::path path = folder / name;
        // The stream is a temporary, closed at the end of this statement, so the contents are
        // written out before a caller opens the path.
        std::ofstream(path, std::ios::binary) << contents;
        return path.string();
    }
};

// The same glyphs in Unifont's hex form.
std::string hex_form(const Font& font) {
    std::string text;
    // Codes 0 and 255 get no line, yet the loaded font must equal the fixture, in which both are
    // blank.
    for (int code = 1; code < 255; ++code) {
        char line[64];
        int length = std::snprintf(line, sizeof line, "%04X:", static_cast<unsigned>(cp437_to_unicode(code)));
        for (const std::uint8_t row : font.glyphs[code]) length += std::snprintf(line + length, 3, "%02X", row);
        text += std::string(line, length) + "\n";
    }
    return text;
}

TEST(VgaFont, TheTableIsFoundWhereverItLies) {
    const Font font = table_fixture();
    for (const std::size_t offset : {std::size_t{0}, std::size_t{9592}, std::size_t{12345}}) {
        const std::optional<Font> found = find_vga_font(bios_image(table_bytes(font), offset));
        ASSERT_TRUE(found.has_value()) << "at " << offset;
        EXPECT_EQ(*found, font);
    }
    EXPECT_EQ(find_vga_font(table_bytes(font)), font);  // the table alone
}

TEST(VgaFont, ATableThatFailsItsChecksIsRefused) {
    struct Case {
        const char* fault;
        void (*spoil)(Font&);
    };
    const Case cases[] = {
        {"a full block with a gap", [](Font& font) { font.glyphs[219][5] = 0xFE; }},
        {"the space not blank", [](Font& font) { font.glyphs[' '][3] = 0x10; }},
        {"two letters alike", [](Font& font) { font.glyphs['O'] = font.glyphs['0']; }},
        {"a letter without dots", [](Font& font) { font.glyphs['k'] = Glyph{}; }},
        {"the lower half block upside down", [](Font& font) { std::swap(font.glyphs[220], font.glyphs[223]); }},
        {"an underline at the top", [](Font& font) { std::swap(font.glyphs['_'][13], font.glyphs['_'][1]); }},
        {"a glyph of the screen missing", [](Font& font) { font.glyphs[1] = Glyph{}; }},
    };
    for (const Case& test : cases) {
        // Each case spoils a fresh fixture, so a refusal can only come from that case's own fault.
        Font font = table_fixture();
        test.spoil(font);
        EXPECT_FALSE(find_vga_font(bios_image(table_bytes(font))).has_value()) << test.fault;
    }
    const std::string table = table_bytes(table_fixture());
    // The table needs 4096 bytes from its offset and gets 4000, so the last six glyphs are
    // missing.
    EXPECT_FALSE(find_vga_font(bios_image(table).substr(0, 12345 + 4000)).has_value()) << "cut short";
}

TEST_F(FontFiles, EmptyTruncatedMissingAndOtherFilesAreNoFont) {
    const std::string table = table_bytes(table_fixture());
    EXPECT_EQ(load_font(file("vgabios.bin", bios_image(table))), table_fixture());
    EXPECT_EQ(load_font(file("unifont.hex", hex_form(table_fixture()))), table_fixture());
    EXPECT_FALSE(load_font(file("empty.bin", "")).has_value());
    EXPECT_FALSE(load_font(file("empty.hex", "")).has_value());
    // Only 1655 bytes of the table are left after its offset of 12345, about 103 glyphs.
    EXPECT_FALSE(load_font(file("truncated.bin", bios_image(table).substr(0, 14000))).has_value());
    const std::string hex = hex_form(table_fixture());
    // A line is 38 characters with its newline, so half of the 254 lines leaves codes 1 to 127
    // intact and nothing above them.
    EXPECT_FALSE(load_font(file("truncated.hex", hex.substr(0, hex.size() / 2))).has_value());
    EXPECT_FALSE(load_font((folder / "missing.bin").string()).has_value());
    EXPECT_FALSE(load_font(folder.string()).has_value()) << "a folder";
    const fs::path fifo = folder / "fifo.bin";
    // A plain blocking open for reading would hang the test here, since nothing ever opens the
    // FIFO for writing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(load_font(fifo.string()).has_value()) << "a FIFO, without waiting for a writer";
}

TEST_F(FontFiles, UnifontServesWhenTheVgaBiosFailsItsChecks) {
    Font other = table_fixture();
    // The fixture has 0x41 in this row; the changed byte shows which of the two files a loaded
    // font came from.
    other.glyphs['A'][0] = 0x81;
    const std::string unifont = file("unifont.hex", hex_form(other));
    EXPECT_EQ(load_screen_font(file("vgabios.bin", bios_image(table_bytes(table_fixture()))), unifont),
              table_fixture());
    Font broken = table_fixture();
    broken.glyphs[219][0] = 0;
    EXPECT_EQ(load_screen_font(file("broken.bin", bios_image(table_bytes(broken))), unifont), other);
    EXPECT_EQ(load_screen_font((folder / "none.bin").string(), unifont), other);
    EXPECT_FALSE(load_screen_font((folder / "none.bin").string(), (folder / "none.hex").string()).has_value());
}

TEST(InstalledFonts, TheVgaBiosGivesTheVgaFontAndUnifontEveryGlyph) {
    if (access(vga_bios_path, R_OK) != 0) GTEST_SKIP() << vga_bios_path << " is not installed";
    const std::optional<Font> vga = load_font(vga_bios_path);
    ASSERT_TRUE(vga.has_value());
    EXPECT_EQ(vga->glyphs['A'], vga_letter_a);
    EXPECT_EQ(load_screen_font(), vga);
    // A return and not a skip: the VGA half has already been checked and should count as passed.
    if (access(unifont_path, R_OK) != 0) return;
    const std::optional<Font> unifont = load_font(unifont_path);
    ASSERT_TRUE(unifont.has_value());
    EXPECT_TRUE(has_every_glyph(*unifont));
    EXPECT_NE(unifont->glyphs['A'], vga_letter_a);
}

// The intro's "pReZEnTz:" in the VGA font's shapes, dot for dot: each cell
// the glyph's eight dots and a blank ninth column.
TEST(InstalledFonts, TheScreenIsDrawnInTheVgaShapes) {
    if (access(vga_bios_path, R_OK) != 0) GTEST_SKIP() << vga_bios_path << " is not installed";
    const Font font = *load_font(vga_bios_path);
    Screen screen;
    screen.cells.fill(Cell{' ', 0x00});
    // The corner is far from the cells compared below, so a drawn cursor cannot light any of their
    // dots.
    screen.cursor_column = 80;
    screen.cursor_row = 25;
    const std::string_view text = "pReZEnTz:";
    for (std::size_t index = 0; index < text.size(); ++index)
        screen.at(30 + static_cast<int>(index), 20) = Cell{static_cast<std::uint8_t>(text[index]), 0x06};
    TextModePicture picture;
    render_text_mode(screen, font, {}, picture);
    const std::uint32_t brown = 0xAA5500;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const Glyph& glyph = font.glyphs[static_cast<std::uint8_t>(text[index])];
        for (int row = 0; row < 16; ++row) {
            for (int dot = 0; dot < 9; ++dot) {
                // Bit 7 is the leftmost dot. The test for dot < 8 comes first because the ninth
                // column has no bit, and the shift count would be -1 there.
                const bool lit = dot < 8 && (glyph[row] >> (7 - dot) & 1) != 0;
                // Screen columns and rows count from 1, pixels from 0: the "p" at column 30, row
                // 20 starts at x = 29 * 9 = 261, y = 19 * 16 = 304.
                const int x = (29 + static_cast<int>(index)) * 9 + dot;
                ASSERT_EQ(picture.pixels[(19 * 16 + row) * picture_width + x], lit ? brown : 0u)
                    << text[index] << ": dot " << dot << " of row " << row;
            }
        }
    }
}

}  // namespace
