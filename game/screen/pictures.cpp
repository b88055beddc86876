#include "game/screen/pictures.h"

// Placeholder until this part of the game is built.
void draw_street_musician() {}
void draw_pub_sign() {}
void draw_shop_sign() {}
void draw_town_sign() {}
void draw_europe_flag() {}
void draw_finland_map() {}
