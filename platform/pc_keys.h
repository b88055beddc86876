// The PC's scan codes for keys that every backend must translate the same way.
#pragma once

namespace platform {

// The scan code the PC delivered after a 0 when Alt was held with this
// letter or digit (either case), or -1 for any other character.
int alt_scan_code(char32_t character);

}  // namespace platform
