// Tweens: values by name over stepped time, start delays, callbacks, lifetime of targets, managers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ExtrasTestObjects.h"
#include "core/Trace.h"
#include "flixel/FlxTween.h"

namespace {

using extras_test::Prop;

// gtest builds a new fixture object for each test, so no tween or property value carries over from
// one to the next. Time moves only through step, which makes each expected value plain arithmetic
// on elapsed over duration.
class TweenTest : public ::testing::Test {
protected:
    std::shared_ptr<FlxTweenManager> manager = std::make_shared<FlxTweenManager>();
    std::shared_ptr<Prop> prop = std::make_shared<Prop>();
    // Each frame is a separate update of the given length: step(0.25, 2) is two updates of 0.25 s,
    // not one of 0.5 s. That matters wherever updates or callbacks are counted.
    void step(double elapsed, int frames) {
        for (int i = 0; i < frames; ++i) manager->update(elapsed);
    }
};

TEST_F(TweenTest, MovesPropertiesByNameAlongTheEase) {
    struct Case {
        const char* name;
        FlxEase::EaseFunction ease;
        double atQuarter, atHalf;
    };
    // The values are 100 times the eased progress: quadIn squares it, so a quarter gives 100 *
    // 0.0625 = 6.25, and cubeOut at half gives 100 * (1 - 0.125) = 87.5. A null ease means linear.
    const Case cases[] = {
        {"linear", nullptr, 25, 50},
        {"quadIn", FlxEase::quadIn, 6.25, 25},
        {"cubeOut", FlxEase::cubeOut, 100 * FlxEase::cubeOut(0.25), 87.5},
    };
    for (const auto& c : cases) {
        // The prop is shared by the cases and the previous one left x at 100; without the reset
        // the next tween would run from 100 to 100.
        prop->x = 0;
        auto t = manager->tween(prop, {{"x", 100.0}}, 1.0, {.ease = c.ease});
        step(0.25, 1);
        EXPECT_NEAR(prop->x, c.atQuarter, 1e-9) << c.name;
        step(0.25, 1);
        EXPECT_NEAR(prop->x, c.atHalf, 1e-9) << c.name;
        // Brings the total to 1.0 s. The end value is compared exactly, so the last write has to
        // land on the target and not merely close to it.
        step(0.25, 2);
        EXPECT_EQ(prop->x, 100.0) << c.name;
        EXPECT_TRUE(t->finished);
        EXPECT_FALSE(manager->contains(*t));
    }
}

TEST_F(TweenTest, WritesGoThroughSettersAndIntegerFields) {
    prop->setAlpha(0);
    prop->whole = 0;
    // The elastic overshoot would take alpha above 1; the setter holds it.
    manager->tween(prop, {{"alpha", 1.0}, {"whole", 10.0}}, 1.0, {.ease = FlxEase::elasticOut});
    // One fifth of the way elasticOut gives 1.25: alpha is held at 1.0, while the integer field
    // has no such limit and gets 12.5 cut to 12.
    step(0.2, 1);
    EXPECT_EQ(prop->getAlpha(), 1.0);
    EXPECT_EQ(prop->whole, 12);  // 10 * 1.25, truncated by the field's type
    // Reaches 1.0 s, where the overshoot is over and the integer field holds the end value itself.
    step(0.2, 4);
    EXPECT_EQ(prop->whole, 10);
}

TEST_F(TweenTest, StartValuesAreReadWhenTheDelayEnds) {
    prop->y = 0;
    std::vector<std::string> events;
    // Timeline in steps of 0.1 s: the delay covers the first 0.3 s and the tween the next 0.4 s,
    // so completion falls on the seventh frame.
    auto t = manager->tween(prop, {{"y", 20.0}}, 0.4,
                            {.onStart = [&](FlxTween&) { events.push_back("start"); },
                             .onComplete = [&](FlxTween&) { events.push_back("complete"); },
                             .startDelay = 0.3});
    step(0.1, 2);
    EXPECT_EQ(prop->y, 0.0);
    EXPECT_TRUE(events.empty());
    prop->y = 10;  // moved during the delay: the tween starts from here
    step(0.1, 2);  // 0.4 s: delay over, 0.1 s into the tween
    // The start value is the 10 set during the delay: 0.1 / 0.4 is a quarter of the way from 10 to
    // 20, hence 12.5. A start value read at creation would have given 0 + 20 * 0.25 = 5.
    EXPECT_NEAR(prop->y, 10 + 10 * 0.25, 1e-9);
    EXPECT_EQ(events, std::vector<std::string>{"start"});
    step(0.1, 3);
    EXPECT_EQ(prop->y, 20.0);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "complete"}));
    EXPECT_EQ(t->executions, 1);
}

TEST_F(TweenTest, CompletionSeesTheEndValueAndRunsOnce) {
    int completions = 0;
    // -1 is not the end value, so seen can be 5 only if the callback ran and read x after the
    // final write.
    double seen = -1;
    manager->tween(prop, {{"x", 5.0}}, 0.5, {.onComplete = [&](FlxTween&) {
                       ++completions;
                       seen = prop->x;
                   }});
    // The 0.5 s tween ends on the second of these ten frames; the other eight would show up as
    // extra completions if it could finish again.
    step(0.3, 10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(seen, 5.0);
}

TEST_F(TweenTest, ZeroOrBadDurationEndsOnTheFirstUpdate) {
    // NaN needs a case of its own because every ordered comparison with it is false, so a plain
    // test for "zero or less" does not catch it.
    for (double duration : {0.0, -3.0, std::nan("")}) {
        prop->x = 0;
        int completions = 0;
        manager->tween(prop, {{"x", 7.0}}, duration, {.onComplete = [&](FlxTween&) { ++completions; }});
        // Creating the tween writes nothing, even with no duration to wait for; the end value and
        // the callback both belong to the first update.
        EXPECT_EQ(prop->x, 0.0);
        step(0.016, 1);
        EXPECT_EQ(prop->x, 7.0) << duration;
        EXPECT_EQ(completions, 1) << duration;
    }
}

TEST_F(TweenTest, NumTweenReportsProgressOnEveryUpdate) {
    std::vector<double> percents, values;
    // A number tween has no target object: each interpolated value goes to the last argument,
    // while onUpdate receives the tween itself.
    manager->num(0, 0.6, 0.5, {.onUpdate = [&](FlxTween& t) { percents.push_back(t.percent()); }},
                 [&](double v) { values.push_back(v); });
    // Four updates of 0.125 s fill the 0.5 s exactly, so percent goes 0.25, 0.5, 0.75, 1 and the
    // second value is 0.6 * 0.5 = 0.3. The finishing update must report too, or there would be
    // three entries.
    step(0.125, 4);
    ASSERT_EQ(percents.size(), 4u);
    EXPECT_NEAR(percents[0], 0.25, 1e-9);
    EXPECT_NEAR(percents[3], 1.0, 1e-9);
    EXPECT_NEAR(values[1], 0.3, 1e-9);
    EXPECT_NEAR(values[3], 0.6, 1e-9);
}

TEST_F(TweenTest, DestroyedOrFreedTargetIsNeverTouchedAgain) {
    int callbacks = 0;
    // Both tweens get these options and both callbacks raise the same counter, so one number shows
    // that neither an update nor a completion ran for either target.
    TweenOptions opts{.onUpdate = [&](FlxTween&) { ++callbacks; }, .onComplete = [&](FlxTween&) { ++callbacks; }};

    auto destroyed = std::make_shared<Prop>();
    auto t1 = manager->tween(destroyed, {{"x", 100.0}}, 1.0, opts);
    auto freed = std::make_shared<Prop>();
    std::weak_ptr<Prop> watch = freed;
    auto t2 = manager->tween(freed, {{"x", 100.0}}, 1.0, opts);

    step(0.5, 1);
    EXPECT_EQ(callbacks, 2);
    destroyed->destroy();
    // Read after destroy, so only a write made later by the tween can make the comparison fail.
    const double frozen = destroyed->x;
    freed.reset();
    EXPECT_TRUE(watch.expired()) << "a tween must not keep its target alive";

    // Carries both tweens past their 1 s end, the point where a tween still alive would write 100
    // and complete.
    step(0.5, 2);
    EXPECT_EQ(destroyed->x, frozen);
    EXPECT_EQ(callbacks, 2);
    EXPECT_FALSE(manager->contains(*t1));
    EXPECT_FALSE(manager->contains(*t2));
}

TEST_F(TweenTest, TargetDestroyedDuringTheDelayGetsNoStart) {
    int starts = 0;
    manager->tween(prop, {{"x", 1.0}}, 1.0, {.onStart = [&](FlxTween&) { ++starts; }, .startDelay = 0.5});
    prop->destroy();
    // The 0.5 s delay ends on the first of these frames, which is where onStart would have run for
    // a living target.
    step(0.5, 3);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(manager->size(), 0u);
}

TEST_F(TweenTest, UnusableTargetsStartNoTween) {
    struct Case {
        const char* what;
        std::shared_ptr<eng::Object> target;
        std::vector<std::pair<std::string, double>> values;
        const char* trace;
    };
    // The unknown property is listed beside a usable x. As x must stay 3, one bad name refuses the
    // whole tween instead of moving the properties that do exist.
    const Case cases[] = {
        {"null target", nullptr, {{"x", 1.0}}, "null object"},
        {"unknown property", prop, {{"x", 1.0}, {"nope", 2.0}}, "\"nope\""},
        {"text property", prop, {{"label", 1.0}}, "\"label\""},
        {"infinite end", prop, {{"x", INFINITY}}, "finite"},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so a message from an earlier case cannot satisfy a later
        // one.
        eng::TraceCapture capture;
        int completions = 0;
        prop->x = 3;
        auto t = manager->tween(c.target, c.values, 1.0, {.onComplete = [&](FlxTween&) { ++completions; }});
        // A refused tween still comes back as an object, already finished and inactive, so callers
        // can use the result without a null check.
        ASSERT_NE(t, nullptr) << c.what;
        EXPECT_TRUE(t->finished) << c.what;
        EXPECT_FALSE(t->active) << c.what;
        EXPECT_TRUE(capture.contains(c.trace)) << c.what;
        step(0.5, 3);
        EXPECT_EQ(completions, 0) << c.what;
        EXPECT_EQ(prop->x, 3.0) << c.what;
    }
    EXPECT_EQ(manager->size(), 0u);
}

TEST_F(TweenTest, ClearLeavesNoTweenOfTheLeavingScreen) {
    int callbacks = 0;
    for (int i = 0; i < 3; ++i)
        manager->tween(prop, {{"x", 100.0}}, 1.0, {.onComplete = [&](FlxTween&) { ++callbacks; }});
    step(0.5, 1);
    // x stands part of the way here. After clear it must stay there: dropping a tween neither
    // jumps to the end value nor counts as completion.
    const double at = prop->x;
    manager->clear();
    step(0.5, 3);
    EXPECT_EQ(prop->x, at);
    EXPECT_EQ(callbacks, 0);
}

TEST_F(TweenTest, CallbacksMayStartAndCancelTweens) {
    auto other = std::make_shared<Prop>();
    // Declared first because the completion below captures both by reference. victim is assigned
    // after that lambda is made but before step runs it.
    std::shared_ptr<VarTween> chained, victim;
    // Both tweens end in the same frame; the first one's completion cancels the second and chains a
    // new tween.
    manager->tween(prop, {{"x", 1.0}}, 1.0, {.onComplete = [&](FlxTween&) {
                       victim->cancel();
                       chained = manager->tween(prop, {{"x", 2.0}}, 1.0);
                   }});
    int victimCompletions = 0;
    victim = manager->tween(other, {{"y", 50.0}}, 1.0, {.onComplete = [&](FlxTween&) { ++victimCompletions; }});
    // One update takes both tweens to their end. The chained tween is added during that same
    // update and must not be advanced by it, so x is still 1 afterwards.
    step(1.0, 1);
    EXPECT_EQ(victimCompletions, 0);
    ASSERT_NE(chained, nullptr);
    EXPECT_EQ(prop->x, 1.0) << "the chained tween starts on the next update";
    step(0.5, 1);
    EXPECT_NEAR(prop->x, 1.5, 1e-9);
}

TEST_F(TweenTest, PersistTweenStaysAndCanRunAgain) {
    int completions = 0;
    auto t = manager->tween(prop, {{"x", 10.0}}, 0.5,
                            {.type = FlxTweenType::PERSIST, .onComplete = [&](FlxTween&) { ++completions; }});
    // The first frame ends the run and the second shows that an idle PERSIST tween does not
    // complete again, though the manager still holds it.
    step(0.5, 2);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(manager->contains(*t));
    EXPECT_FALSE(t->active);
    prop->x = 0;
    // Starts the same object again: half of 0.5 s gives half of 10, and the next quarter second
    // brings the second completion.
    t->start();
    step(0.25, 1);
    EXPECT_NEAR(prop->x, 5.0, 1e-9);
    step(0.25, 1);
    EXPECT_EQ(completions, 2);
}

TEST(FlxTweenGlobal, StaticHelpersUseTheGlobalManager) {
    auto prop = std::make_shared<Prop>();
    auto t = FlxTween::tween(prop, {{"x", 4.0}}, 1.0);
    EXPECT_EQ(t->manager(), FlxTween::globalManager);
    FlxTween::globalManager->update(1.0);
    EXPECT_EQ(prop->x, 4.0);
    // The global manager outlives the test, so a finished tween has to leave it; the test after
    // this one also counts on finding it empty.
    EXPECT_EQ(FlxTween::globalManager->size(), 0u);
}

TEST(FlxTweenGlobal, ReadableByName) {
    auto prop = std::make_shared<Prop>();
    // Held as the base type, so progress, state and cancel can be reached here only by name.
    std::shared_ptr<eng::Object> t = FlxTween::tween(prop, {{"x", 4.0}}, 2.0);
    FlxTween::globalManager->update(0.5);
    EXPECT_NEAR(eng::getProperty(*t, "percent").asFloat(), 0.25, 1e-9);
    EXPECT_TRUE(eng::getProperty(*t, "active").asBool());
    // Cancelling removes the tween at once: the size is checked with no update in between.
    eng::callMethod(*t, "cancel");
    EXPECT_EQ(FlxTween::globalManager->size(), 0u);
}

}  // namespace
