// The alternate pause screen: it opens with the replay choice yellow, LEFT / RIGHT flip the choice,
// ACCEPT leaves for a new play screen or the main menu, and the music it stopped stays stopped.
#include "GitarooPause.h"
#include "OverlaysSupport.h"
#include "Paths.h"
#include "PlayState.h"
#include "flixel/FlxAnimation.h"

using namespace overlays_test;

namespace {

// Drives the screen with one-frame key presses and reads the result from replaySelect, the
// buttons' shown frames or the class name of the current state. Every test enters through open(),
// which requests the switch and steps once, since FlxG::state is only read after that frame. The
// leaving tests likewise step once more after ENTER before they look at the new state.
class GitarooPauseTest : public OverlaysTest {
protected:
    std::shared_ptr<GitarooPause> open() {
        FlxG::switchState(std::make_shared<GitarooPause>());
        step();
        auto g = std::dynamic_pointer_cast<GitarooPause>(FlxG::state);
        EXPECT_TRUE(g);
        return g;
    }
    // Gives -1 when no animation is current, which matches neither expected frame (0 plain, 1
    // yellow).
    static int shown(const std::shared_ptr<FlxSprite>& button) {
        auto* a = button->animation.curAnim();
        return a ? a->curFrame() : -1;
    }
};

TEST_F(GitarooPauseTest, OpensWithReplayChosenAndFlipsWithLeftAndRight) {
    auto g = open();
    ASSERT_TRUE(g && g->replayButton && g->cancelButton);
    EXPECT_TRUE(g->replaySelect);
    EXPECT_EQ(shown(g->replayButton), 1) << "the chosen button shows its yellow frame";
    EXPECT_EQ(shown(g->cancelButton), 0);
    EXPECT_NEAR(g->replayButton->x, 1280 * 0.28, 1e-9);
    EXPECT_NEAR(g->cancelButton->x, 1280 * 0.58, 1e-9);
    EXPECT_NEAR(g->cancelButton->y, 720 * 0.7, 1e-9);

    struct Row {
        int key;
        bool replay;
    };
    // The rows build on each other: the choice starts at replay, so four flips give false, true,
    // false, true, whichever key is used.
    const Row rows[] = {{FlxKey::LEFT, false}, {FlxKey::LEFT, true}, {FlxKey::RIGHT, false}, {FlxKey::RIGHT, true}};
    for (const Row& r : rows) {
        press(r.key);
        EXPECT_EQ(g->replaySelect, r.replay);
        EXPECT_EQ(shown(g->replayButton), r.replay ? 1 : 0);
        EXPECT_EQ(shown(g->cancelButton), r.replay ? 0 : 1);
    }
    // The rows end with replay chosen, so one flip gives false, while two would land back on true.
    pressTogether(FlxKey::LEFT, FlxKey::RIGHT);
    EXPECT_FALSE(g->replaySelect) << "both in one frame flip once";
    step(30);
    EXPECT_EQ(shown(g->cancelButton), 1) << "frame rate 0: the shown frame stays put";
}

TEST_F(GitarooPauseTest, StopsTheMusicAndCancelLeavesForTheMainMenu) {
    FlxG::sound->playMusic(Paths::music("breakfast"));
    step();
    // Proves the music was running, otherwise the check after open() would hold without anything
    // being stopped.
    ASSERT_TRUE(FlxG::sound->music->playing());
    auto g = open();
    EXPECT_FALSE(FlxG::sound->music->playing());
    press(FlxKey::RIGHT);
    press(FlxKey::ENTER);
    step();
    ASSERT_TRUE(FlxG::state);
    EXPECT_EQ(FlxG::state->classInfo().name(), "MainMenuState");
    // Other music, or none, is accepted here; only a playing track whose id contains "breakfast"
    // fails.
    EXPECT_FALSE(FlxG::sound->music && FlxG::sound->music->playing() &&
                 FlxG::sound->music->id().find("breakfast") != std::string::npos)
        << "the stopped music stays stopped";
}

TEST_F(GitarooPauseTest, ReplayStartsANewPlayScreen) {
    auto g = open();
    ASSERT_TRUE(g->replaySelect);
    press(FlxKey::ENTER);
    step();
    ASSERT_TRUE(FlxG::state);
    EXPECT_EQ(FlxG::state->classInfo().name(), "PlayState");
}

}  // namespace
