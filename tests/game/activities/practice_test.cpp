/*
 * Checks how the six equipment tiers turn into a practice's skill gain, and when a practice is
 * refused. The contributions are summed into practice_gain as they are, and skill grows by that
 * sum held between 1 and 30. A successful practice reads no key and uses one day, so run() is true
 * with nothing queued; a refusal waits for a key and leaves skill and day alone. Tests set the
 * tiers with set_tiers, which writes all six, so nothing remains from the case before.
 */
#include "game/activities/practice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/state.h"
#include "language/language.h"
#include "tests/harness/harness.h"

namespace {

using namespace platform;

// The order of the fields matters, because the cases fill them by position. The last two are 16
// bits wide, so a loop over the tiers needs a second kind of member pointer for them.
struct Tiers {
    std::int32_t sheet_music, guitar, drum, amplifier;
    std::int16_t wind, keyboard;
};

class Practice : public harness::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        game.members = 2;
        game.instruments = 1;
        game.day = 10;
        game.skill = 100;
    }

    static void set_tiers(const Tiers& tiers) {
        game.sheet_music_tier = tiers.sheet_music;
        game.guitar_tier = tiers.guitar;
        game.drum_tier = tiers.drum;
        game.amplifier_tier = tiers.amplifier;
        game.wind_tier = tiers.wind;
        game.keyboard_tier = tiers.keyboard;
    }
};

TEST_F(Practice, TheGainIsClampedBetweenOneAndThirty) {
    struct Case {
        Tiers tiers;
        std::int32_t gain;
        std::int32_t skill_added;
    };
    // With every tier at 0 the sum is -10-2-2-1-1-2 = -18, and negative tiers count the same. The
    // fourth case gives 5+6+4+8+4+2 = 29, and raising the keyboard tier from 6 to 9 adds the one
    // that reaches 30. The last two both give 49, because a tier past the final one counts as the
    // final one.
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0}, -18, 1},
        {{-4, -1, -9, -2, -7, -3}, -18, 1},
        {{8, 0, 3, 0, 1, 0}, 0, 1},
        {{8, 9, 9, 6, 6, 6}, 29, 29},
        {{8, 9, 9, 6, 6, 9}, 30, 30},
        {{12, 10, 11, 8, 10, 14}, 49, 30},
        {{40, 99, 12, 9, 300, 15}, 49, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        set_tiers(c.tiers);
        game.skill = 100;
        game.day = 10;
        game.vehicle_tier = 6;  // the vehicles add nothing
        EXPECT_TRUE(run(run_practice)) << "a practice reads no key";
        // The stored gain is the sum before clamping, so it can be -18 while skill still rises by
        // 1.
        EXPECT_EQ(game.practice_gain, c.gain);
        EXPECT_EQ(game.skill, 100 + c.skill_added);
        EXPECT_EQ(game.day, 11);
    }
    EXPECT_EQ(row(25), std::string(80, ' ')) << "a practice shows nothing";
}

TEST_F(Practice, EachCategoryContributesByItsTier) {
    // From tier -1 up to one past the final tier; the other five stay at 0.
    struct Category {
        // One of the two pointers is set and the other null, which tells the loop which width to
        // write.
        std::int32_t Tiers::*wide;
        std::int16_t Tiers::*narrow;
        // What the category adds at tier 0. It is taken out of the -18 before the tested tier's
        // value is put in.
        std::int32_t at_zero;
        std::vector<std::int32_t> contributions;
    };
    const Category categories[] = {
        {&Tiers::sheet_music, nullptr, -10, {-10, -10, -1, -1, 1, 1, 2, 3, 3, 5, 5, 6, 6, 8, 8}},
        {&Tiers::guitar, nullptr, -2, {-2, -2, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7}},
        {&Tiers::drum, nullptr, -2, {-2, -2, 0, 0, 0, 2, 2, 3, 3, 3, 4, 4, 10, 10}},
        {&Tiers::amplifier, nullptr, -1, {-1, -1, 1, 2, 3, 4, 6, 8, 9, 10, 10}},
        {nullptr, &Tiers::wind, -1, {-1, -1, 0, 2, 2, 3, 3, 4, 4, 5, 6, 9, 9}},
        {nullptr, &Tiers::keyboard, -2, {-2, -2, -1, -1, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 5, 5}},
    };
    for (const Category& category : categories) {
        for (std::size_t index = 0; index < category.contributions.size(); ++index) {
            // The lists begin at tier -1, so index 0 is tier -1 and index 1 is tier 0.
            const int tier = static_cast<int>(index) - 1;
            Tiers tiers{0, 0, 0, 0, 0, 0};
            if (category.wide != nullptr) tiers.*category.wide = tier;
            if (category.narrow != nullptr) tiers.*category.narrow = static_cast<std::int16_t>(tier);
            set_tiers(tiers);
            EXPECT_TRUE(run(run_practice));
            // For sheet music at tier 1 this is -18 + 10 - 1 = -9: the other five still give their
            // -8.
            EXPECT_EQ(game.practice_gain, -18 - category.at_zero + category.contributions[index])
                << "category " << (&category - categories) + 1 << ", tier " << tier;
        }
    }
}

TEST_F(Practice, WithoutMembersOrInstrumentsNothingHappensButTheGainIsCleared) {
    struct Case {
        std::int16_t members;
        std::int32_t instruments;
        const char* message;
    };
    // The first case lacks both and expects the message about members, so that check comes first.
    // A count of -1 is treated as no members.
    for (const Case c : {Case{0, 0, "Sinulla ei ole yhtään jäsentä!"}, Case{-1, 5, "Sinulla ei ole yhtään jäsentä!"},
                         Case{1, 0, "Sinulla ei ole mitään soitinta!"}}) {
        SCOPED_TRACE(c.message);
        game.members = c.members;
        game.instruments = c.instruments;
        // A leftover gain and high tiers make the check meaningful: the gain must become 0,
        // neither staying 17 nor turning into 49.
        game.practice_gain = 17;
        set_tiers({12, 10, 11, 8, 10, 14});
        EXPECT_FALSE(run(run_practice)) << "the message waits for a key";
        EXPECT_TRUE(shows(25, 25, c.message));
        EXPECT_EQ(foreground_at(25, 25), color::red);
        EXPECT_EQ(game.practice_gain, 0);
        EXPECT_EQ(game.skill, 100);
        EXPECT_EQ(game.day, 10);
    }
    press('x');
    EXPECT_TRUE(run(run_practice));
}

TEST_F(Practice, InEnglishTheRefusalsAreEnglishInTheirPlace) {
    set_language(Language::english);
    struct Case {
        std::int16_t members;
        std::int32_t instruments;
        const char* message;
    };
    for (const Case c : {Case{0, 5, "You've got no band members! "}, Case{1, 0, "You've got nothing to play on! "}}) {
        SCOPED_TRACE(c.message);
        // Starts from a fresh game without this fixture's values, which is why the day is expected
        // to be 0 below and not 10.
        start_case();
        game.members = c.members;
        game.instruments = c.instruments;
        EXPECT_FALSE(run(run_practice));
        EXPECT_TRUE(shows(25, 25, c.message));
        EXPECT_EQ(foreground_at(25, 25), color::red);
        EXPECT_EQ(game.day, 0);
    }
    EXPECT_TRUE(untranslated_texts().empty()) << untranslated_texts().front();
}

}  // namespace
