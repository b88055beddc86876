// vomp.sav as the main menu's load reads it. Whatever loads saves and loads
// back the same: the saved file, loaded over the same record, gives the same
// record, and saving that gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/savefile.h"
#include "game/state.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// load_game, with the key that its "Valmis." waits for.
LoadResult load(platform::HeadlessBackend& keys) {
    keys.press('x');
    LoadResult result = LoadResult::no_saved_game;
    fuzz::require(fuzz::run([&] { result = load_game(); }), "a load did not end at its key");
    return result;
}

std::string save(platform::HeadlessBackend& keys) {
    keys.press('x');
    fuzz::require(fuzz::run(save_game), "a save did not end at its key");
    return fuzz::read_file("vomp.sav");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto& keys = fuzz::start_run(bytes);
    fuzz::write_file("vomp.sav", bytes);
    LoadResult result = LoadResult::no_saved_game;
    if (!fuzz::accepted([&] { result = load(keys); })) {
        fuzz::require(game == GameState{}, "a save that broke off changed the record");
        return 0;
    }
    if (result != LoadResult::loaded) {
        fuzz::require(game == GameState{}, "a refused save changed the record");
        return 0;
    }
    const GameState loaded = game;

    const std::string first = save(keys);
    game = loaded;
    fuzz::require(load(keys) == LoadResult::loaded, "a saved game was refused");
    fuzz::require(game == loaded, "a saved game loads back as another record");
    fuzz::require(save(keys) == first, "a loaded game saves as other bytes");
    return 0;
}
