// The chart report every 45 days.
#pragma once

void show_chart_report();
void pick_rival_bands();
