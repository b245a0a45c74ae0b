// Song clock: tempo lengths, the hit window from the saved frames, and the tempo map of a chart.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Reflection.h"
#include "core/Trace.h"
#include "game_common/GameTestSupport.h"

namespace {

using eng::Value;
using Clock = game_test::GameTest;

// A null changeBPM or bpm leaves the member out of the record altogether. So section(16, true) is
// a section that announces a change but has no bpm at all, which differs from one with a bpm of 0.
Value section(int steps, Value changeBPM = Value(), Value bpm = Value()) {
    Value s = eng::rec({{"sectionNotes", eng::lst({})}, {"lengthInSteps", steps}, {"mustHitSection", true}});
    if (!changeBPM.isNull()) s.set("changeBPM", changeBPM);
    if (!bpm.isNull()) s.set("bpm", bpm);
    return s;
}

Value song(double bpm, eng::List sections) {
    return eng::rec({{"song", "t"}, {"bpm", bpm}, {"notes", Value::list(std::move(sections))}});
}

}  // namespace

// A beat lasts 60000 / bpm milliseconds and a step is a quarter of that: 150 gives 400 and 100,
// 100 gives 600 and 150.
TEST_F(Clock, ChangeBPMSetsBeatAndStepLengths) {
    Conductor::changeBPM(150);
    EXPECT_DOUBLE_EQ(Conductor::crochet, 400);
    EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 100);
    Conductor::changeBPM(100);
    EXPECT_DOUBLE_EQ(Conductor::crochet, 600);
    EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 150);
}

// The valid 120 set first is the tempo that must survive each bad one, with its step of 60000 /
// 120 / 4 = 125 ms.
TEST_F(Clock, ChangeBPMIgnoresUnusableTempos) {
    Conductor::changeBPM(120);
    const double bad[] = {0, -60, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    for (double t : bad) {
        eng::TraceCapture capture;
        Conductor::changeBPM(t);
        EXPECT_DOUBLE_EQ(Conductor::bpm, 120) << t;
        EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 125) << t;
        EXPECT_TRUE(capture.contains("ignored tempo")) << t;
    }
}

// The saved value is cut to a whole number towards zero (10.9 to 10, -3.5 to -3), true counts as
// 1, and null, text and NaN count as 0. The zone is that many sixtieths of a second in
// milliseconds, without the fraction: 10 frames are 166.67, so 166. timeScale compares the zone
// with those 166, so 10 frames give exactly 1.
TEST_F(Clock, HitWindowFollowsTheSavedFrames) {
    struct Case {
        Value frames;
        int safeFrames;
        double zone;
    };
    const Case cases[] = {
        {10, 10, 166},
        {5, 5, 83},
        {12, 12, 200},
        {20, 20, 333},
        {10.9, 10, 166},
        {-3.5, -3, -50},
        {true, 1, 16},
        {false, 0, 0},
        {Value(), 0, 0},
        {"7", 0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
    };
    for (const Case& c : cases) {
        // The null case tests an absent key, so the key is removed; otherwise the value saved by
        // the case before would still be there.
        if (c.frames.isNull())
            save->data.asRecord()->remove("frames");
        else
            save->set("frames", c.frames);
        Conductor::recalculateTimings();
        EXPECT_EQ(Conductor::safeFrames, c.safeFrames) << c.frames.toString();
        EXPECT_DOUBLE_EQ(Conductor::safeZoneOffset, c.zone) << c.frames.toString();
        EXPECT_DOUBLE_EQ(Conductor::timeScale, c.zone / 166) << c.frames.toString();
    }
}

// An entry is expected only where the tempo differs from the one in force, so a repeated tempo
// adds none.
TEST_F(Clock, TempoMapHoldsOnlyRealChanges) {
    struct Change {
        int step;
        double time;
        double bpm;
    };
    struct Case {
        const char* what;
        Value chart;
        std::vector<Change> expected;
    };
    // Songs start at 100 bpm, 150 ms a step, and the time before a change is counted at the tempo
    // that held until then. Two 16-step sections put a change at step 32 and 4800 ms; after a
    // first section at 150 bpm the next change comes at 16 * 100 = 1600 ms. A length of 8.9 counts
    // as 8: (16 + 8) * 150 = 3600.
    const Case cases[] = {
        {"no change", song(100, {section(16), section(16)}), {}},
        {"third section to 200, fourth repeats it",
         song(100, {section(16), section(16), section(16, true, 200), section(16, true, 200), section(16)}),
         {{32, 4800, 200}}},
        {"first section changes",
         song(100, {section(16, true, 150), section(16, true, 100)}),
         {{0, 0, 150}, {16, 1600, 100}}},
        {"12-step sections", song(100, {section(12), section(12), section(16, true, 200)}), {{24, 3600, 200}}},
        {"changeBPM false keeps the tempo",
         song(100, {section(16, false, 200), section(16, true, 120)}),
         {{16, 2400, 120}}},
        {"the same tempo as the song", song(100, {section(16, true, 100)}), {}},
        {"real lengths are cut",
         song(100, {section(16), eng::rec({{"lengthInSteps", 8.9}}), section(4, true, 50)}),
         {{24, 3600, 50}}},
    };
    for (const Case& c : cases) {
        Conductor::mapBPMChanges(c.chart);
        // The loop below indexes the map by the expected count, so a wrong size has to end the
        // test here.
        ASSERT_EQ(Conductor::bpmChangeMap.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(Conductor::bpmChangeMap[i].stepTime, c.expected[i].step) << c.what;
            EXPECT_DOUBLE_EQ(Conductor::bpmChangeMap[i].songTime, c.expected[i].time) << c.what;
            EXPECT_DOUBLE_EQ(Conductor::bpmChangeMap[i].bpm, c.expected[i].bpm) << c.what;
        }
    }
}

// The section with the unusable bpm still takes up its 16 steps at the old tempo. The valid change
// after it therefore lands on step 32 at 4800 ms, not on step 16.
TEST_F(Clock, ChangingSectionsWithoutAUsableTempoChangeNothing) {
    const Value bad[] = {Value(), "fast", 0, -120, eng::lst({140})};
    for (const Value& bpm : bad) {
        Value s = section(16, true);
        if (!bpm.isNull()) s.set("bpm", bpm);
        eng::TraceCapture capture;
        Conductor::mapBPMChanges(song(100, {section(16), s, section(16, true, 200)}));
        ASSERT_EQ(Conductor::bpmChangeMap.size(), 1u) << bpm.toString();
        EXPECT_EQ(Conductor::bpmChangeMap[0].stepTime, 32) << bpm.toString();
        EXPECT_DOUBLE_EQ(Conductor::bpmChangeMap[0].songTime, 4800) << bpm.toString();
        EXPECT_TRUE(capture.contains("without a usable bpm")) << bpm.toString();
        EXPECT_TRUE(capture.contains("new BPM map BUDDY [{ stepTime => 32, songTime => 4800, bpm => 200 }]"));
    }
}

TEST_F(Clock, TempoMapOfBrokenRecordsIsEmptyOrPartial) {
    for (const Value& chart :
         {Value(), Value(3), eng::rec({{"notes", "x"}}), eng::rec({{"notes", eng::lst({1, "a"})}})}) {
        // A stale entry goes in before each chart, so an empty map afterwards proves that
        // mapBPMChanges clears it even when the chart holds nothing it can use.
        Conductor::bpmChangeMap.push_back({1, 1, 1});
        Conductor::mapBPMChanges(chart);
        EXPECT_TRUE(Conductor::bpmChangeMap.empty()) << chart.toString();
    }
}

// Reflection must reach the same statics as the C++ code: a value written by name is read back
// directly, and the map set directly is read by name as a list of records. A tempo of 200 gives
// 60000 / 200 / 4 = 75 ms a step.
TEST_F(Clock, StaticsByName) {
    EXPECT_TRUE(eng::setStatic("Conductor", "songPosition", 1234.5));
    EXPECT_DOUBLE_EQ(Conductor::songPosition, 1234.5);
    eng::getStatic("Conductor", "changeBPM")->call({200});
    EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 75);
    Conductor::bpmChangeMap = {{32, 4800, 200}};
    Value map = *eng::getStatic("Conductor", "bpmChangeMap");
    ASSERT_EQ(map.asList()->size(), 1u);
    EXPECT_EQ(map.asList()->at(0).get("stepTime").asInt(), 32);
    EXPECT_EQ(eng::getStatic("Conductor", "safeZoneOffset")->asFloat(), 166);
}
