/*
 * Builds each song from a hand-written table and turns it into note charts and rendered audio. The
 * melody's random choices come from one generator seeded by the title, so the order of draws in
 * composeSong decides the tune. Sections and their start times are laid out first, the melody is
 * written over them, and arrow directions are derived last from the finished pitches. The chart
 * writer and both audio renderers read the same plan, which keeps arrows and singing aligned.
 * addSongTasks composes at once but leaves rendering and writing to the tasks it appends.
 */
#include "charts/Songs.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "audio/OggWriter.h"
#include "audio/Synth.h"
#include "charts/SongAudio.h"
#include "pack/PackFiles.h"

namespace pack {

namespace {

SongSpec song(std::string title, std::string folder, int week, double bpm, int sections, std::string p2, int root,
              bool minor, double speed) {
    SongSpec s;
    s.title = std::move(title);
    s.folder = std::move(folder);
    s.week = week;
    s.bpm = bpm;
    s.sections = sections;
    s.player2 = std::move(p2);
    // The free-play icon follows the opponent. Members not set here keep their defaults until a
    // week's lambda fills them in.
    s.freeplayIcon = s.player2;
    s.root = root;
    s.minor = minor;
    s.speed = speed;
    return s;
}

// A week's haunted song: on the week's dark stage, its opponent sung an octave down with the voice's
// formants scaled by `formant`.
SongSpec lowered(SongSpec s, std::string stage, double formant) {
    s.stage = std::move(stage);
    s.opponentTranspose = -12;
    s.opponentFormant = formant;
    return s;
}

std::vector<SongSpec> buildTable() {
    std::vector<SongSpec> t;
    // Lengths cover every beat-numbered event of the play screen (cheers up to beat 250 in
    // "Philly Nice", Eggnog's up to 220, Milf's zoom to 199, Bopeebo's muted vocals at 128-130).
    t.push_back(song("Tutorial", "tutorial", 0, 100, 28, "gf", 60, false, 1.0));  // no gfVersion/stage/noteStyle
    auto week1 = [&](SongSpec s) {
        s.gfVersion = "gf";
        s.stage = "stage";
        s.opponentTranspose = -12;
        s.opponentFormant = 0.85;
        t.push_back(s);
    };
    week1(song("Bopeebo", "bopeebo", 1, 100, 36, "dad", 62, false, 1.3));
    week1(song("Fresh", "fresh", 1, 120, 32, "dad", 64, false, 1.5));
    week1(song("Dad Battle", "dadbattle", 1, 180, 48, "dad", 57, true, 2.0));
    // Stage and formant are overwritten whatever the caller set, but the transposition is left
    // alone, which is why Monster can set its own before the call.
    auto week2 = [&](SongSpec s) {
        s.gfVersion = "gf";
        s.stage = "halloween";
        s.opponentFormant = 1.15;
        t.push_back(s);
    };
    week2(song("Spookeez", "spookeez", 2, 150, 40, "spooky", 58, true, 1.8));
    week2(song("South", "south", 2, 165, 44, "spooky", 55, true, 2.0));
    {
        SongSpec m = song("Monster", "monster", 2, 100, 36, "monster", 53, true, 1.6);
        m.tempoChangeSection = 16;  // the one song whose tempo changes mid-way
        m.changeBpm = 140;
        m.opponentTranspose = -12;  // the week's own formant (1.15) applies
        week2(m);
    }
    auto week3 = [&](SongSpec s) {
        s.gfVersion = "gf";
        s.stage = "philly";
        t.push_back(s);
    };
    week3(song("Pico", "pico", 3, 150, 40, "pico", 61, true, 1.8));
    week3(song("Philly Nice", "philly", 3, 175, 64, "pico", 63, false, 2.1));
    week3(song("Blammed", "blammed", 3, 165, 48, "pico", 56, true, 2.2));
    auto week4 = [&](SongSpec s) {
        s.player1 = "bf-car";
        s.gfVersion = "gf-car";
        s.stage = "limo";
        s.opponentFormant = 1.1;
        t.push_back(s);
    };
    week4(song("Satin Panties", "satin-panties", 4, 110, 32, "mom-car", 62, true, 1.6));
    week4(song("High", "high", 4, 125, 36, "mom-car", 65, false, 1.8));
    week4(song("Milf", "milf", 4, 180, 52, "mom-car", 60, true, 2.4));
    auto week5 = [&](SongSpec s) {
        s.player1 = "bf-christmas";
        s.gfVersion = "gf-christmas";
        // A stage set beforehand wins, so the song passed through lowered() keeps "mallEvil" while
        // the others get "mall". Week 6 does the same with "schoolEvil".
        s.stage = s.stage.empty() ? "mall" : s.stage;
        t.push_back(s);
    };
    week5(song("Cocoa", "cocoa", 5, 130, 44, "parents-christmas", 64, false, 1.7));
    week5(song("Eggnog", "eggnog", 5, 150, 56, "parents-christmas", 62, false, 2.0));
    week5(lowered(song("Winter Horrorland", "winter-horrorland", 5, 160, 44, "monster-christmas", 53, true, 2.1),
                  "mallEvil", 0.8));
    auto week6 = [&](SongSpec s) {
        s.player1 = "bf-pixel";
        s.gfVersion = "gf-pixel";
        s.stage = s.stage.empty() ? "school" : s.stage;
        s.noteStyle = "pixel";
        s.chip = true;
        t.push_back(s);
    };
    week6(song("Senpai", "senpai", 6, 144, 40, "senpai", 64, false, 1.6));
    week6(song("Roses", "roses", 6, 120, 32, "senpai-angry", 62, true, 1.7));
    week6(lowered(song("Thorns", "thorns", 6, 190, 52, "spirit", 57, true, 2.3), "schoolEvil", 0.75));
    auto week7 = [&](SongSpec s) {
        s.gfVersion = "gf";
        s.stage = "lab";
        s.opponentFormant = 0.95;
        t.push_back(s);
    };
    week7(song("Vembri", "vembri", 7, 140, 40, "quorvex", 61, true, 1.8));
    week7(song("Overload", "overload", 7, 175, 48, "quorvex", 58, true, 2.3));
    week7(song("BSOD", "bsod", 7, 160, 44, "quorvex2", 55, true, 2.5));
    return t;
}

// One bar of melody rhythm: (start step, length in steps) pairs within 16 steps.
using Rhythm = std::vector<std::pair<int, int>>;
const std::vector<Rhythm>& rhythms() {
    // Pairs are in ascending order and do not overlap or cross the bar line. The melody's time
    // order depends on that. The last pattern rests on the downbeat.
    static const std::vector<Rhythm> r = {
        {{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}},
        {{0, 4}, {4, 4}, {8, 8}},
        {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 4}},
        {{0, 3}, {3, 3}, {6, 2}, {8, 6}, {14, 2}},
        {{0, 1}, {1, 1}, {2, 2}, {4, 2}, {6, 2}, {8, 8}},
        {{0, 6}, {6, 2}, {8, 2}, {10, 2}, {12, 4}},
        {{2, 2}, {4, 2}, {6, 2}, {8, 4}, {12, 4}},
    };
    return r;
}

// Chord roots (semitones from the tonic) and qualities per bar of a 4-bar progression.
struct Chord {
    int root;
    bool minor;
};
const std::vector<std::vector<Chord>>& progressions(bool minor) {
    // Each progression needs exactly four chords, because composeSong indexes it with the bar
    // number modulo 4.
    static const std::vector<std::vector<Chord>> maj = {{{0, false}, {7, false}, {9, true}, {5, false}},
                                                        {{0, false}, {5, false}, {9, true}, {7, false}}};
    static const std::vector<std::vector<Chord>> min = {{{0, true}, {8, false}, {3, false}, {10, false}},
                                                        {{0, true}, {5, true}, {10, false}, {3, false}}};
    return minor ? min : maj;
}

// Snaps a MIDI note to the song's scale.
int toScale(int midi, int tonic, bool minor) {
    static const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11}, kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
    const int* sc = minor ? kMinor : kMajor;
    // The second modulo keeps the result in 0 to 11 for notes below the tonic: 59 with tonic 60
    // gives -1, then 11.
    int rel = ((midi - tonic) % 12 + 12) % 12;
    // Starts on the tonic, which both scales contain. The strict comparison below keeps the lower
    // degree on a tie, so 61 with tonic 60 in major snaps to 60 rather than 62.
    int best = 0;
    for (int i = 0; i < 7; ++i)
        if (std::abs(sc[i] - rel) < std::abs(best - rel)) best = sc[i];
    return midi - rel + best;
}

int scaleStep(int midi, int steps, int tonic, bool minor) {
    // Snapping first makes the count start from a scale note. Each step then walks by semitones
    // until toScale leaves the candidate unchanged: in C major, one step up from 65 passes 66 and
    // stops at 67. Zero steps return just the snapped note.
    int m = toScale(midi, tonic, minor);
    int dir = steps > 0 ? 1 : -1;
    for (int k = 0; k != steps; k += dir) {
        int next = m + dir;
        while (toScale(next, tonic, minor) != next) next += dir;
        m = next;
    }
    return m;
}

std::uint32_t seedOf(const std::string& s) {
    // 32-bit FNV-1a, written out so that the seed does not depend on a library's std::hash. The
    // cast to an unsigned byte gives the same value whether char is signed or not.
    std::uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ std::uint8_t(c)) * 16777619u;
    return h;
}

}  // namespace

const std::vector<SongSpec>& songTable() {
    // Built once, on the first call; later calls return the same table.
    static const std::vector<SongSpec> table = buildTable();
    return table;
}

double SongPlan::stepMs(double step) const {
    if (sections.empty()) return 0;
    // Clamping lets steps before the start or past the end continue at the first or last section's
    // tempo. In Monster, sections 0 to 15 last 2400 ms each at 100 BPM, so step 260 is 4 steps
    // into section 16: 38400 + 4 * 107.14, about 38828.6 ms.
    int sec = std::clamp(int(std::floor(step / 16.0)), 0, int(sections.size()) - 1);
    double within = step - sec * 16.0;
    return sectionStartMs[sec] + within * (60000.0 / sections[sec].bpm / 4.0);
}

// Needs a plan from composeSong, whose last start entry is the end of the music. The extra 1.5 s
// leaves room for notes to ring out.
double SongPlan::lengthSeconds() const { return sectionStartMs.back() / 1000.0 + 1.5; }

SongPlan composeSong(const SongSpec& spec) {
    SongPlan plan;
    plan.spec = spec;
    // Renaming a song changes its melody. So does adding, removing or reordering any draw, because
    // all later ones shift.
    Rng rng(seedOf(spec.title));
    // Four sections is the least that keeps the two intro and two outro bars from overlapping.
    const int n = std::max(4, spec.sections);
    const auto& progs = progressions(spec.minor);

    double bpm = spec.bpm, ms = 0;
    for (int i = 0; i < n; ++i) {
        SectionPlan s;
        // The new tempo stays in bpm for all later sections, while the flag marks only this one.
        // The default of -1 never matches.
        if (i == spec.tempoChangeSection) {
            bpm = spec.changeBpm;
            s.changeBpm = true;
        }
        s.bpm = bpm;
        // Two intro bars, two outro bars; in between the singers trade two-bar phrases, the
        // opponent first, with a two-bar instrumental break every 16 bars.
        bool intro = i < 2, outro = i >= n - 2;
        // Breaks fall on sections 16 and 17, then 32 and 33. They replace the answer to the phrase
        // before them, so that opponent phrase goes unanswered. Monster's tempo change at 16 lands
        // on the first break.
        bool brk = !intro && !outro && (i - 2) % 16 >= 14;
        s.vocal = !intro && !outro && !brk;
        // Sections 2 and 3 go to the opponent, 4 and 5 to the player, and so on. Where nobody
        // sings, the side still alternates every two bars.
        s.mustHit = s.vocal ? ((i - 2) / 2) % 2 == 1 : (i % 4 >= 2);
        s.drums = i > 0 && !(outro && i == n - 1);
        // A progression is played twice, for eight bars, before the next one takes over.
        const auto& prog = progs[(i / 8) % progs.size()];
        Chord c = prog[i % 4];
        int r = spec.root - 12 + c.root;
        // The fourth entry repeats the root an octave up, which the lead's arpeggio reads.
        // Bopeebo's first chord, with root 62, is 50, 54, 57, 62.
        s.chord = {r, r + (c.minor ? 3 : 4), r + 7, r + 12};
        plan.sectionStartMs.push_back(ms);
        ms += 16 * (60000.0 / bpm / 4.0);
        plan.sections.push_back(s);
    }
    plan.sectionStartMs.push_back(ms);

    // Melody: each opponent phrase is answered by the player with a variant of it.
    std::vector<MelodyNote> phrase;
    // Starts on the fifth above the tonic and carries over from phrase to phrase. Only opponent
    // bars move it; answers work on copies.
    int pitch = spec.root + 7;
    for (int i = 0; i < n; ++i) {
        const SectionPlan& s = plan.sections[i];
        if (!s.vocal) continue;
        // For sung bars this is the opposite of mustHit, so the opponent's phrase is always in
        // place before the answer reads it.
        bool first = ((i - 2) % 4) < 2;  // opponent's half of a four-bar exchange
        int bar = (i - 2) % 2;
        if (first) {
            if (bar == 0) phrase.clear();
            const Rhythm& r = rhythms()[std::size_t(rng.range(0, int(rhythms().size()) - 1))];
            // Faster songs keep their notes at least an eighth apart.
            double minLen = s.bpm >= 160 ? 2 : 1;
            for (auto [start, len] : r) {
                // One-step notes occur only in the fifth rhythm. From 160 BPM up, that bar loses
                // steps 0 and 1 and begins on step 2.
                if (len < minLen) continue;
                bool strong = start % 4 == 0;
                if (strong) {
                    // A chord tone close to the previous pitch.
                    int best = pitch, bestDist = 99;
                    for (int ct : s.chord)
                        for (int oct = 12; oct <= 36; oct += 12) {
                            int cand = ct + oct;
                            // Up to 3 semitones of random penalty vary which nearby tone wins. The
                            // draw is made for out-of-range candidates too, 12 per strong note, so
                            // testing the range first would change every later choice.
                            int d = std::abs(cand - pitch) + (rng.range(0, 3));
                            if (cand >= spec.root - 3 && cand <= spec.root + 16 && d < bestDist)
                                best = cand, bestDist = d;
                        }
                    pitch = best;
                } else {
                    // Weak notes move one scale step up or down from the previous pitch, which
                    // joins the chord tones on the beats.
                    pitch = scaleStep(pitch, rng.range(0, 1) ? 1 : -1, spec.root, spec.minor);
                    pitch = std::clamp(pitch, spec.root - 3, spec.root + 16);
                }
                MelodyNote m;
                m.step = i * 16.0 + start;
                m.length = len;
                m.midi = pitch;
                m.player = s.mustHit;
                phrase.push_back(m);
            }
        } else {
            // Answer: the same rhythm and contour, raised a step on the second bar's end.
            for (const MelodyNote& src : phrase) {
                // Phrase notes keep absolute steps, so the bar is recovered from them and matched
                // by its place in the phrase. A note at step 36 is in bar 2, offset 4, and its
                // answer in bar 4 lands on step 68.
                int srcBar = int(src.step / 16.0);
                if ((srcBar - 2) % 2 != bar) continue;
                MelodyNote m = src;
                m.step = i * 16.0 + (src.step - srcBar * 16.0);
                m.player = s.mustHit;
                if (bar == 1 && m.step - i * 16.0 >= 8) m.midi = scaleStep(m.midi, 1, spec.root, spec.minor);
                plan.melody.push_back(m);
            }
            continue;
        }
        // The phrase already holds both bars when the second is reached, so this filter stops the
        // first bar's notes from being added twice.
        for (const MelodyNote& m : phrase)
            if (int(m.step / 16.0) == i) plan.melody.push_back(m);
    }
    // Directions follow the pitch within each bar: low notes left/down, high notes up/right.
    for (std::size_t a = 0; a < plan.melody.size();) {
        // Groups neighbouring notes of one bar, which works because the melody was appended in
        // time order.
        std::size_t b = a;
        int bar = int(plan.melody[a].step / 16.0), lo = 999, hi = -999;
        while (b < plan.melody.size() && int(plan.melody[b].step / 16.0) == bar) {
            lo = std::min(lo, plan.melody[b].midi), hi = std::max(hi, plan.melody[b].midi);
            ++b;
        }
        for (std::size_t k = a; k < b; ++k) {
            MelodyNote& m = plan.melody[k];
            // The pitch span is cut into four equal bands. With 60 to 67 in a bar, 60 gives 0, 62
            // gives 1, 64 gives 2 and 67 gives 3; the + 1 keeps the top note in band 3. A bar on
            // one pitch has no span, so the beat number picks the direction.
            m.direction = hi == lo ? int((m.step / 4)) % 4 : std::min(3, (m.midi - lo) * 4 / (hi - lo + 1));
        }
        a = b;
    }
    return plan;
}

bool chartedAt(const MelodyNote& n, Difficulty d) {
    // Each easier level charts a subset of the next harder one, since a multiple of 8 is also a
    // multiple of 4 and a length of 8 also passes 4.
    int within = int(n.step) % 16;
    switch (d) {
        case Difficulty::Hard: return true;
        case Difficulty::Normal: return within % 4 == 0 || n.length >= 4;
        case Difficulty::Easy: return within % 8 == 0 || n.length >= 8;
    }
    return true;
}

std::string chartFileName(const std::string& folder, Difficulty d) {
    switch (d) {
        case Difficulty::Easy: return folder + "-easy.json";
        case Difficulty::Hard: return folder + "-hard.json";
        default: return folder + ".json";
    }
}

std::string chartText(const SongPlan& plan, Difficulty d) {
    using nlohmann::json;
    const SongSpec& s = plan.spec;
    json notes = json::array();
    for (std::size_t i = 0; i < plan.sections.size(); ++i) {
        const SectionPlan& sec = plan.sections[i];
        // An explicit array makes a section without notes come out as [] instead of null.
        json list = json::array();
        for (const MelodyNote& m : plan.melody) {
            if (int(m.step / 16.0) != int(i) || !chartedAt(m, d)) continue;
            // A four-step note at 150 BPM gets a sustain of 3 steps, 300 ms; shorter ones get 0.
            double t = plan.stepMs(m.step);
            // Notes of a quarter or longer are held; the hold ends a step before the next note.
            double sustain = m.length >= 4 ? plan.stepMs(m.step + m.length - 1) - t : 0.0;
            // Lanes count from the side the section faces: 0 to 3 for that singer, 4 to 7 for the
            // other. composeSong gives a note the same side as its section, so its notes use 0 to
            // 3.
            int lane = m.direction + (m.player == sec.mustHit ? 0 : 4);
            list.push_back(json::array({std::round(t * 1000.0) / 1000.0, lane, std::round(sustain * 1000.0) / 1000.0}));
        }
        json section = {
            {"sectionNotes", list}, {"lengthInSteps", 16},        {"typeOfSection", 0}, {"mustHitSection", sec.mustHit},
            {"bpm", sec.bpm},       {"changeBPM", sec.changeBpm}, {"altAnim", false}};
        notes.push_back(section);
    }
    json rec = {{"song", s.title},  {"notes", notes},       {"bpm", s.bpm},         {"needsVoices", true},
                {"speed", s.speed}, {"player1", s.player1}, {"player2", s.player2}, {"validScore", true}};
    if (!s.gfVersion.empty()) rec["gfVersion"] = s.gfVersion;
    if (!s.noteStyle.empty()) rec["noteStyle"] = s.noteStyle;
    if (!s.stage.empty()) rec["stage"] = s.stage;
    // The default json object sorts its keys, so the text does not depend on the order in which
    // members were added.
    std::string text = json{{"song", rec}}.dump() + "\n";
    // Fresh's easy chart carries trailing text after the last brace, which readers cut away.
    if (s.folder == "fresh" && d == Difficulty::Easy) text += "trailing text after the chart, ignored by readers\n";
    return text;
}

void addSongTasks(const std::filesystem::path& packRoot, std::vector<std::function<void()>>& tasks) {
    for (const SongSpec& spec : songTable()) {
        // Both tasks share one plan and only read it, so neither needs the other to run first. The
        // shared pointer also keeps the closures copyable, as std::function requires, and packRoot
        // is copied because the tasks can outlive this call.
        auto plan = std::make_shared<SongPlan>(composeSong(spec));
        tasks.emplace_back([packRoot, plan] {
            for (Difficulty d : {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard})
                writeFile(packRoot / "assets/data" / plan->spec.folder / chartFileName(plan->spec.folder, d),
                          chartText(*plan, d));
            writeOgg(packRoot / "assets/songs" / plan->spec.folder / "Voices.ogg", renderVocals(*plan));
        });
        tasks.emplace_back([packRoot, plan] {
            writeOgg(packRoot / "assets/songs" / plan->spec.folder / "Inst.ogg", renderInstrumental(*plan));
        });
    }
}

}  // namespace pack
