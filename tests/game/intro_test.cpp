#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "game/shell.h"
#include "platform/owed_pauses.h"
#include "tests/harness/harness.h"

namespace {

using namespace platform;

constexpr int title_pause_ms = 500;
constexpr int dot_pause_ms = 70;

class Intro : public harness::ConsoleTest {
protected:
    // Every cell of the text is a block character or a blank.
    static bool only_blocks(const std::string& text) {
        for (std::size_t position = 0; position < text.size();) {
            const char32_t character = next_utf8_character(text, position);
            if (character != U'█' && character != U'▀' && character != U'▄' && character != U' ') return false;
        }
        return true;
    }

    bool screen_has(const std::string& character) const { return screen_text().find(character) != std::string::npos; }
};

TEST_F(Intro, ShowsTheMakersBannerAndWaitsForAKey) {
    set_background(color::blue);
    EXPECT_FALSE(run(show_intro));

    const int colors[4] = {color::magenta, color::light_magenta, color::red, color::light_red};
    for (int offset = 0; offset < 4; ++offset) {
        const int banner_row = 10 + offset;
        const std::string letters = text_at(14, banner_row, 42);
        EXPECT_TRUE(only_blocks(letters)) << "row " << banner_row << ": " << letters;
        EXPECT_NE(letters, std::string(42, ' ')) << "row " << banner_row;
        EXPECT_EQ(foreground_at(14, banner_row), colors[offset]) << "row " << banner_row;
        EXPECT_EQ(text_at(1, banner_row, 13), std::string(13, ' ')) << "the banner starts at column 14";
    }
    EXPECT_TRUE(shows(56, 13, "ltd."));
    EXPECT_EQ(foreground_at(56, 13), color::light_red);
    EXPECT_TRUE(shows(30, 20, "pReZEnTz:"));
    EXPECT_EQ(foreground_at(30, 20), color::brown);
    EXPECT_EQ(background_at(1, 1), color::black) << "the intro clears the screen on black";
    EXPECT_EQ(draws.log(), "") << "nothing is drawn at random before the title";
}

// A key already waiting when the animation starts ends it after its first
// pass, before any dot, and stays waiting for the main menu.
TEST_F(Intro, AKeyWaitingBeforeTheAnimationEndsItBeforeAnyDot) {
    press(' ');
    press('1');
    EXPECT_TRUE(run(show_intro));

    EXPECT_EQ(keys.keys_left(), 1u) << "the key that ends the intro is not consumed";
    EXPECT_EQ(read_key(), '1');
    EXPECT_EQ(draws.log(), "reseed");
    EXPECT_EQ(keys.waits(), std::vector<int>{title_pause_ms});
    EXPECT_FALSE(screen_has("∙"));
    EXPECT_FALSE(screen_has("*"));
}

TEST_F(Intro, ShowsTheTitleInItsColours) {
    press(' ');
    press('x');
    ASSERT_TRUE(run(show_intro));

    EXPECT_TRUE(shows(30, 7, "Maailmankuulu "));
    EXPECT_EQ(text_at(1, 7, 29), std::string(29, ' '));
    // Pieces of 1, 2, 1, 1, 1, 1, 2, 1, 1 and 2 characters.
    const int colors[13] = {color::yellow, color::red,       color::red,   color::green, color::light_blue,
                            color::magenta, color::brown,    color::white, color::white, color::cyan,
                            color::light_red, color::dark_grey, color::dark_grey};
    for (int offset = 0; offset < 13; ++offset)
        EXPECT_EQ(foreground_at(30 + offset, 7), colors[offset]) << "column " << 30 + offset;

    const int banner_colors[4] = {color::cyan, color::light_cyan, color::blue, color::light_blue};
    for (int offset = 0; offset < 4; ++offset) {
        const int banner_row = 9 + offset;
        const std::string letters = text_at(2, banner_row, 71);
        EXPECT_TRUE(only_blocks(letters)) << "row " << banner_row << ": " << letters;
        EXPECT_NE(letters, std::string(71, ' ')) << "row " << banner_row;
        EXPECT_EQ(text_at(73, banner_row, 8), std::string(8, ' ')) << "row " << banner_row;
        EXPECT_EQ(foreground_at(2, banner_row), banner_colors[offset]) << "row " << banner_row;
    }
    EXPECT_FALSE(screen_has("ltd.")) << "the maker's page is cleared away";
    EXPECT_FALSE(screen_has("pReZEnTz"));
}

// Column, row and colour are drawn in that order; the dot goes where they
// say, 70 ms after the previous one. An arrow key at the maker's page is
// read whole: its scan code does not stay waiting to end the animation
// before it starts.
TEST_F(Intro, ADotLandsWhereItsThreeDrawsSay) {
    for (const bool arrow : {false, true}) {
        SCOPED_TRACE(arrow ? "an arrow key at the maker's page" : "a letter key at the maker's page");
        start_case();
        press_any_key(arrow);
        keys.press('x', title_pause_ms + dot_pause_ms);
        expect_draw(80, 5);
        expect_draw(26, 20);
        expect_draw(14, color::light_cyan);
        ASSERT_TRUE(run(show_intro));

        EXPECT_EQ(draws.log(), "reseed 80 26 14");
        EXPECT_TRUE(shows(5, 20, "∙"));
        EXPECT_EQ(foreground_at(5, 20), color::light_cyan);
        EXPECT_EQ(keys.waits(), (std::vector<int>{title_pause_ms, dot_pause_ms}));
        EXPECT_EQ(keys.keys_left(), 1u);
        EXPECT_EQ(read_key(), 'x');
    }
}

// A column or a row of 0 is no cell: the dot goes where the previous one
// left the cursor.
TEST_F(Intro, AColumnOrRowOfZeroLeavesTheCursorWhereItWas) {
    press(' ');
    keys.press('x', title_pause_ms + 3 * dot_pause_ms);
    for (const auto& [column, row, color] : {std::tuple{10, 20, 3}, {0, 5, 4}, {7, 0, 2}}) {
        expect_draw(80, column);
        expect_draw(26, row);
        expect_draw(14, color);
    }
    ASSERT_TRUE(run(show_intro));

    EXPECT_TRUE(shows(10, 20, "∙∙∙"));
    EXPECT_EQ(foreground_at(10, 20), 3);
    EXPECT_EQ(foreground_at(11, 20), 4);
    EXPECT_EQ(foreground_at(12, 20), 2);
    EXPECT_FALSE(shows(7, 5, "∙"));
}

// Column 80 is never drawn: the bottom-right cell is reached when a dot at
// column 79 of row 25 leaves the cursor there and the next column is 0.
TEST_F(Intro, ADotInTheBottomRightCellScrollsTheScreen) {
    press(' ');
    keys.press('x', title_pause_ms + 2 * dot_pause_ms);
    expect_draw(80, 79);
    expect_draw(26, 25);
    expect_draw(14, color::green);
    expect_draw(80, 0);
    expect_draw(26, 5);
    expect_draw(14, color::black);
    ASSERT_TRUE(run(show_intro));

    EXPECT_TRUE(shows(79, 24, "∙∙"));
    EXPECT_EQ(foreground_at(79, 24), color::green);
    EXPECT_EQ(foreground_at(80, 24), color::black);
    EXPECT_EQ(row(25), std::string(80, ' '));
    EXPECT_TRUE(shows(30, 6, "Maailmankuulu")) << "the title moved up a row";
}

// After 1300 dots come the stars, every 5 ms.
TEST_F(Intro, TheStarsFollowTheThirteenHundredDots) {
    press(' ');
    const int dots = 1300;
    keys.press('x', title_pause_ms + dots * dot_pause_ms + 2 * 5);
    for (int dot = 0; dot < dots; ++dot) {
        expect_draw(80, 1 + dot % 79);
        expect_draw(26, 1 + dot / 79);
        expect_draw(14, 1 + dot % 13);
    }
    for (int star = 0; star < 2; ++star) {
        expect_draw(80, 60 + star);
        expect_draw(26, 24);
        expect_draw(14, color::light_magenta);
    }
    ASSERT_TRUE(run(show_intro));

    std::vector<int> expected_waits{title_pause_ms};
    expected_waits.insert(expected_waits.end(), dots, dot_pause_ms);
    expected_waits.insert(expected_waits.end(), 2, 5);
    EXPECT_EQ(keys.waits(), expected_waits);
    EXPECT_TRUE(shows(36, 17, "∙")) << "the last dot";
    EXPECT_EQ(foreground_at(36, 17), 1 + 1299 % 13);
    EXPECT_TRUE(shows(60, 24, "**"));
    EXPECT_EQ(foreground_at(61, 24), color::light_magenta);
    EXPECT_EQ(draws.draws_left(), 0u);
}

// The headless console with a display's frames in fake time, paced as a
// display that shows at most one frame a sixtieth of a second paces them:
// pauses that end before the next frame are owed, and nothing reaches the
// display while pauses are owed. The scripted keys follow the pauses' own
// schedule.
class FramedConsole final : public Backend {
public:
    struct Frame {
        PaceClock::time_point at;
        Screen grid;
    };

    explicit FramedConsole(HeadlessBackend& keys) : keys_(keys) { attach_backend(this); }

    std::vector<Frame> frames;
    PaceClock::time_point first_pause{};  // when the program first paused

    void show(const Screen& screen) override {
        latest_ = screen;
        pending_ = true;
        if (!pauses_.owing(now_)) send_when_due();
    }
    int read_key() override {
        if (pending_) send();
        pauses_.end_run();
        return keys_.read_key();
    }
    bool key_waiting() override { return keys_.key_waiting(); }
    void wait(int milliseconds) override {
        if (first_pause == PaceClock::time_point{}) first_pause = now_;
        keys_.wait(milliseconds);
        const PaceClock::time_point end = pauses_.add(now_, milliseconds);
        if (end <= now_) return;
        send_when_due();
        if (pending_ && last_send_ + frame_interval < end) {
            now_ = last_send_ + frame_interval;
            send_when_due();
        }
        now_ = owed_pause_wake(end, last_send_ + frame_interval);
    }

private:
    void send_when_due() {
        if (pending_ && now_ - last_send_ >= frame_interval) send();
    }
    void send() {
        frames.push_back({now_, latest_});
        last_send_ = now_;
        pending_ = false;
    }

    HeadlessBackend& keys_;
    OwedPauses pauses_;
    PaceClock::time_point now_ = PaceClock::time_point{} + std::chrono::hours(1);
    PaceClock::time_point last_send_{};
    Screen latest_;
    bool pending_ = false;
};

// The grid at each pause the intro asks for, and when on the pauses'
// schedule (the sum of the pauses before it) it asked.
struct GridAtPause {
    std::int64_t at_milliseconds;
    Screen grid;
};

// The stars shown on a display of sixty frames a second: the pauses owed
// until a frame change neither the draws nor the cells, and every frame
// shows the grid of its moment on the stars' schedule, which the frames
// keep up with.
TEST_F(Intro, OwedPausesShowEveryFrameTheStarsOfItsMoment) {
    constexpr int dots = 1300;
    constexpr int stars = 300;
    constexpr int stars_start_ms = title_pause_ms + dots * dot_pause_ms;
    const auto script = [&] {
        press(' ');
        keys.press('x', stars_start_ms + stars * 5);
        for (int dot = 0; dot < dots + stars; ++dot) {
            expect_draw(80, dot * 7 % 80);
            expect_draw(26, dot * 11 % 26);
            expect_draw(14, dot % 14);
        }
    };

    script();
    std::vector<GridAtPause> pauses;
    harness::WatchedConsole watched(keys);
    watched.on_wait = [&](int) { pauses.push_back({keys.elapsed_milliseconds(), platform::screen()}); };
    ASSERT_TRUE(run(show_intro));
    const std::string plain_draws = draws.log();
    const std::string plain_screen = screen_text();
    const Screen plain_grid = platform::screen();

    start_case();
    script();
    FramedConsole framed(keys);
    ASSERT_TRUE(run(show_intro));
    EXPECT_EQ(draws.log(), plain_draws);
    EXPECT_EQ(screen_text(), plain_screen);
    EXPECT_TRUE(platform::screen().cells == plain_grid.cells);
    EXPECT_EQ(draws.draws_left(), 0u);

    int star_frames = 0;
    for (std::size_t frame = 0; frame < framed.frames.size(); ++frame) {
        const FramedConsole::Frame& shown = framed.frames[frame];
        if (frame == 0) continue;  // the maker's page, sent by the key read
        ASSERT_GE(shown.at - framed.frames[frame - 1].at, frame_interval) << "frame " << frame;
        const auto moment = std::chrono::duration_cast<std::chrono::milliseconds>(shown.at - framed.first_pause).count();
        auto due = pauses.begin();
        for (auto next = pauses.begin(); next != pauses.end() && next->at_milliseconds <= moment; ++next) due = next;
        ASSERT_TRUE(shown.grid.cells == due->grid.cells) << "frame " << frame << " at " << moment << " ms";
        if (moment >= stars_start_ms) ++star_frames;
    }
    EXPECT_GE(star_frames, stars * 5 / 17) << "a frame at least every 17 ms of stars";
}

class Credits : public harness::ConsoleTest {};

TEST_F(Credits, ShowsTheRolesTheNamesAndTheThanks) {
    set_text_color(color::yellow);
    write("menu left-overs");
    EXPECT_FALSE(run(show_credits)) << "waits for a key";

    EXPECT_TRUE(shows(29, 1, "KREDITS:"));
    EXPECT_EQ(attribute_at(29, 1), yellow_blinking_attribute);

    struct Text {
        int column, row;
        const char* text;
    };
    const Text roles[] = {
        {2, 2, "Koodaus:"},        {2, 4, "Piirrustus:"},       {2, 6, "Suunnittelu:"},
        {2, 8, "Äänet:"},          {2, 10, "Toimitusjohtaja:"}, {2, 12, "Purkkilevitys:"},
        {2, 14, "Avustaja:"},      {2, 16, "Beta testaus:"},    {2, 18, "Ideointi:"},
        {2, 20, "Kompostointi:"},  {2, 22, "Haravointi:"},      {30, 2, "Tausta musiikki:"},
        {30, 4, "Ääni efektit:"},  {30, 6, "Orja:"},            {30, 8, "Ohjelmointi:"},
        {30, 10, "Sponsori:"},     {30, 12, "Grafiikka:"},      {30, 16, "Special tanx tu:"},
    };
    for (const Text& role : roles) {
        EXPECT_TRUE(shows(role.column, role.row, role.text));
        EXPECT_EQ(foreground_at(role.column, role.row), color::green) << role.text;
    }

    // The seventeen name lines, and the thanks on row 23, all show one name.
    const std::string name = text_at(1, 3, 26);
    EXPECT_NE(name, std::string(26, ' '));
    for (int name_row = 3; name_row <= 23; name_row += 2) {
        EXPECT_EQ(text_at(1, name_row, 26), name) << "row " << name_row;
        EXPECT_EQ(foreground_at(1, name_row), color::cyan) << "row " << name_row;
    }
    for (int name_row = 3; name_row <= 13; name_row += 2) {
        EXPECT_EQ(text_at(29, name_row, 24).substr(0, name.find_last_not_of(' ') + 1),
                  name.substr(0, name.find_last_not_of(' ') + 1))
            << "row " << name_row;
        EXPECT_EQ(foreground_at(29, name_row), color::cyan) << "row " << name_row;
    }
    EXPECT_TRUE(shows(27, 23, name.substr(0, name.find_last_not_of(' ') + 1)));
    EXPECT_TRUE(shows(1, 24, "(tai joskus talkkari)"));
    EXPECT_EQ(foreground_at(1, 24), color::cyan);

    const Text thanks[] = {
        {27, 17, "Sinä."},
        {27, 18, "Bould änd de bjuutifull."},
        {27, 20, "Onnenpyörä."},
        {27, 21, "TV-shop."},
        {54, 2, "Pelastusarmeeja."},
        {54, 3, "Puhtaat Valkeat Lakanat."},
        {54, 4, "Äiskä & Iskä."},
        {54, 8, "KOL him-shelf."},
        {54, 10, "Leikkipuiston tädit."},
        {54, 11, "Mummi."},
        {54, 12, "Mummu."},
        {54, 13, "Vaari."},
        {54, 14, "Isovaari."},
        {54, 16, "ATK-tiitsher."},
        {54, 19, "Kaikki jotka tekivät tätä."},
        {60, 20, "peliä."},
    };
    for (const Text& entry : thanks) {
        EXPECT_TRUE(shows(entry.column, entry.row, entry.text));
        EXPECT_EQ(foreground_at(entry.column, entry.row), color::red) << entry.text;
    }
    // The invented names of the thanks list.
    for (const auto& [column, thanks_row] :
         {std::pair{27, 19}, {27, 22}, {27, 24}, {54, 5}, {54, 6}, {54, 7}, {54, 9}, {54, 15}, {54, 17}, {54, 18}}) {
        EXPECT_NE(text_at(column, thanks_row, 3), "   ") << "column " << column << ", row " << thanks_row;
        EXPECT_EQ(foreground_at(column, thanks_row), color::red) << "column " << column << ", row " << thanks_row;
    }

    EXPECT_TRUE(shows(66, 25, "(Press a key)"));
    EXPECT_EQ(foreground_at(66, 25), color::light_magenta);
    EXPECT_FALSE(shows(1, 1, "menu")) << "the screen was cleared first";
}

TEST_F(Credits, AKeyReturnsWithoutClearingTheScreen) {
    for (const bool arrow : {false, true}) {
        SCOPED_TRACE(arrow ? "an arrow key" : "a letter key");
        start_case();
        press_any_key(arrow);
        EXPECT_TRUE(run(show_credits));
        EXPECT_EQ(keys.keys_left(), 0u) << "the key is read whole";
        EXPECT_TRUE(shows(29, 1, "KREDITS:"));
    }
}

}  // namespace
