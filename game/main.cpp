/*
 * Sets the language before the main menu runs; the console run's result is the exit status.
 */
#include "game/shell.h"
#include "language/language.h"
#include "platform/run.h"

int main() {
    set_language_from_environment();
    return platform::run_on_console(run_main_menu, platform::LastScreen::stays);
}
