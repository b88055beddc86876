#include "game/activities/shop.h"

// Placeholder until this part of the game is built.
std::array<ShopOffer, 7> shop_offers;
void run_tv_shop() {}
void update_offers() {}
