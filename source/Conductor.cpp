/*
 * Derives song timing from tempo and stores it in static fields, so the whole program shares one
 * state. changeBPM turns a tempo into beat and step lengths in milliseconds, and
 * recalculateTimings turns a saved frame count into the hit window. mapBPMChanges walks a chart's
 * sections and records where the tempo changes, in steps and milliseconds, without touching the
 * current tempo. The registration at the end exposes the same fields and methods by name,
 * converting the tempo map between its vector and a list of records.
 */
#include "Conductor.h"

#include <climits>
#include <cmath>

#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"

// The starting values agree with each other: 100 beats a minute gives a 600 ms beat and a 150 ms
// step, and 10 safe frames give a 166 ms window with a time scale of 1.
double Conductor::bpm = 100;
double Conductor::crochet = 600;
double Conductor::stepCrochet = 150;
double Conductor::songPosition = 0;
double Conductor::lastSongPos = 0;
double Conductor::offset = 0;
int Conductor::safeFrames = 10;
double Conductor::safeZoneOffset = 166;
double Conductor::timeScale = 1;
std::vector<BpmChange> Conductor::bpmChangeMap;

namespace {
// Tempos are used as divisors, so zero, NaN and infinity have to be refused before any length is
// computed.
bool validTempo(double t) { return std::isfinite(t) && t > 0; }

// Section lengths outside 0..kMaxSectionSteps (negative, or far beyond any chart) count as the
// default 16 steps, so step and time totals stay small whatever the file says.
constexpr int64_t kDefaultSectionSteps = 16;
constexpr int64_t kMaxSectionSteps = 65536;
}  // namespace

void Conductor::changeBPM(double newBpm) {
    if (!validTempo(newBpm)) {
        TRACE("ignored tempo " + eng::formatReal(newBpm));
        return;
    }
    bpm = newBpm;
    // 60 / bpm is seconds per beat. At 150 that is 0.4 s, so the beat is 400 ms and the step, a
    // quarter of it, 100 ms.
    crochet = (60 / newBpm) * 1000;
    stepCrochet = crochet * 0.25;
}

void Conductor::recalculateTimings() {
    // A real is cut toward zero, a Boolean gives 0 or 1, anything absent or unusable 0.
    eng::Value frames = FlxG::save ? FlxG::save->get("frames") : eng::Value();
    int64_t f = 0;
    if (frames.isInt())
        f = frames.asInt();
    else if (frames.isFloat())
        f = eng::realToInt64Or(frames.asFloat(), 0);
    else if (frames.isBool())
        f = frames.asBool() ? 1 : 0;
    // This must come before the cast to int. A count beyond a million either way becomes 0 and is
    // not clamped to the limit.
    if (f > 1000000 || f < -1000000) f = 0;
    safeFrames = static_cast<int>(f);
    // Dividing by 60.0 keeps the fraction until floor: 10 frames are 166.67 ms, stored as 166,
    // which makes timeScale exactly 1.
    safeZoneOffset = std::floor(safeFrames / 60.0 * 1000);
    timeScale = safeZoneOffset / 166;
}

void Conductor::mapBPMChanges(const eng::Value& song) {
    // Cleared first, so a song without a section list ends with an empty map and not the previous
    // song's.
    bpmChangeMap.clear();
    // The song's own tempo only seeds the walk and gets no map entry. Only later changes are
    // recorded.
    double curBPM = song.get("bpm").asFloat(0);
    int64_t totalSteps = 0;
    double totalPos = 0;
    int64_t badLengths = 0;
    if (const eng::List* sections = song.get("notes").asList()) {
        for (const eng::Value& section : *sections) {
            if (section.get("changeBPM").asBool()) {
                eng::Value sb = section.get("bpm");
                // A changing section whose tempo is missing or unusable is treated as no change.
                if (!sb.isNumber() || !validTempo(sb.asFloat())) {
                    TRACE("section tempo change without a usable bpm ignored");
                } else if (sb.asFloat() != curBPM) {
                    // The entry is pushed before this section's steps are added, so it marks the
                    // section's start. With a base of 100 and two 16-step sections, a change to
                    // 150 in the third is stored as step 32, 4800 ms.
                    curBPM = sb.asFloat();
                    // The running total is 64-bit but the entry holds an int, so a huge total is
                    // capped at INT_MAX.
                    const int stepTime = totalSteps > INT_MAX ? INT_MAX : static_cast<int>(totalSteps);
                    bpmChangeMap.push_back(BpmChange{stepTime, totalPos, curBPM});
                }
            }
            int64_t steps = section.get("lengthInSteps").asInt(0);
            if (steps < 0 || steps > kMaxSectionSteps) {
                ++badLengths;
                steps = kDefaultSectionSteps;
            }
            totalSteps += steps;
            // Until a usable tempo is known, steps are still counted but the time stays where it
            // is, which avoids dividing by zero.
            if (validTempo(curBPM)) totalPos += (60 / curBPM) * 1000 * 0.25 * static_cast<double>(steps);
        }
    }
    if (badLengths > 0)
        TRACE(std::to_string(badLengths) + " section length(s) out of 0.." + std::to_string(kMaxSectionSteps) +
              " counted as " + std::to_string(kDefaultSectionSteps) + " steps");
    eng::trace(__FILE__, __LINE__, "new BPM map BUDDY " + mapText());
}

std::string Conductor::mapText() {
    std::string out = "[";
    for (size_t i = 0; i < bpmChangeMap.size(); ++i) {
        const BpmChange& c = bpmChangeMap[i];
        if (i) out += ",";
        out += "{ stepTime => " + eng::formatInt(c.stepTime) + ", songTime => " + eng::formatReal(c.songTime) +
               ", bpm => " + eng::formatReal(c.bpm) + " }";
    }
    return out + "]";
}

namespace {
using eng::Value;
// Builds a new list on each read, so editing the returned list does not alter the vector. A
// changed list has to be assigned back through setMap.
Value mapValue() {
    eng::List out;
    for (const BpmChange& c : Conductor::bpmChangeMap)
        out.push_back(eng::rec({{"stepTime", c.stepTime}, {"songTime", c.songTime}, {"bpm", c.bpm}}));
    return Value::list(std::move(out));
}
void setMap(const Value& v) {
    Conductor::bpmChangeMap.clear();
    if (const eng::List* l = v.asList())
        for (const Value& e : *l)
            Conductor::bpmChangeMap.push_back(BpmChange{static_cast<int>(e.get("stepTime").asInt()),
                                                        e.get("songTime").asFloat(), e.get("bpm").asFloat()});
}
}  // namespace

ECLASS_REGISTER(Conductor, .noConstructor()
                               .staticField("bpm", &Conductor::bpm)
                               .staticField("crochet", &Conductor::crochet)
                               .staticField("stepCrochet", &Conductor::stepCrochet)
                               .staticField("songPosition", &Conductor::songPosition)
                               .staticField("lastSongPos", &Conductor::lastSongPos)
                               .staticField("offset", &Conductor::offset)
                               .staticField("safeFrames", &Conductor::safeFrames)
                               .staticField("safeZoneOffset", &Conductor::safeZoneOffset)
                               .staticField("timeScale", &Conductor::timeScale)
                               .staticProperty("bpmChangeMap", mapValue, setMap)
                               .staticMethod("changeBPM", &Conductor::changeBPM)
                               .staticMethod("recalculateTimings", &Conductor::recalculateTimings)
                               .staticMethod("mapBPMChanges", &Conductor::mapBPMChanges))
