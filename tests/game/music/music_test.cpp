// The real music player, on SDL's dummy audio driver (which mixes and
// throws the sound away) and on its disk driver (which writes the raw
// sound to a file that the test can read).

#include "game/music/music.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "tests/harness/harness.h"

namespace {

constexpr std::int16_t sound_blaster = 7;
constexpr std::int16_t game_mix_rate = 10000;
constexpr std::int16_t game_loop_mode = 4;

// Sets an environment variable for the length of a test.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class MusicPlayerTest : public harness::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        std::filesystem::copy_file(VOMP_MODULE_PATH, "vomp.cfg");
    }
    void TearDown() override {
        music_stop();
        ConsoleTest::TearDown();
    }

    // What the game does to start the music.
    static std::int16_t start(std::int16_t device = sound_blaster, const std::string& file = "vomp.cfg") {
        music_init();
        music_set_volumes(255, 255, 255, 255);
        std::int16_t status = -1;
        music_play(status, device, game_mix_rate, 0, game_loop_mode, file);
        return status;
    }

    ScopedVariable driver_{"SDL_AUDIODRIVER", "dummy"};
};

TEST_F(MusicPlayerTest, PlaysOnEachOldDevice) {
    for (std::int16_t device : {0, 1, 7, 11}) {
        EXPECT_EQ(start(device), music_status::started) << "device " << device;
        music_stop();
    }
}

TEST_F(MusicPlayerTest, FailsQuietlyAndLeavesNothingBehind) {
    write_file("garbage.mod", std::string(4000, 'x'));
    struct Case {
        const char* what;
        std::int16_t device;
        std::string file;
        std::int16_t status;
    };
    const Case cases[] = {
        {"missing file", sound_blaster, "missing.cfg", music_status::not_loaded},
        {"not a module", sound_blaster, "garbage.mod", music_status::not_loaded},
        {"no such device", 3, "vomp.cfg", music_status::no_output},
        {"no sound", 255, "vomp.cfg", music_status::no_output},
        {"negative device", -1, "vomp.cfg", music_status::no_output},
    };
    for (const Case& failure : cases) {
        EXPECT_EQ(start(failure.device, failure.file), failure.status) << failure.what;
        EXPECT_EQ(start(), music_status::started) << "after " << failure.what;
        music_stop();
    }
}

TEST_F(MusicPlayerTest, PlayingAgainWhilePlayingChangesNothing) {
    ASSERT_EQ(start(), music_status::started);
    EXPECT_EQ(start(), music_status::already_playing);
    EXPECT_EQ(start(0, "missing.cfg"), music_status::already_playing);
}

// The game keeps Ctrl-C and its terminal: starting and stopping the music
// leaves the signal handlers and standard error as they were.
TEST_F(MusicPlayerTest, LeavesSignalsAndStandardErrorAlone) {
    struct stat error_before {};
    ASSERT_EQ(fstat(STDERR_FILENO, &error_before), 0);
    const std::array<int, 3> signals = {SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> before{};
    for (std::size_t i = 0; i < signals.size(); ++i) sigaction(signals[i], nullptr, &before[i]);

    ASSERT_EQ(start(), music_status::started);
    for (std::size_t i = 0; i < signals.size(); ++i) {
        struct sigaction now {};
        sigaction(signals[i], nullptr, &now);
        EXPECT_EQ(now.sa_handler, before[i].sa_handler) << "signal " << signals[i] << " while playing";
    }
    music_stop();

    struct stat error_after {};
    ASSERT_EQ(fstat(STDERR_FILENO, &error_after), 0);
    EXPECT_EQ(error_after.st_dev, error_before.st_dev);
    EXPECT_EQ(error_after.st_ino, error_before.st_ino);
}

TEST_F(MusicPlayerTest, StopWhenNothingPlaysIsHarmless) {
    music_stop();
    music_stop();
    ASSERT_EQ(start(), music_status::started);
    music_stop();
    music_stop();
    EXPECT_EQ(start(), music_status::started);
}

// The disk driver writes what the player mixes, 16-bit stereo at the game's
// rate, in real time.
class MusicOutputTest : public MusicPlayerTest {
protected:
    // Plays for `milliseconds`, stops and returns what was written.
    std::string record(int milliseconds, std::int16_t volume = 255) {
        music_init();
        music_set_volumes(volume, volume, volume, volume);
        std::int16_t status = -1;
        music_play(status, sound_blaster, game_mix_rate, 0, game_loop_mode, "vomp.cfg");
        EXPECT_EQ(status, music_status::started);
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        music_stop();
        return read_file("sound.raw");
    }

    void SetUp() override {
        MusicPlayerTest::SetUp();
        disk_driver_.emplace("SDL_AUDIODRIVER", "disk");
        disk_file_.emplace("SDL_DISKAUDIOFILE", (folder / "sound.raw").string());
    }
    void TearDown() override {
        music_stop();
        disk_file_.reset();
        disk_driver_.reset();
        MusicPlayerTest::TearDown();
    }

    std::optional<ScopedVariable> disk_driver_;
    std::optional<ScopedVariable> disk_file_;
};

bool silent(const std::string& sound) { return sound.find_first_not_of('\0') == std::string::npos; }

// The sound from the first non-zero byte on; while the device is paused SDL
// writes whole buffers of silence ahead of it.
std::string from_first_sound(const std::string& sound) {
    const std::size_t first = sound.find_first_not_of('\0');
    return first == std::string::npos ? std::string() : sound.substr(first);
}

TEST_F(MusicOutputTest, MixesTheModuleIntoTheOutput) {
    const std::string sound = record(400);
    EXPECT_GE(sound.size(), 4096u);
    EXPECT_FALSE(silent(sound));
}

TEST_F(MusicOutputTest, StopThenPlayStartsTheSongFromItsBeginning) {
    const std::string first = from_first_sound(record(400));
    const std::string second = from_first_sound(record(400));
    ASSERT_GE(first.size(), 4096u);
    ASSERT_GE(second.size(), 4096u);
    EXPECT_EQ(first.substr(0, 4096), second.substr(0, 4096));
}

TEST_F(MusicOutputTest, OnlyTheLowByteOfAVolumeCounts) {
    struct Case {
        std::int16_t volume;
        bool heard;
    };
    for (const Case volume : {Case{0, false}, Case{0x0100, false}, Case{0x01FF, true}, Case{255, true}}) {
        EXPECT_EQ(silent(record(300, volume.volume)), !volume.heard) << "volume " << volume.volume;
    }
}

TEST_F(MusicOutputTest, ARestartPlaysAtFullVolume) {
    ASSERT_TRUE(silent(record(300, 0)));
    music_init();
    std::int16_t status = -1;
    music_play(status, sound_blaster, game_mix_rate, 0, game_loop_mode, "vomp.cfg");
    ASSERT_EQ(status, music_status::started);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    music_stop();
    EXPECT_FALSE(silent(read_file("sound.raw")));
}

TEST_F(MusicOutputTest, VolumesTakeEffectWhilePlaying) {
    music_init();
    std::int16_t status = -1;
    music_play(status, sound_blaster, game_mix_rate, 0, game_loop_mode, "vomp.cfg");
    ASSERT_EQ(status, music_status::started);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    music_set_volumes(0, 0, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    music_stop();
    const std::string sound = read_file("sound.raw");
    ASSERT_GE(sound.size(), 8192u);
    EXPECT_FALSE(silent(sound.substr(0, sound.size() - 8192)));
    EXPECT_TRUE(silent(sound.substr(sound.size() - 4096)));
}

}  // namespace
