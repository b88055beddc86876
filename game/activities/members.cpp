#include "game/activities/members.h"

// Placeholder until this part of the game is built.
void run_member_trade() {}
