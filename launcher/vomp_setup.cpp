/*
 * Runs the launcher as the sound chooser and returns its exit code.
 */
#include "launcher/launcher.h"

int main(int argc, char** argv) { return launcher::run(launcher::Command::choose_sound, argc, argv); }
