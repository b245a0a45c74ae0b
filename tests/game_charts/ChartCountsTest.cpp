// Counts and lengths from a chart file cannot overflow: out-of-range section lengths count as the
// default, and note totals are 64-bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "Conductor.h"
#include "EtternaFunctions.h"
#include "PlaySession.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "game_common/GameTestSupport.h"

namespace {

using eng::Value;
using ChartCounts = game_test::GameTest;

Value section(Value steps, bool change = false, double bpm = 0) {
    Value s = eng::rec({{"sectionNotes", eng::lst({})}, {"lengthInSteps", steps}, {"mustHitSection", true}});
    if (change) {
        s.set("changeBPM", true);
        s.set("bpm", bpm);
    }
    return s;
}

}  // namespace

TEST_F(ChartCounts, SectionLengthsOutOfRangeCountAsSixteenSteps) {
    const int64_t huge = std::numeric_limits<int64_t>::max();
    struct Case {
        const char* what;
        Value length;
        int step;  // step of the tempo change after the first section
        bool traced;
    };
    const Case cases[] = {
        {"in range", 32, 32, false},
        {"zero", 0, 0, false},
        {"largest accepted", 65536, 65536, false},
        {"one above", 65537, 16, true},
        {"negative", -4, 16, true},
        {"most negative", std::numeric_limits<int64_t>::min(), 16, true},
        {"largest 64-bit", huge, 16, true},
        {"real beyond 64 bits", 1e300, 0, false},  // unusable as an integer: 0, as before
    };
    for (const Case& c : cases) {
        eng::TraceCapture capture;
        // Two sections of the largest 64-bit length used to overflow the running total.
        Conductor::mapBPMChanges(eng::rec(
            {{"bpm", 100}, {"notes", eng::lst({section(c.length), section(c.length), section(16, true, 200)})}}));
        ASSERT_EQ(Conductor::bpmChangeMap.size(), 1u) << c.what;
        EXPECT_EQ(Conductor::bpmChangeMap[0].stepTime, 2 * c.step) << c.what;
        EXPECT_DOUBLE_EQ(Conductor::bpmChangeMap[0].songTime, 2 * c.step * 150.0) << c.what;
        EXPECT_EQ(capture.contains("counted as 16 steps"), c.traced) << c.what;
    }
}

TEST_F(ChartCounts, StepTotalsBeyondThirtyTwoBitsSaturate) {
    // 40000 sections of 65536 steps: 2.6e9 steps before the change, more than an int holds.
    eng::List sections(40000, section(65536));
    sections.push_back(section(16, true, 200));
    Conductor::mapBPMChanges(eng::rec({{"bpm", 100}, {"notes", Value::list(std::move(sections))}}));
    ASSERT_EQ(Conductor::bpmChangeMap.size(), 1u);
    EXPECT_EQ(Conductor::bpmChangeMap[0].stepTime, std::numeric_limits<int>::max());
    EXPECT_DOUBLE_EQ(Conductor::bpmChangeMap[0].songTime, 40000.0 * 65536 * 150);
}

TEST_F(ChartCounts, MaxScoreOfMoreNotesThanAnIntScoreHolds) {
    // 6.4 million notes (shared lists: one section of 6400 entries, 1000 times): 350 each gives
    // more than 2^31.
    eng::List entries(6400, eng::lst({0, 0, 0}));
    entries.push_back(eng::lst({0, 5, 0}));
    Value sec = eng::rec({{"sectionNotes", Value::list(std::move(entries))}});
    eng::List sections(1000, sec);
    playSession().SONG = eng::rec({{"notes", Value::list(std::move(sections))}});
    EXPECT_EQ(EtternaFunctions::getNotes(), 6400000);
    EXPECT_EQ(EtternaFunctions::getMapMaxScore(), int64_t(6400000) * 350);
    EXPECT_EQ(eng::getStatic("EtternaFunctions", "getMapMaxScore")->call().asInt(), int64_t(6400000) * 350);
}
