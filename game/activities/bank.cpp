#include "game/activities/bank.h"

// Placeholder until this part of the game is built.
void run_bank() {}
void take_loan() {}
void pay_off_loan() {}
void collect_instalment() {}
void levy_tax() {}
