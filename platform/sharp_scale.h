// The text mode's picture brought to the size of a window or a canvas the
// way emulators' "sharp" output does: every dot keeps the same width and
// height, with at most one blended pixel at each of its edges.
#pragma once

#include <cstdint>

#include "platform/text_mode_picture.h"

namespace platform {

enum class PixelFormat { xrgb8888, rgba_bytes };  // 0x00RRGGBB words; or bytes R,G,B,255 (canvas ImageData)

// Scales the whole picture (picture_width x picture_height dots) to target_width x target_height pixels
// by area sampling (every output pixel takes the colours of the dots it covers, in proportion), writing
// only the pixels of `region` (target coordinates) into `target`, whose rows are `target_pitch` bytes
// apart. A whole multiple is pure nearest-neighbour.
void scale_sharp(const TextModePicture& picture, int target_width, int target_height, Rectangle region,
                 PixelFormat format, std::uint8_t* target, int target_pitch);
// The target pixels that a rectangle of the picture's dots touches.
Rectangle scaled_region(Rectangle dots, int target_width, int target_height);

}  // namespace platform
