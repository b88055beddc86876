// Composing songs, with typed or drawn titles.
#pragma once

void run_compose();
void choose_people_song_title();
void enter_own_song_title();
