#include "game/activities/fanletter.h"

// Placeholder until this part of the game is built.
void write_fan_letter() {}
