// Fan letters put together from random phrases.
#pragma once

// Writes a letter of random phrases below the frame and title that the
// caller has drawn, and waits for a key. Changes no state.
void write_fan_letter();
