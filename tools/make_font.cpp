// Writes the 256 glyphs that the screen uses, 16 bytes each (one a dot row,
// the leftmost dot in bit 7), for the browser's page: the font of the
// window, taken through the platform's one font loader, so that both show
// the same characters and the page ships 4096 bytes instead of a font file.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/screen_font.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_font <output path>\n");
        return 2;
    }
    const std::optional<platform::Font> font = platform::load_screen_font();
    if (!font) {
        std::fprintf(stderr, "make_font: cannot read the font %s or %s\n", platform::vga_bios_path,
                     platform::unifont_path);
        return 1;
    }
    const std::filesystem::path target = argv[1];
    std::filesystem::path partial = target;
    partial += ".part";
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(font->glyphs.data()), sizeof font->glyphs);
    file.close();
    std::error_code error;
    if (file) std::filesystem::rename(partial, target, error);
    if (!file || error) {
        std::filesystem::remove(partial, error);
        std::fprintf(stderr, "make_font: cannot write %s\n", target.c_str());
        return 1;
    }
    return 0;
}
