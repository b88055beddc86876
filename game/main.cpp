#include "game/shell.h"
#include "platform/terminal.h"

int main() { return platform::run_on_terminal(run_main_menu); }
