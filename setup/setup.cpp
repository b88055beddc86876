#include "setup/setup.h"

// Placeholder until this part of the game is built.
int run_setup() { return 0; }
