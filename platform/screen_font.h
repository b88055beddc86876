// The font of the screen: the VGA's own 8x16 glyphs, as the VGA BIOS of
// Debian's vgabios package holds them, and GNU Unifont when that package is
// not installed. Every picture of the screen (the window, the browser's
// canvas) draws with it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int glyph_height = 16;  // dot rows of a glyph; it is 8 dots wide

// The VGA BIOS that emulators boot (LGPL-2.1), with the font in its ROM.
inline constexpr const char* vga_bios_path = "/usr/share/vgabios/vgabios.bin";
// GNU Unifont in its hex form, as Debian's unifont package installs it.
inline constexpr const char* unifont_path = "/usr/share/unifont/unifont.hex";

// The 256 glyphs of the code page, 8x16 dots each: one byte per dot row, the
// leftmost dot in bit 7.
struct Font {
    using Glyph = std::array<std::uint8_t, glyph_height>;
    std::array<Glyph, 256> glyphs{};
    friend bool operator==(const Font&, const Font&) = default;
};

// Whether every code the screen may show has a glyph: all but 0, 32 and 255,
// which are blank.
bool has_every_glyph(const Font& font);

// The glyph of each code's Unicode character from a font in hex form (lines
// "0041:" and 32 hex digits). Codes 0, 32 and 255 are blank, and so is a
// character that the font lacks or has only in double width.
Font parse_hex_font(std::string_view text);

// The VGA's 8x16 font table somewhere in `bios` (a ROM image, or the 4096
// bytes of the table alone), found by its known glyphs: 0 and 32 blank, the
// blocks and lines in their halves and rows, the letters and digits each of
// a shape of its own. Nothing when no table passes.
std::optional<Font> find_vga_font(std::string_view bios);

// The font in that file: Unifont's hex form when its name ends in ".hex",
// else a VGA BIOS image or table. Nothing when the file is missing, is no
// regular file, is larger than any font, or lacks a glyph the screen needs.
std::optional<Font> load_font(const std::string& path);

// The screen's font: the VGA's from `vga_bios`, else Unifont's from
// `unifont`, else nothing.
std::optional<Font> load_screen_font(const std::string& vga_bios = vga_bios_path,
                                     const std::string& unifont = unifont_path);

}  // namespace platform
