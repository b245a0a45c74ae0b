// The play screen's school intro: the black cover stepping away, the box added after seven steps (at
// once hidden for "roses"), the red screen and cut-scene of "thorns" with the box only after
// "Senpai_Dies" has finished, and the countdown start when no box is given.
#include "DialogueBox.h"
#include "OverlaysSupport.h"
#include "PlaySession.h"
#include "flixel/FlxGraphic.h"
#include "Paths.h"
#include "PlayState.h"

using namespace overlays_test;

namespace {

class SchoolIntroTest : public OverlaysTest {
protected:
    void SetUp() override {
        OverlaysTest::SetUp();
        Paths::setCurrentLevel("week6");
    }
    void TearDown() override {
        play.reset();
        box.reset();
        playSession().instance = nullptr;
        playSession().SONG = nullptr;
        OverlaysTest::TearDown();
    }
    void start(const char* title, bool withBox = true) {
        eng::Value song = eng::Value::record();
        song.set("song", title);
        // One note a minute in: without the songs library the song runs on a silent track that
        // lasts until its last note ends, so it does not end during the intro.
        song.set(
            "notes",
            eng::lst({eng::rec({{"sectionNotes", eng::lst({eng::lst({60000, 0, 0})})}, {"mustHitSection", true}})}));
        playSession().SONG = song;
        FlxG::switchState(std::make_shared<PlayState>());
        step();
        play = std::dynamic_pointer_cast<PlayState>(FlxG::state);
        ASSERT_TRUE(play);
        if (withBox) box = std::make_shared<DialogueBox>(false, std::vector<std::string>{":dad:Hi"});
        before = play->members.size();
        play->schoolIntro(box);
    }
    bool has(const std::shared_ptr<FlxBasic>& b) const {
        for (auto& m : play->members)
            if (m == b) return true;
        return false;
    }
    // Sprites the intro added that are still on the screen (opaque black / red covers, the cut-scene).
    // The countdown's "ready", "set" and "go" pictures (the set-up also counts in); each is destroyed
    // once faded.
    static bool countdown(const FlxSprite& s) {
        if (s.isDestroyed()) return true;
        if (!s.graphic()) return false;
        for (const char* k : {"images/ready.png", "images/set.png", "images/go.png", "ready-pixel.png", "set-pixel.png",
                              "date-pixel.png"})
            if (s.graphic()->key.find(k) != std::string::npos) return true;
        return false;
    }
    std::vector<std::shared_ptr<FlxSprite>> added() const {
        std::vector<std::shared_ptr<FlxSprite>> out;
        for (std::size_t i = before; i < play->members.size(); ++i)
            if (auto s = std::dynamic_pointer_cast<FlxSprite>(play->members[i]); s && s != box && !countdown(*s))
                out.push_back(s);
        return out;
    }
    static bool playing(const std::string& id) {
        for (auto& s : FlxG::sound->list)
            if (s && s->id() == id && s->playing()) return true;
        return false;
    }

    std::shared_ptr<PlayState> play;
    std::shared_ptr<DialogueBox> box;
    std::size_t before = 0;
};

TEST_F(SchoolIntroTest, SenpaiShowsTheBoxWhenTheCoverHasSteppedAway) {
    start("Senpai");
    auto covers = added();
    ASSERT_EQ(covers.size(), 1u) << "only the black cover is added at first";
    auto black = covers[0];
    EXPECT_EQ(black->x, -100);
    EXPECT_EQ(black->width, 1280 * 2);
    for (int k = 1; k <= 6; ++k) {
        stepSeconds(0.3);
        EXPECT_NEAR(black->alpha, 1 - 0.15 * k, 0.02) << "step " << k;
        EXPECT_FALSE(has(box));
        EXPECT_FALSE(play->inCutscene);
    }
    stepSeconds(0.3);
    EXPECT_TRUE(has(box)) << "added at the seventh step";
    EXPECT_TRUE(play->inCutscene);
    EXPECT_FALSE(has(black));
}

TEST_F(SchoolIntroTest, RosesNeverShowsTheCoverButWaitsForIt) {
    start("Roses");
    EXPECT_TRUE(added().empty()) << "the cover is taken off at once";
    stepSeconds(1.8);
    EXPECT_FALSE(has(box));
    stepSeconds(0.4);
    EXPECT_TRUE(has(box));
}

TEST_F(SchoolIntroTest, ThornsRunsTheCutSceneAndAddsTheBoxAfterSenpaiDies) {
    start("Thorns");
    auto covers = added();
    ASSERT_EQ(covers.size(), 1u) << "the red backdrop";
    auto red = covers[0];
    step();
    const Pixel r = pixel(640, 100);
    EXPECT_EQ(r.r, 0xFF);
    EXPECT_EQ(r.g, 0x1B);
    EXPECT_EQ(r.b, 0x31);

    stepSeconds(2.1 + 0.05);
    EXPECT_TRUE(play->inCutscene);
    auto now = added();
    ASSERT_EQ(now.size(), 2u) << "red backdrop and the cut-scene sprite";
    auto senpai = now[1];
    EXPECT_LT(senpai->alpha, 0.2);
    stepSeconds(2.1);
    EXPECT_EQ(senpai->alpha, 1);
    EXPECT_EQ(senpai->animation.name(), "idle");
    EXPECT_TRUE(playing(Paths::sound("Senpai_Dies")));
    EXPECT_FALSE(has(box));

    // The white fade starts 3.2 s after the cut-scene; the box waits for the end of the sound.
    stepSeconds(3.3);
    EXPECT_GT(FlxG::camera->fadeAlpha(), 0);
    bool soundEnded = false;
    for (int i = 0; i < 600 && !has(box); ++i) {
        if (!playing(Paths::sound("Senpai_Dies"))) soundEnded = true;
        if (!soundEnded) {
            EXPECT_FALSE(has(box));
        }
        step();
    }
    EXPECT_TRUE(soundEnded);
    EXPECT_TRUE(has(box));
    EXPECT_FALSE(has(senpai));
    EXPECT_FALSE(has(red));
}

TEST_F(SchoolIntroTest, WithoutABoxTheCoverStepsAwayAndNoCutsceneStarts) {
    start("Senpai", false);
    stepSeconds(2.2);
    EXPECT_TRUE(added().empty());
    EXPECT_FALSE(play->inCutscene);
}

}  // namespace
