/*
 * Checks the range and spread of random, its answer to bounds without a choice, and that randomize
 * gives a new sequence.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace platform;

TEST(Random, DrawsStayWithinTheirBoundAndReachEveryValue) {
    std::array<int, 7> seen{};
    for (int draw = 0; draw < 7000; ++draw) {
        const int value = random(7);
        // These stop the test at a bad value, because it indexes seen next.
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 7);
        ++seen[value];
    }
    // 7000 draws over 7 values average 1000 each; 800 leaves ample room for chance.
    for (const int count : seen) EXPECT_GT(count, 800) << "a value is drawn far less often than 1 in 7";
}

TEST(Random, ABoundOfZeroOrLessGivesZero) {
    EXPECT_EQ(random(0), 0);
    EXPECT_EQ(random(-5), 0);
    EXPECT_EQ(random(1), 0);
}

TEST(Random, ReseedingTwiceInARowStillGivesDifferentSequences) {
    randomize();
    std::array<int, 8> first{};
    for (int& value : first) value = random(1'000'000);
    randomize();
    std::array<int, 8> second{};
    for (int& value : second) value = random(1'000'000);
    EXPECT_NE(first, second);
}

}  // namespace
