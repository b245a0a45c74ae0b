/*
 * Synthesises drums, pitched notes, sung vowels and noise by adding samples into a stereo buffer.
 * The instrument functions share one shape: convert seconds to frames, run an oscillator or noise
 * source through an envelope and often a filter, and pass the result to Stereo::add. Because they
 * add, sounds can be layered freely, and whatever runs past the end of the buffer is dropped. Sums
 * may exceed 1 until normalize is called. Functions that take an Rng advance it, so the order of
 * such calls is part of the result.
 */
#include "audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace pack {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// Rounds to the nearest frame: 0.05 s is frame 2205 at 44.1 kHz. Zero and negative times give 0,
// since converting a negative double to an unsigned type is undefined.
std::size_t frameAt(double t) { return t <= 0 ? 0 : std::size_t(t * kSampleRate + 0.5); }

// PolyBLEP correction for a naive sawtooth/square at phase p (0..1) with increment dt.
double blep(double p, double dt) {
    // Touches just the samples within one increment of the wrap. The correction is -1 right after
    // the step and +1 right before it, fading to 0 one increment away. A saw at phase 0 thus
    // yields -1 - (-1) = 0, the middle of its jump, which softens aliasing.
    if (p < dt) {
        p /= dt;
        return p + p - p * p - 1.0;
    }
    if (p > 1.0 - dt) {
        p = (p - 1.0) / dt;
        return p * p + p + p + 1.0;
    }
    return 0.0;
}

// Phase carries over between calls, so the pitch can change on any sample without a click. One
// subtraction is enough to keep it in 0..1 as long as hz stays below the sample rate.
struct Saw {
    double phase = 0;
    double next(double hz) {
        double dt = hz / kSampleRate;
        double v = 2.0 * phase - 1.0 - blep(phase, dt);
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        return v;
    }
};

struct Square {
    double phase = 0;
    double duty = 0.5;
    double next(double hz) {
        double dt = hz / kSampleRate;
        double v = (phase < duty ? 1.0 : -1.0) + blep(phase, dt);
        // Shifts the phase so that the falling edge lands on a wrap: with duty 0.25, phase 0.25
        // gives q = 1, wrapped to 0. The same correction then serves both edges, subtracted here
        // because this one goes down.
        double q = phase + (1.0 - duty);
        if (q >= 1.0) q -= 1.0;
        v -= blep(q, dt);
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        return v;
    }
};

// RBJ biquad.
struct Biquad {
    // The defaults pass input through unchanged. z1 and z2 are the running state; the setters
    // leave them alone, so a filter can be retuned in the middle of a note without a jump. For the
    // same reason one instance must serve one signal.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    void bandpass(double hz, double q) {
        // The cap, 19845 Hz at 44.1 kHz, keeps w below pi. Past that sin(w) turns negative, and
        // the filter could become unstable.
        double w = kTwoPi * std::min(hz, kSampleRate * 0.45) / kSampleRate, alpha = std::sin(w) / (2 * q);
        double a0 = 1 + alpha;
        b0 = alpha / a0, b1 = 0, b2 = -alpha / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
    }
    void lowpass(double hz, double q) {
        double w = kTwoPi * std::min(hz, kSampleRate * 0.45) / kSampleRate, alpha = std::sin(w) / (2 * q);
        double c = std::cos(w), a0 = 1 + alpha;
        b0 = (1 - c) / 2 / a0, b1 = (1 - c) / a0, b2 = (1 - c) / 2 / a0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    }
    void highpass(double hz, double q) {
        double w = kTwoPi * std::min(hz, kSampleRate * 0.45) / kSampleRate, alpha = std::sin(w) / (2 * q);
        double c = std::cos(w), a0 = 1 + alpha;
        b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, b2 = (1 + c) / 2 / a0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    }
    double process(double x) {
        double y = b0 * x + z1;
        // z1 needs the old z2, so these two updates cannot be swapped.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Attack / hold / release envelope over a note of length dur.
double envelope(double t, double dur, double attack, double release) {
    // The release starts at dur and runs beyond it, so callers render dur + release. With dur 0.5
    // and release 0.25, t = 0.6 gives 1 - 0.1 / 0.25 = 0.6. A note shorter than its attack never
    // reaches full level.
    if (t < 0) return 0;
    double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    double r = t > dur ? std::max(0.0, 1.0 - (t - dur) / release) : 1.0;
    return a * r;
}

}  // namespace

// An xorshift generator with a multiplied output. The state must not be zero, because the shifts
// and xors would keep it there. Integer arithmetic alone makes a seed repeat the same sequence
// everywhere.
std::uint64_t Rng::next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
}

// Keeps the top 53 bits, which a double holds exactly, and divides by 2^53, so the result can be 0
// but never 1.
double Rng::uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

// Both ends are included: range(1, 6) takes the remainder modulo 6 and gives 1 to 6. hi must not
// be below lo; hi = lo - 1 would divide by zero.
int Rng::range(int lo, int hi) { return lo + int(next() % std::uint64_t(hi - lo + 1)); }

// A negative length gives an empty buffer; a fractional frame is cut off.
Stereo::Stereo(double seconds) {
    std::size_t n = std::size_t(std::max(0.0, seconds) * kSampleRate);
    left.assign(n, 0.f);
    right.assign(n, 0.f);
}

void Stereo::add(std::size_t i, float v, float pan) {
    // Lets instruments write past the end without checks of their own; a tail that does not fit is
    // cut.
    if (i >= left.size()) return;
    // Constant-power-ish pan that keeps the centre at unit gain.
    float l = pan > 0 ? 1.f - pan : 1.f;
    float r = pan < 0 ? 1.f + pan : 1.f;
    left[i] += v * l;
    right[i] += v * r;
}

// Adds from frame 0 and stops at the shorter buffer, so this one never grows.
void Stereo::mix(const Stereo& other, float gain) {
    std::size_t n = std::min(frames(), other.frames());
    for (std::size_t i = 0; i < n; ++i) {
        left[i] += other.left[i] * gain;
        right[i] += other.right[i] * gain;
    }
}

float Stereo::peak() const {
    float p = 0;
    for (std::size_t i = 0; i < frames(); ++i) p = std::max({p, std::fabs(left[i]), std::fabs(right[i])});
    return p;
}

void Stereo::normalize(float target) {
    float p = peak();
    // Silence stays silence instead of being divided by a zero peak. Otherwise both channels get
    // the same factor, which keeps the stereo balance; a peak of 1.6 with target 0.8 is halved,
    // and quiet audio is raised.
    if (p <= 1e-9f) return;
    float g = target / p;
    for (std::size_t i = 0; i < frames(); ++i) left[i] *= g, right[i] *= g;
}

// Twelve semitones double the frequency: 69 is 440 Hz and 81 is 880 Hz. Fractions are allowed,
// which glides and vibrato use.
double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

void kick(Stereo& out, double t, float gain) {
    const double dur = 0.32;
    std::size_t s = frameAt(t), n = frameAt(dur);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double x = double(i) / kSampleRate;
        double hz = 45.0 + 110.0 * std::exp(-x * 28.0);
        // The pitch falls from 155 Hz towards 45 Hz, so phase is summed step by step; computing it
        // as frequency times time would bend the pitch wrongly. The second term below is a click
        // that is down to 5% after 10 ms.
        phase += kTwoPi * hz / kSampleRate;
        double v = std::sin(phase) * std::exp(-x * 9.0) + 0.25 * std::exp(-x * 300.0);
        out.add(s + i, float(v * gain));
    }
}

void snare(Stereo& out, double t, float gain, Rng& rng, Timbre timbre) {
    const double dur = 0.22;
    std::size_t s = frameAt(t), n = frameAt(dur);
    Biquad bp;
    bp.bandpass(timbre == Timbre::Chip ? 3000 : 1800, 0.7);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double x = double(i) / kSampleRate;
        // The chip version turns one random bit into full-scale +1 or -1, giving a harsher noise
        // than the continuous values used otherwise.
        double nz = timbre == Timbre::Chip ? ((rng.next() >> 40) & 1 ? 1.0 : -1.0) : rng.noise();
        double body = std::sin(phase) * std::exp(-x * 30.0);
        phase += kTwoPi * 190.0 / kSampleRate;
        double v = bp.process(nz) * 1.6 * std::exp(-x * 18.0) + body * 0.5;
        out.add(s + i, float(v * gain));
    }
}

void hat(Stereo& out, double t, float gain, bool open, Rng& rng) {
    const double dur = open ? 0.25 : 0.05;
    std::size_t s = frameAt(t), n = frameAt(dur);
    Biquad hp;
    hp.highpass(7000, 0.8);
    // The faster decay matches the shorter length: both variants have dropped to 5% or less when
    // they are cut off.
    double decay = open ? 12.0 : 70.0;
    for (std::size_t i = 0; i < n; ++i) {
        double x = double(i) / kSampleRate;
        out.add(s + i, float(hp.process(rng.noise()) * std::exp(-x * decay) * gain), 0.2f);
    }
}

void crash(Stereo& out, double t, float gain, Rng& rng) {
    const double dur = 1.4;
    std::size_t s = frameAt(t), n = frameAt(dur);
    // Two filters fed with separate noise draws make the two sides differ, so the crash sounds
    // wide and not like one panned source.
    Biquad hp, hp2;
    hp.highpass(4500, 0.7);
    hp2.highpass(4500, 0.7);
    for (std::size_t i = 0; i < n; ++i) {
        double x = double(i) / kSampleRate;
        double env = std::min(1.0, x / 0.002) * std::exp(-x * 3.2);
        out.add(s + i, float(hp.process(rng.noise()) * env * gain), -0.3f);
        out.add(s + i, float(hp2.process(rng.noise()) * env * gain), 0.3f);
    }
}

void tom(Stereo& out, double t, double midi, float gain) {
    const double dur = 0.6;
    std::size_t s = frameAt(t), n = frameAt(dur);
    double phase = 0, base = midiToHz(midi);
    for (std::size_t i = 0; i < n; ++i) {
        double x = double(i) / kSampleRate;
        // Starts at 1.6 times the note and settles on it: MIDI 45 drops from 176 Hz towards 110
        // Hz.
        phase += kTwoPi * base * (1.0 + 0.6 * std::exp(-x * 20.0)) / kSampleRate;
        out.add(s + i, float(std::sin(phase) * std::exp(-x * 6.0) * gain));
    }
}

void bassNote(Stereo& out, double t, double dur, double midi, float gain, Timbre timbre) {
    const double release = 0.03;
    std::size_t s = frameAt(t), n = frameAt(dur + release);
    Saw saw;
    Square sq;
    Biquad lp;
    lp.lowpass(timbre == Timbre::Chip ? 2500 : 700, 1.2);
    double hz = midiToHz(midi);
    for (std::size_t i = 0; i < n; ++i) {
        double x = double(i) / kSampleRate;
        // A full square has an RMS level of 1 against about 0.58 for a saw, so the factor 0.6
        // brings the two timbres close together.
        double osc = timbre == Timbre::Chip ? sq.next(hz) * 0.6 : saw.next(hz);
        double env = envelope(x, dur, 0.004, release) * (0.7 + 0.3 * std::exp(-x * 8.0));
        out.add(s + i, float(lp.process(osc) * env * gain));
    }
}

// Renders the chord one note at a time, with separate oscillators and filter for each. Gain
// applies per note, so a larger chord comes out louder. An empty list adds nothing.
void pad(Stereo& out, double t, double dur, const std::vector<int>& midis, float gain, Timbre timbre) {
    const double release = 0.25;
    std::size_t s = frameAt(t), n = frameAt(dur + release);
    for (std::size_t k = 0; k < midis.size(); ++k) {
        double hz = midiToHz(midis[k]);
        Saw a, b;
        Square sq;
        sq.duty = 0.25;
        a.phase = 0.13 * double(k);
        b.phase = 0.57;
        Biquad lp;
        lp.lowpass(timbre == Timbre::Chip ? 3000 : 1400, 0.7);
        // Spreads the notes from left to right: three land at -0.3, 0 and 0.3. A single note is
        // centred, which also avoids dividing by zero.
        float pan = midis.size() > 1 ? float(k) / float(midis.size() - 1) * 0.6f - 0.3f : 0.f;
        for (std::size_t i = 0; i < n; ++i) {
            double x = double(i) / kSampleRate;
            // Two saws detuned by 0.3% either way beat slowly, about 2.6 times a second at 440 Hz,
            // which gives the pad its movement.
            double osc = timbre == Timbre::Chip ? sq.next(hz) * 0.5 : 0.5 * (a.next(hz * 1.003) + b.next(hz * 0.997));
            double env = envelope(x, dur, 0.08, release);
            out.add(s + i, float(lp.process(osc) * env * gain), pan);
        }
    }
}

void pluck(Stereo& out, double t, double dur, double midi, float gain, float pan, Timbre timbre) {
    const double release = 0.08;
    std::size_t s = frameAt(t), n = frameAt(dur + release);
    Square sq;
    sq.duty = timbre == Timbre::Chip ? 0.125 : 0.5;
    Saw saw;
    Biquad lp;
    double hz = midiToHz(midi);
    for (std::size_t i = 0; i < n; ++i) {
        double x = double(i) / kSampleRate;
        // The cutoff falls from 5600 Hz towards 600 Hz, so the note starts bright and dulls.
        // Updating every 32 frames saves trigonometry, and i = 0 is included, so the filter is set
        // before its first use.
        if (i % 32 == 0) lp.lowpass(600 + 5000 * std::exp(-x * 12.0), 0.9);
        double osc = timbre == Timbre::Chip ? sq.next(hz) * 0.5 : 0.6 * sq.next(hz) + 0.4 * saw.next(hz * 2.0);
        double env = envelope(x, dur, 0.002, release) * std::exp(-x * 3.0);
        out.add(s + i, float(lp.process(osc) * env * gain), pan);
    }
}

// Feeds a saw with some breath noise through three bandpass filters tuned to the vowel and sums
// them. formantShift moves the resonances without changing the note: above 1 sounds like a smaller
// voice, below 1 like a larger one.
void voiceNote(Stereo& out, double t, double dur, double midi, double fromMidi, float gain, float pan, int vowel,
               double formantShift, Rng& rng) {
    // Formant frequencies (Hz) and relative gains of five vowels.
    static const double kFormants[5][3] = {
        {800, 1150, 2900}, {450, 800, 2830}, {530, 1840, 2480}, {325, 700, 2530}, {300, 2200, 3000}};
    static const double kGains[3] = {1.0, 0.6, 0.25};
    const double release = 0.07;
    // Wraps any index into 0..4, negatives included: 7 becomes 2 and -1 becomes 4.
    vowel = ((vowel % 5) + 5) % 5;
    std::size_t s = frameAt(t), n = frameAt(dur + release);
    Biquad f[3];
    for (int k = 0; k < 3; ++k) f[k].bandpass(kFormants[vowel][k] * formantShift, 6.0 + 2.0 * k);
    Biquad consonant;
    consonant.bandpass(2200 * formantShift, 3.0);
    Saw glottal;
    const double vibRate = 5.2 + rng.uniform() * 0.8, vibPhase = rng.uniform() * kTwoPi;
    for (std::size_t i = 0; i < n; ++i) {
        double x = double(i) / kSampleRate;
        // Reaches the target in 40 ms: from 69 to 67, the pitch at 20 ms is 68. Vibrato waits
        // until 0.12 s and reaches its full quarter semitone at 0.37 s, so short notes stay almost
        // straight.
        double glide = x < 0.04 ? fromMidi + (midi - fromMidi) * (x / 0.04) : midi;
        double vibDepth = 0.25 * std::min(1.0, std::max(0.0, (x - 0.12) / 0.25));
        double pitch = glide + vibDepth * std::sin(vibPhase + kTwoPi * vibRate * x);
        double hz = midiToHz(pitch);
        double src = glottal.next(hz) * 0.8 + 0.05 * rng.noise();  // breath
        double v = 0;
        for (int k = 0; k < 3; ++k) v += f[k].process(src) * kGains[k];
        // A soft consonant: band-limited noise that swells in over 4 ms and fades by 30 ms.
        double onset =
            x < 0.03 ? consonant.process(rng.noise()) * std::min(1.0, x / 0.004) * (1.0 - x / 0.03) * 0.3 : 0.0;
        double env = envelope(x, dur, 0.025, release);
        // The consonant bypasses the envelope, whose 25 ms attack would otherwise swallow most of
        // it.
        out.add(s + i, float((v * 2.2 * env + onset) * gain), pan);
    }
}

void noiseBurst(Stereo& out, double t, double dur, float gain, double cutoffStart, double cutoffEnd, Rng& rng,
                float pan) {
    std::size_t s = frameAt(t), n = frameAt(dur);
    Biquad lp;
    for (std::size_t i = 0; i < n; ++i) {
        double x = double(i) / kSampleRate, u = x / dur;
        // Interpolates by ratio, so the cutoff falls evenly in octaves: halfway from 900 to 80 Hz
        // is 268 Hz. Both cutoffs must be above zero.
        if (i % 32 == 0) lp.lowpass(cutoffStart * std::pow(cutoffEnd / cutoffStart, u), 0.8);
        // Fades to nothing at dur itself, with no added release, so a burst occupies exactly the
        // time it is given.
        double env = std::min(1.0, x / 0.005) * std::pow(1.0 - u, 2.0);
        out.add(s + i, float(lp.process(rng.noise()) * env * gain), pan);
    }
}

void sweep(Stereo& out, double t, double dur, double midiA, double midiB, float gain, Timbre timbre) {
    std::size_t s = frameAt(t), n = frameAt(dur);
    Square sq;
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double x = double(i) / kSampleRate, u = x / dur;
        // Moves linearly in semitones, so the glide sounds even: halfway from 72 to 60 is 66.
        double hz = midiToHz(midiA + (midiB - midiA) * u);
        double osc;
        if (timbre == Timbre::Chip) {
            osc = sq.next(hz) * 0.5;
        } else {
            phase += kTwoPi * hz / kSampleRate;
            osc = std::sin(phase);
        }
        // The 20 ms fade lies inside dur, so sweeps placed end to end, as in a run of short notes,
        // join without clicks or overlap.
        double env = std::min(1.0, x / 0.004) * std::min(1.0, (dur - x) / 0.02);
        out.add(s + i, float(osc * env * gain));
    }
}

}  // namespace pack
