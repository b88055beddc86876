/*
 * Sets the language before setup's first text is drawn and translated.
 */
#include "language/language.h"
#include "platform/run.h"
#include "setup/setup.h"

int main() {
    set_language_from_environment();
    return platform::run_on_console(run_setup);
}
