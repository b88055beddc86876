#include "game/shell.h"

// Placeholder until this part of the game is built.
int run_main_menu() { return 0; }
void draw_main_menu() {}
void show_exit_message() {}
void show_intro() {}
void show_credits() {}
