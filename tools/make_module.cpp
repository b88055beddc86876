// Composes vomp.cfg, the game's background music: a four-channel ProTracker
// module ("M.K.", 31 sample slots) made from nothing but this file. The
// samples are synthesised below; the tune, "Kolvaron humppa", is written out
// as data further down: a melody per pattern, the chords that the bass and
// the accordion-like stabs follow, and the drum bars.
//
// Usage: make_module <output path>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// The format
// ---------------------------------------------------------------------------

constexpr int channel_count = 4;
constexpr int rows_per_pattern = 64;
constexpr int rows_per_bar = 16;  // a row is a sixteenth note
constexpr int sample_slots = 31;

// Paula's clock on a PAL Amiga: a note of period p plays its sample at
// amiga_clock / p bytes a second.
constexpr double amiga_clock = 3546895.0;

// ProTracker's periods for finetune 0, C-1 to B-3.
constexpr std::array<int, 36> periods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // octave 1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // octave 2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,  // octave 3
};

// A note as an index into `periods`: 0 is C-1, 35 is B-3.
using Note = int;

constexpr Note note_c2 = 12;
constexpr Note note_c3 = 24;

double playback_rate(Note note) { return amiga_clock / periods.at(note); }

// Effects used by the tune.
constexpr int effect_arpeggio = 0x0;
constexpr int effect_vibrato = 0x4;
constexpr int effect_set_volume = 0xC;
constexpr int effect_set_speed = 0xF;  // ticks a row

struct Cell {
    int sample = 0;  // 1-31, 0 keeps the channel's sample
    int period = 0;  // 0: no new note
    int effect = 0;
    int parameter = 0;
};

using Pattern = std::array<std::array<Cell, channel_count>, rows_per_pattern>;

struct Sample {
    std::string name;
    int volume = 0;                  // 0-64
    std::vector<std::int8_t> data;   // even length
    std::size_t loop_start = 0;      // bytes, even
    std::size_t loop_length = 0;     // bytes, even; 0 plays the sample once
};

// ---------------------------------------------------------------------------
// Sample synthesis
// ---------------------------------------------------------------------------

// A fixed-seed noise source, so that every build composes the same file.
class Noise {
public:
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_ = 0x564F4D50;
};

std::vector<std::int8_t> to_8bit(const std::vector<double>& wave, double peak) {
    double loudest = 0.0;
    for (double value : wave) loudest = std::max(loudest, std::abs(value));
    const double scale = loudest > 0.0 ? peak * 127.0 / loudest : 0.0;
    std::vector<std::int8_t> bytes;
    bytes.reserve(wave.size() + 1);
    for (double value : wave) bytes.push_back(static_cast<std::int8_t>(std::lround(value * scale)));
    if (bytes.size() % 2 != 0) bytes.push_back(0);
    return bytes;
}

// A sample played once: ProTracker repeats its first word after the end, so
// that word is silence.
Sample one_shot(std::string name, int volume, const std::vector<double>& wave, double peak) {
    Sample sample{std::move(name), volume, to_8bit(wave, peak)};
    sample.data[0] = 0;
    sample.data[1] = 0;
    return sample;
}

// A band-limited wave of one cycle: the sum of the given harmonics, each
// at 1/n of the fundamental.
std::vector<double> harmonic_cycle(int length, int highest_harmonic, bool odd_only) {
    std::vector<double> cycle(length, 0.0);
    for (int n = 1; n <= highest_harmonic; n += odd_only ? 2 : 1)
        for (int i = 0; i < length; ++i)
            cycle[i] += std::sin(2.0 * std::numbers::pi * n * i / length) / n;
    return cycle;
}

// One cycle of a pulse with its mean at zero, so that notes start and stop
// without a thump.
void append_pulse_cycle(std::vector<double>& wave, int length, double duty, double level) {
    const int high = static_cast<int>(std::lround(length * duty));
    for (int i = 0; i < length; ++i) wave.push_back(i < high ? level * (1.0 - duty) : -level * duty);
}

// The lead: 32 bytes a cycle, so that C-2 sounds near middle C. A short
// bright attack at half duty, then a sustained loop whose duty swings
// between a half and a quarter and back, which keeps long notes alive.
Sample pulse_lead() {
    constexpr int cycle = 32;
    constexpr int attack_cycles = 24;
    constexpr int loop_cycles = 16;
    std::vector<double> wave;
    for (int k = 0; k < attack_cycles; ++k)
        append_pulse_cycle(wave, cycle, 0.5, 1.0 - 0.3 * k / attack_cycles);
    for (int k = 0; k < loop_cycles; ++k) {
        const double duty = 0.375 + 0.125 * std::cos(2.0 * std::numbers::pi * k / loop_cycles);
        append_pulse_cycle(wave, cycle, duty, 0.7);
    }
    Sample sample{"pulse lead", 44, to_8bit(wave, 0.9)};
    sample.loop_start = attack_cycles * cycle;
    sample.loop_length = loop_cycles * cycle;
    return sample;
}

// A plucked wave of `cycles` cycles of `shape` that dies away, the last two
// cycles fading to silence so that the end does not click.
std::vector<double> pluck(const std::vector<double>& shape, int cycles, double decay_cycles) {
    std::vector<double> wave;
    const int length = static_cast<int>(shape.size());
    for (int k = 0; k < cycles; ++k) {
        for (int i = 0; i < length; ++i) {
            const double position = k + static_cast<double>(i) / length;
            double level = std::exp(-position / decay_cycles);
            if (position > cycles - 2) level *= (cycles - position) / 2.0;
            wave.push_back(shape[i] * level);
        }
    }
    return wave;
}

// The bass: a rounded square of 64 bytes a cycle (C-1 is the C two octaves
// below middle C), plucked short for the oom of the oom-pah.
Sample bass() { return one_shot("humppa bass", 60, pluck(harmonic_cycle(64, 9, true), 32, 12.0), 0.95); }

// The pah: a bright saw of 64 bytes a cycle, plucked, played as arpeggiated
// chords an octave below the lead, a little like an accordion.
Sample chord_pluck() {
    return one_shot("accordion pluck", 56, pluck(harmonic_cycle(64, 7, false), 32, 14.0), 0.9);
}

// Drums are synthesised at the rate of the note they are played on.
constexpr Note kick_note = note_c2;
constexpr Note snare_note = note_c2;
constexpr Note hihat_note = note_c3;

// A sine that falls quickly from a thud to a low boom.
Sample kick() {
    const double rate = playback_rate(kick_note);
    std::vector<double> wave;
    double phase = 0.0;
    for (int i = 0; i < static_cast<int>(0.3 * rate); ++i) {
        const double time = i / rate;
        const double frequency = 45.0 + 110.0 * std::exp(-time / 0.025);
        phase += 2.0 * std::numbers::pi * frequency / rate;
        wave.push_back(std::sin(phase) * std::exp(-time / 0.12) * std::min(1.0, (0.3 - time) / 0.02));
    }
    return one_shot("kick drum", 64, wave, 0.95);
}

// Noise with a short tone under it.
Sample snare() {
    const double rate = playback_rate(snare_note);
    Noise noise;
    std::vector<double> wave;
    for (int i = 0; i < static_cast<int>(0.18 * rate); ++i) {
        const double time = i / rate;
        const double rattle = noise.next() * 0.7 * std::exp(-time / 0.05);
        const double body = std::sin(2.0 * std::numbers::pi * 190.0 * time) * 0.5 * std::exp(-time / 0.03);
        wave.push_back((rattle + body) * std::min(1.0, (0.18 - time) / 0.01));
    }
    return one_shot("snare drum", 48, wave, 0.9);
}

// A short tick of noise with its low end taken away.
Sample hihat() {
    const double rate = playback_rate(hihat_note);
    Noise noise;
    std::vector<double> wave;
    double previous = 0.0;
    for (int i = 0; i < static_cast<int>(0.05 * rate); ++i) {
        const double time = i / rate;
        const double value = noise.next();
        wave.push_back((value - previous) * 0.5 * std::exp(-time / 0.012));
        previous = value;
    }
    return one_shot("hihat", 28, wave, 0.8);
}

// ---------------------------------------------------------------------------
// The tune
// ---------------------------------------------------------------------------

// Sample slots, as the patterns refer to them.
enum SampleSlot : int { slot_lead = 1, slot_bass, slot_chord, slot_kick, slot_snare, slot_hihat };

std::vector<Sample> compose_samples() { return {pulse_lead(), bass(), chord_pluck(), kick(), snare(), hihat()}; }

enum Channel : int { channel_lead, channel_drums, channel_bass, channel_chords };

// Five ticks a row at the default 125 beats a minute: a row lasts a tenth of
// a second, a quarter note is 150 a minute and the song about a minute. Only
// the speed is set, never the tempo: a player that takes the file for a
// NoiseTracker one reads a tempo command as a speed.
constexpr int ticks_per_row = 5;

// How the bass and the stabs follow the chords within a bar: the bass plays
// the chord's root or fifth on its rows, the stabs play the whole chord.
struct BassStep {
    int row;       // within the bar
    int interval;  // semitones above the root
};

struct Feel {
    std::array<BassStep, 4> bass;
    std::vector<int> stab_rows;
};

// Oom-pah: bass on the beats, chords on the offbeats.
const Feel humppa{{{{0, 0}, {4, 7}, {8, 0}, {12, 7}}}, {2, 6, 10, 14}};
// The trio's calmer swing: a pushed bass and chords on two and four.
const Feel trio{{{{0, 0}, {6, 7}, {8, 0}, {14, 7}}}, {4, 12}};

// Drum bars, a character a row: k kick, s snare, h hihat, - nothing.
constexpr std::string_view polka = "k-s-k-s-k-s-k-s-";
constexpr std::string_view polka_hat = "k-shk-shk-shk-sh";
constexpr std::string_view polka_fill = "k-s-k-s-s-ssssss";
constexpr std::string_view trio_beat = "k-h-s-k-k-h-s-k-";
constexpr std::string_view trio_fill = "k-h-s-k-s-sss-ss";

// One pattern of the score. The melody is a list of notes such as "A#2:4":
// name, octave (1-3) and length in rows, the length kept until another is
// given; "r" is a rest, and a "~" after a note adds vibrato while it is held.
// Chords change every half bar: eight to a pattern.
struct PatternScore {
    std::string_view melody;
    std::string_view chords;
    const Feel& feel;
    std::array<std::string_view, 4> drums;
};

// A C major humppa with a trio in F: verse, refrain, verse, trio and a
// turnaround on G that leads back into the verse, so the loop is seamless.
const std::vector<PatternScore> score = {
    // 0: verse
    {"G2:2 C3 E3 C3 G3:4 E3   A3:2 G3 E3 C3 A2:4 C3   A2:2 C3 F3 A3 G3 F3 E3 D3   D3:4 B2:2 G2 D3:6~ r:2",
     "C C Am Am F F G G", humppa, {polka, polka, polka, polka_hat}},
    // 1: verse, second half
    {"G2:2 C3 E3 C3 G3:4 E3   A3:2 G3 A3 B3 A3:4 E3   F3:2 E3 D3 F3 E3 D3 C3 B2   C3:6~ r:2 E3 F3 G3 r",
     "C C Am Am Dm G C C", humppa, {polka, polka, polka, polka_fill}},
    // 2: refrain
    {"A3:4 A3:2 G3 F3:4 A3   G3:4 G3:2 F3 E3:4 G3   F3:2 E3 D3 E3 F3 G3 F3 D3   E3:4 C3:2 D3 E3:4 r",
     "F F C C G G C C", humppa, {polka_hat, polka_hat, polka_hat, polka}},
    // 3: refrain, second half
    {"A3:4 A3:2 G3 F3 G3 A3:4   G3:4 E3:2 C3 G3:4 E3   F#3:2 E3 D3 E3 F#3 A3 F#3 D3   G3:6~ F3:2 E3 D3 B2 r",
     "F F C C D D G G", humppa, {polka_hat, polka_hat, polka_hat, polka_fill}},
    // 4: trio
    {"C3:4 F3 A3:6~ G3:2   F3:4 D3 A2:8~   A#2:4 D3 F3 A#3   A3:2 G3 F3 E3 G3:8~",
     "F F Dm Dm A# A# C C", trio, {trio_beat, trio_beat, trio_beat, trio_beat}},
    // 5: trio, second half
    {"C3:4 F3 A3:6~ G3:2   F3:2 G3 A3:4 D3:8~   A#3:4 G3 E3 C3   F3:12~ r:4",
     "F F Dm Dm Gm C F F", trio, {trio_beat, trio_beat, trio_beat, trio_fill}},
    // 6: turnaround
    {"A3:2 G3 F3 A3 C3 F3 A3:4   B3:2 A3 G3 B3 D3 G3 B3:4   C3:2 E3 G3 E3 C3 E3 G3:4   D3:2 B2 G2 B2 D3:4 r",
     "F F G G C C G G", humppa, {polka, polka, polka_hat, polka_fill}},
};

const std::vector<int> order = {0, 1, 2, 3, 0, 1, 4, 5, 6};

// ---------------------------------------------------------------------------
// From the score to patterns
// ---------------------------------------------------------------------------

// The semitone of a note name within its octave, and the length of the name.
std::pair<int, std::size_t> parse_pitch(std::string_view text) {
    // Each letter at its semitone above C; the blanks stand for the sharps.
    constexpr std::string_view letters = "C D EF G A B";
    const std::size_t letter = text.empty() || text[0] == ' ' ? std::string_view::npos : letters.find(text[0]);
    if (letter == std::string_view::npos)
        throw std::runtime_error("not a note: " + std::string(text));
    const bool sharp = text.size() > 1 && text[1] == '#';
    return {static_cast<int>(letter) + (sharp ? 1 : 0), sharp ? 2 : 1};
}

Note parse_note(std::string_view text) {
    const auto [semitone, length] = parse_pitch(text);
    if (text.size() != length + 1 || text[length] < '1' || text[length] > '3')
        throw std::runtime_error("not a note in octaves 1-3: " + std::string(text));
    return (text[length] - '1') * 12 + semitone;
}

std::vector<std::string> split(std::string_view text) {
    std::istringstream stream{std::string(text)};
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

void write_melody(Pattern& pattern, std::string_view melody) {
    int row = 0;
    int length = 2;
    for (std::string token : split(melody)) {
        const bool vibrato = !token.empty() && token.back() == '~';
        if (vibrato) token.pop_back();
        if (const std::size_t colon = token.find(':'); colon != std::string::npos) {
            length = std::stoi(token.substr(colon + 1));
            token.resize(colon);
        }
        if (length <= 0 || row + length > rows_per_pattern)
            throw std::runtime_error("melody runs past its pattern: " + std::string(melody));
        Cell& cell = pattern[row][channel_lead];
        if (token == "r") {
            cell.effect = effect_set_volume;
            cell.parameter = 0;
        } else {
            cell.sample = slot_lead;
            cell.period = periods.at(parse_note(token));
        }
        for (int held = row + 1; vibrato && held < row + length; ++held) {
            pattern[held][channel_lead].effect = effect_vibrato;
            pattern[held][channel_lead].parameter = 0x44;
        }
        row += length;
    }
    if (row != rows_per_pattern) throw std::runtime_error("melody does not fill its pattern: " + std::string(melody));
}

struct Chord {
    int root;       // semitone within the octave
    int arpeggio;   // the 0xy parameter: third and fifth above the root
};

Chord parse_chord(std::string_view name) {
    const auto [root, length] = parse_pitch(name);
    const std::string_view quality = name.substr(length);
    if (quality.empty()) return {root, 0x47};
    if (quality == "m") return {root, 0x37};
    throw std::runtime_error("not a chord: " + std::string(name));
}

void write_accompaniment(Pattern& pattern, std::string_view chord_names, const Feel& feel) {
    std::vector<Chord> chords;
    for (const std::string& name : split(chord_names)) chords.push_back(parse_chord(name));
    if (chords.size() != 2 * rows_per_pattern / rows_per_bar)
        throw std::runtime_error("a pattern needs two chords a bar: " + std::string(chord_names));
    auto chord_at = [&](int row) { return chords[row / (rows_per_bar / 2)]; };

    constexpr Note bass_octave = 0;
    constexpr Note chord_octave = note_c2;
    for (int bar = 0; bar < rows_per_pattern; bar += rows_per_bar) {
        for (const BassStep& step : feel.bass) {
            Cell& cell = pattern[bar + step.row][channel_bass];
            cell.sample = slot_bass;
            cell.period = periods.at(bass_octave + chord_at(bar + step.row).root + step.interval);
        }
        for (int stab : feel.stab_rows) {
            const Chord chord = chord_at(bar + stab);
            Cell& cell = pattern[bar + stab][channel_chords];
            cell = {slot_chord, periods.at(chord_octave + chord.root), effect_arpeggio, chord.arpeggio};
            // The arpeggio runs on through the next row, then the pluck dies away.
            pattern[bar + stab + 1][channel_chords] = {0, 0, effect_arpeggio, chord.arpeggio};
        }
    }
}

void write_drums(Pattern& pattern, const std::array<std::string_view, 4>& bars) {
    for (int bar = 0; bar < 4; ++bar) {
        if (bars[bar].size() != rows_per_bar) throw std::runtime_error("a drum bar needs 16 rows");
        for (int step = 0; step < rows_per_bar; ++step) {
            Cell& cell = pattern[bar * rows_per_bar + step][channel_drums];
            switch (bars[bar][step]) {
            case 'k': cell = {slot_kick, periods[kick_note]}; break;
            case 's': cell = {slot_snare, periods[snare_note]}; break;
            case 'h': cell = {slot_hihat, periods[hihat_note]}; break;
            case '-': break;
            default: throw std::runtime_error("unknown drum: " + std::string(bars[bar]));
            }
        }
    }
}

std::vector<Pattern> compose_patterns() {
    std::vector<Pattern> patterns;
    for (const PatternScore& part : score) {
        Pattern pattern{};
        write_melody(pattern, part.melody);
        write_accompaniment(pattern, part.chords, part.feel);
        write_drums(pattern, part.drums);
        patterns.push_back(pattern);
    }
    // The speed is set where the song starts, so it is set again each time
    // the song loops.
    std::array<Cell, channel_count>& first_row = patterns.at(order.front())[0];
    first_row[channel_drums].effect = effect_set_speed;
    first_row[channel_drums].parameter = ticks_per_row;
    return patterns;
}

// ---------------------------------------------------------------------------
// Writing the file
// ---------------------------------------------------------------------------

class ModuleWriter {
public:
    void text(std::string_view value, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) byte(i < value.size() ? value[i] : 0);
    }
    void byte(int value) { bytes_.push_back(static_cast<char>(value)); }
    void word(std::size_t value) {
        byte(static_cast<int>((value >> 8) & 0xFF));
        byte(static_cast<int>(value & 0xFF));
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

constexpr std::string_view title = "Kolvaron humppa";

std::string module_bytes(const std::vector<Sample>& samples, const std::vector<Pattern>& patterns) {
    ModuleWriter out;
    out.text(title, 20);
    for (int slot = 0; slot < sample_slots; ++slot) {
        const bool used = slot < static_cast<int>(samples.size());
        const Sample empty;
        const Sample& sample = used ? samples[slot] : empty;
        out.text(sample.name, 22);
        out.word(sample.data.size() / 2);
        out.byte(0);  // finetune
        out.byte(sample.volume);
        out.word(sample.loop_start / 2);
        out.word(sample.loop_length == 0 ? 1 : sample.loop_length / 2);
    }
    out.byte(static_cast<int>(order.size()));
    out.byte(0);  // restart position: loop from the first position
    for (int position = 0; position < 128; ++position)
        out.byte(position < static_cast<int>(order.size()) ? order[position] : 0);
    out.text("M.K.", 4);
    for (const Pattern& pattern : patterns) {
        for (const auto& row : pattern) {
            for (const Cell& cell : row) {
                out.byte((cell.sample & 0xF0) | ((cell.period >> 8) & 0x0F));
                out.byte(cell.period & 0xFF);
                out.byte(((cell.sample & 0x0F) << 4) | cell.effect);
                out.byte(cell.parameter);
            }
        }
    }
    for (const Sample& sample : samples)
        for (std::int8_t value : sample.data) out.byte(static_cast<std::uint8_t>(value));
    return out.bytes();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_module <output path>\n");
        return 2;
    }
    // Written beside the target and renamed over it, so that a failed run
    // leaves no half module for the build to take as done.
    const std::filesystem::path target = argv[1];
    std::filesystem::path partial = target;
    partial += ".part";
    try {
        const std::string bytes = module_bytes(compose_samples(), compose_patterns());
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.close();
        if (!file) throw std::runtime_error("cannot write " + partial.string());
        std::filesystem::rename(partial, target);
    } catch (const std::exception& error) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        std::fprintf(stderr, "make_module: %s\n", error.what());
        return 1;
    }
    return 0;
}
