// A small deterministic synthesiser: stereo float buffers and the instruments of the pack's music
// and sound effects. All times are in seconds, pitches in MIDI note numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pack {

inline constexpr int kSampleRate = 44100;

// Deterministic pseudo-random numbers (xorshift64*), so that every run writes the same files.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    std::uint64_t next();
    double uniform();           // [0, 1)
    int range(int lo, int hi);  // [lo, hi]
    float noise() { return float(uniform() * 2.0 - 1.0); }

private:
    std::uint64_t state_;
};

struct Stereo {
    std::vector<float> left, right;
    Stereo() = default;
    explicit Stereo(double seconds);
    std::size_t frames() const { return left.size(); }
    double seconds() const { return double(left.size()) / kSampleRate; }
    // Adds one sample at frame i with a pan in [-1, 1] (0 = centre); out-of-range frames are ignored.
    void add(std::size_t i, float v, float pan = 0.f);
    void mix(const Stereo& other, float gain);
    // Scales so that the loudest sample has magnitude `peak` (silence stays silent).
    void normalize(float peak);
    float peak() const;
};

double midiToHz(double midi);

enum class Timbre { Warm, Chip };

// Drums.
void kick(Stereo& out, double t, float gain);
void snare(Stereo& out, double t, float gain, Rng& rng, Timbre timbre = Timbre::Warm);
void hat(Stereo& out, double t, float gain, bool open, Rng& rng);
void tom(Stereo& out, double t, double midi, float gain);
void crash(Stereo& out, double t, float gain, Rng& rng);
// Pitched instruments.
void bassNote(Stereo& out, double t, double dur, double midi, float gain, Timbre timbre = Timbre::Warm);
void pad(Stereo& out, double t, double dur, const std::vector<int>& midis, float gain, Timbre timbre = Timbre::Warm);
void pluck(Stereo& out, double t, double dur, double midi, float gain, float pan, Timbre timbre = Timbre::Warm);
// A sung note: a glottal pulse through three vowel formants, with vibrato, a short consonant
// onset and a glide from `fromMidi` (pass midi itself for none). vowel: 0 a, 1 o, 2 e, 3 u, 4 i.
// `formantShift` > 1 brightens the voice (smaller singer), < 1 darkens it.
void voiceNote(Stereo& out, double t, double dur, double midi, double fromMidi, float gain, float pan, int vowel,
               double formantShift, Rng& rng);
// Filtered noise with an exponential decay and a lowpass sweeping from cutoffStart to cutoffEnd Hz.
void noiseBurst(Stereo& out, double t, double dur, float gain, double cutoffStart, double cutoffEnd, Rng& rng,
                float pan = 0.f);
// A sine or square sweep from midi a to midi b.
void sweep(Stereo& out, double t, double dur, double midiA, double midiB, float gain, Timbre timbre);

}  // namespace pack
