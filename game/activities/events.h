// Chance events: the night events, the lottery draw, the day off and the
// popularity drop.
#pragma once

void run_night_event();
void run_lottery_draw();
void show_day_off();
void show_popularity_drop();
