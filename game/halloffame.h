// The three best results of all time, kept in vomp.dat.
#pragma once

// Fills game.hall_of_fame and game.best_score from vomp.dat.
void read_hall_of_fame();
// Ranks the finished game into vomp.dat; sets game.hall_of_fame_result.
void update_hall_of_fame();
void show_hall_of_fame();
