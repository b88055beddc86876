/*
 * Scan codes run on along a keyboard row, so a letter's code is its row's start plus its place:
 * 's' gives 30 + 1 = 31.
 */
#include "platform/pc_keys.h"

#include <string_view>

namespace platform {

int alt_scan_code(char32_t character) {
    static constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static constexpr int row_starts[] = {16, 30, 44};
    if (character >= '1' && character <= '9') return 120 + static_cast<int>(character - '1');
    if (character == '0') return 129;
    if (character >= 128) return -1;
    // Setting this bit folds upper case onto lower ('S' becomes 's').
    const char lower = static_cast<char>(character | 0x20);
    for (int row = 0; row < 3; ++row) {
        const std::size_t place = rows[row].find(lower);
        if (place != std::string_view::npos) return row_starts[row] + static_cast<int>(place);
    }
    return -1;
}

}  // namespace platform
