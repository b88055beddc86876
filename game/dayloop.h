// One whole game: the day loop with its scheduled checks, and the status
// screen with the command menu and the score.
#pragma once

void run_day_loop();
void init_new_game();
void show_world_fame();
void show_bankruptcy();

// How a pass goes on after the status screen.
enum class PassOutcome { restart, game_over };
PassOutcome show_status_screen();
void compute_score();
void toggle_music();
