#include "platform/terminal.h"
#include "setup/setup.h"

int main() { return platform::run_on_terminal(run_setup); }
