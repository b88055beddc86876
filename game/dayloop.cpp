#include "game/dayloop.h"

// Placeholder until this part of the game is built.
void run_day_loop() {}
void init_new_game() {}
void show_world_fame() {}
void show_bankruptcy() {}
PassOutcome show_status_screen() { return PassOutcome::game_over; }
void compute_score() {}
void toggle_music() {}
