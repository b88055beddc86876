#include "game/halloffame.h"

// Placeholder until this part of the game is built.
void read_hall_of_fame() {}
void update_hall_of_fame() {}
void show_hall_of_fame() {}
