/*
 * Plays the program from its start through the intro and the main menu with scripted keys and
 * random draws, then checks the screen, the game record, the files, the music calls and the exit
 * code. A test writes the files, queues keys and draws in the order the program will ask for them,
 * and only then calls run_program. Where the script ends without leaving the program, run_program
 * returns false and the last screen stays up to be read; several tests stop at the menu that way.
 * Code that must act or look while a key is being read hooks into WatchedConsole.
 */
#include "game/shell.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "game/music/music.h"
#include "game/savefile.h"
#include "game/state.h"
#include "platform/io_error.h"
#include "tests/harness/harness.h"

namespace {

using namespace platform;

// Records the music calls as text, for example "init", "volumes 255 255
// 255 255", "play 7 10000 0 4 vomp.cfg", "stop".
class RecordingPlayer final : public MusicPlayer {
public:
    // Kept in calling order, so a test can compare the whole sequence or just the last call.
    std::vector<std::string> calls;
    std::int16_t status = 1;  // what play reports: the module did not start

    void init() override { calls.push_back("init"); }
    void set_volumes(std::int16_t one, std::int16_t two, std::int16_t three, std::int16_t four) override {
        calls.push_back("volumes " + std::to_string(one) + " " + std::to_string(two) + " " + std::to_string(three) +
                        " " + std::to_string(four));
    }
    std::int16_t play(std::int16_t device, std::int16_t rate, std::int16_t flag, std::int16_t loop,
                      const std::string& file) override {
        calls.push_back("play " + std::to_string(device) + " " + std::to_string(rate) + " " + std::to_string(flag) +
                        " " + std::to_string(loop) + " " + file);
        return status;
    }
    void stop() override { calls.push_back("stop"); }
};

// Each place takes six lines: player, band, score, then the date as year, month and day. The
// places run from best to third, here with 30, 20 and 10 points. \x94 is a single byte, as the
// file is not UTF-8; the escape ends before the s, which is no hex digit.
const std::string hall_of_fame_file =
    "Eka Pelaaja\r\nYkk\x94set\r\n30\r\n1994\r\n3\r\n3\r\n"
    "Toka Pelaaja\r\nKakkoset\r\n20\r\n1995\r\n4\r\n4\r\n"
    "Kolmas Pelaaja\r\nKolmoset\r\n10\r\n1996\r\n5\r\n5\r\n";

// Gives each test a recording player and the helpers that write the files and queue the keys. A
// test must queue its whole script before run_program, since nothing can be added while the
// program runs except through a hook.
class MainMenu : public harness::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        set_music_player(&music);
    }
    void TearDown() override {
        // The player is a member of this fixture, so the game's pointer to it has to be cleared
        // before the fixture is destroyed.
        set_music_player(nullptr);
        ConsoleTest::TearDown();
    }

    // Writes the two files the program cannot start without. The default of 112 selects no sound,
    // so those tests get no music calls but the final stop.
    void install(const std::string& setup_cfg = "112\r\n") {
        write_file("setup.cfg", setup_cfg);
        write_file("vomp.dat", hall_of_fame_file);
    }

    // The whole program; false when it asked for a key the script lacks.
    bool run_program() {
        // exit_code is assigned only when run_main_menu returns. It keeps its old value when the
        // keys run out or an IoError passes through.
        return run([this] { exit_code = run_main_menu(); });
    }

    // The key that moves the intro on from the maker's page; the next key
    // is already waiting and ends the animation at once.
    void pass_the_intro() { press(' '); }

    // Key 1 at the menu, then a new game quit at once from the day menu
    // without a save: its score is 1, and the program ends after it.
    void quit_a_new_game_with_a_score_of_one() {
        press('1');
        // The first two draws belong to the new game: its interest and its street-gig limit. They
        // come before the names are asked for.
        expect_draw(25, 7);
        expect_draw(10, 4);
        type("Pekka");
        press(key::enter);
        type("Pellet");
        press(key::enter);
        // The two draws of the first day's pass follow: fame, then the day off. With both at hand
        // the day menu comes up and reads the P.
        expect_draw(20, 0);
        expect_draw(50, 0);
        press('P');
        press('K');  // sure to quit
        press('E');  // no save
    }

    // A vomp.sav on day 5 with nothing due but the first pass's draws; the
    // record is blank again afterwards.
    void save_a_game_with(std::int32_t money) {
        game.player_name = "Tallentaja";
        game.band_name = "Muistitikut";
        game.money = money;
        // The lottery, bill and chart days set below (7, 30 and 90) all lie after day 5, so none
        // of them falls due in the first pass and asks for draws or keys that a test has not
        // queued.
        game.day = 5;
        game.next_lottery_day = 7;
        game.next_fan_letter_gig = 1;
        game.next_bill_day = 30;
        game.next_chart_day = 90;
        press('x');  // after "Valmis."
        ASSERT_TRUE(run(save_game));
        // Blanks the record in memory, so that the values a test finds after loading can only have
        // come from vomp.sav.
        game = GameState{};
    }

    RecordingPlayer music;
    // Stays at -1 until run_main_menu returns, which tells a program that ended normally with 0
    // from one that was cut short.
    int exit_code = -1;
};

// One setup.cfg and what the program must make of it: the number read, the device chosen from it,
// the music state, and whether the player is started at all.
struct SoundCase {
    const char* name;
    const char* setup_cfg;
    std::int16_t setup_choice;
    // 255 stands in the rows where no music is started.
    std::int16_t sound_device;
    std::int16_t music_state;
    bool music_started;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of the bytes of the struct.
void PrintTo(const SoundCase& sound, std::ostream* out) { *out << sound.name; }

class SoundChoice : public MainMenu, public ::testing::WithParamInterface<SoundCase> {};

// Follows the shortest full run: the space leaves the first intro page, and the waiting Esc ends
// the animation and is then read by the menu as the choice. The complete list of music calls is
// compared, so an extra or missing call fails as well.
TEST_P(SoundChoice, SetsTheDeviceAndStartsTheMusicOnlyForADevice) {
    const SoundCase& sound = GetParam();
    install(sound.setup_cfg);
    pass_the_intro();
    press(key::escape);
    expect_draw(15, 0);  // the thank-you line's colour
    ASSERT_TRUE(run_program());

    EXPECT_EQ(game.setup_choice, sound.setup_choice);
    EXPECT_EQ(game.sound_device, sound.sound_device);
    EXPECT_EQ(game.music_state, sound.music_state) << "0 even though the player reported a failed start";
    std::vector<std::string> expected;
    if (sound.music_started) {
        expected = {"init", "volumes 255 255 255 255",
                    "play " + std::to_string(sound.sound_device) + " 10000 0 4 vomp.cfg"};
        EXPECT_EQ(game.music_play_status, 1) << "the status the player reported is kept";
        EXPECT_EQ(game.module_file, "vomp.cfg");
    }
    // The stop at the end is expected even when no music was started.
    expected.push_back("stop");
    EXPECT_EQ(music.calls, expected);
}

// The number decides the device: 1, 2, 3 and 7 have one, the other values tried here give no
// sound. "  7 rest" shows that leading blanks and text after the number are accepted. 65537 is
// 0x10001, whose low sixteen bits are 1, so it acts like choice 1.
INSTANTIATE_TEST_SUITE_P(MainMenu, SoundChoice,
                         ::testing::Values(SoundCase{"PcSpeaker", "1\r\n", 1, 0, 0, true},
                                           SoundCase{"SoundBlaster", "2\r\n", 2, 7, 0, true},
                                           SoundCase{"DaConverter", "3\r\n", 3, 1, 0, true},
                                           SoundCase{"DisneySoundSource", "  7 rest\r\n", 7, 11, 0, true},
                                           SoundCase{"NoSound", "112\r\n", 112, 255, 2, false},
                                           SoundCase{"Four", "4\r\n", 4, 255, 2, false},
                                           SoundCase{"Five", "5\r\n", 5, 255, 2, false},
                                           SoundCase{"Zero", "0\r\n", 0, 255, 2, false},
                                           SoundCase{"MinusOne", "-1\r\n", -1, 255, 2, false},
                                           SoundCase{"LowSixteenBitsOf65537", "65537\r\n", 1, 0, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenu, TheStartRemovesWhatKilledSavesLeft) {
    install();
    const std::vector<std::string> stale = {".vomp.sav.Ab12Cd", ".vomp.dat.Zz99Yy"};
    for (const std::string& name : stale) write_file(name, "half a file");
    // This name has the same form as the stale ones but belongs to setup.cfg. The clean-up must go
    // by the name of the saved file and leave this one, and vomp.dat itself, in place.
    write_file(".setup.cfg.Ab12Cd", "not the game's");
    pass_the_intro();
    press(key::escape);
    expect_draw(15, 0);
    ASSERT_TRUE(run_program());
    for (const std::string& name : stale) EXPECT_FALSE(file_exists(name)) << name;
    EXPECT_TRUE(file_exists(".setup.cfg.Ab12Cd"));
    EXPECT_TRUE(file_exists("vomp.dat"));
}

TEST_F(MainMenu, WithoutSetupCfgTheProgramEndsBeforeDrawingAnything) {
    write_file("vomp.dat", hall_of_fame_file);
    pass_the_intro();
    EXPECT_EQ(harness::io_error_of([] { run_main_menu(); }), io_error::file_not_found);
    // The space queued for the intro is still unread, which proves that the missing file stopped
    // the program before the intro.
    EXPECT_EQ(keys.keys_left(), 1u);
    EXPECT_TRUE(music.calls.empty());
    std::string blank_screen;
    for (int row = 1; row <= 25; ++row) blank_screen += std::string(80, ' ') + "\n";
    EXPECT_EQ(screen_text(), blank_screen);

    // Now the file exists but does not begin with a number, which gives a different error from a
    // missing file.
    write_file("setup.cfg", "Sound Blaster\r\n");
    EXPECT_EQ(harness::io_error_of([] { run_main_menu(); }), io_error::invalid_numeric_format);
}

TEST_F(MainMenu, WithoutVompDatTheProgramEndsBeforeTheFirstMenu) {
    write_file("setup.cfg", "112\r\n");
    pass_the_intro();
    // This key would choose a new game if the menu came up; the missing file has to end the
    // program before that.
    press('1');
    EXPECT_EQ(harness::io_error_of([] { run_main_menu(); }), io_error::file_not_found);
    EXPECT_FALSE(shows(28, 4, "Kolvaro-valikko:"));
}

TEST_F(MainMenu, DrawsTheMenuOverWhatTheScreenHolds) {
    set_text_color(color::yellow);
    move_cursor(1, 25);
    write("Tähdet ja tämä rivi jäävät näkyviin, paitsi sarakkeet 25-47.");
    move_cursor(70, 3);
    write("*");

    draw_main_menu();

    EXPECT_TRUE(shows(28, 4, "Kolvaro-valikko: "));
    EXPECT_EQ(foreground_at(28, 4), color::light_red);
    const char* box[7] = {
        "╔═════════════════════╗", "║ 1.Aloita peli!      ║", "║ 2.Lataa viime peli. ║",
        "║ 3.Kreditsit.        ║", "║ 4.Hall of Fame.     ║", "║ ESC.Lopeta peli.    ║",
        "╚═════════════════════╝",
    };
    // The box is 23 columns wide, from 26 to 48. Both end cells are compared, so the blue must
    // reach from edge to edge.
    for (int line = 0; line < 7; ++line) {
        EXPECT_TRUE(shows(26, 6 + line, box[line]));
        EXPECT_EQ(attribute_at(26, 6 + line), color::white | color::blue << 4) << "row " << 6 + line;
        EXPECT_EQ(attribute_at(48, 6 + line), color::white | color::blue << 4) << "row " << 6 + line;
    }
    EXPECT_TRUE(shows(23, 24, "No, Kuolevainen...tee valintasi?!?"));
    EXPECT_EQ(attribute_at(23, 24), color::light_blue);
    EXPECT_TRUE(shows(1, 25, "Tähdet ja tämä rivi jääv"));
    // The menu blanks 23 cells of the bottom row, columns 25 to 47, in black on black. The old
    // text must survive up to column 24 and again from column 48.
    EXPECT_EQ(text_at(25, 25, 23), std::string(23, ' '));
    EXPECT_EQ(attribute_at(25, 25), color::black);
    EXPECT_EQ(attribute_at(47, 25), color::black);
    EXPECT_TRUE(shows(48, 25, "akkeet 25-47."));
    EXPECT_TRUE(shows(70, 3, "*")) << "the menu does not clear the screen";
    // The prompt has 34 characters and starts in column 23, so the next free column is 57.
    EXPECT_EQ(cursor_column(), 57) << "the cursor waits behind the prompt";
    EXPECT_EQ(cursor_row(), 24);
}

// A result of the last game and the whole thank-you line it must lead to. Only 1 adds the suffix;
// 2 is also what a bankrupt game leaves behind.
struct ExitCase {
    std::int16_t hall_of_fame_result;
    const char* line;
};

void PrintTo(const ExitCase& exit, std::ostream* out) { *out << "result " << exit.hall_of_fame_result; }

class ExitMessage : public MainMenu, public ::testing::WithParamInterface<ExitCase> {};

// "(ZUVIR)" only when the last finished game entered the hall of fame.
TEST_P(ExitMessage, ThanksThePlayerInARandomColour) {
    game.hall_of_fame_result = GetParam().hall_of_fame_result;
    set_background(color::black);
    set_text_color(color::yellow);
    // Leaves text on the screen for the message to replace. The later comparison takes in the
    // whole first row, so leftovers would show up after a line too.
    write("menu");
    expect_draw(15, color::light_cyan);

    show_exit_message();

    EXPECT_EQ(draws.log(), "reseed 15");
    EXPECT_EQ(row(1), GetParam().line + std::string(80 - utf8_length(GetParam().line), ' '));
    EXPECT_EQ(foreground_at(1, 1), color::light_cyan);
    // The message ends with a line end, so whatever the shell prints next starts on a row of its
    // own.
    EXPECT_EQ(cursor_column(), 1);
    EXPECT_EQ(cursor_row(), 2);
    EXPECT_EQ(current_attribute(), color::light_grey) << "light grey on black for the shell";
}

INSTANTIATE_TEST_SUITE_P(MainMenu, ExitMessage,
                         ::testing::Values(ExitCase{0, "Kiitos käynnistä ja tervetuloa uudelleen."},
                                           ExitCase{1, "Kiitos käynnistä ja tervetuloa uudelleen.(ZUVIR)"},
                                           ExitCase{2, "Kiitos käynnistä ja tervetuloa uudelleen."}),
                         [](const auto& info) { return "Result" + std::to_string(info.param.hall_of_fame_result); });

TEST_F(MainMenu, EscapeThanksThePlayerThenStopsTheMusicAndEndsWithZero) {
    install("2\r\n");
    // A score other than 0, so that the reset before the menu can be seen.
    game.score = 77;
    pass_the_intro();
    press(key::escape);
    expect_draw(15, color::yellow);
    ASSERT_TRUE(run_program());

    EXPECT_EQ(exit_code, 0);
    EXPECT_TRUE(shows(1, 1, "Kiitos käynnistä ja tervetuloa uudelleen. "));
    EXPECT_EQ(foreground_at(1, 1), color::yellow);
    EXPECT_EQ(draws.log(), "reseed reseed 15") << "the intro's reseed, then the thank-you line's";
    EXPECT_EQ(keys.waits().back(), 200);
    EXPECT_EQ(music.calls.back(), "stop");
    EXPECT_EQ(game.quit_answer, 30);
    EXPECT_EQ(game.score, 0) << "set to 0 before the menu";
    // The best score is the one in first place of vomp.dat, which holds 30, 20 and 10.
    EXPECT_EQ(game.best_score, 30);
    EXPECT_EQ(game.hall_of_fame.places[2].band_name, "Kolmoset");
}

// An unlisted key reads vomp.dat again and draws the menu again.
TEST_F(MainMenu, AnUnlistedKeyRereadsTheHallOfFameAndRedrawsTheMenu) {
    install();
    // Sits on top of the scripted keys and calls on_key after a key is read but before the program
    // gets it. A file changed in the hook is therefore in place when the program acts on that key.
    harness::WatchedConsole watched(keys);
    bool menu_drawn_again = false;
    watched.on_key = [&](int code) {
        if (code == key::escape) menu_drawn_again = shows(23, 24, "No, Kuolevainen...tee valintasi?!?");
        if (code != 'x') return;
        write_file("vomp.dat",
                   "Uusi Ykk\x94nen\r\nUudet\r\n99\r\n2000\r\n1\r\n1\r\n"
                   "Uusi Kakkonen\r\nUudet Kakkoset\r\n88\r\n2000\r\n1\r\n2\r\n"
                   "Uusi Kolmonen\r\nUudet Kolmoset\r\n77\r\n2000\r\n1\r\n3\r\n");
        // Wipes the first menu, so the prompt seen when Esc is read must come from a second
        // drawing.
        clear_screen();
    };
    pass_the_intro();
    press('x');
    press(key::escape);
    expect_draw(15, 1);
    ASSERT_TRUE(run_program());

    EXPECT_EQ(game.best_score, 99);
    EXPECT_EQ(game.hall_of_fame.places[1].player_name, "Uusi Kakkonen");
    EXPECT_EQ(game.hall_of_fame.places[2].date_day, 3);
    EXPECT_TRUE(menu_drawn_again);
}

TEST_F(MainMenu, KeyThreeShowsTheCreditsAndComesBackToTheMenu) {
    install();
    harness::WatchedConsole watched(keys);
    bool credits_shown = false;
    watched.on_key = [&](int code) {
        // At this moment the program is still on the credits page, about to leave it. The menu's
        // title must be absent, which shows that the credits cleared the screen first.
        if (code == 'x') credits_shown = shows(29, 1, "KREDITS:") && !shows(28, 4, "Kolvaro-valikko");
    };
    pass_the_intro();
    press('3');
    press('x');
    // The script has no key left for the second menu, so the run stops there with that menu on the
    // screen.
    EXPECT_FALSE(run_program());

    EXPECT_TRUE(credits_shown);
    EXPECT_TRUE(shows(28, 4, "Kolvaro-valikko: ")) << "the menu again";
    EXPECT_TRUE(shows(29, 1, "KREDITS:")) << "drawn over the credits";
}

TEST_F(MainMenu, KeyFourShowsTheHallOfFameAndComesBackToTheMenu) {
    install();
    harness::WatchedConsole watched(keys);
    watched.on_key = [&](int code) {
        // x is the key that leaves the hall of fame, so its text is checked while it is still up.
        // First and third place together show that the page is filled from the file down to its
        // last entry.
        if (code != 'x') return;
        EXPECT_TRUE(shows(20, 2, "Hall of Fame!!!"));
        EXPECT_TRUE(shows(2, 4, "Kaikkienaikojen parhaan tuloksen on tehnyt Eka Pelaaja."));
        EXPECT_TRUE(shows(2, 14, "Tämä maineikas Kolmoset bändi sai mullistavat 10 pistettä."));
    };
    pass_the_intro();
    press('4');
    press('x');
    EXPECT_FALSE(run_program());

    EXPECT_EQ(keys.keys_left(), 0u);
    EXPECT_TRUE(shows(28, 4, "Kolvaro-valikko: "));
    EXPECT_FALSE(shows(20, 2, "Hall of Fame!!!")) << "the hall of fame clears the screen when it ends";
}

// Key 1 starts a new game: the day loop asks for the names.
TEST_F(MainMenu, KeyOneStartsANewGame) {
    install();
    // Pretends that a loaded game came before, so the 0 checked afterwards shows that key 1 clears
    // the marker.
    game.resume_marker = resume_marker_loaded;
    pass_the_intro();
    press('1');
    expect_draw(25, 7);  // the new game's interest
    expect_draw(10, 4);  // and its street-gig limit
    EXPECT_FALSE(run_program());

    EXPECT_EQ(game.resume_marker, 0);
    EXPECT_TRUE(shows(2, 5, "Anna nimesi: "));
}

// An arrow or Alt key comes as 0 and a scan code; Alt+N's 49 is no "1".
TEST_F(MainMenu, AnExtendedKeyIsNoChoice) {
    install();
    pass_the_intro();
    press(key::extended);
    // A program that ignored the leading 0 would take this for the menu's 1 and ask for a name.
    // The two codes have to be read as one key, after which the menu waits for Esc.
    press('1');
    press(key::escape);
    expect_draw(15, 1);
    ASSERT_TRUE(run_program());

    EXPECT_EQ(exit_code, 0);
    EXPECT_FALSE(shows(2, 5, "Anna nimesi: "));
}

// With no vomp.sav at all key 2 says so and goes back to the menu.
TEST_F(MainMenu, KeyTwoWithoutASavedGameSaysSoAndReturnsToTheMenu) {
    install();
    // A value that a failed load must leave alone: the record in memory may change only once a
    // saved game has been read.
    game.money = 1234;
    harness::WatchedConsole watched(keys);
    watched.on_key = [&](int code) {
        if (code != 'x') return;
        EXPECT_TRUE(shows(25, 25, "Tallennettua peliä ei löytynyt. "));
        EXPECT_EQ(foreground_at(25, 25), color::light_red);
        EXPECT_EQ(background_at(25, 25), color::black);
    };
    pass_the_intro();
    press('2');
    // Answers the message about the missing game. The hook looks at the message when this key is
    // read, before the menu replaces it.
    press('x');
    EXPECT_FALSE(run_program());

    EXPECT_EQ(keys.keys_left(), 0u);
    EXPECT_TRUE(shows(28, 4, "Kolvaro-valikko: ")) << "the menu again";
    EXPECT_EQ(row(25), std::string(80, ' ')) << "the message is gone";
    EXPECT_EQ(row(5), std::string(80, ' ')) << "and so is the load screen's \"Lataa...\"";
    EXPECT_EQ(game.resume_marker, 0);
    EXPECT_EQ(game.money, 1234);
    // Looking for a saved game must not create the file.
    EXPECT_FALSE(file_exists("vomp.sav"));
}

// A vomp.sav that is no saved game is refused, not resumed as a blank game.
TEST_F(MainMenu, KeyTwoRefusesAFileThatIsNoSavedGame) {
    install();
    write_file("vomp.sav", "Kauppalista\r\nmaitoa\r\n");
    game.money = 1234;
    pass_the_intro();
    press('2');
    // No key follows the 2, so the run stops while the refusal waits for one and its message can
    // be read from the screen.
    EXPECT_FALSE(run_program());

    EXPECT_TRUE(shows(25, 25, "vomp.sav ei ole tallennettu peli."));
    EXPECT_EQ(foreground_at(25, 25), color::light_red);
    EXPECT_EQ(game.resume_marker, 0);
    EXPECT_EQ(game.money, 1234);
    EXPECT_EQ(read_file("vomp.sav"), "Kauppalista\r\nmaitoa\r\n");
}

TEST_F(MainMenu, KeyTwoResumesTheSavedGame) {
    install();
    // Saves first and empties the record, then the program starts as if fresh; the 4321 seen later
    // has travelled through the file.
    save_a_game_with(4321);

    pass_the_intro();
    press('2');
    press('x');  // after the load's "Valmis."
    expect_draw(20, 0);  // the first pass's fame draw
    expect_draw(50, 0);  // and its day-off draw
    EXPECT_FALSE(run_program()) << "the status screen waits for a command";

    EXPECT_EQ(game.resume_marker, resume_marker_loaded);
    EXPECT_EQ(game.money, 4321);
    EXPECT_FALSE(shows(2, 5, "Anna nimesi:")) << "no new game";
    EXPECT_TRUE(shows(3, 3, "Rahaa:4321mk."));
}

// A game that ends by bankruptcy goes back to the menu; only Esc ends the
// program then.
TEST_F(MainMenu, ABankruptGameReturnsToTheMenu) {
    install();
    // A debt this deep makes the game bankrupt in the first pass after loading. The day-off draw
    // is not reached, so only the fame draw is queued below.
    save_a_game_with(-10000);

    harness::WatchedConsole watched(keys);
    bool menu_drawn_again = false;
    watched.on_key = [&](int code) {
        if (code == key::escape) menu_drawn_again = shows(23, 24, "No, Kuolevainen...tee valintasi?!?");
    };
    pass_the_intro();
    press('2');
    press('x');          // after the load's "Valmis."
    expect_draw(20, 0);  // the first pass's fame draw
    for (int code : {' ', 'x', 'E'}) press(code);  // the bankruptcy screen, then no save
    press(key::escape);
    expect_draw(15, 0);
    ASSERT_TRUE(run_program());

    EXPECT_TRUE(menu_drawn_again);
    EXPECT_EQ(keys.keys_left(), 0u);
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(game.quit_answer, 30);
    EXPECT_EQ(game.hall_of_fame_result, 2);
    EXPECT_TRUE(shows(1, 1, "Kiitos käynnistä ja tervetuloa uudelleen. "));
    // A game that did not make the list leaves the file exactly as it was.
    EXPECT_EQ(read_file("vomp.dat"), hall_of_fame_file);
}

// Three places with 0 points, so that even a score of 1 enters at the top and pushes out the last
// one.
const std::string three_places_of_zero =
    "A\r\nA\r\n0\r\n1994\r\n3\r\n3\r\n"
    "B\r\nB\r\n0\r\n1995\r\n1\r\n1\r\n"
    "C\r\nC\r\n0\r\n1996\r\n1\r\n1\r\n";

// A game quit from the day menu with K ends the program once it is ranked,
// without showing the menu again.
TEST_F(MainMenu, AGameQuitWithKEndsTheProgram) {
    write_file("setup.cfg", "112\r\n");
    write_file("vomp.dat", three_places_of_zero);
    pass_the_intro();
    quit_a_new_game_with_a_score_of_one();
    expect_draw(15, 3);  // the thank-you line's colour
    ASSERT_TRUE(run_program());

    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(keys.keys_left(), 0u);
    EXPECT_TRUE(shows(1, 1, "Kiitos käynnistä ja tervetuloa uudelleen.(ZUVIR)"));
    const auto lines = harness::crlf_lines(read_file("vomp.dat"));
    // Still three places of six lines: the new one is added at the front, and C has dropped off
    // the end.
    ASSERT_EQ(lines.size(), 18u);
    // Six lines of the new place and then the name of the old first one, which shows that A moved
    // down to second.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7),
              (std::vector<std::string>{"Pekka", "Pellet", "1", "2026", "12", "20", "A"}))
        << "the new game's score of 1 took place 1";
}

// The result is written, but the folder cannot be synced: the write is done,
// nothing asks to try again, and the result stands in one place only.
TEST_F(MainMenu, AFolderSyncThatFailsAfterTheRankingRecordsTheResultOnce) {
    write_file("setup.cfg", "112\r\n");
    write_file("vomp.dat", three_places_of_zero);
    harness::FailingFileOperations operations;
    // Makes the sync of the folder report an input/output error, while the write of the file
    // itself goes through.
    operations.fail_folder_sync(EIO);
    pass_the_intro();
    quit_a_new_game_with_a_score_of_one();
    expect_draw(15, 3);  // the thank-you line's colour
    // The script holds no answer to a retry question, so one asked here would run out of keys and
    // make this false.
    ASSERT_TRUE(run_program());

    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(operations.log().back(), "sync") << "the folder's sync was tried, and failed";
    EXPECT_TRUE(shows(1, 1, "Kiitos käynnistä ja tervetuloa uudelleen.(ZUVIR)"));
    const auto lines = harness::crlf_lines(read_file("vomp.dat"));
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0], "Pekka");
    EXPECT_EQ(lines[6], "A") << "ranked once";
    EXPECT_EQ(lines[12], "B");
}

// E after a ranking that cannot be written ends the program with the error,
// the old file whole, as E after a failed save does.
TEST_F(MainMenu, EAfterAFailedRankingEndsTheProgramWithTheError) {
    write_file("setup.cfg", "112\r\n");
    write_file("vomp.dat", three_places_of_zero);
    harness::FailingFileOperations operations;
    // ENOSPC is the system's code for a full disk; it must reach the caller as disk_write_error.
    operations.fail_at(2, ENOSPC);
    pass_the_intro();
    quit_a_new_game_with_a_score_of_one();
    // The last key of the script. No draw for the thank-you line is queued, because the program
    // must end before it gets that far.
    press('E');  // no retry

    // The error passes out through run, so io_error_of can report its code. The assignment to
    // exit_code is skipped on the way, which is why it is still -1.
    EXPECT_EQ(harness::io_error_of([this] { run_program(); }), io_error::disk_write_error);
    EXPECT_EQ(exit_code, -1) << "the program did not end as after a game";
    EXPECT_EQ(keys.keys_left(), 0u);
    // The comparison is byte for byte: a ranking that fails must not leave a shortened or
    // half-updated list.
    EXPECT_EQ(read_file("vomp.dat"), three_places_of_zero);
}

}  // namespace
