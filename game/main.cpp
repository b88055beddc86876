#include "game/shell.h"
#include "platform/run.h"

int main() { return platform::run_on_console(run_main_menu, platform::LastScreen::stays); }
