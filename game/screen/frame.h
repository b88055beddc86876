// The page that nearly every screen starts with, and the random quip line.
#pragma once

// Clears the screen and draws the blue title bar on row 1; leaves the cursor
// at column 30 of row 1 in white on blue, where the caller writes the title.
void draw_screen_frame();

// One of the joke lines at column 5 of row 25, in light grey; the caller
// waits for the key.
void show_quip();
