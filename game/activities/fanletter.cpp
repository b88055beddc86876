/*
 * Puts together a random fan letter and shows it until a key is pressed. write_fan_letter goes
 * down the screen row by row, drawing one phrase from each list it needs, and the phrases join
 * into sentences through their own blanks and full stops. The lists therefore depend on each
 * other's endings and on the order in which they are written. No game state is read or changed.
 */
#include "game/activities/fanletter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/screen/prompts.h"
#include "language/language.h"
#include "platform/console.h"
#include "platform/random.h"

using namespace platform;

namespace {

// Phrases of one row follow each other with no separator: their trailing
// blanks are the only spaces between them. Each is translated as it is
// written.

constexpr std::array<std::string_view, 10> openings = {
    "Olen teidän suurin faninne. ",
    "Uhh aahhh... ",
    "Hejssan, Börje! ",
    "Moi, olen Håkan ja te olette suurin idolini. ",
    "Hello! ",
    "Mortonki! ",
    "(Lue ääneen!) ",
    "Päätin lähettää tämän kirjeen muuten vaan. ",
    "Lopettakaa toi teidän soittonne tai muuten... ",
    "Moi!-stop.",
};

// Each request ends in a blank and leaves its object open; an entry of requested_things completes
// it, as in "Tahtoisin olutta."
constexpr std::array<std::string_view, 8> requests = {
    "Rakastan teitä ja haluaisin ",
    "Tahtoisin ",
    "Olkaa niin kilttejä ja antakaa minulle ",
    "Minua kiihottaa niin että saanko ",
    "Antakaa ",
    "Haluaisin ystävällisesti ",
    "Tarvitsen hartaasti ",
    "Postittakaa minulle ",
};

constexpr std::array<std::string_view, 10> requested_things = {
    "nimikirjoituksenne! ",
    "anusta. ",
    "olutta. ",
    "lämmintä kättä. ",
    "4mk rahaa. ",
    "huumorintajua. ",
    "vettä. ",
    "maitoa. ",
    "armoa. ",
    "lenkkimakkaraa. ",
};

// The entries run on into an adjective and a noun, except the one at index 6.
// whole_sentence_opener holds that index, so inserting or reordering entries means updating it.
constexpr std::array<std::string_view, 9> comparison_openers = {
    "Teillä on paras ",
    "Te haisette kun ",
    "Te olette maailman paras ",
    "Mä oon yhtä surkee kun teidän ",
    "Mun mamma on yhtä kaunis kuin ",
    "Minulla itselläni on ",
    "Teidän uusin biisi on sika makee.",
    "Tää kirje on kun ",
    "Tää kirje on tuplasti parempi kun teidän ",
};

// This opener is a sentence of its own: no adjective and no noun follow.
constexpr std::size_t whole_sentence_opener = 6;

// Each adjective brings the blank before the noun, apart from the one marked below.
constexpr std::array<std::string_view, 19> adjectives = {
    "karvainen ",
    "hikinen ",
    "sumuinen ",
    "ruotsalainen ",
    "mongolialainen ",
    "tamperelainen ",
    "muinainen ",
    "pimeässä loistava ",
    "mikrossa paistettu ",
    "UV-säteilystä kärsinyt ",
    "ebolatautinen ",
    "hullunlehmäntautiin sairastunut ",
    "merisairas ",
    "kiilloitettu ",
    "tjernobyl",  // fuses with the noun into one word
    "naiva ",
    "rupinen ",
    "kuollut ",
    "epäsymmetrinen ",
};

// The nouns close the sentence, so they carry the full stop and no blank.
constexpr std::array<std::string_view, 11> nouns = {
    "bändi.",     "kukka.",  "paska.",       "sukka.",      "oopperalaulaja.", "pippeli.",
    "kitaristi.", "rumpali.", "galeeriorja.", "päiväkirja.", "lehmänpaska.",
};

constexpr std::array<std::string_view, 15> postscripts = {
    "Kikkelis kokkelis!",
    "Hahahaaa...",
    "Sä oot vähän ruma.",
    "Haista kukka.",
    "Villellä on uus pyörä.",
    "I will be back!",
    "I love you.",
    "Mara rules.",
    "Tavataan siwassa.",
    "Te haisette hiukan.",
    "Hei hei ja moi moi.",
    "Soittakaa parempaa musiikkia.",
    "Polta heti luettuasi!!!",
    "Paina jotain nappia jatkaaksesi.",
    "Tere menemäst.",
};

// The last signature comes up twice as often as the others.
constexpr std::array<std::string_view, 15> signatures = {
    "Matti Turust.",
    "Teppo Turust.",
    "Maija Tampereelta nääs.",
    "Börje fråån svärje.",
    "Kaarlo HESASTA.",
    "Hesan lautailujengi!",
    "Meri Äänekoskelta.",
    "Einszweischhtein.",
    "Das Gestapos bunden republik.",
    "Sini Valkekaoskelta.",
    "Vasjilij Pjelmenjoff.",
    "Anu Saukko",
    "Per Saukko",
    "Eunukki Joensuusta.",
    "Eunukki Joensuusta.",
};

// The array is passed only so that Count can be deduced from it; the draw thus always fits the
// list, whatever its length.
template <std::size_t Count>
std::size_t draw_index(const std::array<std::string_view, Count>&) {
    return static_cast<std::size_t>(random(static_cast<std::int32_t>(Count)));
}

// Draws and writes in one step, for phrases whose index is not needed afterwards.
template <std::size_t Count>
void write_drawn(const std::array<std::string_view, Count>& phrases) {
    write(translated(phrases[draw_index(phrases)]));
}

}  // namespace

void write_fan_letter() {
    // The screen is not cleared first; the letter is written on rows 3 to 9 of whatever is
    // showing.
    set_background(color::black);
    set_text_color(color::yellow + color::blink);
    move_cursor(10, 3);
    write(translated("Onneksi olkoon, sait fanikirjeen!?!"));

    set_text_color(color::white);
    move_cursor(1, 4);
    randomize();
    write_drawn(openings);

    move_cursor(1, 5);
    write_drawn(requests);
    write_drawn(requested_things);

    move_cursor(1, 6);
    randomize();
    // The index is kept, unlike in write_drawn, because it decides whether the sentence goes on.
    const std::size_t opener = draw_index(comparison_openers);
    write(translated(comparison_openers[opener]));
    // Opener 0, adjective 14 and noun 1 give "Teillä on paras tjernobylkukka." Eight openers with
    // 19 adjectives and 11 nouns, plus the complete sentence, make 1673 combinations for this row.
    if (opener != whole_sentence_opener) {
        write_drawn(adjectives);
        write_drawn(nouns);
    }

    move_cursor(1, 7);
    set_text_color(color::light_green);
    // No blank is written after this label, so the postscript follows it directly in red.
    write(translated("P.S."));
    set_text_color(color::red);
    write_drawn(postscripts);

    move_cursor(1, 9);
    set_text_color(color::yellow);
    write(translated("T."));
    set_text_color(color::light_blue);
    // Column 3 is the cell right after the two characters of "T.", so the signature adjoins it.
    move_cursor(3, 9);
    write_drawn(signatures);

    // Holds the letter on the screen; the caller gets control back only after a key.
    wait_for_key();
}
