// Scene-core helpers the play screen, the scripts, the menus and the chart editor rely on:
// numeric helpers, sort comparators, the checkerboard grid, the trail effect, by-name writes of
// motion points and the camera's follow lerp at its edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/Reflection.h"
#include "core/Value.h"
#include "flixel/FlxAtlasFrames.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGraphic.h"
#include "flixel/FlxGridOverlay.h"
#include "flixel/FlxGroup.h"
#include "flixel/FlxMath.h"
#include "flixel/FlxObject.h"
#include "flixel/FlxSort.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxTrail.h"
#include "gfx/BitmapData.h"

namespace {

// Runs the scene helpers on tables of inputs and compares the results with values worked out by
// hand, without opening a window. The grid tests read pixels straight from the bitmap behind the
// sprite; the trail and camera tests call update() with chosen time steps and then look at the
// state left behind. FlxG's size and update rate are shared by all tests, so the tests that change
// them save the old values and put them back.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------------------------------------
TEST(FlxMathTest, RemapToRangeIsLinearUnclampedAndSafeOnAnEmptyRange) {
    // The chart editor maps a grid of 640 px onto 16 steps of 125 ms and back.
    struct Case {
        // The value, its source range s1 to e1, the target range s2 to e2 and the expected result.
        // For 1000 in 0 to 2000 onto 100 to 740 that is 100 + 0.5 * 640 = 420. An empty source
        // range would mean a division by zero, so it has a fixed answer.
        double v, s1, e1, s2, e2, want;
    };
    const Case cases[] = {
        {320, 0, 640, 0, 2000, 1000},    // middle of the grid
        {-64, 0, 640, 0, 2000, -200},    // above the grid: a time before 0, not clamped
        {704, 0, 640, 0, 2000, 2200},    // below the grid
        {1000, 0, 2000, 100, 740, 420},  // time back to a grid placed at y 100
        {5, 10, 0, 0, 1, 0.5},           // falling source range
        {7, 3, 3, 42, 99, 42},           // empty source range gives the target start
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(FlxMath::remapToRange(c.v, c.s1, c.e1, c.s2, c.e2), c.want)
            << c.v << " in " << c.s1 << ".." << c.e1;
}

TEST(FlxMathTest, BoundLerpRoundDecimal) {
    struct BoundCase {
        double v, lo, hi, want;
    };
    // In the last case the limits are the wrong way round: 1 is raised to 5 and then cut to 2, so
    // the upper limit has the last word.
    const BoundCase bounds[] = {{-1, 0, 2, 0}, {3, 0, 2, 2}, {1.5, 0, 2, 1.5}, {0, 0, 2, 0}, {1, 5, 2, 2}};
    for (const auto& c : bounds) EXPECT_EQ(FlxMath::bound(c.v, c.lo, c.hi), c.want) << c.v;
    // NaN passes through unchanged, so callers must not count on bound() to remove it. It compares
    // unequal even to itself, hence isnan().
    EXPECT_TRUE(std::isnan(FlxMath::bound(kNaN, 0, 1)));

    EXPECT_DOUBLE_EQ(FlxMath::lerp(10, 20, 0.25), 12.5);
    EXPECT_DOUBLE_EQ(FlxMath::lerp(10, 20, 1.5), 25);  // ratio not clamped

    struct RoundCase {
        double v;
        int p;
        double want;
    };
    // Halves round up and not away from zero: 2.5 gives 3, but -2.5 gives -2. With two places,
    // 1.2345 becomes 123.45, then 123, then 1.23.
    const RoundCase rounds[] = {{2.5, 0, 3},     {-2.5, 0, -2},        {1.2345, 2, 1.23},
                                {1.235, 1, 1.2}, {98.7654, 3, 98.765}, {42, 2, 42}};
    for (const auto& c : rounds) EXPECT_NEAR(FlxMath::roundDecimal(c.v, c.p), c.want, 1e-12) << c.v << " to " << c.p;
    // The lower limit itself counts as inside.
    EXPECT_TRUE(FlxMath::inBounds(2, 2, 3));
    EXPECT_FALSE(FlxMath::inBounds(3.1, 2, 3));
}

// ---------------------------------------------------------------------------------------------
TEST(FlxSortTest, ByValuesFollowsTheOrder) {
    // Only the sign of the result matters to a sort; DESCENDING turns it round, and equal values
    // give 0 either way.
    EXPECT_LT(FlxSort::byValues(FlxSort::ASCENDING, 1, 2), 0);
    EXPECT_GT(FlxSort::byValues(FlxSort::ASCENDING, 2, 1), 0);
    EXPECT_GT(FlxSort::byValues(FlxSort::DESCENDING, 1, 2), 0);
    EXPECT_LT(FlxSort::byValues(FlxSort::DESCENDING, 2, 1), 0);
    EXPECT_EQ(FlxSort::byValues(FlxSort::DESCENDING, 2, 2), 0);
}

TEST(FlxSortTest, GroupSortByYIsStableAndKeepsEmptySlotsLast) {
    struct Case {
        FlxSortOrder order;
        // Ids 1 and 3 share y 10, and 1 stays in front of 3 in both orders. Simply reversing the
        // ascending result would give 0, 2, 3, 1 and fail the second case.
        std::vector<int> wantIds;
    };
    // y values by id: 0:30, 1:10, 2:20, 3:10; slot 2 of the group is left empty.
    const Case cases[] = {{FlxSort::ASCENDING, {1, 3, 2, 0}}, {FlxSort::DESCENDING, {0, 2, 1, 3}}};
    for (const auto& c : cases) {
        FlxTypedGroup<FlxObject> group;
        std::vector<std::shared_ptr<FlxObject>> objs;
        const double ys[] = {30, 10, 20, 10};
        for (double y : ys) objs.push_back(std::make_shared<FlxObject>(0, y));
        // This object sits in the middle of the group, so the slot it leaves has to travel to the
        // end during the sort.
        auto gap = std::make_shared<FlxObject>();
        group.add(objs[0]);
        group.add(objs[1]);
        group.add(gap);
        group.add(objs[2]);
        group.add(objs[3]);
        group.remove(gap);  // leaves an empty slot
        group.sort(FlxSort::byY, c.order);
        // The empty slot still counts, so the size stays 5 with four objects left.
        ASSERT_EQ(group.members.size(), 5u);
        for (size_t i = 0; i < c.wantIds.size(); ++i)
            EXPECT_EQ(group.members[i], objs[size_t(c.wantIds[i])]) << "slot " << i << " order " << int(c.order);
        EXPECT_EQ(group.members[4], nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
TEST(FlxGridOverlayTest, CheckerboardCellsStripesAndCutEdges) {
    const uint32_t a = 0xFFE7E6E6u, b = 0xFFD9D5D5u;
    struct Probe {
        int x, y;
        uint32_t want;
    };
    struct Case {
        int cw, ch, w, h;
        // When true, the colour changes along both axes like a chessboard. When false, it depends
        // on the column alone, which gives upright stripes.
        bool alternate;
        std::vector<Probe> probes;
    };
    // On the chessboard, column plus row decides, and an even sum gives the first colour. The
    // probe at 240, 639 is column 6, row 15: the sum is 21, so the second colour.
    const Case cases[] = {
        // The editor's grid: 40 px cells, 8 by 16.
        {40,
         40,
         320,
         640,
         true,
         {{0, 0, a}, {39, 39, a}, {40, 0, b}, {0, 40, b}, {40, 40, a}, {319, 639, a}, {240, 639, b}}},
        {40, 40, 320, 640, false, {{0, 0, a}, {0, 40, a}, {40, 40, b}, {80, 600, a}}},
        // Area not a whole number of cells: the last cells are cut.
        {20, 20, 50, 30, true, {{45, 25, b}, {45, 5, a}, {49, 29, b}}},
        // Bad cell size: one cell of the first colour.
        {0, -3, 30, 20, true, {{0, 0, a}, {29, 19, a}, {15, 10, a}}},
    };
    for (const auto& c : cases) {
        auto sprite = FlxGridOverlay::create(c.cw, c.ch, c.w, c.h, c.alternate);
        // Asserted because the probes below go through this pointer.
        ASSERT_TRUE(sprite->pixels());
        EXPECT_EQ(sprite->frameWidth, c.w);
        EXPECT_EQ(sprite->frameHeight, c.h);
        EXPECT_EQ(sprite->width, c.w);
        EXPECT_EQ(sprite->height, c.h);
        for (const auto& p : c.probes)
            EXPECT_EQ(sprite->pixels()->getPixel32(p.x, p.y), p.want)
                << "cell " << c.cw << "x" << c.ch << " at " << p.x << "," << p.y << " alternate " << c.alternate;
    }
}

TEST(FlxGridOverlayTest, SizeZeroTakesTheGameSizeAndTwoGridsDoNotShareAPicture) {
    // The game size is shared by all tests, so it is kept here and put back as soon as both grids
    // are made. The grids keep the size they were built with.
    int w = FlxG::width, h = FlxG::height;
    FlxG::width = 64;
    FlxG::height = 48;
    auto g1 = FlxGridOverlay::create(16, 16);
    // A width and height of 0 mean the same as leaving them out.
    auto g2 = FlxGridOverlay::create(16, 16, 0, 0, true, FlxColor::RED, FlxColor::BLUE);
    FlxG::width = w;
    FlxG::height = h;
    EXPECT_EQ(g1->frameWidth, 64);
    EXPECT_EQ(g1->frameHeight, 48);
    // Both grids have the same cell size and area and differ only in colour. If they shared one
    // picture, one of them would show the wrong colours.
    EXPECT_NE(g1->pixels(), g2->pixels());
    EXPECT_EQ(g1->pixels()->getPixel32(0, 0), FlxGridOverlay::DEFAULT_COLOR1);
    EXPECT_EQ(g2->pixels()->getPixel32(0, 0), FlxColor::RED);
    EXPECT_EQ(g2->pixels()->getPixel32(16, 0), FlxColor::BLUE);
}

// ---------------------------------------------------------------------------------------------
std::shared_ptr<FlxSprite> animatedTarget() {
    // FlxG::bitmap is shared between tests, so each call registers its image under a key of its
    // own.
    static int counter = 0;
    auto bmp = std::make_shared<openfl::BitmapData>(64, 16, true, 0xFFFFFFFF);
    auto g = FlxG::bitmap.add(bmp, false, "trail-test-" + std::to_string(++counter));
    // Four frames of 16 x 16 side by side fill the 64 px wide image.
    std::string xml = "<TextureAtlas imagePath=\"x.png\">";
    for (int i = 0; i < 4; ++i)
        xml += "<SubTexture name=\"idle000" + std::to_string(i) + "\" x=\"" + std::to_string(i * 16) +
               "\" y=\"0\" width=\"16\" height=\"16\"/>";
    xml += "</TextureAtlas>";
    auto s = std::make_shared<FlxSprite>(100, 50);
    s->setFrames(FlxAtlasFrames::fromSparrow(g, xml));
    // A frame rate of 0 without looping leaves the choice of frame to the test, which sets it with
    // setCurFrame().
    s->animation.addByPrefix("idle", "idle", 0, false);
    s->animation.play("idle");
    return s;
}

// Copy i gets the start alpha less i times the step, and the row ends at the first copy that would
// reach 0. From 0.5 in steps of 0.25 only two of the ten wanted copies remain, while a step of 0
// keeps all of them.
TEST(FlxTrailTest, CopiesFadeByStepsAndStopAtZero) {
    struct Case {
        int length;
        double alpha, diff;
        std::vector<double> wantAlphas;
    };
    const Case cases[] = {
        {4, 0.3, 0.069, {0.3, 0.231, 0.162, 0.093}},  // the evil school stage's trail
        {10, 0.5, 0.25, {0.5, 0.25}},                 // the third copy would be invisible
        {3, 0.4, 0.0, {0.4, 0.4, 0.4}},
        {0, 0.4, 0.05, {}},
    };
    for (const auto& c : cases) {
        FlxTrail trail(animatedTarget(), "", c.length, 24, c.alpha, c.diff);
        // Asserted first, because the loop indexes the members by the number of expected alphas.
        ASSERT_EQ(trail.trailLength(), int(c.wantAlphas.size())) << c.alpha << " - " << c.diff;
        for (size_t i = 0; i < c.wantAlphas.size(); ++i) {
            EXPECT_NEAR(double(trail.members[i]->alpha), c.wantAlphas[i], 1e-9);
            EXPECT_FALSE(trail.members[i]->exists);  // nothing shows before the first record
        }
    }
}

TEST(FlxTrailTest, RecordsEveryDelayUpdatesNewestFirst) {
    auto target = animatedTarget();
    // An offset other than zero shows that the trail records where the picture is drawn and not
    // the bare position.
    target->offset.set(4, 2);
    FlxTrail trail(target, "", 4, 24, 0.3, 0.069);
    auto run = [&](int updates) {
        for (int i = 0; i < updates; ++i) trail.update(1.0 / 120);
    };

    // With a delay of 24, the first 23 updates record nothing and the next one takes the first
    // record.
    run(23);
    EXPECT_EQ(trail.recordCount(), 0);
    EXPECT_FALSE(trail.members[0]->exists);
    run(1);
    ASSERT_EQ(trail.recordCount(), 1);
    EXPECT_TRUE(trail.members[0]->exists);
    EXPECT_FALSE(trail.members[1]->exists);
    EXPECT_EQ(trail.members[0]->x, 96);  // position less the offset
    EXPECT_EQ(trail.members[0]->y, 48);
    EXPECT_EQ(trail.members[0]->animation.frameIndex(), 0);

    // Each record: a new position, angle, scale, frame and flip; the copies shift back by one.
    for (int k = 1; k <= 5; ++k) {
        // The target changes before the 24 updates run, because the record is taken at the last of
        // them and has to see the new values.
        target->x = 100 + 10 * k;
        target->angle = 15 * k;
        target->scale.set(1 + k, 1 + k);
        target->flipX = (k % 2) == 1;
        target->animation.curAnim()->setCurFrame(k % 4);
        run(24);
    }
    // Six records were taken, one before the loop and five in it, but only as many are kept as
    // there are copies.
    EXPECT_EQ(trail.recordCount(), 4);
    for (int i = 0; i < 4; ++i) {
        // Copy 0 holds the newest record, k = 5, and copy 3 holds k = 2. For copy 0 this gives x =
        // 100 + 50 - 4 = 146 and frame 5 % 4 = 1.
        int k = 5 - i;
        const auto& copy = trail.members[size_t(i)];
        EXPECT_TRUE(copy->exists);
        EXPECT_EQ(copy->x, 100 + 10 * k - 4) << "copy " << i;
        EXPECT_EQ(copy->angle, 15 * k);
        EXPECT_EQ(copy->scale, FlxPoint(1 + k, 1 + k));
        EXPECT_EQ(copy->flipX, (k % 2) == 1);
        EXPECT_EQ(copy->animation.frameIndex(), k % 4) << "copy " << i;
    }

    // A reset drops the records and hides the copies again, but the copies themselves stay in the
    // group.
    trail.resetTrail();
    EXPECT_EQ(trail.recordCount(), 0);
    for (auto& m : trail.members) EXPECT_FALSE(m->exists);
}

TEST(FlxTrailTest, DisabledChannelsAndAGoneTargetAreHarmless) {
    auto target = animatedTarget();
    FlxTrail trail(target, "", 2, 0, 0.4, 0.1);  // delay 0 records on every update
    trail.xEnabled = false;
    trail.rotationsEnabled = false;
    target->angle = 90;
    trail.update(0.01);
    // A channel that is switched off leaves the copy at its own starting value: x stays 0 and the
    // angle stays 0 although the target is at 100 and turned by 90.
    EXPECT_EQ(trail.members[0]->x, 0);
    EXPECT_EQ(trail.members[0]->y, 50);
    EXPECT_EQ(trail.members[0]->angle, 0);

    target->destroy();
    // The move comes after destroy(), so a record taken by mistake would show up as y 999.
    target->y = 999;
    trail.update(0.01);  // a destroyed target stops the recording
    EXPECT_EQ(trail.recordCount(), 1);
    EXPECT_EQ(trail.members[0]->y, 50);
    // The test gives up its own reference too, and the trail must still update without taking a
    // new record.
    target.reset();
    trail.update(0.01);
    EXPECT_EQ(trail.recordCount(), 1);

    // Without a target no copies are made, whatever length is asked for, and both update() and
    // draw() must accept the empty trail.
    FlxTrail empty(nullptr, "", 4, 24, 0.3, 0.069);
    EXPECT_EQ(empty.trailLength(), 0);
    empty.update(0.01);
    empty.draw();
}

// ---------------------------------------------------------------------------------------------
TEST(ByNameMotionTest, PointsTakeRecordsWithXAndOrY) {
    eng::Value both = eng::Value::record();
    // One coordinate is a float and the other an integer, since a record may carry either kind.
    both.set("x", eng::Value(3.5));
    both.set("y", eng::Value(int64_t(-2)));
    eng::Value onlyX = eng::Value::record();
    onlyX.set("x", eng::Value(int64_t(7)));
    struct Case {
        const char* name;
        // A pointer to the member lets one loop write each point by name and check the real field
        // behind it.
        FlxPoint FlxObject::*point;
    };
    const Case cases[] = {{"velocity", &FlxObject::velocity},
                          {"acceleration", &FlxObject::acceleration},
                          {"drag", &FlxObject::drag},
                          {"maxVelocity", &FlxObject::maxVelocity},
                          {"scrollFactor", &FlxObject::scrollFactor}};
    for (const auto& c : cases) {
        auto obj = std::make_shared<FlxSprite>();
        (obj.get()->*c.point).set(1, 1);
        EXPECT_TRUE(eng::setProperty(*obj, c.name, both)) << c.name;
        EXPECT_EQ(obj.get()->*c.point, FlxPoint(3.5, -2)) << c.name;
        EXPECT_TRUE(eng::setProperty(*obj, c.name, onlyX)) << c.name;
        // A record with only x leaves y at the -2 written just before.
        EXPECT_EQ(obj.get()->*c.point, FlxPoint(7, -2)) << c.name;
        // The result of this call is left open; what counts is that a value of the wrong kind does
        // not disturb the point.
        eng::setProperty(*obj, c.name, eng::Value("not a point"));
        EXPECT_EQ(obj.get()->*c.point, FlxPoint(7, -2)) << c.name;
        eng::Value read = eng::getProperty(*obj, c.name);
        EXPECT_EQ(read.get("x").asFloat(), 7) << c.name;
    }
}

TEST(ByNameMotionTest, AVelocityWrittenByNameMovesTheObjectAtTheNextUpdate) {
    auto obj = std::make_shared<FlxObject>(10, 20);
    eng::Value v = eng::getProperty(*obj, "velocity");
    v.set("x", eng::Value(100.0));  // a script's setActorVelocityX: read, change x, write back
    eng::setProperty(*obj, "velocity", v);
    obj->update(0.5);
    // Half a second at 100 a second moves x from 10 to 60. The record written back still carries
    // the y it was read with, so y does not move.
    EXPECT_NEAR(obj->x, 60, 1e-9);
    EXPECT_EQ(obj->y, 20);
}

// ---------------------------------------------------------------------------------------------
TEST(CameraFollowTest, LerpEdgesJumpHoldOrEase) {
    int savedRate = FlxG::updateFramerate();
    // How a lerp works depends on the update rate, so the rate is fixed to make the table hold.
    FlxG::setUpdateFramerate(120);
    struct Case {
        const char* what;
        // One update covers lerp * rate / 60 of the way. At 120 the menu value of 0.005 covers
        // 0.01 of the 345 px, and 0.5 covers all of it, which is where the jump begins.
        double lerp;
        double wantScrollX;
    };
    // Target midpoint x 505 with a 320 wide view: the view's goal is scroll.x = 345.
    const Case cases[] = {
        {"measured rate of 0 (infinite lerp)", 0.04 * 30 / 0.0, 345},
        {"not a number", kNaN, 345},
        {"at the jump threshold", 0.5, 345},
        {"menu lerp at 120", 0.6 * 60 / 120 / 60, 345 * 0.01},
        {"zero", 0, 0},
        {"below zero", -0.5, 0},
        {"minus infinity", -kInf, 0},
    };
    for (const auto& c : cases) {
        // A new camera starts with scroll 0, so scroll.x after one update is exactly the distance
        // covered.
        FlxCamera cam(0, 0, 320, 240, 1);
        auto target = std::make_shared<FlxObject>(500, 400, 10, 10);
        cam.follow(target, FlxCameraFollowStyle::LOCKON, c.lerp);
        cam.update(1.0 / 120);
        EXPECT_NEAR(cam.scroll.x, c.wantScrollX, 1e-9) << c.what;
        // An infinite or NaN lerp must not get into the scroll, where it would stay for later
        // updates.
        EXPECT_TRUE(std::isfinite(cam.scroll.y)) << c.what;
    }
    FlxG::setUpdateFramerate(savedRate);
}

}  // namespace

namespace {

// With no lerp given, one update must bring the view all the way to its goal at each of these
// rates. The goal puts the target's midpoint in the centre: 505 - 160 = 345 and 405 - 120 = 285.
TEST(CameraFollowTest, LeftOutLerpKeepsUpAtAnyUpdateRate) {
    int savedRate = FlxG::updateFramerate();
    for (int rate : {30, 60, 120, 240}) {
        FlxG::setUpdateFramerate(rate);
        FlxCamera cam(0, 0, 320, 240, 1);
        auto target = std::make_shared<FlxObject>(500, 400, 10, 10);
        cam.follow(target);
        cam.update(1.0 / rate);
        EXPECT_EQ(cam.scroll, FlxPoint(345, 285)) << rate << " updates a second";
        cam.follow(nullptr);
        // If the camera still followed the target, its goal would now be 5 - 160 = -155.
        target->x = 0;
        cam.update(1.0 / rate);
        EXPECT_EQ(cam.scroll.x, 345) << "a cleared target leaves the view";
    }
    FlxG::setUpdateFramerate(savedRate);
}

TEST(CameraFlashTest, FlashStrengthCanBeSetAndStillEndsWithItsCallback) {
    struct Case {
        // The value set and the value expected back: anything outside 0 to 1 is held at the nearer
        // end, and NaN counts as 0.
        double set, want;
    };
    const Case cases[] = {{0.4, 0.4}, {2, 1}, {-1, 0}, {kNaN, 0}};
    for (const auto& c : cases) {
        FlxCamera cam(0, 0, 320, 240, 1);
        int done = 0;
        cam.flash(FlxColor::RED, 1, [&] { ++done; });
        cam.setFlashAlpha(c.set);
        EXPECT_NEAR(cam.flashAlpha(), c.want, 1e-6) << c.set;
        cam.update(0.25);
        // A flash of one second loses 0.25 in a quarter of a second, counted from the strength
        // just set, so 0.4 falls to 0.15.
        EXPECT_NEAR(cam.flashAlpha(), std::max(0.0, c.want - 0.25), 1e-6) << c.set;
        // Four more updates bring the total to 1.25 s, past the end of even a full-strength flash.
        // The callback must have run exactly once, also when the strength was set to 0 early, and
        // not again on the updates after the end.
        for (int i = 0; i < 4; ++i) cam.update(0.25);
        EXPECT_EQ(done, 1) << c.set;
    }
    FlxCamera idle(0, 0, 320, 240, 1);
    idle.setFlashAlpha(0.5);  // no flash running: nothing starts
    EXPECT_EQ(idle.flashAlpha(), 0);
}

}  // namespace
