#include "game/shell.h"

int main() { return run_main_menu(); }
