#include "game/activities/info.h"

// Placeholder until this part of the game is built.
void show_info_screen() {}
