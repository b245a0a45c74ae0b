// Step and beat tracking of the screen and overlay bases: hooks per frame, tempo changes, negative
// times, the rainbow counter's pace and the web address rule.
#include <gtest/gtest.h>

#include <limits>

#include "MusicBeatState.h"
#include "MusicBeatSubstate.h"
#include "core/Reflection.h"
#include "game_common/GameTestSupport.h"
#include "gfx/Navigate.h"

namespace {

// Each entry is the value of curStep or curBeat at the moment the hook ran, so the lists show both
// how often a hook fired and for which position.
struct Hooks {
    std::vector<int> steps;
    std::vector<int> beats;
};

// stepHit passes on to the base after recording, because the override would otherwise replace the
// base's own handling of a step.
class CountingState : public MusicBeatState {
public:
    Hooks hooks;
    void stepHit() override {
        hooks.steps.push_back(curStep);
        MusicBeatState::stepHit();
    }
    void beatHit() override { hooks.beats.push_back(curBeat); }
};

// Only beats are recorded here; hooks.steps stays empty for an overlay and is not compared.
class CountingSubstate : public MusicBeatSubstate {
public:
    Hooks hooks;
    void beatHit() override { hooks.beats.push_back(curBeat); }
};

using Beats = game_test::GameTest;

}  // namespace

// Screen and overlay read the same static song position, so one table serves both.
TEST_F(Beats, HooksFollowTheSongTimeFrameByFrame) {
    struct Frame {
        double songPosition;
        int step, beat;
        std::vector<int> stepHits, beatHits;  // hooks fired in this frame
    };
    struct Case {
        const char* what;
        std::vector<Frame> frames;
    };
    // A step lasts 150 ms here. Step and beat round down, also below zero: -300 ms is step -2, and
    // -2 / 4 gives beat -1. Steps up to 0 fire no hook. A jump fires one step hook, for the step
    // it lands on, and a beat hook only if that step is a multiple of 4: from 3 to 9 beats 1 and 2
    // pass without a hook, while landing on 8 fires beat 2. Going back fires hooks again.
    const Case cases[] = {
        {"start of the song", {{0, 0, 0, {}, {}}, {150, 1, 0, {1}, {}}, {600, 4, 1, {4}, {1}}, {650, 4, 1, {}, {}}}},
        {"before the song", {{-300, -2, -1, {}, {}}, {-1, -1, -1, {}, {}}, {0, 0, 0, {}, {}}, {150, 1, 0, {1}, {}}}},
        {"a jump from step 3 to 9", {{450, 3, 0, {3}, {}}, {1350, 9, 2, {9}, {}}}},
        {"a jump onto a beat", {{150, 1, 0, {1}, {}}, {1200, 8, 2, {8}, {2}}}},
        {"going back", {{1200, 8, 2, {8}, {2}}, {600, 4, 1, {4}, {1}}}},
    };
    for (const Case& c : cases) {
        // New objects for each case, since the hooks depend on the step left by the frame before.
        auto screen = std::make_shared<CountingState>();
        auto overlay = std::make_shared<CountingSubstate>();
        for (const Frame& f : c.frames) {
            // Cleared before each update, so the lists hold this frame's hooks alone.
            screen->hooks = {};
            Conductor::songPosition = f.songPosition;
            screen->update(1.0 / 120);
            EXPECT_EQ(screen->curStep, f.step) << c.what << " at " << f.songPosition;
            EXPECT_EQ(screen->curBeat, f.beat) << c.what << " at " << f.songPosition;
            EXPECT_EQ(screen->lastBeat, f.step) << c.what << ": lastBeat holds the step";
            EXPECT_EQ(screen->hooks.steps, f.stepHits) << c.what << " at " << f.songPosition;
            EXPECT_EQ(screen->hooks.beats, f.beatHits) << c.what << " at " << f.songPosition;

            overlay->hooks = {};
            overlay->update(1.0 / 120);
            EXPECT_EQ(overlay->curStep, f.step) << c.what << " (overlay)";
            EXPECT_EQ(overlay->curBeat, f.beat) << c.what << " (overlay)";
            EXPECT_EQ(overlay->hooks.beats, f.beatHits) << c.what << " (overlay)";
        }
    }
}

// The two bases differ only at the exact time of a change. At 4800 ms the screen already counts
// from the change, step 32, while the overlay divides the whole time by the current 75 ms step:
// 4800 / 75 = 64. One step later, at 4875 ms, both give 32 + 75 / 75 = 33.
TEST_F(Beats, TempoChangeAtExactlyTheSongTime) {
    Conductor::bpmChangeMap = {{32, 4800, 200}};
    // The map alone does not set the current step length; this call makes it 75 ms.
    Conductor::changeBPM(200);
    Conductor::songPosition = 4800;
    auto screen = std::make_shared<CountingState>();
    screen->update(0);
    EXPECT_EQ(screen->curStep, 32) << "a screen takes the change at its own time";
    auto overlay = std::make_shared<CountingSubstate>();
    overlay->update(0);
    EXPECT_EQ(overlay->curStep, 64) << "an overlay still counts from the song start";
    Conductor::songPosition = 4875;
    screen->update(0);
    overlay->update(0);
    EXPECT_EQ(screen->curStep, 33);
    EXPECT_EQ(overlay->curStep, 33);
}

// At 150 ms a step, 1500 ms is step 10. NaN, infinity and a time whose step is far too large for
// an int must all leave that value in place.
TEST_F(Beats, UnusableSongTimeLeavesTheStep) {
    auto screen = std::make_shared<CountingState>();
    Conductor::songPosition = 1500;
    screen->update(0);
    ASSERT_EQ(screen->curStep, 10);
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300}) {
        Conductor::songPosition = bad;
        screen->update(0);
        EXPECT_EQ(screen->curStep, 10) << bad;
    }
}

TEST_F(Beats, RainbowCounterChangesEverySeventhFrame) {
    save->set("fpsRain", true);
    MusicBeatState::currentColor = 5;
    auto screen = std::make_shared<CountingState>();
    std::vector<int> changedOn;
    for (int frame = 1; frame <= 21; ++frame) {
        const int before = MusicBeatState::currentColor;
        // No time passes in these updates, so the pace depends on the number of frames and not on
        // elapsed seconds.
        screen->update(0);
        if (MusicBeatState::currentColor != before) changedOn.push_back(frame);
    }
    EXPECT_EQ(changedOn, (std::vector<int>{7, 14, 21}));
    // 5 and 6 were used, then the index wrapped to 0 and was used.
    EXPECT_EQ(MusicBeatState::currentColor, 1);

    // Counting goes on while the setting is off; switched on later, the change comes at once.
    save->set("fpsRain", false);
    // skippedFrames belongs to each screen, while currentColor is static and carries over from the
    // screen above.
    auto other = std::make_shared<CountingState>();
    for (int i = 0; i < 10; ++i) other->update(0);
    EXPECT_EQ(MusicBeatState::currentColor, 1);
    save->set("fpsRain", true);
    // The ten frames before have already passed the threshold, so this one changes the colour and
    // starts the count again at 0.
    other->update(0);
    EXPECT_EQ(MusicBeatState::currentColor, 2);
    EXPECT_EQ(other->skippedFrames, 0);
    // The index is static and would otherwise carry over into later tests.
    MusicBeatState::currentColor = 0;
}

TEST_F(Beats, RainbowColoursAndFieldsByName) {
    auto screen = std::make_shared<MusicBeatState>();
    EXPECT_EQ(screen->array, (std::vector<uint32_t>{0xFF9400D3, 0xFF4B0082, 0xFF0000FF, 0xFF00FF00, 0xFFFFFF00,
                                                    0xFFFF7F00, 0xFFFF0000}));
    const auto names = eng::findClass("MusicBeatState")->fieldNames();
    // The class's own fields must come first in the list and in this order, so a field added or
    // moved among the first seven fails here.
    const std::vector<std::string> own(names.begin(), names.begin() + 7);
    EXPECT_EQ(own, (std::vector<std::string>{"lastBeat", "lastStep", "curStep", "curBeat", "controls", "array",
                                             "skippedFrames"}));
    // updateBeat derives the beat from the step just set by name: 7 / 4 rounds down to 1.
    EXPECT_TRUE(eng::setProperty(*screen, "curStep", 7));
    eng::callMethod(*screen, "updateBeat");
    EXPECT_EQ(screen->curBeat, 1);
    EXPECT_FALSE(eng::setProperty(*screen, "controls", 1)) << "read-only";
}

TEST(FancyURL, SchemeRule) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"example.com/x", "http://example.com/x"},         {"http://example.com", "http://example.com"},
        {"https://example.com", "https://example.com"},    {"HTTPS://example.com", "http://HTTPS://example.com"},
        {"ftp://example.com", "http://ftp://example.com"}, {"", "http://"},
    };
    std::vector<std::pair<std::string, std::string>> opened;
    // The opener records the address and target, so that the test can compare what would be
    // opened.
    openfl::setURLOpener([&](const std::string& url, const std::string& target) { opened.emplace_back(url, target); });
    auto screen = std::make_shared<MusicBeatState>();
    for (const Case& c : cases) {
        opened.clear();
        screen->fancyOpenURL(c.in);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, c.out);
        EXPECT_EQ(opened[0].second, "_blank");
    }
    // The lambda refers to the local list of opened addresses, so it is taken out before that list
    // goes away.
    openfl::setURLOpener({});
}
