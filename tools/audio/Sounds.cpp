/*
 * Holds the recipes for the effects and music, and turns them into deferred render-and-write
 * tasks. One table, built on first use, pairs a file path and minimum length with a closure that
 * produces the audio. soundAssets exposes the descriptive half of that table, while addSoundTasks
 * wraps the closures so that nothing is rendered until a task runs. The effect recipes here that
 * use noise create their own generator from a fixed seed, so their output does not depend on the
 * order in which tasks run.
 */
#include "audio/Sounds.h"

#include <cmath>

#include "audio/OggWriter.h"
#include "audio/Synth.h"
#include "charts/SongAudio.h"
#include "charts/Songs.h"

namespace pack {
namespace {

using Render = std::function<Stereo()>;

// Keeps the recipe as a function, not as finished audio, so listing the assets costs no rendering.
struct Entry {
    SoundAsset asset;
    Render render;
};

// Plays the pairs back to back, each pair being a start and an end pitch in MIDI numbers. A sweep
// fades out within its own length, so the extra 0.1 s is a silent tail: four notes of 0.09 s give
// a 0.46 s buffer.
Stereo blip(std::vector<std::pair<double, double>> notes, double each, Timbre timbre, float gain = 0.5f) {
    Stereo s(each * double(notes.size()) + 0.1);
    double t = 0;
    for (auto [a, b] : notes) {
        sweep(s, t, each, a, b, gain, timbre);
        t += each;
    }
    s.normalize(0.7f);
    return s;
}

Stereo countdown(double midi, bool go, Timbre timbre) {
    Stereo s(go ? 0.8 : 0.45);
    // The seed follows pitch and kind, so the steps differ but repeat exactly: 67 gives 670, and
    // the "go" at 73 gives 737.
    Rng rng(std::uint64_t(midi * 10) + (go ? 7 : 0));
    if (timbre == Timbre::Chip) {
        sweep(s, 0, go ? 0.5 : 0.2, midi, midi, 0.5f, Timbre::Chip);
        if (go) sweep(s, 0, 0.5, midi + 7, midi + 7, 0.3f, Timbre::Chip);
    } else {
        // A sung count: "three", "two", "one" as short vowels, "go" held on "o" over a chord hit.
        voiceNote(s, 0, go ? 0.45 : 0.22, midi, midi + 2, 0.7f, 0, go ? 1 : 4, 1.1, rng);
        // A major triad rooted an octave below the sung note: 73 gives 61, 65 and 68. With its
        // 0.25 s release it ends at 0.65 s, inside the 0.8 s buffer.
        if (go) pad(s, 0, 0.4, {int(midi) - 12, int(midi) - 8, int(midi) - 5}, 0.2f);
    }
    kick(s, 0, 0.4f);
    s.normalize(0.8f);
    return s;
}

// The filter cutoff moves from `from` to `to` over the whole length: 500 to 4000 opens up like
// something approaching, 9000 to 2000 closes like a snap. Both must be positive, because
// noiseBurst interpolates by their ratio.
Stereo noiseFx(double seconds, double from, double to, std::uint64_t seed, float gain = 0.8f) {
    Stereo s(seconds);
    Rng rng(seed);
    noiseBurst(s, 0, seconds, gain, from, to, rng);
    s.normalize(0.8f);
    return s;
}

// Layers a short bright crack with two long, dark rumbles panned to opposite sides. `seconds` must
// exceed 0.5 for the last layer to have a length. The layers draw from one generator in turn, so
// reordering them changes the sound.
Stereo thunder(std::uint64_t seed, double seconds) {
    Stereo s(seconds);
    Rng rng(seed);
    noiseBurst(s, 0, 0.3, 1.0f, 6000, 2000, rng);
    noiseBurst(s, 0.05, seconds - 0.05, 1.0f, 900, 80, rng, -0.2f);
    noiseBurst(s, 0.4, seconds - 0.5, 0.6f, 400, 60, rng, 0.3f);
    s.normalize(0.85f);
    return s;
}

Stereo train() {
    // About 8 s: a rumble that swells, wheel clacks, a horn, then fades (motion starts at 4.7 s).
    const double len = 8.0;
    Stereo s(len);
    Rng rng(77);
    noiseBurst(s, 0, len, 0.5f, 300, 120, rng);
    for (double t = 0.3; t < len - 0.3; t += 0.23) {
        // Half a sine over the whole length, so the clacks are loudest midway: gain is about 0.07
        // at 0.3 s and close to 0.6 near 4 s.
        double swell = std::sin(3.14159 * t / len);
        noiseBurst(s, t, 0.06, float(0.6 * swell), 3000, 800, rng, 0.1f);
    }
    // The horn is held from 4.2 to 5.6 s, so it is already sounding when motion starts.
    pad(s, 4.2, 1.4, {62, 66, 69}, 0.35f);
    s.normalize(0.8f);
    return s;
}

// Sings the pitches in sequence, gliding into each from the one before; the first starts on its
// own pitch. An empty list gives 0.15 s of silence, which normalize leaves alone.
Stereo voiceFx(std::vector<double> midis, double each, int vowel, double formant, std::uint64_t seed) {
    Stereo s(each * double(midis.size()) + 0.15);
    Rng rng(seed);
    double prev = midis.empty() ? 60 : midis[0];
    for (std::size_t i = 0; i < midis.size(); ++i) {
        // The note fills 95% of its slot, but voiceNote adds a 0.07 s release. With 0.35 s slots
        // it ends at about 0.40 s, so neighbours overlap slightly instead of leaving a gap.
        voiceNote(s, double(i) * each, each * 0.95, midis[i], prev, 0.7f, 0, vowel, formant, rng);
        prev = midis[i];
    }
    s.normalize(0.8f);
    return s;
}

// Goes through the song composer and instrumental renderer instead of placing notes itself. Unlike
// the effect recipes it applies no normalize to the result.
Stereo music(const std::string& title, double bpm, int sections, int root, bool minor, bool chip) {
    SongSpec spec;
    spec.title = title;
    spec.bpm = bpm;
    spec.sections = sections;
    spec.root = root;
    spec.minor = minor;
    spec.chip = chip;
    SongPlan plan = composeSong(spec);
    RenderOptions opt;
    opt.leadPlaysMelody = true;
    return renderInstrumental(plan, opt);
}

Stereo sting(bool chip, bool happy) {
    Stereo s(happy ? 2.5 : 1.8);
    Timbre t = chip ? Timbre::Chip : Timbre::Warm;
    // The happy version moves from C major to F major, the other from A minor to F minor.
    std::vector<int> a = happy ? std::vector<int>{60, 64, 67} : std::vector<int>{57, 60, 64};
    std::vector<int> b = happy ? std::vector<int>{65, 69, 72} : std::vector<int>{53, 56, 60};
    pad(s, 0, 0.5, a, 0.3f, t);
    pad(s, 0.5, 1.2, b, 0.3f, t);
    // Arpeggiates the first chord an octave up, one note per 0.1 s, so it indexes exactly three
    // pitches.
    for (int k = 0; k < 3; ++k) pluck(s, 0.1 * k, 0.3, a[std::size_t(k)] + 12, 0.3f, 0, t);
    kick(s, 0, 0.6f);
    s.normalize(0.8f);
    return s;
}

const std::vector<Entry>& entries() {
    // Built once and never changed afterwards, so references to its elements stay valid for the
    // rest of the run. addSoundTasks relies on that.
    static const std::vector<Entry> list = [] {
        std::vector<Entry> e;
        auto add = [&](std::string file, double minSeconds, Render r) {
            e.push_back({{std::move(file), minSeconds}, std::move(r)});
        };
        const std::string S = "assets/sounds/", M = "assets/music/";
        // Menus.
        add(S + "scrollMenu.ogg", 0, [] { return blip({{76, 79}}, 0.07, Timbre::Chip, 0.4f); });
        add(S + "confirmMenu.ogg", 0, [] {
            return blip({{72, 72}, {76, 76}, {79, 79}, {84, 84}}, 0.09, Timbre::Warm);
        });
        add(S + "cancelMenu.ogg", 0, [] { return blip({{72, 67}, {67, 60}}, 0.1, Timbre::Chip, 0.4f); });
        add(S + "results.ogg", 0, [] { return sting(false, true); });
        add(S + "SNAP.ogg", 0, [] { return noiseFx(0.06, 9000, 2000, 5, 1.0f); });
        // Typed-text voice blips of the bitmap font.
        for (int i = 1; i <= 4; ++i)
            add(S + "GF_" + std::to_string(i) + ".ogg", 0,
                [i] { return voiceFx({70.0 + 2 * i}, 0.1, i, 1.25, std::uint64_t(i)); });
        // Play screen.
        for (int i = 1; i <= 3; ++i)
            add(S + "missnote" + std::to_string(i) + ".ogg", 0, [i] {
                // The variants step down a semitone at a time: 49 to 37, 48 to 36, 47 to 35.
                return blip({{50.0 - i, 38.0 - i}}, 0.3, Timbre::Chip, 0.5f);
            });
        const char* counts[4] = {"intro3", "intro2", "intro1", "introGo"};
        for (int i = 0; i < 4; ++i) {
            // Pitches rise by whole tones, 67, 69, 71 and 73, and the fourth is the held "go". The
            // pixel set uses the same pitches with the chip timbre.
            add(S + counts[i] + ".ogg", 0, [i] { return countdown(67 + 2 * i, i == 3, Timbre::Warm); });
            add(S + counts[i] + "-pixel.ogg", 0, [i] { return countdown(67 + 2 * i, i == 3, Timbre::Chip); });
        }
        add("assets/week3/sounds/train_passes.ogg", 4.7, [] { return train(); });
        add(S + "carPass0.ogg", 0, [] { return noiseFx(1.6, 500, 4000, 11); });
        add(S + "carPass1.ogg", 0, [] { return noiseFx(2.0, 300, 3000, 12); });
        add(S + "thunder_1.ogg", 0, [] { return thunder(21, 2.6); });
        add(S + "thunder_2.ogg", 0, [] { return thunder(22, 3.2); });
        add(S + "tom.ogg", 0, [] {
            Stereo s(0.7);
            tom(s, 0, 45, 0.9f);
            s.normalize(0.85f);
            return s;
        });
        add(S + "Lights_Turn_On.ogg", 0, [] {
            Stereo s(2.5);
            Rng rng(31);
            noiseBurst(s, 0, 0.15, 1.0f, 5000, 500, rng);
            pad(s, 0.1, 2.0, {38, 45, 50}, 0.3f);
            s.normalize(0.8f);
            return s;
        });
        add(S + "Lights_Shut_off.ogg", 0, [] {
            Stereo s(1.5);
            Rng rng(32);
            noiseBurst(s, 0, 0.2, 1.0f, 4000, 300, rng);
            sweep(s, 0, 1.2, 50, 30, 0.3f, Timbre::Warm);
            s.normalize(0.8f);
            return s;
        });
        add(S + "ANGRY.ogg", 0, [] { return voiceFx({45, 44, 43, 41}, 0.35, 0, 0.7, 41); });
        add(S + "ANGRY_TEXT_BOX.ogg", 0, [] {
            Stereo s(0.6);
            Rng rng(42);
            kick(s, 0, 1.0f);
            noiseBurst(s, 0, 0.4, 0.7f, 3000, 200, rng);
            s.normalize(0.85f);
            return s;
        });
        add(S + "pixelText.ogg", 0, [] { return blip({{84, 84}}, 0.035, Timbre::Chip, 0.4f); });
        add(S + "clickText.ogg", 0, [] { return noiseFx(0.08, 6000, 1500, 51, 1.0f); });
        // The cut-scene fades to white from 3.2 s for 1.6 s and adds the box when this ends.
        add(S + "Senpai_Dies.ogg", 4.8, [] {
            Stereo s(5.5);
            Rng rng(61);
            sweep(s, 0, 3.5, 76, 40, 0.35f, Timbre::Chip);
            // voiceFx returns a buffer already normalised to 0.8, so this layer peaks at 0.48. It
            // lasts 3.35 s and mix aligns it with the start, so it ends just after the noise
            // enters at 3.2 s.
            s.mix(voiceFx({64, 62, 58, 52}, 0.8, 3, 0.9, 62), 0.6f);
            noiseBurst(s, 3.2, 2.2, 0.6f, 2000, 100, rng);
            s.normalize(0.8f);
            return s;
        });
        add(S + "qzx_loss_sfx.ogg", 0, [] { return sting(false, false); });
        add(S + "qzx_loss_sfx-pixel.ogg", 0, [] { return sting(true, false); });
        // Music. The menu theme runs at 102 BPM (the title intro counts at 51, half of it) and
        // lasts 16 bars, well past the intro's eighth beat.
        add(M + "freakyMenu.ogg", 9.5, [] { return music("freakyMenu", 102, 16, 62, false, false); });
        add(M + "breakfast.ogg", 1, [] { return music("breakfast", 84, 8, 65, false, false); });
        add(M + "gameOver.ogg", 1, [] { return music("gameOver", 96, 8, 57, true, false); });
        add(M + "gameOver-pixel.ogg", 1, [] { return music("gameOver-pixel", 96, 8, 57, true, true); });
        add(M + "gameOverEnd.ogg", 1, [] { return sting(false, true); });
        add(M + "gameOverEnd-pixel.ogg", 1, [] { return sting(true, true); });
        add(M + "Lunchbox.ogg", 1, [] { return music("Lunchbox", 110, 8, 64, false, true); });
        add(M + "LunchboxScary.ogg", 1, [] { return music("LunchboxScary", 72, 8, 57, true, true); });
        add(M + "nebulaintro.ogg", 1, [] {
            Stereo s(4.0);
            sweep(s, 0, 4.0, 48, 72, 0.2f, Timbre::Warm);
            pad(s, 0, 3.6, {48, 55, 60, 64}, 0.2f);
            s.normalize(0.8f);
            return s;
        });
        add(M + "nebula.ogg", 1, [] { return music("nebula", 120, 8, 60, true, false); });
        return e;
    }();
    return list;
}

}  // namespace

// Copies only the descriptive part of the entries, in table order, and caches it; calling this
// renders nothing.
const std::vector<SoundAsset>& soundAssets() {
    static const std::vector<SoundAsset> list = [] {
        std::vector<SoundAsset> a;
        for (const Entry& e : entries()) a.push_back(e.asset);
        return a;
    }();
    return list;
}

void addSoundTasks(const std::filesystem::path& packRoot, std::vector<std::function<void()>>& tasks) {
    for (const Entry& e : entries()) {
        // packRoot is copied because a task can run after this call has returned. The entry can be
        // held by reference because the table is static. An exception from writeOgg leaves through
        // the task, so whoever runs it has to handle it.
        tasks.emplace_back([packRoot, &e] { writeOgg(packRoot / e.asset.file, e.render()); });
    }
}

}  // namespace pack
