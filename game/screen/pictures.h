// The block-character pictures of the venues and the tour map.
#pragma once

void draw_street_musician();
void draw_pub_sign();
void draw_shop_sign();
void draw_town_sign();
void draw_europe_flag();
// Ends with the cursor at column 1, row 1.
void draw_finland_map();
