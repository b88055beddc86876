// The terminal's drawing: the cells of a grid that look different from what
// the terminal shows, sent through ncurses.
#pragma once

#include "platform/console.h"
#include "platform/terminal_colors.h"

namespace platform {

// Sends ncurses the cells of `latest` that look different from `shown`, what
// the terminal shows when `current` (every cell when not), puts the cursor
// where the grid has it and refreshes. `shown` becomes what the terminal
// shows, blanks as sent. Sends nothing, and says so, when nothing looks
// different. `drawn` is the grid that `shown` shows: a row that is the same
// in both grids is passed over at once.
bool draw_changes(const Screen& latest, const Screen& drawn, Screen& shown, bool current, ColorMode colors);

}  // namespace platform
