#include "game/activities/chart.h"

// Placeholder until this part of the game is built.
void show_chart_report() {}
void pick_rival_bands() {}
