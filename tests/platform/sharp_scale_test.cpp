#include "platform/sharp_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using namespace platform;

constexpr std::uint32_t ink = 0xFFFFFF;
constexpr std::uint32_t paper = 0x000000;

// A picture of paper with a few strokes of ink, one dot wide, two dots wide
// and a gap of one dot between them, as a letter's dot row has them.
TextModePicture strokes() {
    TextModePicture picture;
    std::fill(picture.pixels.begin(), picture.pixels.end(), paper);
    for (int y = 0; y < picture_height; ++y) {
        for (const int x : {100, 103, 104, 106, 107, 108, 110}) picture.pixels[y * picture_width + x] = ink;
    }
    return picture;
}

struct Target {
    int width;
    int height;
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 1);

    std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(pixels.data()); }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Target scaled(const TextModePicture& picture, int width, int height) {
    Target target{width, height};
    scale_sharp(picture, width, height, {0, 0, width, height}, PixelFormat::xrgb8888, target.bytes(), width * 4);
    return target;
}

TEST(SharpScale, AWholeMultipleIsNearestNeighbour) {
    TextModePicture picture;
    for (std::size_t index = 0; index < picture.pixels.size(); ++index)
        picture.pixels[index] = static_cast<std::uint32_t>(index * 2654435761u) & 0xFFFFFF;
    for (const int factor : {1, 2, 3}) {
        const Target target = scaled(picture, picture_width * factor, picture_height * factor);
        for (int y = 0; y < target.height; ++y) {
            for (int x = 0; x < target.width; ++x) {
                ASSERT_EQ(target.at(x, y), picture.pixels[y / factor * picture_width + x / factor])
                    << "pixel " << x << "," << y << " at " << factor << "x";
            }
        }
    }
}

// At 1.5x (1080 pixels for 720 dots) every stroke is one and a half pixels a
// dot wide wherever it falls: whole pixels inside, one blended pixel at an
// edge, and no dot one pixel wide beside another two wide.
TEST(SharpScale, EveryDotHasTheSameWidthAtOneAndAHalf) {
    const Target target = scaled(strokes(), 1080, 810);
    std::vector<double> coverage;  // of each pixel by ink, 0 to 1
    for (int x = 140; x < 175; ++x) coverage.push_back((target.at(x, 300) & 0xFF) / 255.0);
    // Each run of ink dots and each gap: the pixels it covers in total.
    struct Run {
        int first_dot;
        int dots;
    };
    for (const Run run : {Run{100, 1}, Run{103, 2}, Run{106, 3}, Run{110, 1}}) {
        double width = 0;
        for (int x = run.first_dot * 3 / 2 - 1; x <= (run.first_dot + run.dots) * 3 / 2 + 1; ++x)
            width += coverage[x - 140];
        EXPECT_NEAR(width, run.dots * 1.5, 0.01) << "the stroke from dot " << run.first_dot;
    }
    for (std::size_t pixel = 0; pixel < coverage.size(); ++pixel) {
        const double value = coverage[pixel];
        EXPECT_TRUE(value == 0 || value == 1 || std::abs(value - 0.5) < 0.01)
            << "pixel " << 140 + pixel << " is covered " << value;
        // A blended pixel lies at the edge of a stroke: beside it is paper or ink, not another blend.
        if (value > 0 && value < 1 && pixel > 0 && pixel + 1 < coverage.size()) {
            EXPECT_FALSE(coverage[pixel - 1] > 0 && coverage[pixel - 1] < 1) << "pixel " << 140 + pixel;
        }
    }
    // The rows: 810 for 400 dots, the same stroke in every one of them.
    for (int y = 0; y < 810; ++y) ASSERT_EQ(target.at(151, y), target.at(151, 0)) << "row " << y;
}

TEST(SharpScale, ARegionWritesOnlyItsPixelsInBothFormats) {
    const TextModePicture picture = strokes();
    const Target whole = scaled(picture, 1080, 810);
    Target part{1080, 810};
    const Rectangle region{140, 10, 30, 20};
    scale_sharp(picture, 1080, 810, region, PixelFormat::xrgb8888, part.bytes(), 1080 * 4);
    std::vector<std::uint8_t> bytes(1080 * 810 * 4, 7);
    scale_sharp(picture, 1080, 810, region, PixelFormat::rgba_bytes, bytes.data(), 1080 * 4);
    for (int y = 0; y < 810; ++y) {
        for (int x = 0; x < 1080; ++x) {
            const bool inside = x >= 140 && x < 170 && y >= 10 && y < 30;
            ASSERT_EQ(part.at(x, y), inside ? whole.at(x, y) : 1u) << x << "," << y;
            const std::uint8_t* pixel = &bytes[(static_cast<std::size_t>(y) * 1080 + x) * 4];
            const std::uint32_t colour = whole.at(x, y);
            const std::array<std::uint8_t, 4> expected =
                inside ? std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(colour >> 16),
                                                     static_cast<std::uint8_t>(colour >> 8),
                                                     static_cast<std::uint8_t>(colour), 255}
                       : std::array<std::uint8_t, 4>{7, 7, 7, 7};
            ASSERT_EQ(std::memcmp(pixel, expected.data(), 4), 0) << x << "," << y;
        }
    }
}

TEST(SharpScale, AWindowSmallerThanThePictureAveragesItsDots) {
    // Half size: every pixel is the mean of two by two dots.
    TextModePicture picture;
    for (int y = 0; y < picture_height; ++y)
        for (int x = 0; x < picture_width; ++x) picture.pixels[y * picture_width + x] = (x + y) % 2 ? 0xC8C8C8 : 0;
    const Target target = scaled(picture, 360, 200);
    EXPECT_EQ(target.at(0, 0), 0x646464u);
    EXPECT_EQ(target.at(359, 199), 0x646464u);
}

// At any size every pixel is the mean of the dots it covers, each dot
// counted by the area of the pixel it covers; here against the areas
// measured in floating point, enlarged and reduced, for a picture of dots
// of every colour.
TEST(SharpScale, EveryPixelIsTheAreaMeanOfTheDotsItCovers) {
    TextModePicture picture;
    for (std::size_t index = 0; index < picture.pixels.size(); ++index)
        picture.pixels[index] = static_cast<std::uint32_t>(index * 2654435761u >> 5) & 0xFFFFFF;
    const auto overlap = [](double from, double to, int dot) {
        return std::max(0.0, std::min(to, dot + 1.0) - std::max(from, static_cast<double>(dot)));
    };
    for (const auto& [width, height] : {std::pair{1021, 743}, std::pair{517, 301}}) {
        const Target target = scaled(picture, width, height);
        const double dots_x = static_cast<double>(picture_width) / width;
        const double dots_y = static_cast<double>(picture_height) / height;
        for (int y = 0; y < height; y += 7) {
            for (int x = 0; x < width; x += 5) {
                const double left = x * dots_x, top = y * dots_y;
                double sums[3] = {0, 0, 0};
                for (int dot_y = static_cast<int>(top); dot_y < top + dots_y && dot_y < picture_height; ++dot_y) {
                    for (int dot_x = static_cast<int>(left); dot_x < left + dots_x && dot_x < picture_width; ++dot_x) {
                        const double share = overlap(left, left + dots_x, dot_x) * overlap(top, top + dots_y, dot_y) /
                                             (dots_x * dots_y);
                        const std::uint32_t colour = picture.pixels[dot_y * picture_width + dot_x];
                        for (int channel = 0; channel < 3; ++channel)
                            sums[channel] += share * (colour >> (16 - 8 * channel) & 0xFF);
                    }
                }
                for (int channel = 0; channel < 3; ++channel) {
                    const int got = static_cast<int>(target.at(x, y) >> (16 - 8 * channel) & 0xFF);
                    ASSERT_NEAR(got, sums[channel], 0.5 + 1e-6)
                        << "pixel " << x << "," << y << " of " << width << "x" << height << ", channel " << channel;
                }
            }
        }
    }
}

TEST(SharpScale, TheRegionOfDotsInPixels) {
    struct Case {
        Rectangle dots;
        int width;
        int height;
        Rectangle pixels;
    };
    const Case cases[] = {
        {{9, 16, 9, 16}, 1440, 800, {18, 32, 18, 32}},       // 2x: exactly twice
        {{9, 16, 9, 16}, 1080, 810, {13, 32, 14, 33}},       // the blended edges belong to it
        {{0, 0, 720, 400}, 1080, 810, {0, 0, 1080, 810}},    // the whole picture
        {{711, 384, 20, 20}, 1080, 810, {1066, 777, 14, 33}},  // cut at the picture's edge
        {{5, 5, 0, 3}, 1080, 810, {0, 0, 0, 0}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(scaled_region(test.dots, test.width, test.height), test.pixels)
            << test.dots.x << "," << test.dots.y << " " << test.dots.width << "x" << test.dots.height;
    }
}

}  // namespace
