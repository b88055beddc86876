#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437, EveryByteSurvivesTheRoundTripThroughUtf8) {
    std::string all_bytes;
    for (int code = 0; code < 256; ++code) all_bytes += static_cast<char>(code);
    EXPECT_EQ(platform::utf8_to_cp437(platform::cp437_to_utf8(all_bytes)), all_bytes);
}

}  // namespace
