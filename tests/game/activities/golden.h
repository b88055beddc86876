// Golden screens: the whole 80x25 text of a screen, kept in fixtures/.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace golden {

// The fixture's text, or an empty text when it is missing.
inline std::string read_screen(const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / "fixtures" / name;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace golden
