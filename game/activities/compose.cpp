#include "game/activities/compose.h"

// Placeholder until this part of the game is built.
void run_compose() {}
void choose_people_song_title() {}
void enter_own_song_title() {}
