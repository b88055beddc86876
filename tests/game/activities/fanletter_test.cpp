/*
 * Scripts the random draws behind a fan letter and checks the text, colours and key handling that
 * follow from them. Each test lists bound and value pairs in the order the letter asks for them,
 * lets the letter write itself over the caller's frame, then reads the screen back by column and
 * row, both counted from 1. The result of the run tells whether the letter ended: true when a
 * scripted key was there to end it, false when it was left waiting for one. The same scripts run
 * in Finnish and in English, so both languages must consume the same draws.
 */
#include "game/activities/fanletter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/screen/frame.h"
#include "game/state.h"
#include "language/language.h"
#include "tests/harness/harness.h"

namespace {

using namespace platform;

class FanLetter : public harness::ConsoleTest {
protected:
    // The caller's frame, then the letter with its draws scripted as pairs
    // of bound and value.
    bool write_letter(const std::vector<std::pair<std::int32_t, std::int32_t>>& script) {
        // The script has to be laid down before the run, since the letter draws as it writes. The
        // order of the pairs is the order of the calls.
        for (const auto& [bound, value] : script) expect_draw(bound, value);
        return run([] {
            draw_screen_frame();
            write_fan_letter();
        });
    }

    // Pads to the 80 columns of a row, so that a comparison also fails on anything left behind the
    // text. The length is counted in characters, not bytes, because ä and å take two bytes in
    // UTF-8. The text must not exceed 80 characters, or the count of spaces would go below zero.
    std::string padded(const std::string& text) const { return text + std::string(80 - utf8_length(text), ' '); }
};

TEST_F(FanLetter, PutsTheLetterTogetherInItsColoursAndWaitsForAKey) {
    game.popularity = 7;
    // Row 4 comes from the first draw, row 5 from the next two (the plea, then the thing asked
    // for), row 6 from three (opener, adjective, noun), and rows 7 and 9 from one each. No key is
    // scripted, so the run stops at the letter's wait.
    EXPECT_FALSE(write_letter({{10, 3}, {8, 2}, {10, 4}, {9, 0}, {19, 14}, {11, 0}, {15, 1}, {15, 0}}));

    EXPECT_TRUE(shows(10, 3, "Onneksi olkoon, sait fanikirjeen!?! "));
    EXPECT_EQ(attribute_at(10, 3), yellow_blinking_attribute);
    EXPECT_EQ(row(4), padded("Moi, olen Håkan ja te olette suurin idolini. "));
    EXPECT_EQ(row(5), padded("Olkaa niin kilttejä ja antakaa minulle 4mk rahaa. "));
    EXPECT_EQ(row(6), padded("Teillä on paras tjernobylbändi."));
    EXPECT_EQ(row(7), padded("P.S.Hahahaaa..."));
    EXPECT_EQ(row(8), padded(""));
    EXPECT_EQ(row(9), padded("T.Matti Turust."));

    for (const int line : {4, 5, 6}) {
        EXPECT_EQ(foreground_at(1, line), color::white) << "row " << line;
        EXPECT_EQ(background_at(1, line), color::black) << "row " << line;
    }
    EXPECT_EQ(foreground_at(1, 7), color::light_green);
    // The four characters of "P.S." are green, and the drawn phrase turns red from column 5.
    EXPECT_EQ(foreground_at(4, 7), color::light_green);
    EXPECT_EQ(foreground_at(5, 7), color::red);
    EXPECT_EQ(foreground_at(1, 9), color::yellow);
    EXPECT_EQ(foreground_at(2, 9), color::yellow);
    EXPECT_EQ(foreground_at(3, 9), color::light_blue);
    EXPECT_EQ(background_at(3, 9), color::black);

    // There are two reseeds: one before the greeting and one before the draws for row 6.
    EXPECT_EQ(draws.log(), "reseed 10 8 10 reseed 9 19 11 15 15");
    EXPECT_TRUE(keys.waits().empty());
    // The letter only tells of fame; the popularity set above must come out unchanged.
    EXPECT_EQ(game.popularity, 7);
}

TEST_F(FanLetter, TheWholeSentenceOpenerDrawsNoAdjectiveAndNoNoun) {
    press('x');
    // Opener 6 is a sentence of its own, so the draws bounded by 19 and 11 are skipped and the
    // postscript's 15 comes straight after the 9.
    EXPECT_TRUE(write_letter({{10, 9}, {8, 7}, {10, 9}, {9, 6}, {15, 14}, {15, 14}}));

    EXPECT_EQ(row(4), padded("Moi!-stop."));
    EXPECT_EQ(row(5), padded("Postittakaa minulle lenkkimakkaraa. "));
    EXPECT_EQ(row(6), padded("Teidän uusin biisi on sika makee."));
    EXPECT_EQ(row(7), padded("P.S.Tere menemäst."));
    EXPECT_EQ(row(9), padded("T.Eunukki Joensuusta."));
    EXPECT_EQ(draws.log(), "reseed 10 8 10 reseed 9 15 15");
}

// The command menu that follows must not find the arrow's scan code (75,
// the K of the gigs) still waiting.
TEST_F(FanLetter, AnArrowKeyEndsTheLetterWhole) {
    keys.press_extended(key::left);
    EXPECT_TRUE(write_letter({{10, 0}, {8, 0}, {10, 0}, {9, 6}, {15, 0}, {15, 0}}));
    // An extended key is read in two parts, and none left means that the letter took both.
    EXPECT_EQ(keys.keys_left(), 0u);
}

// The letter does not wrap its lines: the longest comparison runs on into
// row 7, where the postscript written later covers the overflow.
TEST_F(FanLetter, ALongComparisonRunsOnIntoTheRowThatThePostscriptCovers) {
    press('x');
    EXPECT_TRUE(write_letter({{10, 0}, {8, 1}, {10, 6}, {9, 8}, {19, 11}, {11, 8}, {15, 6}, {15, 12}}));

    // This part of the sentence fills the row to exactly 80 characters, so there is nothing to
    // pad.
    EXPECT_EQ(row(6), "Tää kirje on tuplasti parempi kun teidän hullunlehmäntautiin sairastunut galeeri");
    EXPECT_EQ(row(7), padded("P.S.I love you."));
    EXPECT_EQ(row(5), padded("Tahtoisin vettä. "));
    EXPECT_EQ(row(9), padded("T.Per Saukko"));
}

TEST_F(FanLetter, InEnglishTheLetterIsEnglishInItsPlacesAndColours) {
    set_language(Language::english);
    EXPECT_FALSE(write_letter({{10, 3}, {8, 2}, {10, 4}, {9, 0}, {19, 14}, {11, 0}, {15, 1}, {15, 0}}));
    EXPECT_TRUE(shows(10, 3, "Congrats, you've got a fan letter!?! "));
    EXPECT_EQ(attribute_at(10, 3), yellow_blinking_attribute);
    EXPECT_EQ(row(4), padded("Hi, I'm Håkan and you are my biggest idol. "));
    EXPECT_EQ(row(5), padded("Be ever so kind and give me 4mk in cash. "));
    EXPECT_EQ(row(6), padded("You've got the best Chernobylband."));
    EXPECT_EQ(row(7), padded("P.S.Hahahaaa..."));
    EXPECT_EQ(row(9), padded("--Matti from Turku."));
    EXPECT_EQ(foreground_at(4, 7), color::light_green);
    EXPECT_EQ(foreground_at(5, 7), color::red);
    // The English signature opens with two dashes where the Finnish has "T.", so the change of
    // colour stays at column 3.
    EXPECT_EQ(foreground_at(2, 9), color::yellow);
    EXPECT_EQ(foreground_at(3, 9), color::light_blue);

    start_case();
    set_language(Language::english);
    EXPECT_FALSE(write_letter({{10, 9}, {8, 7}, {10, 9}, {9, 6}, {15, 14}, {15, 12}}));
    EXPECT_EQ(row(4), padded("Hi!-stop."));
    EXPECT_EQ(row(5), padded("Please post me a ring sausage. "));
    EXPECT_EQ(row(6), padded("Your latest song is well wicked."));
    EXPECT_EQ(row(7), padded("P.S.Tere menemäst."));
    EXPECT_EQ(row(9), padded("--Penny Less"));
    // The streamed front() is evaluated only when the expectation fails, so it is not called on an
    // empty list.
    EXPECT_TRUE(untranslated_texts().empty()) << untranslated_texts().front();
}

// Every phrase of every list has its English one, and no row of any letter
// runs on past the screen's edge, the longest ones included.
TEST_F(FanLetter, InEnglishNoPhraseIsLeftInFinnishAndNoRowRunsOn) {
    // The adjectives are the longest list with 19 entries. The shorter lists wrap round by
    // remainder, so each of their entries comes up at least once.
    for (std::int32_t index = 0; index < 19; ++index) {
        SCOPED_TRACE(index);
        start_case();
        set_language(Language::english);
        // Opener 6 would leave the scripted adjective and noun undrawn, so indices 6 and 15 take
        // opener 8, the comparison, instead. The English test above covers opener 6.
        const std::int32_t opener = index % 9 == 6 ? 8 : index % 9;
        press('x');
        ASSERT_TRUE(write_letter({{10, index % 10},
                                  {8, index % 8},
                                  {10, index % 10},
                                  {9, opener},
                                  {19, index},
                                  {11, index % 11},
                                  {15, index % 15},
                                  {15, index % 15}}));
        // A blank in column 80 shows that the text stopped before the edge.
        for (const int line : {4, 5, 6, 7, 9}) EXPECT_EQ(text_at(80, line, 1), " ") << "row " << line;
        EXPECT_TRUE(untranslated_texts().empty()) << untranslated_texts().front();
    }
    press('x');
    // Pins a letter that uses the comparison in English, which the Finnish test above shows
    // running past the row's end.
    ASSERT_TRUE(write_letter({{10, 7}, {8, 2}, {10, 5}, {9, 8}, {19, 7}, {11, 4}, {15, 10}, {15, 9}}));
    EXPECT_EQ(row(4), padded("I thought I'd send this letter just because. "));
    EXPECT_EQ(row(5), padded("Be ever so kind and give me a sense of humour. "));
    EXPECT_EQ(row(6), padded("This letter's twice as good as your glow-in-the-dark opera singer."));
    EXPECT_EQ(row(7), padded("P.S.Bye bye and toodle-oo."));
    EXPECT_EQ(row(9), padded("--Sini from Valkekaoski."));
}

}  // namespace
