#include "game/activities/tour.h"

// Placeholder until this part of the game is built.
void gig_finland_tour() {}
void clear_tour_message() {}
