#include "game/activities/bill.h"

// Placeholder until this part of the game is built.
void send_monthly_bill() {}
void draw_bill_paper() {}
