// Whole games of random keys on the headless console, from a fixed seed:
// the commands' letters, digits, Enter, Esc, the questions' K and E, typed
// names and now and then an arrow; P (the quit) only seldom. Half-way through each game the game is
// saved and loaded again, which must give the same record and the same
// bytes, and then played on from the loaded save as the main menu resumes
// it. A game that the keys do not end is ended by their running out.
//
// VOMP_SOAK_GAMES, VOMP_SOAK_KEYS (per game) and VOMP_SOAK_SEED set the
// length of the run; the test command runs a short one.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/dayloop.h"
#include "game/halloffame.h"
#include "game/music/music.h"
#include "game/savefile.h"
#include "game/state.h"
#include "tests/harness/harness.h"
#include "tests/harness/seeded_play.h"

namespace {

using namespace platform;

std::uint64_t setting(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

std::uint64_t soak_seed() { return setting("VOMP_SOAK_SEED", 9); }

class RandomPlayer {
public:
    explicit RandomPlayer(std::uint64_t seed) : random_(seed) {}

    // Scripts keys until `count` are waiting.
    void press_keys(HeadlessBackend& keys, std::size_t count) {
        while (keys.keys_left() < count) press_one(keys);
    }

private:
    char pick(std::string_view choices) { return choices[random_.draw(static_cast<std::int32_t>(choices.size()))]; }

    void press_one(HeadlessBackend& keys) {
        const int roll = random_.draw(100);
        if (roll < 30) {
            // The quit is rare, so that games last.
            keys.press(random_.draw(60) == 0 ? 'P' : pick("OJHKLSITMojhklsitm"));
        } else if (roll < 45) {
            keys.press(pick("0123456789"));
        } else if (roll < 55) {
            keys.press(key::enter);
        } else if (roll < 60) {
            keys.press(key::escape);
        } else if (roll < 75) {
            keys.press(pick("KEke"));
        } else if (roll < 82) {
            static constexpr std::string_view letters[] = {"a", "k", "R", "e", "r", "T", "ä", "ö", "Å", " ", "1", "-"};
            std::string name;
            for (int length = random_.draw(13); length > 0; --length) name += letters[random_.draw(12)];
            keys.type(name + "\n");
        } else if (roll < 85) {
            keys.press_extended(pick("\x48\x50\x4B\x4D\x47\x4F"));
        } else {
            const int code = 32 + random_.draw(95);
            keys.press(code == 'P' || code == 'p' ? ' ' : code);
        }
    }

    harness::SeededRandom random_;
};

class Soak : public harness::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        set_random_source(&draws_);
        set_music_player(&music_);
        write_file("vomp.dat", harness::read_fixture("../data/vomp.dat"));
    }
    void TearDown() override {
        set_music_player(nullptr);
        ConsoleTest::TearDown();
    }

    // Plays `keys_to_press` keys of the game in GameState; true when the
    // game ended before they ran out. Counts the keys it took.
    bool play(RandomPlayer& player, std::size_t keys_to_press) {
        keys = HeadlessBackend{};
        player.press_keys(keys, keys_to_press);
        const std::size_t pressed = keys.keys_left();
        const bool ended = run(run_day_loop);
        keys_played += pressed - keys.keys_left();
        return ended;
    }

    // The save and the load of the main menu, each passing its "Valmis.".
    std::string save() {
        keys = HeadlessBackend{};
        keys.press('x');
        EXPECT_TRUE(run(save_game));
        return read_file("vomp.sav");
    }
    LoadResult load() {
        keys = HeadlessBackend{};
        keys.press('x');
        LoadResult result = LoadResult::no_saved_game;
        EXPECT_TRUE(run([&] { result = load_game(); }));
        return result;
    }

    std::uint64_t keys_played = 0;

private:
    // The game's draws, a stream apart from the keys'.
    harness::SeededRandom draws_{soak_seed() * 2 + 1};
    harness::SilentMusic music_;
};

TEST_F(Soak, RandomKeysThroughWholeGamesWithASaveAndLoadInTheMiddle) {
    const std::uint64_t games = setting("VOMP_SOAK_GAMES", 20);
    const std::uint64_t keys_per_game = setting("VOMP_SOAK_KEYS", 1000);
    const std::uint64_t seed = soak_seed();
    ASSERT_FALSE(read_file("vomp.dat").empty());
    RandomPlayer player(seed);
    std::uint64_t round_trips = 0;
    std::uint64_t ended_by_play = 0;

    for (std::uint64_t number = 1; number <= games; ++number) {
        SCOPED_TRACE("game " + std::to_string(number) + " of seed " + std::to_string(seed));
        reset_console();
        game.resume_marker = 0;
        read_hall_of_fame();
        if (play(player, keys_per_game / 2)) {
            ++ended_by_play;
            continue;
        }

        const GameState interrupted = game;
        const std::string saved = save();
        ASSERT_EQ(load(), LoadResult::loaded);
        GameState expected = interrupted;
        expected.resume_marker = resume_marker_loaded;
        ASSERT_TRUE(game == expected) << "the loaded game differs from the saved one; the file:\n" << saved;
        ASSERT_EQ(save(), saved) << "the loaded game saves as other bytes";
        ++round_trips;

        if (play(player, keys_per_game - keys_per_game / 2)) ++ended_by_play;
        ASSERT_EQ(harness::crlf_lines(read_file("vomp.dat")).size(), 18u) << "the hall of fame lost its shape";
    }

    std::printf("soak: %llu games, %llu keys, %llu save-and-load round trips, %llu games ended by play\n",
                static_cast<unsigned long long>(games), static_cast<unsigned long long>(keys_played),
                static_cast<unsigned long long>(round_trips), static_cast<unsigned long long>(ended_by_play));
    EXPECT_GT(round_trips, 0u) << "no game lasted long enough for a save in its middle";
    EXPECT_GT(ended_by_play, 0u) << "no game was ended by the keys: the quit, a bankruptcy or the fame";
}

}  // namespace
