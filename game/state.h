// The one record of everything a game consists of. Every procedure of the
// game reads and writes its fields directly. At program start every number
// is 0 and every string empty; a new game and a load set what they set, and
// the rest carries over from the previous game of the same run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Strings hold up to 255 characters (UTF-8 here, code page 437 in files and
// on the screen).
inline constexpr std::size_t max_text_length = 255;

inline constexpr int song_slots = 20;   // song_titles, slots 1 to 20
inline constexpr int album_slots = 21;  // album_titles, slots 1 to 21

struct HallOfFameEntry {
    std::string player_name;
    std::string band_name;
    std::int32_t score = 0;
    std::int16_t date_year = 0;
    std::int16_t date_month = 0;
    std::int16_t date_day = 0;

    bool operator==(const HallOfFameEntry&) const = default;
};

// The three best results, place 1 (best) first.
struct HallOfFame {
    std::array<HallOfFameEntry, 3> places;

    bool operator==(const HallOfFame&) const = default;
};

struct GameState {
    // --- Player, band and calendar ---
    std::string player_name;
    std::string band_name;
    std::int32_t money = 0;  // mk; bankruptcy at -10000 or below
    std::int32_t day = 0;    // counted from 1; advanced by the activities that take a day
    // The system date read when the day loop is entered; stamps the
    // hall-of-fame entry.
    std::int16_t start_year = 0;
    std::int16_t start_month = 0;
    std::int16_t start_day = 0;

    // --- Band and career counters ---
    std::int16_t members = 0;
    std::int32_t instruments = 0;
    std::int32_t equipment = 0;  // other gear ("Muita varusteita:")
    std::int32_t skill = 0;
    std::int32_t practice_gain = 0;  // skill gain worked out by the last practice
    std::int16_t popularity = 0;
    std::int32_t gigs_played = 0;
    std::int16_t pub_gigs = 0;
    std::int16_t market_gigs = 0;       // from 3 on the market square bans the band
    std::int16_t street_gigs = 0;       // market-square gigs and Kokkola walks; never reset
    std::int16_t street_gig_limit = 0;  // threshold of a night event, drawn per game
    std::int16_t europe_tours = 0;      // since the last car repair; never reset by a game
    std::int16_t songs = 0;
    std::int16_t people_titles_chosen = 0;  // titles the people chose; popularity milestones
    std::int16_t records_released = 0;
    std::int16_t skill_bonus_given = 0;  // 1 once the skill-40 bonus was given
    std::int16_t fame_state = 0;         // 1: world fame still to reach; 2: reached, playing on
    // Shop screens drawn while the amplifiers stand at their last tier.
    std::int32_t unemployed_donations = 0;

    // --- TV-shop tiers, one per category ---
    std::int32_t sheet_music_tier = 0;
    std::int32_t guitar_tier = 0;
    std::int32_t drum_tier = 0;
    std::int32_t amplifier_tier = 0;
    std::int16_t wind_tier = 0;
    std::int16_t vehicle_tier = 0;
    std::int16_t keyboard_tier = 0;

    // --- Schedule of coming events, compared for equality with day ---
    std::int32_t next_bill_day = 0;
    std::int32_t next_repayment_day = 0;
    std::int32_t next_record_income_day = 0;
    std::int32_t next_chart_day = 0;
    std::int16_t next_lottery_day = 0;
    std::int16_t lottery_ticket = 0;        // 1 while a ticket for the next draw is held
    std::int32_t next_fan_letter_gig = 0;   // compared with gigs_played
    std::int16_t fan_letter_roll = 0;       // the last fan-letter draw, 0 to 2

    // --- Bank ---
    std::int32_t loan_balance = 0;  // owed, principal and interest together
    std::int16_t loan_interest_pct = 0;

    // --- Songs and albums ---
    std::string song_title_input;  // slot 0 of the song table: the title being made
    std::array<std::string, song_slots + 1> song_titles;  // slots 1 to 20; index 0 unused
    std::string song_title_overflow;  // the slot of a song number outside 1 to 20
    std::int16_t next_song_number = 0;
    std::int16_t new_song_slot = 0;  // songs composed since the last album
    std::array<std::string, album_slots + 1> album_titles;  // slots 1 to 21; index 0 unused
    std::string album_title_input;
    std::int16_t next_album_slot = 0;
    std::string latest_album_title;  // the slot of an album number outside 1 to 21
    std::int16_t reserved_word = 0;  // saved and loaded, used by nothing else

    // --- Score, worked out by each status screen ---
    std::int32_t score = 0;
    std::int32_t score_money = 0;
    std::int32_t score_members = 0;
    std::int32_t score_records = 0;
    std::int32_t score_songs = 0;
    std::int32_t score_gear = 0;
    std::int32_t score_gigs = 0;
    std::int32_t score_popularity = 0;
    std::int32_t score_loan_penalty = 0;
    std::int32_t score_other = 0;

    // --- Hall-of-fame copy, read from vomp.dat before every main menu ---
    HallOfFame hall_of_fame;
    std::int32_t best_score = 0;  // the score of place 1

    // --- Program control ---
    std::int16_t resume_marker = 0;        // 112 while a loaded game is resumed
    std::int16_t game_ended = 0;           // 1 when the world-fame screen ends the game
    char quit_answer = 0;                  // the key answered to "Oletko ihan varma?"
    std::int16_t hall_of_fame_result = 0;  // 1: last game entered the hall of fame; 2: it did not

    // --- Music settings of the running program ---
    std::int16_t setup_choice = 0;  // the number read from setup.cfg
    std::int16_t music_state = 0;   // 0 playing, 1 stopped by the player, 2 no sound device
    std::int16_t sound_device = 0;  // 255 when there is no sound
    std::int16_t mix_rate = 0;
    std::int16_t module_flag = 0;
    std::int16_t loop_mode = 0;
    std::int16_t music_play_status = 0;  // written by music_play; nothing reads it
    std::string module_file;

    bool operator==(const GameState&) const = default;
};

inline constexpr std::int16_t resume_marker_loaded = 112;

extern GameState game;
