// Timers: loops, endless timers, long frames, interval changes and restarts from the callback,
// cancellation, owners that go away, and the per-screen clear.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ExtrasTestObjects.h"
#include "flixel/FlxTimer.h"

namespace {

class TimerTest : public ::testing::Test {
protected:
    std::shared_ptr<FlxTimerManager> manager = std::make_shared<FlxTimerManager>();
    std::shared_ptr<FlxTimer> make() { return std::make_shared<FlxTimer>(manager); }
    void step(double elapsed, int frames) {
        for (int i = 0; i < frames; ++i) manager->update(elapsed);
    }
};

TEST_F(TimerTest, LoopsFireOncePerIntervalAndThenFinish) {
    struct Case {
        double time;
        int loops;
        double frame;
        int frames;
        int expectedCalls;
        bool finished;
    };
    const Case cases[] = {
        {1.0, 1, 0.25, 3, 0, false},                                 // not yet
        {1.0, 1, 0.25, 4, 1, true},                                  // exactly at the interval
        {1.0, 1, 0.25, 20, 1, true},                                 // one-shot never fires twice
        {0.5, 5, 0.25, 10, 5, true},                                 // countdown-like: five ticks
        {0.5, 5, 0.25, 9, 4, false}, {0.5, 0, 0.25, 40, 20, false},  // 0 loops: endless
        {0.5, 3, 2.0, 1, 3, true},                                   // one long frame covers every loop: none is lost
        {0.0, 3, 0.1, 2, 2, false},                                  // a zero interval fires once per frame
    };
    for (const auto& c : cases) {
        auto t = make();
        int calls = 0;
        t->start(
            c.time, [&](FlxTimer&) { ++calls; }, c.loops);
        step(c.frame, c.frames);
        EXPECT_EQ(calls, c.expectedCalls) << "time " << c.time << " loops " << c.loops << " frames " << c.frames;
        EXPECT_EQ(t->finished, c.finished);
        EXPECT_EQ(manager->contains(*t), !c.finished);
        t->cancel();
    }
}

TEST_F(TimerTest, CountersReportProgressAndLoopsLeft) {
    auto t = make();
    t->start(1.0, {}, 4);
    step(0.25, 6);  // 1.5 s: one loop done, half of the next
    EXPECT_EQ(t->elapsedLoops(), 1);
    EXPECT_EQ(t->loopsLeft(), 3);
    EXPECT_NEAR(t->progress(), 0.5, 1e-9);
    EXPECT_NEAR(t->timeLeft(), 0.5, 1e-9);
}

TEST_F(TimerTest, IntervalChangedInsideTheCallbackAppliesToTheNextTick) {
    // Typing-like: first tick after 0.05 s, then the callback chooses the next interval.
    auto t = make();
    std::vector<int> tickFrames;
    int frame = 0;
    const double next[] = {0.04, 0.09, 0.02};
    int index = 0;
    t->start(
        0.05,
        [&](FlxTimer& tmr) {
            tickFrames.push_back(frame);
            tmr.time = next[index++ % 3];
        },
        4);
    for (frame = 1; frame <= 40; ++frame) manager->update(0.01);
    // Ticks at 0.05, 0.09, 0.18, 0.20 s, i.e. frames 5, 9, 18, 20 (within rounding of 0.01 steps).
    ASSERT_EQ(tickFrames.size(), 4u);
    EXPECT_NEAR(tickFrames[0], 5, 1);
    EXPECT_NEAR(tickFrames[1], 9, 1);
    EXPECT_NEAR(tickFrames[2], 18, 1);
    EXPECT_NEAR(tickFrames[3], 20, 1);
    EXPECT_TRUE(t->finished);
}

TEST_F(TimerTest, ResetFromTheLastCallbackRunsTheTimerAgain) {
    // Fade-in-steps pattern: lower a value each 0.3 s and restart while it is above 0.
    auto t = make();
    double alpha = 1.0;
    int calls = 0;
    t->start(0.3, [&](FlxTimer& tmr) {
        ++calls;
        alpha -= 0.15;
        if (alpha > 1e-9) tmr.reset(0.3);
    });
    step(0.1, 100);
    EXPECT_EQ(calls, 7);  // 1.0 / 0.15 rounds up to seven steps
    EXPECT_TRUE(t->finished);
    EXPECT_FALSE(manager->contains(*t));
}

TEST_F(TimerTest, CancelAndPauseStopTheCalls) {
    auto t = make();
    int calls = 0;
    t->start(
        0.1,
        [&](FlxTimer& tmr) {
            if (++calls == 2) tmr.cancel();
        },
        0);
    step(1.0, 1);  // one long frame: ten intervals, but the second call cancels
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(manager->contains(*t));

    auto paused = make();
    int pausedCalls = 0;
    paused->start(
        0.1, [&](FlxTimer&) { ++pausedCalls; }, 0);
    paused->active = false;
    step(0.1, 5);
    EXPECT_EQ(pausedCalls, 0);
    paused->active = true;
    step(0.1, 1);
    EXPECT_EQ(pausedCalls, 1);
}

TEST_F(TimerTest, TimerNeverCallsBackForAnOwnerThatIsGone) {
    int calls = 0;
    auto destroyedOwner = std::make_shared<extras_test::Prop>();
    auto t1 = make();
    t1->owner = destroyedOwner;
    t1->start(
        0.1, [&](FlxTimer&) { ++calls; }, 0);

    auto freedOwner = std::make_shared<extras_test::Prop>();
    auto t2 = make();
    t2->owner = freedOwner;
    t2->start(
        0.1, [&](FlxTimer&) { ++calls; }, 0);

    step(0.1, 1);
    EXPECT_EQ(calls, 2);
    destroyedOwner->destroy();
    freedOwner.reset();
    step(0.1, 3);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(manager->size(), 0u);
}

TEST_F(TimerTest, ClearDropsEveryTimerWithoutCalls) {
    int calls = 0;
    for (int i = 0; i < 3; ++i) make()->start(0.5, [&](FlxTimer&) { ++calls; });
    EXPECT_EQ(manager->size(), 3u);
    manager->clear();
    step(1.0, 2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(manager->size(), 0u);
}

TEST_F(TimerTest, TimerStartedFromACallbackCountsFromTheNextFrame) {
    std::shared_ptr<FlxTimer> second;
    int secondCalls = 0;
    make()->start(0.1, [&](FlxTimer&) {
        second = make();
        second->start(0.0, [&](FlxTimer&) { ++secondCalls; });
    });
    step(0.1, 1);
    EXPECT_EQ(secondCalls, 0);
    step(0.1, 1);
    EXPECT_EQ(secondCalls, 1);
}

TEST_F(TimerTest, BadArgumentsAreTamed) {
    auto t = make();
    int calls = 0;
    t->start(
        -0.5, [&](FlxTimer&) { ++calls; }, -2);  // taken as 0.5 s, 2 loops
    EXPECT_EQ(t->time, 0.5);
    EXPECT_EQ(t->loops, 2);
    step(std::nan(""), 1);
    step(-1.0, 1);
    EXPECT_EQ(calls, 0);
    step(0.5, 4);
    EXPECT_EQ(calls, 2);
}

TEST(FlxTimerGlobal, DefaultManagerIsTheGlobalOne) {
    auto t = std::make_shared<FlxTimer>();
    t->start(1.0, {});
    EXPECT_EQ(t->manager(), FlxTimer::globalManager);
    EXPECT_TRUE(FlxTimer::globalManager->contains(*t));
    FlxTimer::globalManager->clear();
    EXPECT_FALSE(FlxTimer::globalManager->contains(*t));
}

}  // namespace
