#include "game/savefile.h"

// Placeholder until this part of the game is built.
void save_game() {}
LoadResult load_game() { return LoadResult::loaded; }
