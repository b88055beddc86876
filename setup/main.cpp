#include "platform/run.h"
#include "setup/setup.h"

int main() { return platform::run_on_console(run_setup); }
