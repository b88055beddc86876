// The chart report every 45 days.
#pragma once

#include <string>

// The rival bands named by the last report; not saved.
extern std::string first_rival;
extern std::string second_rival;

// Shows the band's chart position with two rivals ahead of it and moves
// next_chart_day on by 45.
void show_chart_report();
// Draws the two rival names, one from each list.
void pick_rival_bands();
