// Animation rules: adding by cells, prefix, indices and joined prefixes; playing and finishing.
#include <gtest/gtest.h>

#include "FlixelTestSupport.h"
#include "flixel/FlxSprite.h"

using flixel_test::atlas;
using flixel_test::subTexture;

namespace {

// Frames in atlas order: run2, run0, run1, idle0000, idle0001, jump3, jump10, blueA0, yellowA0, yellowA1.
std::shared_ptr<FlxSprite> makeSprite() {
    // The order of the names matters: a frame's index is its place in this list, and the expected
    // numbers in the tests below are those indices.
    std::string body;
    const char* names[] = {"run2",  "run0",   "run1",   "idle0000", "idle0001",
                           "jump3", "jump10", "blueA0", "yellowA0", "yellowA1"};
    int i = 0;
    // Cells are 10 wide and 10 apart, so they sit side by side without overlap.
    for (const char* n : names) body += subTexture(n, (i++) * 10, 0, 10, 10);
    auto s = std::make_shared<FlxSprite>();
    s->setFrames(flixel_test::sparrow(atlas(body)));
    return s;
}

// Returns an empty list for an unknown name, which lets a table row use an empty list to mean "not
// added".
std::vector<int> framesOf(FlxSprite& s, const std::string& name) {
    auto* a = s.animation.getByName(name);
    return a ? a->frames : std::vector<int>{};
}

}  // namespace

TEST(Animation, AddingBuildsTheExpectedFrameLists) {
    struct Case {
        const char* what;
        std::function<void(FlxAnimationController&)> add;
        std::vector<int> frames;  // empty: not added
    };
    // Expected lists hold atlas indices, not the numbers in the names. For "run" the atlas order
    // is run2, run0, run1 at 0, 1, 2, so sorting by number gives 1, 2, 0. A text sort would put
    // jump10 before jump3 and give 6, 5.
    const Case cases[] = {
        {"cells",
         [](auto& a) {
             // Only 0 to 9 exist, so 99 and -1 are dropped while the rest keep their given order.
             a.add("x", {3, 1, 99, -1});
         },
         {3, 1}},
        {"cells all out of range", [](auto& a) { a.add("x", {50}); }, {}},
        {"prefix sorted by trailing number", [](auto& a) { a.addByPrefix("x", "run"); }, {1, 2, 0}},
        {"prefix numbers compare as numbers", [](auto& a) { a.addByPrefix("x", "jump"); }, {5, 6}},
        {"prefix without match adds nothing", [](auto& a) { a.addByPrefix("x", "swim"); }, {}},
        {"prefix is case-sensitive", [](auto& a) { a.addByPrefix("x", "Run"); }, {}},
        {"indices in list order",
         [](auto& a) {
             // The numbers are matched to frame names: 1 finds idle0001 at index 4 and 0 finds
             // idle0000 at index 3. Repeats are kept, and 7 is skipped because no such frame
             // exists.
             a.addByIndices("x", "idle", {1, 0, 1, 7});
         },
         {4, 3, 4}},
        {"indices read the number after the prefix", [](auto& a) { a.addByIndices("x", "jump", {10}); }, {6}},
        {"indices without match add nothing", [](auto& a) { a.addByIndices("x", "idle", {5}); }, {}},
        {"two prefixes joined",
         [](auto& a) {
             // The first call creates the animation that the second one extends; the yellow frames
             // 8 and 9 follow the blue frame 7.
             a.addByPrefix("x", "blueA", 0, false);
             a.appendByPrefix("x", "yellowA");
         },
         {7, 8, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = makeSprite();
        c.add(s->animation);
        // An animation must exist exactly when it has frames, so a failed add may not leave an
        // empty entry behind.
        EXPECT_EQ(s->animation.exists("x"), !c.frames.empty());
        EXPECT_EQ(framesOf(*s, "x"), c.frames);
    }
}

// Each row is a small script of steps run on a new sprite, followed by the state expected at its
// end. Animation "a" has the three run frames and "b" the two idle ones.
TEST(Animation, PlayingFollowsTheRules) {
    struct Step {
        enum Kind { Play, Advance, SetFrame } kind;
        std::string name;
        // Read only by Play, as are name and frame; SetFrame uses frame too, and Advance uses
        // seconds alone.
        bool force = false;
        int frame = 0;
        double seconds = 0;
    };
    struct Case {
        const char* what;
        double fps;
        bool looped;
        std::vector<Step> steps;
        std::string curName;
        // A position within the animation's own list, not an atlas index; the last check of the
        // loop translates between the two.
        int curFrame;
        bool finished;
        // Counts over the whole script, so a finished animation that is replayed shows finished as
        // false but still one call.
        int finishCalls;
    };
    using K = Step::Kind;
    // At 10 frames a second, 0.35 s makes three advances: 0 to 1, 1 to 2, then back to 0 when
    // looping. The same animation without looping stays on 2 and reports its end once. At rate 0
    // playing finishes at once, even for a looped animation, with one callback.
    const Case cases[] = {
        {"default rate advances one frame per 1/30 s",
         30,
         true,
         {{K::Play, "a"}, {K::Advance, "", false, 0, 0.04}},
         "a",
         1,
         false,
         0},
        {"frame rate 0 never advances", 0, true, {{K::Play, "a"}, {K::Advance, "", false, 0, 5.0}}, "a", 0, true, 1},
        {"non-looping stops on its last frame",
         10,
         false,
         {{K::Play, "a"}, {K::Advance, "", false, 0, 1.0}},
         "a",
         2,
         true,
         1},
        {"looping wraps", 10, true, {{K::Play, "a"}, {K::Advance, "", false, 0, 0.35}}, "a", 0, false, 0},
        {"unknown name keeps the current one", 10, true, {{K::Play, "a"}, {K::Play, "nope"}}, "a", 0, false, 0},
        {"replaying unfinished without force goes on",
         10,
         false,
         {{K::Play, "a"}, {K::Advance, "", false, 0, 0.15}, {K::Play, "a"}},
         "a",
         1,
         false,
         0},
        {"replaying with force restarts",
         10,
         false,
         {{K::Play, "a"}, {K::Advance, "", false, 0, 0.15}, {K::Play, "a", true}},
         "a",
         0,
         false,
         0},
        {"replaying a finished one restarts",
         10,
         false,
         {{K::Play, "a"}, {K::Advance, "", false, 0, 1.0}, {K::Play, "a"}},
         "a",
         0,
         false,
         1},
        {"start frame past the end is clamped", 10, true, {{K::Play, "a", false, 9}}, "a", 2, false, 0},
        {"current frame is writable", 0, false, {{K::Play, "a"}, {K::SetFrame, "", false, 1}}, "a", 1, true, 1},
        {"switching animations restarts the other",
         10,
         false,
         {{K::Play, "b"}, {K::Advance, "", false, 0, 0.15}, {K::Play, "a"}, {K::Play, "b"}},
         "b",
         0,
         false,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = makeSprite();
        s->animation.addByPrefix("a", "run", c.fps, c.looped);
        s->animation.addByPrefix("b", "idle", c.fps, c.looped);
        int finishCalls = 0;
        // Installed before the first step because an animation at rate 0 already finishes within
        // the play step.
        s->animation.finishCallback = [&](const std::string&) { ++finishCalls; };
        for (const auto& st : c.steps) {
            switch (st.kind) {
                case K::Play: s->animation.play(st.name, st.force, false, st.frame); break;
                case K::Advance:
                    // Time passes in small updates, as in a game loop. The 1e-9 slack keeps
                    // rounding in the summed t from adding one more update: 0.35 s must give 35 of
                    // them, not 36.
                    for (double t = 0; t < st.seconds - 1e-9; t += 0.01) s->update(0.01);
                    break;
                // Needs a current animation, so a script must have a Play step before this one.
                case K::SetFrame: s->animation.curAnim()->setCurFrame(st.frame); break;
            }
        }
        // Stops the test here on null, because the checks below dereference the pointer.
        ASSERT_NE(s->animation.curAnim(), nullptr);
        EXPECT_EQ(s->animation.name(), c.curName);
        EXPECT_EQ(s->animation.curAnim()->curFrame(), c.curFrame);
        EXPECT_EQ(s->animation.finished(), c.finished);
        EXPECT_EQ(finishCalls, c.finishCalls);
        // The sprite shows the animation's frame.
        EXPECT_EQ(s->animation.frameIndex(), s->animation.curAnim()->frames[size_t(c.curFrame)]);
    }
}

TEST(Animation, AddingAnExistingNameReplacesIt) {
    auto s = makeSprite();
    s->animation.addByPrefix("dance", "run", 24, false);
    s->animation.play("dance");
    // Replaces the entry while it is the current animation. The name must stay listed once and now
    // give the idle frames 3 and 4, with no run frame left over.
    s->animation.addByIndices("dance", "idle", {0, 1}, "", 24, false);
    EXPECT_EQ(framesOf(*s, "dance"), (std::vector<int>{3, 4}));
    EXPECT_EQ(s->animation.getNameList().size(), 1u);
    // Forced, so that the new list starts from its first frame whatever state the earlier play
    // left.
    s->animation.play("dance", true);
    EXPECT_EQ(s->animation.frameIndex(), 3);
}

TEST(Animation, SpriteWithoutAnimationOrFramesIsSafeToQuery) {
    FlxSprite bare;
    EXPECT_EQ(bare.animation.curAnim(), nullptr);
    EXPECT_EQ(bare.animation.name(), "");
    EXPECT_FALSE(bare.animation.finished());
    EXPECT_EQ(bare.animation.frameIndex(), 0);
    EXPECT_EQ(bare.frame(), nullptr);
    // With no frames loaded, none of these calls may crash or leave an animation behind, including
    // the play of a name that was never added.
    bare.animation.play("idle");
    bare.animation.addByPrefix("idle", "idle");
    bare.animation.setFrameIndex(3);
    bare.update(0.1);
    bare.draw();
    EXPECT_FALSE(bare.animation.exists("idle"));

    auto s = makeSprite();
    // 12 modulo 10 is 2, and the third name in the atlas is run1.
    s->animation.setFrameIndex(12);  // wraps around the 10 frames
    EXPECT_EQ(s->animation.frameIndex(), 2);
    EXPECT_EQ(s->animation.frameName(), "run1");
}
