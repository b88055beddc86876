#include "game/savefile.h"

#include <cerrno>
#include <optional>
#include <string>
#include <type_traits>

#include "game/screen/frame.h"
#include "game/screen/prompts.h"
#include "game/state.h"
#include "language/language.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/io_error.h"
#include "platform/textfile.h"

using namespace platform;

namespace {

constexpr const char* save_file_name = "vomp.sav";

// The saved fields in the order of their lines, lines 2 to 81 of the file;
// the writer and the reader both follow this one list. The order is the old
// game's and is not grouped by topic.
template <class Visit>
void for_each_saved_field(GameState& state, Visit&& visit) {
    visit(state.player_name);
    visit(state.money);
    visit(state.band_name);
    visit(state.day);
    visit(state.records_released);
    visit(state.songs);
    visit(state.instruments);
    visit(state.equipment);
    visit(state.members);
    visit(state.gigs_played);
    visit(state.sheet_music_tier);
    visit(state.guitar_tier);
    visit(state.skill);
    visit(state.practice_gain);
    visit(state.next_bill_day);
    visit(state.amplifier_tier);
    visit(state.wind_tier);
    visit(state.vehicle_tier);
    visit(state.popularity);
    visit(state.fan_letter_roll);
    visit(state.next_fan_letter_gig);
    visit(state.drum_tier);
    visit(state.next_lottery_day);
    visit(state.lottery_ticket);
    visit(state.keyboard_tier);
    visit(state.reserved_word);
    visit(state.pub_gigs);
    visit(state.next_song_number);
    for (int slot = 1; slot <= song_slots; ++slot) visit(state.song_titles[slot]);
    visit(state.song_title_overflow);
    visit(state.new_song_slot);
    visit(state.people_titles_chosen);
    visit(state.loan_interest_pct);
    for (int slot = 1; slot <= album_slots; ++slot) visit(state.album_titles[slot]);
    visit(state.album_title_input);
    visit(state.next_album_slot);
    visit(state.latest_album_title);
    visit(state.loan_balance);
    visit(state.next_repayment_day);
    visit(state.next_record_income_day);
    visit(state.next_chart_day);
}

// The magic line as the text that the file's bytes read as.
std::string magic_line() { return cp437_to_utf8(SAVE_MAGIC); }

void announce(std::string_view doing) {
    clear_screen();
    set_text_color(color::yellow);
    move_cursor(1, 5);
    write_line(doing);
}

// The cause of a failed file operation in the player's words.
std::string_view failure_cause(const IoError& error) {
    switch (error.code()) {
        case io_error::file_not_found: return translated("tiedostoa ei löydy.");
        case io_error::path_not_found: return translated("kansiota ei löydy.");
        case io_error::invalid_numeric_format: return translated("tiedosto on viallinen.");
        case io_error::access_denied:
            return translated(error.system_error() == EROFS ? "levy on kirjoitussuojattu." : "ei kirjoitusoikeutta.");
        default: break;
    }
    switch (error.system_error()) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return translated("levy on täynnä.");
        default: return translated("levyvirhe.");
    }
}

// Column 80 of row 25 is left alone: a character there scrolls the screen.
void blank_bottom_row() {
    move_cursor(1, 25);
    write(std::string(79, ' '));
}

}  // namespace

void write_with_retries(const std::function<void()>& write_file) {
    for (;;) {
        try {
            write_file();
            return;
        } catch (const IoError& error) {
            set_text_color(color::light_red);
            blank_bottom_row();
            move_cursor(1, 25);
            write(error.file(), ": ", failure_cause(error), " ");
            const bool retry = ask_yes_no(cursor_column(), 25, translated("Yritetäänkö uudelleen?(K/E)"));
            blank_bottom_row();
            if (!retry) throw;
        }
    }
}

void save_game() {
    announce(translated("Tallentaa..."));
    TextFileWriter file(save_file_name);
    file.write_line(magic_line());
    for_each_saved_field(game, [&](const auto& field) { file.write_line(field); });
    // The old file stays whole until the new one is complete on the disk.
    write_with_retries([&] { file.commit(); });
    set_text_color(color::yellow);
    move_cursor(1, 6);
    write_line(translated("Valmis."));
    wait_for_key();
}

namespace {

// The record from a file whose magic line has been checked: false for a
// file that is no save.
bool read_saved_fields(TextFileReader& file, GameState& state) {
    if (file.read_line() != magic_line()) return false;
    for_each_saved_field(state, [&](auto& field) {
        using Field = std::remove_reference_t<decltype(field)>;
        if constexpr (std::is_same_v<Field, std::string>) {
            field = file.read_line();
        } else {
            // A 16-bit field takes the low 16 bits of the number.
            field = static_cast<Field>(file.read_number());
        }
    });
    return true;
}

}  // namespace

bool read_save_file(const std::string& path, GameState& state) {
    TextFileReader file(path);
    return read_saved_fields(file, state);
}

LoadResult load_game() {
    announce(translated("Lataa..."));
    std::optional<TextFileReader> file;
    try {
        file.emplace(save_file_name);
    } catch (const IoError& error) {
        if (error.code() == io_error::file_not_found) return LoadResult::no_saved_game;
        // Only a file too large to be a save is broken before its first line.
        if (error.code() == io_error::invalid_numeric_format) return LoadResult::not_a_saved_game;
        throw;
    }
    // Read into a copy, so that a file that breaks off half-way leaves the
    // game as it was.
    GameState loaded = game;
    if (!read_saved_fields(*file, loaded)) return LoadResult::not_a_saved_game;
    game = loaded;
    game.resume_marker = resume_marker_loaded;

    write(translated("Valmis."));
    wait_for_key();
    return LoadResult::loaded;
}
