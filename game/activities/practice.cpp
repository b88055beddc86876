/*
 * Turns the band's gear into skill. run_practice turns away a band without members or instruments,
 * then looks up six gear tiers in their step tables, sums the results in practice_gain and adds
 * that sum to skill, held between 1 and 30. A practice costs one day; a refusal costs none but
 * still leaves practice_gain at 0.
 */
#include "game/activities/practice.h"

#include <cstdint>
#include <span>
#include <string_view>

#include "game/screen/frame.h"
#include "game/screen/prompts.h"
#include "game/state.h"
#include "language/language.h"
#include "platform/console.h"

using namespace platform;

namespace {

// One row of a contribution table: from this tier up to the next row's.
struct Step {
    // Inclusive. Rows must stand in rising order, since contribution keeps the last one that
    // matches.
    std::int32_t from_tier;
    std::int32_t contribution;
};

// Each table's last row starts at the category's final tier in the shop.
constexpr Step sheet_music_steps[] = {{0, -10}, {1, -1}, {3, 1}, {5, 2}, {6, 3}, {8, 5}, {10, 6}, {12, 8}};
constexpr Step guitar_steps[] = {{0, -2}, {1, 1}, {3, 2}, {4, 3}, {6, 4}, {7, 5}, {9, 6}, {10, 7}};
constexpr Step drum_steps[] = {{0, -2}, {1, 0}, {4, 2}, {6, 3}, {9, 4}, {11, 10}};
constexpr Step amplifier_steps[] = {{0, -1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 6}, {6, 8}, {7, 9}, {8, 10}};
constexpr Step wind_steps[] = {{0, -1}, {1, 0}, {2, 2}, {4, 3}, {6, 4}, {8, 5}, {9, 6}, {10, 9}};
constexpr Step keyboard_steps[] = {{0, -2}, {1, -1}, {3, 1}, {6, 2}, {9, 3}, {11, 4}, {14, 5}};

// The last rows of the six tables add up to 49, so this cap does take effect.
constexpr std::int32_t most_gain = 30;

// A tier below 0 counts as the first row.
std::int32_t contribution(std::span<const Step> steps, std::int32_t tier) {
    // Guitar tier 5 passes the rows from 0, 1, 3 and 4 and ends with 3, the contribution of the
    // last.
    std::int32_t found = steps.front().contribution;
    for (const Step& step : steps)
        if (tier >= step.from_tier) found = step.contribution;
    return found;
}

void show_refusal(std::string_view message) {
    move_cursor(25, 25);
    write(translated(message));
    wait_for_key();
}

}  // namespace

void run_practice() {
    // Cleared first because the loop below adds to it.
    game.practice_gain = 0;
    set_text_color(color::red);
    if (game.members <= 0) {
        show_refusal("Sinulla ei ole yhtään jäsentä!");
        return;
    }
    if (game.instruments <= 0) {
        show_refusal("Sinulla ei ole mitään soitinta!");
        return;
    }
    game.day += 1;

    // The vehicles play no part in practice.
    const struct {
        std::span<const Step> steps;
        std::int32_t tier;
    } gear[] = {
        {sheet_music_steps, game.sheet_music_tier}, {guitar_steps, game.guitar_tier},
        {drum_steps, game.drum_tier},               {amplifier_steps, game.amplifier_tier},
        {wind_steps, game.wind_tier},               {keyboard_steps, game.keyboard_tier},
    };
    for (const auto& category : gear) game.practice_gain += contribution(category.steps, category.tier);

    if (game.practice_gain >= most_gain) {
        game.skill += most_gain;
    } else if (game.practice_gain <= 0) {
        // Poor gear never lowers skill: all six tiers at 0 sum to -18 and still give 1.
        game.skill += 1;
    } else {
        game.skill += game.practice_gain;
    }
}
