// The sound-device chooser: asks for the sound output and writes setup.cfg.
#pragma once

// Runs the program; returns the exit code.
int run_setup();
