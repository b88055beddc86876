// The game's files that a player brings from elsewhere (a browser's file
// picker, a DOS-era disk): which of them a file is, judged by whether the
// game would read it, so that a file is taken only where it will work.
#pragma once

#include <string>

enum class PlayerFile {
    saved_game,    // a vomp.sav that "2.Lataa viime peli." resumes
    hall_of_fame,  // a vomp.dat that the menu reads
    neither,       // would stop the game or be refused by it
};

// Reads the file at `path` without touching the game or the screen.
PlayerFile classify_player_file(const std::string& path);

// The name the file takes in the game folder: "vomp.sav" or "vomp.dat";
// empty for neither.
std::string player_file_name(PlayerFile kind);
