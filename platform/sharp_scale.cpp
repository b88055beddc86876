#include "platform/sharp_scale.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// How the pixels of one axis cover the dots. Measured in units of which a
// dot has `pixels` and a pixel `dots`, every overlap is a whole number and
// the overlaps of one pixel add up to `dots`.
struct AxisCover {
    std::vector<int> first_dot;  // per pixel of the range
    std::vector<int> offset;     // into weights; one more entry than pixels
    std::vector<int> weights;    // the overlap of each dot in turn
};

AxisCover cover_of(int begin, int end, int dots, int pixels) {
    AxisCover cover;
    cover.offset.push_back(0);
    for (int pixel = begin; pixel < end; ++pixel) {
        const std::int64_t from = static_cast<std::int64_t>(pixel) * dots;
        const std::int64_t to = from + dots;
        const int first = static_cast<int>(from / pixels);
        const int last = static_cast<int>((to - 1) / pixels);
        cover.first_dot.push_back(first);
        for (int dot = first; dot <= last; ++dot) {
            const std::int64_t overlap = std::min<std::int64_t>(to, static_cast<std::int64_t>(dot + 1) * pixels) -
                                         std::max<std::int64_t>(from, static_cast<std::int64_t>(dot) * pixels);
            cover.weights.push_back(static_cast<int>(overlap));
        }
        cover.offset.push_back(static_cast<int>(cover.weights.size()));
    }
    return cover;
}

void put(std::uint8_t* pixel, std::uint32_t colour, PixelFormat format) {
    if (format == PixelFormat::xrgb8888) {
        std::memcpy(pixel, &colour, sizeof colour);
        return;
    }
    pixel[0] = static_cast<std::uint8_t>(colour >> 16);
    pixel[1] = static_cast<std::uint8_t>(colour >> 8);
    pixel[2] = static_cast<std::uint8_t>(colour);
    pixel[3] = 255;
}

std::uint32_t channel(std::uint32_t colour, int shift) { return colour >> shift & 0xFF; }

Rectangle clipped(Rectangle region, int width, int height) {
    const int left = std::clamp(region.x, 0, width);
    const int top = std::clamp(region.y, 0, height);
    const int right = std::clamp(region.x + std::max(region.width, 0), 0, width);
    const int bottom = std::clamp(region.y + std::max(region.height, 0), 0, height);
    return {left, top, right - left, bottom - top};
}

}  // namespace

// The weights are separable: a pixel's share of a dot is its row's share
// times its column's. So each row of pixels first blends the lines of dots
// it covers, dot by dot, and then the dots each of its pixels covers; the
// sums are kept whole until the one rounding at the end, and a pixel that
// covers dots of one colour takes it as it is.
void scale_sharp(const TextModePicture& picture, int target_width, int target_height, Rectangle region,
                 PixelFormat format, std::uint8_t* target, int target_pitch) {
    region = clipped(region, target_width, target_height);
    if (region.width == 0 || region.height == 0) return;
    const AxisCover columns = cover_of(region.x, region.x + region.width, picture_width, target_width);
    const AxisCover rows = cover_of(region.y, region.y + region.height, picture_height, target_height);
    constexpr std::uint32_t whole = static_cast<std::uint32_t>(picture_width) * picture_height;
    const auto rounded = [](std::uint32_t sum) { return (sum + whole / 2) / whole; };

    // The dots that the region's columns cover, and a row's blend of them:
    // red, green and blue sums a dot.
    const int first_dot = columns.first_dot.front();
    const int end_dot = columns.first_dot.back() + (columns.offset.back() - columns.offset[region.width - 1]);
    std::vector<std::uint32_t> blended(static_cast<std::size_t>(end_dot - first_dot) * 3);

    for (int row = 0; row < region.height; ++row) {
        std::uint8_t* out = target + static_cast<std::ptrdiff_t>(region.y + row) * target_pitch + region.x * 4;
        const int row_begin = rows.offset[row];
        const int row_taps = rows.offset[row + 1] - row_begin;
        // A row that covers the same dots as the one above in the same
        // shares is the same row: most rows when the picture is enlarged.
        if (row > 0 && rows.first_dot[row] == rows.first_dot[row - 1] &&
            std::equal(rows.weights.begin() + row_begin, rows.weights.begin() + rows.offset[row + 1],
                       rows.weights.begin() + rows.offset[row - 1], rows.weights.begin() + row_begin)) {
            std::memcpy(out, out - target_pitch, static_cast<std::size_t>(region.width) * 4);
            continue;
        }
        const std::uint32_t* line = &picture.pixels[rows.first_dot[row] * picture_width];
        if (row_taps > 1) {
            for (int dot = first_dot; dot < end_dot; ++dot) {
                std::uint32_t red = 0, green = 0, blue = 0;
                for (int tap = 0; tap < row_taps; ++tap) {
                    const std::uint32_t weight = static_cast<std::uint32_t>(rows.weights[row_begin + tap]);
                    const std::uint32_t colour = line[tap * picture_width + dot];
                    red += weight * channel(colour, 16);
                    green += weight * channel(colour, 8);
                    blue += weight * channel(colour, 0);
                }
                std::uint32_t* sums = &blended[static_cast<std::size_t>(dot - first_dot) * 3];
                sums[0] = red;
                sums[1] = green;
                sums[2] = blue;
            }
        }
        const std::uint32_t line_weight = static_cast<std::uint32_t>(rows.weights[row_begin]);
        for (int column = 0; column < region.width; ++column, out += 4) {
            const int column_begin = columns.offset[column];
            const int column_taps = columns.offset[column + 1] - column_begin;
            const int dot = columns.first_dot[column];
            std::uint32_t red = 0, green = 0, blue = 0;
            if (row_taps == 1) {
                // Where every covered dot has one colour there is nothing to blend.
                const std::uint32_t* dots = line + dot;
                const auto like_the_first = [dots](std::uint32_t colour) { return colour == dots[0]; };
                if (std::all_of(dots + 1, dots + column_taps, like_the_first)) {
                    put(out, dots[0], format);
                    continue;
                }
                for (int tap = 0; tap < column_taps; ++tap) {
                    const std::uint32_t weight =
                        line_weight * static_cast<std::uint32_t>(columns.weights[column_begin + tap]);
                    red += weight * channel(dots[tap], 16);
                    green += weight * channel(dots[tap], 8);
                    blue += weight * channel(dots[tap], 0);
                }
            } else {
                const std::uint32_t* sums = &blended[static_cast<std::size_t>(dot - first_dot) * 3];
                for (int tap = 0; tap < column_taps; ++tap, sums += 3) {
                    const std::uint32_t weight = static_cast<std::uint32_t>(columns.weights[column_begin + tap]);
                    red += weight * sums[0];
                    green += weight * sums[1];
                    blue += weight * sums[2];
                }
            }
            put(out, rounded(red) << 16 | rounded(green) << 8 | rounded(blue), format);
        }
    }
}

Rectangle scaled_region(Rectangle dots, int target_width, int target_height) {
    dots = clipped(dots, picture_width, picture_height);
    if (dots.width == 0 || dots.height == 0) return {};
    const auto start = [](int dot, int pixels, int all_dots) {
        return static_cast<int>(static_cast<std::int64_t>(dot) * pixels / all_dots);
    };
    const auto stop = [](int dot, int pixels, int all_dots) {
        return static_cast<int>((static_cast<std::int64_t>(dot) * pixels + all_dots - 1) / all_dots);
    };
    const int left = start(dots.x, target_width, picture_width);
    const int top = start(dots.y, target_height, picture_height);
    const int right = stop(dots.x + dots.width, target_width, picture_width);
    const int bottom = stop(dots.y + dots.height, target_height, picture_height);
    return {left, top, right - left, bottom - top};
}

}  // namespace platform
