// The three best results of all time, kept in vomp.dat.
#pragma once

#include <string>

#include "game/state.h"

// The three places of the hall-of-fame file at `path`; an IoError when it
// cannot be read or a number line holds no number.
HallOfFame read_hall_of_fame_file(const std::string& path);
// Fills game.hall_of_fame and game.best_score from vomp.dat.
void read_hall_of_fame();
// Ranks the finished game into vomp.dat; sets game.hall_of_fame_result. A
// failed write is offered again; when the player gives up, its IoError goes
// on to end the program, and the old file is whole.
void update_hall_of_fame();
void show_hall_of_fame();
