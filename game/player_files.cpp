/*
 * Tries a brought file with the game's own readers, the saved game first, and names the file by
 * the answer.
 */
#include "game/player_files.h"

#include <memory>

#include "game/halloffame.h"
#include "game/savefile.h"
#include "game/state.h"
#include "platform/io_error.h"

PlayerFile classify_player_file(const std::string& path) {
    try {
        const auto state = std::make_unique<GameState>();
        // A save whose number line is broken throws here, so it ends as neither without a try as
        // hall of fame.
        if (read_save_file(path, *state)) return PlayerFile::saved_game;
        read_hall_of_fame_file(path);
        return PlayerFile::hall_of_fame;
    } catch (const platform::IoError&) {
        return PlayerFile::neither;
    }
}

std::string player_file_name(PlayerFile kind) {
    switch (kind) {
        case PlayerFile::saved_game: return "vomp.sav";
        case PlayerFile::hall_of_fame: return "vomp.dat";
        case PlayerFile::neither: break;
    }
    return "";
}
