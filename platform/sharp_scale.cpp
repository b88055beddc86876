#include "platform/sharp_scale.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// The dots one output pixel covers along one axis, each with its share.
// Measured in units where a dot is `target` long and a pixel `source` long,
// the shares of a pixel add up to `source`.
struct Span {
    int first_dot = 0;
    int shares[2] = {0, 0};  // a second dot only while pixels are no smaller than dots
    std::vector<int> more;   // the shares of further dots, when pixels are larger
};

Span span_of(int pixel, int source, int target) {
    Span span;
    const std::int64_t start = static_cast<std::int64_t>(pixel) * source;
    const std::int64_t end = start + source;
    span.first_dot = static_cast<int>(start / target);
    int index = 0;
    for (std::int64_t dot = span.first_dot; dot * target < end && dot < source; ++dot, ++index) {
        const std::int64_t covered = std::min(end, (dot + 1) * target) - std::max(start, dot * target);
        if (index < 2)
            span.shares[index] = static_cast<int>(covered);
        else
            span.more.push_back(static_cast<int>(covered));
    }
    return span;
}

int share(const Span& span, int index) { return index < 2 ? span.shares[index] : span.more[index - 2]; }
int dots_in(const Span& span) { return 2 + static_cast<int>(span.more.size()); }

void put(std::uint8_t* pixel, PixelFormat format, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    if (format == PixelFormat::rgba_bytes) {
        pixel[0] = static_cast<std::uint8_t>(red);
        pixel[1] = static_cast<std::uint8_t>(green);
        pixel[2] = static_cast<std::uint8_t>(blue);
        pixel[3] = 255;
    } else {
        const std::uint32_t word = red << 16 | green << 8 | blue;
        std::memcpy(pixel, &word, sizeof word);
    }
}

}  // namespace

void scale_sharp(const TextModePicture& picture, int target_width, int target_height, Rectangle region,
                 PixelFormat format, std::uint8_t* target, int target_pitch) {
    const int left = std::max(region.x, 0);
    const int top = std::max(region.y, 0);
    const int right = std::min(region.x + region.width, target_width);
    const int bottom = std::min(region.y + region.height, target_height);
    if (left >= right || top >= bottom) return;

    std::vector<Span> columns;
    columns.reserve(static_cast<std::size_t>(right - left));
    for (int x = left; x < right; ++x) columns.push_back(span_of(x, picture_width, target_width));
    const std::int64_t whole = static_cast<std::int64_t>(picture_width) * picture_height;

    for (int y = top; y < bottom; ++y) {
        const Span row = span_of(y, picture_height, target_height);
        std::uint8_t* pixel = target + static_cast<std::ptrdiff_t>(y) * target_pitch + left * 4;
        for (const Span& column : columns) {
            std::int64_t red = 0, green = 0, blue = 0;
            for (int dy = 0; dy < dots_in(row) && row.first_dot + dy < picture_height; ++dy) {
                const int row_share = share(row, dy);
                if (row_share == 0) continue;
                const std::uint32_t* dots = &picture.pixels[(row.first_dot + dy) * picture_width];
                for (int dx = 0; dx < dots_in(column) && column.first_dot + dx < picture_width; ++dx) {
                    const std::int64_t weight = static_cast<std::int64_t>(row_share) * share(column, dx);
                    if (weight == 0) continue;
                    const std::uint32_t dot = dots[column.first_dot + dx];
                    red += weight * (dot >> 16 & 0xFF);
                    green += weight * (dot >> 8 & 0xFF);
                    blue += weight * (dot & 0xFF);
                }
            }
            put(pixel, format, static_cast<std::uint32_t>((red + whole / 2) / whole),
                static_cast<std::uint32_t>((green + whole / 2) / whole),
                static_cast<std::uint32_t>((blue + whole / 2) / whole));
            pixel += 4;
        }
    }
}

Rectangle scaled_region(Rectangle dots, int target_width, int target_height) {
    const auto floor_scaled = [](int dot, int target, int source) {
        return static_cast<int>(static_cast<std::int64_t>(dot) * target / source);
    };
    const auto ceil_scaled = [](int dot, int target, int source) {
        return static_cast<int>((static_cast<std::int64_t>(dot) * target + source - 1) / source);
    };
    const int left = floor_scaled(dots.x, target_width, picture_width);
    const int top = floor_scaled(dots.y, target_height, picture_height);
    const int right = ceil_scaled(dots.x + dots.width, target_width, picture_width);
    const int bottom = ceil_scaled(dots.y + dots.height, target_height, picture_height);
    return {left, top, right - left, bottom - top};
}

}  // namespace platform
