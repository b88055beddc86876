#include "game/activities/practice.h"

// Placeholder until this part of the game is built.
void run_practice() {}
