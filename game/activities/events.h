// Chance events: the night events, the lottery draw, the day off and the
// popularity drop.
#pragma once

// One draw of 500; the draws 2 to 42 show an event and apply its effect.
void run_night_event();
// One draw for the ticket held; a win adds its prize to money. The ticket is
// used up either way.
void run_lottery_draw();
void show_day_off();
// The screen only; the day loop takes the popularity away after it.
void show_popularity_drop();
