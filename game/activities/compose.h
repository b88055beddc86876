// Composing songs, with typed or drawn titles.
#pragma once

#include <cstdint>
#include <string>

void run_compose();
void choose_people_song_title();
void enter_own_song_title();

// The title of song `number` since the last recording: slot 1 to 20 of
// song_titles, and song_title_overflow for any other number.
std::string& song_title_slot(std::int16_t number);
