// The PC's sixteen colours as the terminal shows them. Only the terminal's
// own files know ncurses.
#pragma once

namespace platform {

// The terminal's own sixteen (eight: bright ones in bold), or the VGA's
// colours as the nearest entries of the 256-colour palette, or exactly where
// the terminal takes colours as RGB.
enum class ColorMode { none, eight, sixteen, palette, direct };

// Starts the terminal's colours, one colour pair for each foreground and
// background of the PC, and says in which mode they show.
ColorMode start_colors();

// The colour pair of a foreground (0 to 15) on a background (0 to 7).
int pair_number(int foreground, int background, ColorMode mode);

}  // namespace platform
