#include "platform/sharp_scale.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace platform;

// Every dot a colour of its own.
TextModePicture patterned_picture() {
    TextModePicture picture;
    for (int y = 0; y < picture_height; ++y) {
        for (int x = 0; x < picture_width; ++x)
            picture.pixels[y * picture_width + x] = static_cast<std::uint32_t>((x * 7 + y * 13) & 0xFF) << 16 |
                                                    static_cast<std::uint32_t>(x & 0xFF) << 8 |
                                                    static_cast<std::uint32_t>(y & 0xFF);
    }
    return picture;
}

std::vector<std::uint32_t> scaled(const TextModePicture& picture, int width, int height) {
    std::vector<std::uint32_t> target(static_cast<std::size_t>(width) * height);
    scale_sharp(picture, width, height, {0, 0, width, height}, PixelFormat::xrgb8888,
                reinterpret_cast<std::uint8_t*>(target.data()), width * 4);
    return target;
}

TEST(SharpScale, AWholeMultipleIsNearestNeighbour) {
    const TextModePicture picture = patterned_picture();
    const std::vector<std::uint32_t> target = scaled(picture, 3 * picture_width, 2 * picture_height);
    for (int y = 0; y < 2 * picture_height; y += 7) {
        for (int x = 0; x < 3 * picture_width; ++x)
            ASSERT_EQ(target[y * 3 * picture_width + x], picture.pixels[(y / 2) * picture_width + x / 3])
                << x << "," << y;
    }
}

// One white dot on black at one and a half times: a pixel and a half wide
// and high, so one pure pixel and one blended at its far edge, and the
// light of the dot is all there.
TEST(SharpScale, ADotKeepsItsWidthWithOneBlendedPixelAtAnEdge) {
    TextModePicture picture;
    picture.pixels[10 * picture_width + 10] = 0xFFFFFF;
    const int width = picture_width * 3 / 2;
    const int height = picture_height * 3 / 2;
    const std::vector<std::uint32_t> target = scaled(picture, width, height);
    std::int64_t light = 0;
    for (std::uint32_t pixel : target) light += pixel & 0xFF;
    EXPECT_NEAR(static_cast<double>(light) / 255, 2.25, 0.02);
    EXPECT_EQ(target[15 * width + 15], 0xFFFFFFu);
    EXPECT_EQ(target[15 * width + 16] & 0xFF, 128u);  // half of the pixel
    EXPECT_EQ(target[15 * width + 14], 0u);
    EXPECT_EQ(target[15 * width + 17], 0u);
}

TEST(SharpScale, WritesOnlyTheRegionInTheAskedFormat) {
    const TextModePicture picture = patterned_picture();
    const int width = 1000, height = 750;
    const std::vector<std::uint32_t> whole = scaled(picture, width, height);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4, 0xEE);
    const Rectangle region{100, 200, 30, 20};
    scale_sharp(picture, width, height, region, PixelFormat::rgba_bytes, bytes.data(), width * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* pixel = &bytes[(static_cast<std::size_t>(y) * width + x) * 4];
            const bool inside = x >= 100 && x < 130 && y >= 200 && y < 220;
            if (!inside) {
                ASSERT_EQ(pixel[0], 0xEE) << x << "," << y;
                continue;
            }
            const std::uint32_t expected = whole[y * width + x];
            ASSERT_EQ(pixel[0], expected >> 16 & 0xFF);
            ASSERT_EQ(pixel[1], expected >> 8 & 0xFF);
            ASSERT_EQ(pixel[2], expected & 0xFF);
            ASSERT_EQ(pixel[3], 255);
        }
    }
}

// A change of dots changes no pixel outside its scaled region, at sizes
// above and below the picture's own.
TEST(SharpScale, AChangedRectangleTouchesOnlyItsScaledRegion) {
    const TextModePicture before = patterned_picture();
    TextModePicture after = before;
    const Rectangle dots{9 * 7, 16 * 3, 9, 16};  // one cell
    for (int y = dots.y; y < dots.y + dots.height; ++y) {
        for (int x = dots.x; x < dots.x + dots.width; ++x) after.pixels[y * picture_width + x] ^= 0xFFFFFF;
    }
    const Rectangle sizes[] = {{0, 0, 1067, 800}, {0, 0, 640, 480}, {0, 0, 1440, 800}};
    for (const Rectangle& size : sizes) {
        const Rectangle region = scaled_region(dots, size.width, size.height);
        const std::vector<std::uint32_t> old_pixels = scaled(before, size.width, size.height);
        const std::vector<std::uint32_t> new_pixels = scaled(after, size.width, size.height);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const bool inside = x >= region.x && x < region.x + region.width && y >= region.y &&
                                    y < region.y + region.height;
                if (!inside) ASSERT_EQ(old_pixels[y * size.width + x], new_pixels[y * size.width + x])
                    << size.width << "x" << size.height << " at " << x << "," << y;
            }
        }
    }
}

}  // namespace
