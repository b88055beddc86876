// The music module that tools/make_module composes: its bytes follow the
// four-channel ProTracker layout, libxmp plays it, every channel is heard,
// it lasts about a minute and loops back to its first position.

#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The build must define VOMP_MODULE_PATH as the path of the composed module.
const std::string module_path = VOMP_MODULE_PATH;

constexpr int render_rate = 44100;

// A file that can't be opened yields an empty string and no error, so a caller must check the size
// before it relies on fixed offsets.
std::string module_bytes() {
    std::ifstream file(module_path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The cast keeps bytes of 0x80 and up from turning negative where char is signed; at() throws on
// an offset past the end.
int byte_at(const std::string& bytes, std::size_t offset) { return static_cast<std::uint8_t>(bytes.at(offset)); }

// Words are stored high byte first: the bytes 0x01 0x40 give 1 * 256 + 64 = 320.
int word_at(const std::string& bytes, std::size_t offset) {
    return byte_at(bytes, offset) * 256 + byte_at(bytes, offset + 1);
}

// The root-mean-square level of 16-bit samples, in dB below full scale.
double level_db(const std::vector<std::int16_t>& samples) {
    double sum = 0.0;
    for (std::int16_t sample : samples) sum += static_cast<double>(sample) * sample;
    const double rms = std::sqrt(sum / static_cast<double>(samples.size()));
    // An rms of 8192 gives 20 * log10(0.25), about -12 dB. Silence would give minus infinity and
    // an empty vector NaN; both fail the comparison and become -200.
    return rms > 0.0 ? 20.0 * std::log10(rms / 32768.0) : -200.0;
}

// The module loaded into a libxmp context and started, stereo 16-bit.
class PlayingModule {
public:
    // Each step runs only if the one before it succeeded. Nothing is thrown, so a test has to
    // assert started() before it uses the player.
    PlayingModule() : context_(xmp_create_context()) {
        loaded_ = xmp_load_module(context_, module_path.c_str()) == 0;
        if (loaded_) started_ = xmp_start_player(context_, render_rate, 0) == 0;
    }
    // Undoes the constructor's steps in reverse, and only those that succeeded.
    ~PlayingModule() {
        if (started_) xmp_end_player(context_);
        if (loaded_) xmp_release_module(context_);
        xmp_free_context(context_);
    }
    // A copy would free the same context twice.
    PlayingModule(const PlayingModule&) = delete;
    PlayingModule& operator=(const PlayingModule&) = delete;

    bool started() const { return started_; }
    xmp_context context() const { return context_; }

    std::vector<std::int16_t> render(double seconds) {
        // Two interleaved values a frame: 10 seconds make 441,000 frames and 882,000 values.
        std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * render_rate) * 2);
        // The size is in bytes, not values. The final 0 sets no loop limit, so the buffer is
        // filled even past the song's end, and the next call carries on from there.
        xmp_play_buffer(context_, samples.data(), static_cast<int>(samples.size() * sizeof(std::int16_t)), 0);
        return samples;
    }

    xmp_frame_info frame() const {
        xmp_frame_info info{};
        xmp_get_frame_info(context_, &info);
        return info;
    }

private:
    xmp_context context_;
    bool loaded_ = false;
    bool started_ = false;
};

// The offsets follow from one another: a 20-byte title, then 31 headers of 30 bytes end at 950;
// 128 order bytes from 952 end at 1080, and the 4-byte signature ends at 1084.
constexpr std::size_t sample_headers = 20;
constexpr std::size_t sample_header_size = 30;
constexpr std::size_t song_length_offset = 950;
constexpr std::size_t restart_offset = 951;
constexpr std::size_t order_offset = 952;
constexpr std::size_t signature_offset = 1080;
constexpr std::size_t patterns_offset = 1084;
constexpr std::size_t pattern_size = 64 * 4 * 4;

TEST(MusicModule, HoldsAProTrackerLayoutThatLoopsFromTheStart) {
    const std::string bytes = module_bytes();
    ASSERT_GT(bytes.size(), patterns_offset) << module_path;
    EXPECT_EQ(bytes.substr(signature_offset, 4), "M.K.");
    EXPECT_EQ(byte_at(bytes, restart_offset), 0);

    const int song_length = byte_at(bytes, song_length_offset);
    ASSERT_GE(song_length, 1);
    ASSERT_LE(song_length, 128);
    int highest_pattern = 0;
    for (int position = 0; position < 128; ++position) {
        const int pattern = byte_at(bytes, order_offset + position);
        if (position < song_length)
            highest_pattern = std::max(highest_pattern, pattern);
        else
            EXPECT_EQ(pattern, 0) << "order position " << position << " past the song's end";
    }

    std::size_t sample_bytes = 0;
    int used_samples = 0;
    for (int slot = 0; slot < 31; ++slot) {
        const std::size_t header = sample_headers + slot * sample_header_size;
        // Lengths and loop points count two-byte words, hence the doubling when sample_bytes is
        // summed.
        const int length = word_at(bytes, header + 22);
        const int loop_start = word_at(bytes, header + 26);
        const int loop_length = word_at(bytes, header + 28);
        EXPECT_LE(byte_at(bytes, header + 25), 64) << "volume of sample " << slot + 1;
        EXPECT_GE(loop_length, 1) << "sample " << slot + 1;
        // A loop length of one word marks a sample that plays once. A real loop may end exactly at
        // the sample's end, as 384 + 256 = 640 words does.
        if (loop_length > 1) {
            EXPECT_LE(loop_start + loop_length, length) << "loop of sample " << slot + 1;
        }
        if (length > 0) ++used_samples;
        sample_bytes += 2 * static_cast<std::size_t>(length);
    }
    EXPECT_GE(used_samples, 4);
    // Patterns are numbered from 0, so a highest pattern of 6 means seven of them: 1084 + 7 * 1024
    // = 8252 bytes before the sample data.
    EXPECT_EQ(bytes.size(), patterns_offset + (highest_pattern + 1) * pattern_size + sample_bytes);
}

TEST(MusicModule, LoadsAsAFourChannelSongOfAboutAMinute) {
    xmp_test_info test_info{};
    ASSERT_EQ(xmp_test_module(module_path.c_str(), &test_info), 0) << module_path;

    PlayingModule module;
    ASSERT_TRUE(module.started());
    xmp_module_info info{};
    xmp_get_module_info(module.context(), &info);
    EXPECT_EQ(info.mod->chn, 4);
    EXPECT_EQ(info.mod->len, byte_at(module_bytes(), song_length_offset));
    // Times are in milliseconds. Nine positions of 64 rows at a tenth of a second a row come to
    // 57,600.
    EXPECT_GE(module.frame().total_time, 50'000);
    EXPECT_LE(module.frame().total_time, 75'000);
}

TEST(MusicModule, SoundsAtASaneLevelWithoutClipping) {
    PlayingModule module;
    ASSERT_TRUE(module.started());
    const std::vector<std::int16_t> samples = module.render(10.0);
    const double level = level_db(samples);
    EXPECT_GT(level, -24.0);
    EXPECT_LT(level, -8.0);
    const auto clipped = std::count_if(samples.begin(), samples.end(),
                                       [](std::int16_t sample) { return sample <= -32767 || sample >= 32767; });
    EXPECT_EQ(clipped, 0);
}

TEST(MusicModule, EveryChannelIsHeard) {
    for (int solo = 0; solo < 4; ++solo) {
        // A fresh player for each channel starts from the first row with no mutes left over.
        PlayingModule module;
        ASSERT_TRUE(module.started());
        for (int channel = 0; channel < 4; ++channel) xmp_channel_mute(module.context(), channel, channel != solo);
        EXPECT_GT(level_db(module.render(8.0)), -40.0) << "channel " << solo + 1 << " alone";
    }
}

TEST(MusicModule, LoopsBackToItsFirstPositionAndPlaysOn) {
    PlayingModule module;
    ASSERT_TRUE(module.started());
    const int song_time = module.frame().total_time;
    double played_ms = 0.0;
    // The cap ends the test if the song never loops.
    while (module.frame().loop_count == 0 && played_ms < 200'000.0) {
        ASSERT_EQ(xmp_play_frame(module.context()), 0);
        // frame_time is in microseconds, total_time in milliseconds.
        played_ms += module.frame().frame_time / 1000.0;
    }
    // The loop count rises with the first frame of the second pass, so played_ms already includes
    // that frame; the tolerance below absorbs it.
    const xmp_frame_info looped = module.frame();
    EXPECT_EQ(looped.loop_count, 1);
    EXPECT_EQ(looped.pos, 0);
    EXPECT_EQ(looped.row, 0);
    EXPECT_NEAR(played_ms, song_time, 100.0);
    EXPECT_GT(level_db(module.render(3.0)), -24.0) << "after the loop";
}

}  // namespace
