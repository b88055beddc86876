// Every screen of the game outside the band's activities, and the bank, in
// English: a scripted walk through the whole program on the headless
// console, which looks at the screen each time a key is read and finds no
// Finnish word left but names. A Finnish word is one of the catalogue's
// Finnish texts that no English text uses, or any word with ä, ö or å that
// is not a name the English keeps.
#include <cerrno>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/dayloop.h"
#include "game/music/music.h"
#include "game/savefile.h"
#include "game/shell.h"
#include "game/state.h"
#include "language/catalogue.h"
#include "language/language.h"
#include "platform/io_error.h"
#include "setup/setup.h"
#include "tests/harness/harness.h"
#include "tests/harness/seeded_play.h"

namespace {

using namespace platform;

bool is_letter(char32_t character) {
    return (character >= U'a' && character <= U'z') || (character >= U'A' && character <= U'Z') || character == U'ä' ||
           character == U'ö' || character == U'å' || character == U'Ä' || character == U'Ö' || character == U'Å';
}

// The words of a text in lower case (ASCII letters only folded).
std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words(1);
    std::size_t position = 0;
    while (position < text.size()) {
        const char32_t character = next_utf8_character(text, position);
        if (is_letter(character)) {
            append_utf8(words.back(), character >= U'A' && character <= U'Z' ? character - U'A' + U'a' : character);
        } else if (!words.back().empty()) {
            words.emplace_back();
        }
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

bool has_finnish_letter(std::string_view word) {
    return word.find("ä") != std::string_view::npos || word.find("ö") != std::string_view::npos ||
           word.find("å") != std::string_view::npos || word.find("Ä") != std::string_view::npos ||
           word.find("Ö") != std::string_view::npos || word.find("Å") != std::string_view::npos;
}

class FinnishWords {
public:
    // `names`: what the player typed and the hall of fame holds.
    explicit FinnishWords(std::string_view names) {
        // A name being typed shows each of its beginnings.
        for (const std::string& word : words_of(names))
            for (std::size_t length = 1; length <= utf8_length(word); ++length) kept_.insert(utf8_prefix(word, length));
        for (const CatalogueEntry& entry : english_catalogue())
            for (const std::string& word : words_of(entry.english)) kept_.insert(word);
        for (const CatalogueEntry& entry : english_catalogue())
            for (const std::string& word : words_of(entry.finnish))
                if (kept_.count(word) == 0) finnish_.insert(word);
    }

    // The Finnish words of `screen`, with spaces between.
    std::string in(std::string_view screen) const {
        std::string found;
        for (const std::string& word : words_of(screen)) {
            if (kept_.count(word) != 0) continue;
            if (finnish_.count(word) != 0 || has_finnish_letter(word)) found += word + " ";
        }
        return found;
    }

    std::size_t size() const { return finnish_.size(); }

private:
    std::set<std::string> kept_;
    std::set<std::string> finnish_;
};

TEST(FinnishWordsOnAScreen, AreTheCatalogueFinnishAndWordsWithUmlautsButNotNames) {
    const FinnishWords finnish("Pekka Rämä");
    EXPECT_EQ(finnish.in("Rämä-Pankki. Saldo: 10   Band members: 4  Pekka  Kalervo Kolvanen  Hyvää yötä"),
              "pankki saldo hyvää yötä ");
}

class EnglishWalk : public harness::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        set_random_source(&seeded_);
        set_music_player(&music_);
        write_file("setup.cfg", "112\r\n");
        write_file("vomp.dat", harness::read_fixture("../data/vomp.dat"));
        watched_.emplace(keys);
        watched_->on_key = [this](int) { screens_.push_back(screen_text()); };
        set_language(Language::english);
    }
    void TearDown() override {
        set_music_player(nullptr);
        ConsoleTest::TearDown();
    }

    // Looks at every screen the walk showed, and the last one.
    void expect_only_english(std::string_view names) {
        screens_.push_back(screen_text());
        const FinnishWords finnish(std::string(names) + " " + cp437_to_utf8(read_file("vomp.dat")));
        ASSERT_GT(finnish.size(), 100u) << "the catalogue gives the walk its Finnish words";
        for (const std::string& screen : screens_) EXPECT_EQ(finnish.in(screen), "") << screen;
        EXPECT_TRUE(untranslated_texts().empty()) << untranslated_texts().front();
        screens_.clear();
    }

    // Whether a screen of the walk showed `text`.
    bool saw(std::string_view text) const {
        for (const std::string& screen : screens_)
            if (screen.find(text) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> screens_;

private:
    std::optional<harness::WatchedConsole> watched_;
    harness::SeededRandom seeded_{5};
    harness::SilentMusic music_;
};

TEST_F(EnglishWalk, TheMainMenuCreditsHallOfFameStatusScreenBankQuitAndSave) {
    press(' ');                                 // the maker's page
    press('3');                                 // ends the animation; the credits
    press('x');
    press('4');                                 // the hall of fame
    press('x');
    press('2');                                 // no saved game yet
    press('x');
    press('1');
    type("Pekka\nRämä\n");
    press('x');                                 // no command: the screen again
    press('M');                                 // no sound: nothing
    for (const int key : {'L', 'T', '4', 'P', 'y', 'L'}) press(key);  // a loan, paid back at once
    for (const int key : {'Q', 'N', 'Q', 'Y'}) press(key);            // quit, not yet; quit
    press('Y');                                 // save
    press('x');                                 // "Done."
    int exit_code = -1;
    ASSERT_TRUE(run([&] { exit_code = run_main_menu(); }));
    EXPECT_EQ(exit_code, 0);
    EXPECT_TRUE(file_exists("vomp.sav"));
    EXPECT_TRUE(shows(1, 1, "Thanks for coming, and do come again."));
    for (const std::string_view text : {"Sound effex:", "The best score of all time", "No saved game was found.",
                                        "What's your band called?", "Rämä-Menu.", "Popularity:", "Rämä-Loan.",
                                        "Rämä-Payup.", "Are you dead sure?(Y/N)", "Done."})
        EXPECT_TRUE(saw(text)) << text;
    expect_only_english("Pekka Rämä");
}

TEST_F(EnglishWalk, WorldFameBankruptcyAndAFailedWrite) {
    game.player_name = "Pekka";
    game.band_name = "Rämä";
    for (const int key : {'x', 'K', 'Y'}) press(key);
    ASSERT_TRUE(run(show_world_fame));
    EXPECT_EQ(game.fame_state, 2) << "Y plays on; the Finnish K is no answer";
    EXPECT_TRUE(shows(3, 5, "Wnat to keep on playing?(Y/N)"));
    press('x');
    ASSERT_TRUE(run(show_bankruptcy));
    expect_only_english("Pekka Rämä");

    set_text_color(color::light_blue);
    press('E');
    press('n');
    int tries = 0;
    EXPECT_EQ(harness::io_error_of([&] {
                  run([&] {
                      write_with_retries([&] {
                          ++tries;
                          throw IoError(io_error::disk_write_error, "vomp.sav", ENOSPC);
                      });
                  });
              }),
              io_error::disk_write_error);
    EXPECT_EQ(tries, 1) << "N gives up";
    expect_only_english("");
}

TEST_F(EnglishWalk, TheSoundSetup) {
    for (const std::string_view answer : {"yes\n", "NO\n", "jep\n"}) {
        start_case();
        set_language(Language::english);
        press('9');
        press('2');
        type(answer);
        ASSERT_TRUE(run([] { run_setup(); }));
        EXPECT_EQ(read_file("setup.cfg"), "1\r\n");
        expect_only_english("jep");
    }
}

// The files do not depend on the language: a game saved in English is the
// same bytes as saved in Finnish, and the Finnish game resumes it.
TEST_F(EnglishWalk, AGameSavedInEnglishResumesInFinnish) {
    press(' ');
    press('1');
    type("Pekka\nRämä\n");
    for (const int key : {'L', 'T', '3', 'L'}) press(key);  // a loan of 1000
    for (const int key : {'Q', 'Y', 'Y', 'x'}) press(key);  // quit and save
    ASSERT_TRUE(run([] { run_main_menu(); }));
    const std::string saved_in_english = read_file("vomp.sav");
    const GameState played = game;
    ASSERT_EQ(played.money, 4000);

    set_language(Language::finnish);
    press('x');
    ASSERT_TRUE(run(save_game));
    EXPECT_EQ(read_file("vomp.sav"), saved_in_english);

    game = played;
    press(' ');
    press('2');
    press('x');  // "Valmis."
    EXPECT_FALSE(run([] { run_main_menu(); })) << "the resumed game waits at its status screen";
    GameState expected = played;
    expected.resume_marker = resume_marker_loaded;
    expected.score = game.score;
    expected.quit_answer = game.quit_answer;
    EXPECT_TRUE(game == expected) << "the Finnish game resumed another record";
    EXPECT_TRUE(shows(30, 1, "Rämä-Valikko."));
    EXPECT_TRUE(shows(3, 3, "Rahaa:4000mk."));
    EXPECT_TRUE(shows(3, 4, "Päivä:" + std::to_string(played.day)));
}

}  // namespace
