// The three info pages: score, albums, songs.
#pragma once

void show_info_screen();
