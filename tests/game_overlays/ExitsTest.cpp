// Every way out of the play screen through its overlays (restart and exit from the pause menu, retry
// and back from game over, both buttons of the alternate pause screen) leaves none of the old
// screen's stage listeners and no script host behind.
#include "GameOverSubstate.h"
#include "GitarooPause.h"
#include "ModchartState.h"
#include "OverlaysSupport.h"
#include "PauseSubState.h"
#include "PlaySession.h"
#include "PlayState.h"
#include "gfx/Events.h"
#include "gfx/Stage.h"

using namespace overlays_test;

namespace {

// Listeners of the kinds the play screen registers on the stage (keys, focus lost, focus gained).
std::size_t playListeners() {
    openfl::Stage* st = openfl::Lib::stage();
    if (!st) return 0;
    return st->listenerCount(openfl::KeyboardEvent::KEY_DOWN) + st->listenerCount(openfl::Event::DEACTIVATE) +
           st->listenerCount(openfl::Event::ACTIVATE);
}

class ExitsTest : public OverlaysTest {
protected:
    void TearDown() override {
        playSession().instance = nullptr;
        playSession().luaModchart = nullptr;
        playSession().loadRep = false;
        OverlaysTest::TearDown();
    }
    // A running play screen with a script host, and the listener count with no play screen.
    std::shared_ptr<PlayState> startPlay() {
        FlxG::switchState(std::make_shared<PlayState>());
        step(2);
        auto play = std::dynamic_pointer_cast<PlayState>(FlxG::state);
        EXPECT_TRUE(play);
        if (play) playSession().luaModchart = std::make_shared<ModchartState>();
        return play;
    }
    void pauseWith(const std::shared_ptr<PlayState>& play, std::shared_ptr<FlxSubState> overlay) {
        play->persistentUpdate = false;
        play->persistentDraw = true;
        play->paused = true;
        play->openSubState(std::move(overlay));
        step();
    }
    // Runs frames until the current screen is another object than `from`.
    void stepUntilLeft(const std::shared_ptr<FlxState>& from, double seconds = 5) {
        for (int i = 0; i < int(seconds * 60) && FlxG::state == from; ++i) step();
        step();
    }
    void expectClean(std::size_t expectedListeners, const char* how) {
        EXPECT_EQ(playListeners(), expectedListeners) << how;
        EXPECT_FALSE(playSession().luaModchart) << how << ": the old script host is gone";
    }
};

TEST_F(ExitsTest, NoListenerOrScriptOutlivesTheScreen) {
    const std::size_t none = playListeners();
    std::size_t one = 0;
    {
        auto play = startPlay();
        ASSERT_TRUE(play);
        one = playListeners();
        pauseWith(play, std::make_shared<PauseSubState>(0, 0));
        press(FlxKey::DOWN);
        ASSERT_EQ(std::static_pointer_cast<PauseSubState>(play->subState)->curSelected, 1);
        std::weak_ptr<PlayState> old = play;
        play.reset();
        playSession().loadRep = true;
        press(FlxKey::ENTER);  // Restart Song
        stepUntilLeft(old.lock());
        EXPECT_TRUE(old.expired()) << "the old screen is gone";
        ASSERT_EQ(FlxG::state->classInfo().name(), "PlayState");
        expectClean(one, "restart");
        EXPECT_TRUE(playSession().loadRep) << "a restart stays in replay playback";
    }
    {
        auto play = std::dynamic_pointer_cast<PlayState>(FlxG::state);
        playSession().luaModchart = std::make_shared<ModchartState>();
        pauseWith(play, std::make_shared<PauseSubState>(0, 0));
        press(FlxKey::UP);  // Exit to menu
        play.reset();
        press(FlxKey::ENTER);
        step(2);
        ASSERT_EQ(FlxG::state->classInfo().name(), "MainMenuState");
        expectClean(none, "exit to menu");
        EXPECT_FALSE(playSession().loadRep);
    }
    {
        auto play = startPlay();
        ASSERT_TRUE(play);
        pauseWith(play, std::make_shared<GameOverSubstate>(100, 100));
        std::shared_ptr<FlxState> from = play;
        play.reset();
        press(FlxKey::ENTER);  // retry
        stepUntilLeft(from, 4);
        from.reset();
        ASSERT_EQ(FlxG::state->classInfo().name(), "PlayState");
        expectClean(one, "game over retry");
    }
    {
        auto play = std::dynamic_pointer_cast<PlayState>(FlxG::state);
        playSession().luaModchart = std::make_shared<ModchartState>();
        pauseWith(play, std::make_shared<GameOverSubstate>(100, 100));
        play.reset();
        press(FlxKey::ESCAPE);  // back
        step(2);
        ASSERT_EQ(FlxG::state->classInfo().name(), "FreeplayState");
        expectClean(none, "game over back");
    }
    for (const bool replay : {true, false}) {
        auto play = startPlay();
        ASSERT_TRUE(play);
        play.reset();
        FlxG::switchState(std::make_shared<GitarooPause>());
        step(2);
        expectClean(none, "alternate pause screen");
        if (!replay) press(FlxKey::LEFT);
        press(FlxKey::ENTER);
        step(2);
        ASSERT_EQ(FlxG::state->classInfo().name(), replay ? "PlayState" : "MainMenuState");
        expectClean(replay ? one : none, replay ? "alternate pause: replay" : "alternate pause: cancel");
    }
}

}  // namespace
