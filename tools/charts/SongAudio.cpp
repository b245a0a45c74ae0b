/*
 * Turns a composed plan into two stereo buffers of equal length, one for the band and one for the
 * singers. Bars start at sectionStartMs and melody notes at stepMs, so a tempo change moves both
 * together. Sounds are added at relative gains, and the closing normalize sets the final level.
 * Each renderer seeds its own generator from the song, so repeated renders draw the same numbers.
 */
#include "charts/SongAudio.h"

#include <algorithm>

namespace pack {

Stereo renderInstrumental(const SongPlan& plan, const RenderOptions& options) {
    const SongSpec& spec = plan.spec;
    const Timbre timbre = spec.chip ? Timbre::Chip : Timbre::Warm;
    Stereo out(plan.lengthSeconds());
    Rng rng(0x5eed0000u + std::uint64_t(spec.root) * 131u + std::uint64_t(spec.bpm));
    const int n = int(plan.sections.size());
    for (int i = 0; i < n; ++i) {
        const SectionPlan& s = plan.sections[i];
        const double t0 = plan.sectionStartMs[i] / 1000.0, beat = 60.0 / s.bpm, eighth = beat / 2;
        const bool intro = i < 2, outro = i >= n - 2, brk = !s.vocal && !intro && !outro;
        // Drums.
        if (s.drums) {
            for (int b = 0; b < 4; ++b) {
                double t = t0 + b * beat;
                if (intro) {
                    kick(out, t, 0.8f);
                } else if (brk) {
                    // Breaks thin out to a kick on beat 1 and a snare on beat 3. The fill test in
                    // the next branch picks bars such as 5, the last of the exchange in bars 2 to
                    // 5.
                    if (b == 0) kick(out, t, 0.9f);
                    if (b == 2) snare(out, t, 0.5f, rng, timbre);
                } else if (b == 3 && i % 4 == 1) {
                    // A sixteenth snare fill leads into each new four-bar exchange.
                    for (int k = 0; k < 4; ++k) snare(out, t + k * beat / 4, 0.3f + 0.08f * k, rng, timbre);
                } else {
                    if (b % 2 == 0) kick(out, t, 0.9f);
                    if (b == 1 && i % 2 == 1) kick(out, t + eighth, 0.6f);
                    if (b % 2 == 1) snare(out, t, 0.55f, rng, timbre);
                }
                hat(out, t, 0.18f, false, rng);
                hat(out, t + eighth, 0.13f, b == 3 && !intro, rng);
            }
        }
        // A cymbal marks the start of each four-bar exchange and of the breaks.
        if (s.drums && !intro && (i - 2) % 4 == 0) crash(out, t0, 0.22f, rng);
        // Bass: the chord root in eighths, jumping the octave on the offbeats of beats 2 and 4.
        if (i > 0) {
            for (int e = 0; e < 8; ++e) {
                int midi = s.chord[0] - 12 + ((e == 3 || e == 7) ? 12 : 0);
                bassNote(out, t0 + e * eighth, eighth * 0.8, midi, 0.35f, timbre);
            }
        }
        // Chords held over the bar.
        pad(out, t0, 4 * beat, std::vector<int>(s.chord.begin(), s.chord.begin() + 3), 0.09f, timbre);
        // Lead: an arpeggio riff where nobody sings, a quiet offbeat arpeggio under the vocals.
        for (int e = 0; e < 8; ++e) {
            static const int kArp[8] = {0, 1, 2, 3, 2, 1, 2, 3};
            int tone = s.chord[std::size_t(kArp[e] % 4)] + 12;
            // With leadPlaysMelody this branch is always taken but its inner test fails, so both
            // arpeggios stay silent and the melody loop below has the lead to itself.
            if (!s.vocal || options.leadPlaysMelody) {
                if (i > 0 && !options.leadPlaysMelody)
                    pluck(out, t0 + e * eighth, eighth * 0.9, tone, 0.16f, 0.25f, timbre);
            } else if (e % 2 == 1) {
                pluck(out, t0 + e * eighth, eighth * 0.7, tone + 12, 0.06f, 0.35f, timbre);
            }
        }
    }
    if (options.leadPlaysMelody) {
        for (const MelodyNote& m : plan.melody) {
            double t = plan.stepMs(m.step) / 1000.0, e = plan.stepMs(m.step + m.length) / 1000.0;
            pluck(out, t, (e - t) * 0.9, m.midi + 12, 0.22f, m.player ? 0.2f : -0.2f, timbre);
        }
    }
    out.normalize(0.85f);
    return out;
}

Stereo renderVocals(const SongPlan& plan) {
    const SongSpec& spec = plan.spec;
    Stereo out(plan.lengthSeconds());
    Rng rng(0xf0ca1000u + std::uint64_t(spec.root));
    // Slot 0 is the opponent and slot 1 the player, so neither glides from the other's pitch; -1
    // means nothing sung yet.
    int prevMidi[2] = {-1, -1};
    double prevEnd[2] = {-1, -1};
    for (const MelodyNote& m : plan.melody) {
        int who = m.player ? 1 : 0;
        double t = plan.stepMs(m.step) / 1000.0, e = plan.stepMs(m.step + m.length) / 1000.0;
        // The shortened note leaves a gap before the next: one step at 150 BPM is 100 ms and is
        // sung for 88 ms.
        double dur = std::max(0.05, (e - t) * 0.88);
        int midi = m.midi + (m.player ? 0 : spec.opponentTranspose);
        // Legato notes glide from the previous pitch; a new phrase starts on its own pitch.
        double from = (prevMidi[who] >= 0 && t - prevEnd[who] < 0.2) ? prevMidi[who] : midi;
        int vowel = rng.range(0, 4);
        voiceNote(out, t, dur, midi, from, 0.5f, m.player ? 0.3f : -0.3f, vowel, m.player ? 1.12 : spec.opponentFormant,
                  rng);
        prevMidi[who] = midi;
        // Keeps the charted end, not the shortened one, so back-to-back notes measure a gap of 0 s
        // and glide.
        prevEnd[who] = e;
    }
    out.normalize(0.8f);
    return out;
}

}  // namespace pack
