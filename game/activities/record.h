// Recording albums, their titles, and the record-sales income.
#pragma once

void run_recording();
void enter_own_album_title();
void choose_people_album_title();
void pay_record_income();
