// One whole game: the day loop with its scheduled checks, and the status
// screen with the command menu and the score.
#pragma once

// A new game (resume_marker other than 112) or the game load_game has just
// read; returns when the game has ended and the save was offered.
void run_day_loop();
void init_new_game();
void show_world_fame();
void show_bankruptcy();

// How a pass goes on after the status screen.
enum class PassOutcome { restart, game_over };
// The status screen and one command; an unlisted key only redraws it.
PassOutcome show_status_screen();
void compute_score();
void toggle_music();
