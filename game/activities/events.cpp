#include "game/activities/events.h"

// Placeholder until this part of the game is built.
void run_night_event() {}
void run_lottery_draw() {}
void show_day_off() {}
void show_popularity_drop() {}
