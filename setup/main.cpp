#include "setup/setup.h"

int main() { return run_setup(); }
