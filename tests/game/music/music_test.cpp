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
#include <memory>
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

// Each test has a real player of its own, which closes its output at the end.
class MusicPlayerTest : public harness::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        std::filesystem::copy_file(VOMP_MODULE_PATH, "vomp.cfg");
        install_player();
    }
    void TearDown() override {
        music_stop();
        remove_player();
        ConsoleTest::TearDown();
    }

    void install_player(const char* sdl_library = sdl_library_name, const char* xmp_library = xmp_library_name) {
        player_ = make_sdl_xmp_player(sdl_library, xmp_library);
        set_music_player(player_.get());
    }
    void remove_player() {
        set_music_player(nullptr);
        player_.reset();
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
    std::unique_ptr<MusicPlayer> player_;
};

TEST_F(MusicPlayerTest, PlaysOnEachOldDevice) {
    for (std::int16_t device : {0, 1, 7, 11}) {
        EXPECT_EQ(start(device), music_status::started) << "device " << device;
        music_stop();
    }
}

TEST_F(MusicPlayerTest, FailsQuietlyAndLeavesNothingBehind) {
    write_file("garbage.mod", std::string(4000, 'x'));
    ASSERT_EQ(::mkfifo("fifo.mod", 0644), 0);
    std::filesystem::create_symlink("/dev/zero", "zero.mod");
    std::filesystem::copy_file("vomp.cfg", "huge.mod");
    std::filesystem::resize_file("huge.mod", std::uintmax_t{1} << 30);
    struct Case {
        const char* what;
        std::int16_t device;
        std::string file;
        std::int16_t status;
    };
    const Case cases[] = {
        {"missing file", sound_blaster, "missing.cfg", music_status::not_loaded},
        {"not a module", sound_blaster, "garbage.mod", music_status::not_loaded},
        {"a FIFO", sound_blaster, "fifo.mod", music_status::not_loaded},
        {"a link to /dev/zero", sound_blaster, "zero.mod", music_status::not_loaded},
        {"a module of 1 GiB", sound_blaster, "huge.mod", music_status::not_loaded},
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

// SDL2 and libxmp are opened only when the music starts; without either the
// game runs silent.
TEST_F(MusicPlayerTest, WithoutTheAudioLibrariesTheMusicIsSilent) {
    struct Case {
        const char* sdl_library;
        const char* xmp_library;
    };
    for (const Case missing : {Case{"libSDL2-missing.so.0", xmp_library_name},
                               Case{sdl_library_name, "libxmp-missing.so.4"}}) {
        install_player(missing.sdl_library, missing.xmp_library);
        EXPECT_EQ(start(), music_status::no_output) << missing.sdl_library << " " << missing.xmp_library;
        music_set_volumes(0, 0, 0, 0);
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
// rate, in real time, from the moment the output opens until it closes; the
// whole of it is in the file once the player is gone.
class MusicOutputTest : public MusicPlayerTest {
protected:
    void SetUp() override {
        MusicPlayerTest::SetUp();
        disk_driver_.emplace("SDL_AUDIODRIVER", "disk");
        disk_file_.emplace("SDL_DISKAUDIOFILE", (folder / "sound.raw").string());
    }
    void TearDown() override {
        MusicPlayerTest::TearDown();
        disk_file_.reset();
        disk_driver_.reset();
    }

    // Plays for `milliseconds` and stops; returns how long it played.
    static std::chrono::milliseconds play_for(int milliseconds, std::optional<std::int16_t> volume) {
        const auto begin = std::chrono::steady_clock::now();
        music_init();
        if (volume) music_set_volumes(*volume, *volume, *volume, *volume);
        std::int16_t status = -1;
        music_play(status, sound_blaster, game_mix_rate, 0, game_loop_mode, "vomp.cfg");
        EXPECT_EQ(status, music_status::started);
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        music_stop();
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
    }

    // Everything the output was sent, once the player has closed it; a fresh
    // player takes its place.
    std::string sound_written() {
        remove_player();
        install_player();
        return read_file("sound.raw");
    }

    // Plays once for `milliseconds` and returns what was written.
    std::string record(int milliseconds, std::int16_t volume = 255) {
        play_for(milliseconds, volume);
        return sound_written();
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

// 40000 bytes a second at the game's rate, and one buffer of 1024 frames.
constexpr std::size_t bytes_per_millisecond = 40;
constexpr std::size_t buffer_bytes = 4096;

// The first run of at least `length` zero bytes, or npos.
std::size_t find_silence(const std::string& sound, std::size_t length) {
    return sound.find(std::string(length, '\0'));
}

// M off and on again: the sound stops with the music (what was already mixed
// plays out, at most a buffer), nothing is heard while it is off, and the
// song starts again from its beginning, not from where it stopped.
TEST_F(MusicOutputTest, SwitchingOffIsSilentAndOnAgainStartsTheSongFromItsBeginning) {
    const auto first_play = play_for(400, 255);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    play_for(400, std::nullopt);
    const std::string sound = from_first_sound(sound_written());

    const std::size_t off = find_silence(sound, 2 * buffer_bytes);
    ASSERT_NE(off, std::string::npos) << "no silence after the first stop";
    EXPECT_GE(off, 4096u);
    EXPECT_LE(off, static_cast<std::size_t>(first_play.count()) * bytes_per_millisecond + 2 * buffer_bytes)
        << "sound went on after the music was switched off";

    const std::string again = from_first_sound(sound.substr(off));
    ASSERT_GE(again.size(), 4096u) << "no sound after switching the music on again";
    EXPECT_TRUE(again.compare(0, 4096, sound, 0, 4096) == 0) << "the song did not start from its beginning";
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
    play_for(300, 0);
    play_for(300, std::nullopt);
    EXPECT_FALSE(silent(sound_written()));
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
    const std::string sound = sound_written();
    ASSERT_GE(sound.size(), 8192u);
    EXPECT_FALSE(silent(sound.substr(0, sound.size() - 8192)));
    EXPECT_TRUE(silent(sound.substr(sound.size() - 4096)));
}

}  // namespace
