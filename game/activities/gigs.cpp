#include "game/activities/gigs.h"

// Placeholder until this part of the game is built.
void run_gig_menu() {}
void gig_market_square() {}
void gig_pub() {}
void gig_shop() {}
void gig_kokkola() {}
void gig_charity() {}
void gig_europe() {}
