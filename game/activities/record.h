// Recording albums, their titles, and the record-sales income.
#pragma once

#include <cstdint>
#include <string>

void run_recording();
void enter_own_album_title();
void choose_people_album_title();
void pay_record_income();

// The title of the album recorded while next_album_slot is `slot`: slot 1
// to 21 of album_titles, and latest_album_title for any other value (so the
// first album and every album from the twenty-third on).
std::string& album_title_slot(std::int16_t slot);
