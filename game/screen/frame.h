// The page that nearly every screen starts with, and the random quip line.
#pragma once

#include <string_view>

// Clears the screen and draws the blue title bar on row 1; leaves the cursor
// at column 30 of row 1 in white on blue, where the caller writes the title.
void draw_screen_frame();

// The title bar alone, over whatever the screen holds, with the cursor left
// in it as draw_screen_frame leaves it.
void draw_title_bar();

// The frame with `band_name` and the screen's suffix in the bar ("-Pankki."),
// and the background set to black for the body.
void draw_band_screen(std::string_view title_suffix);

// One of the joke lines at column 5 of row 25, in light grey; the caller
// waits for the key.
void show_quip();
