#include "game/activities/record.h"

// Placeholder until this part of the game is built.
void run_recording() {}
void enter_own_album_title() {}
void choose_people_album_title() {}
void pay_record_income() {}
