// The TV-shop: seven ladders of gear, one offer per category.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct ShopOffer {
    std::string text;
    std::int32_t price = 0;  // mk
};

// The offers on sale, category 1 first; recomputed before every shop screen.
extern std::array<ShopOffer, 7> shop_offers;

void run_tv_shop();
void update_offers();
