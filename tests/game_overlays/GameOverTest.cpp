// The game-over overlay over a screen with the play screen's two cameras: the body and sounds chosen by
// the chart's player, the camera pan from frame 12 of the first-death animation (read back in pixels),
// the game-over music once that animation ends, retry (once) and leave.
#include "Boyfriend.h"
#include "Conductor.h"
#include "GameOverSubstate.h"
#include "OverlaysSupport.h"
#include "Paths.h"
#include "PlaySession.h"
#include "PlayState.h"
#include "flixel/FlxAnimation.h"
#include "flixel/FlxObject.h"

using namespace overlays_test;

namespace {

// Drives the game-over overlay frame by frame on top of `screen` and checks it through its own
// fields, the sound list and pixels read back from the game. The session and the `Conductor` are
// shared by the whole program, so set-up and tear-down put the session fields used here back to
// known values. Tests choose the chart first, because the overlay picks its body and sounds when
// constructed, then open it and step frames. Input goes in through key presses, and results are
// read only after the frames they need.
class GameOverTest : public OverlaysTest {
protected:
    void SetUp() override {
        OverlaysTest::SetUp();
        setPlayer("bf");
        playSession().loadRep = false;
        playSession().isStoryMode = false;
    }
    // The overlay is released first, while the screen and the engine state set up by the base
    // class still exist.
    void TearDown() override {
        over.reset();
        playSession().SONG = nullptr;
        playSession().loadRep = false;
        playSession().isStoryMode = false;
        OverlaysTest::TearDown();
    }
    // A null `id` leaves "player1" out of the record altogether, which is how a chart naming no
    // player is tested.
    static void setPlayer(const char* id) {
        eng::Value song = eng::Value::record();
        song.set("song", "Bopeebo");
        if (id) song.set("player1", id);
        playSession().SONG = song;
    }
    // Only the overlay is drawn and updated, so every bright pixel belongs to it and no screen
    // update interferes. The step is needed because the check that the overlay is the active
    // substate comes after a frame. A failed assertion returns from this helper only, not from the
    // calling test.
    void open(double x = 700, double y = 360) {
        screen->persistentDraw = false;
        screen->persistentUpdate = false;
        over = std::make_shared<GameOverSubstate>(x, y);
        screen->openSubState(over);
        step();
        ASSERT_EQ(screen->subState, over);
    }
    // Gives -1 once any animation other than "firstDeath" is current, so `deathFrame() >= 0`
    // doubles as the test for "still in the first death".
    int deathFrame() const {
        auto* a = over->bf->animation.curAnim();
        return a && over->bf->animation.name() == "firstDeath" ? a->curFrame() : -1;
    }
    // Looks at what the list holds, not at what is still audible, so a match means the sound was
    // started at some point since the list was last cleared.
    static bool soundPlayed(const std::string& id) {
        for (auto& s : FlxG::sound->list)
            if (s && s->id() == id) return true;
        return false;
    }
    // Centre of the pixels that differ from the game camera's black background.
    FlxPoint bodyCentre() {
        // Samples every second pixel both ways, a quarter of the picture, which is enough for an
        // average. Without a bright pixel the result is (-1, -1), which callers can tell from a
        // real centre by its negative x.
        const std::vector<uint8_t> px = game->readPixels();
        double sx = 0, sy = 0, n = 0;
        for (int y = 0; y < 720; y += 2)
            for (int x = 0; x < 1280; x += 2) {
                const std::size_t i = (std::size_t(y) * 1280 + std::size_t(x)) * 4;
                // The channel sum must exceed 60: (20, 20, 20) is still background, (21, 20, 20)
                // counts. The commas keep all three updates under the one `if`.
                if (px[i] + px[i + 1] + px[i + 2] > 60) sx += x, sy += y, n += 1;
            }
        return n > 0 ? FlxPoint(sx / n, sy / n) : FlxPoint(-1, -1);
    }

    std::shared_ptr<GameOverSubstate> over;
};

TEST_F(GameOverTest, BodyAndSoundsFollowTheChartsPlayer) {
    struct Row {
        const char* player1;
        const char* body;
        const char* suffix;
    };
    const Row rows[] = {
        {"bf", "bf", ""}, {"bf-pixel", "bf-pixel-dead", "-pixel"}, {nullptr, "bf", ""}, {"pico", "bf", ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.player1 ? r.player1 : "(none)");
        setPlayer(r.player1);
        // A non-zero start makes the later check for 0 prove that construction resets the clock.
        Conductor::songPosition = 5000;
        over = std::make_shared<GameOverSubstate>(300, 200);
        EXPECT_EQ(over->bf->curCharacter, r.body);
        EXPECT_EQ(over->stageSuffix, r.suffix);
        EXPECT_EQ(over->bf->x, 300);
        EXPECT_EQ(over->bf->y, 200);
        EXPECT_EQ(over->bf->animation.name(), "firstDeath");
        EXPECT_EQ(Conductor::songPosition, 0);
        EXPECT_EQ(Conductor::bpm, 100);
        EXPECT_TRUE(soundPlayed(Paths::sound(std::string("qzx_loss_sfx") + r.suffix)));
        // The midpoint of the body as built, before its first-death frames change its size.
        const FlxPoint mid = Boyfriend(300, 200, r.body).getGraphicMidpoint();
        EXPECT_EQ(over->camFollow->x, mid.x);
        EXPECT_EQ(over->camFollow->y, mid.y);
        EXPECT_EQ(over->camFollow->width, 1);
        ASSERT_EQ(over->cameras.size(), 1u);
        EXPECT_EQ(over->cameras[0], screen->camGame) << "drawn on the game camera, not the HUD camera";
        over->destroy();
        // Three of the rows expect the same unsuffixed sound, so one left in the list from an
        // earlier row would let a later row pass without playing anything.
        FlxG::sound->destroySounds(true);
    }
}

TEST_F(GameOverTest, CameraPansOntoTheBodyFromFrame12InThePicture) {
    // Starts away from the origin so that the zero scroll checked after opening has to come from
    // the overlay.
    screen->camGame->scroll.set(400, 300);
    screen->camGame->follow(screen->camHUD ? std::make_shared<FlxObject>(900, 900, 1, 1) : nullptr);
    open(700, 360);
    EXPECT_EQ(screen->camGame->scroll.x, 0) << "scroll reset at construction";
    EXPECT_EQ(screen->camGame->scroll.y, 0);
    EXPECT_TRUE(screen->camGame->target.expired());

    // Until frame 12 the view stands still: the picture of the body does not move as a whole.
    FlxPoint before = bodyCentre();
    ASSERT_GT(before.x, 0) << "the body is drawn";
    // Each pass checks the current frame before stepping, so the loop stops on the first step that
    // shows frame 12. If the animation ended early, -1 would end the loop and the assertion after
    // it would fail.
    while (deathFrame() >= 0 && deathFrame() < 12) {
        EXPECT_EQ(screen->camGame->scroll.x, 0);
        EXPECT_TRUE(screen->camGame->target.expired()) << "frame " << deathFrame();
        step();
    }
    ASSERT_EQ(deathFrame(), 12);
    EXPECT_EQ(screen->camGame->target.lock(), over->camFollow);
    EXPECT_EQ(screen->camGame->followLerp, 0.01);
    shot("game_over_frame12.png");
    const FlxPoint atPan = bodyCentre();
    // The pose changes from frame to frame and shifts the average a little, hence 80 pixels of
    // slack.
    EXPECT_NEAR(atPan.x, before.x, 80) << "no pan before frame 12";
    EXPECT_NEAR(atPan.y, before.y, 80);

    stepSeconds(4);
    const FlxPoint after = bodyCentre();
    shot("game_over_panned.png");
    // The camera goes toward centring the body's midpoint: the body moves toward the picture's centre.
    const FlxPoint mid = over->camFollow->getMidpoint();
    // Centring the midpoint in a 1280 wide view needs a scroll of mid.x - 640, and at least half
    // of it must be done by now. With mid.x = 900 the full pan is 260, so the scroll must pass 130
    // and the body must have moved left by more than 130 - 60 = 70, the 60 allowing for the
    // changed pose.
    EXPECT_GT(screen->camGame->scroll.x, 0.5 * (mid.x - 640));
    EXPECT_LT(after.x, atPan.x - 0.5 * (mid.x - 640) + 60);
    EXPECT_LT(after.y, atPan.y - 0.5 * (mid.y - 360) + 60);
    EXPECT_LT(std::abs(after.x - 640), std::abs(atPan.x - 640));
}

TEST_F(GameOverTest, MusicStartsWhenTheFirstDeathEndsAndDrivesTheSongClock) {
    open();
    bool started = false;
    // The bound of 240 frames turns music that never starts into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 240 && !started; ++i) {
        // Read before the step, since that same step may replace "firstDeath" and make
        // `deathFrame()` return -1.
        const bool finishing = deathFrame() >= 0;
        step();
        started = FlxG::sound->music && FlxG::sound->music->playing();
        if (started) {
            EXPECT_TRUE(finishing) << "music starts in the frame the first death ends";
        }
    }
    ASSERT_TRUE(started);
    EXPECT_EQ(FlxG::sound->music->id(), Paths::music("gameOver"));
    EXPECT_TRUE(FlxG::sound->music->looped);
    EXPECT_EQ(FlxG::sound->music->volume(), 1);
    step(3);
    EXPECT_EQ(over->bf->animation.name(), "deathLoop");
    EXPECT_GT(Conductor::songPosition, 0);
    EXPECT_NEAR(Conductor::songPosition, FlxG::sound->music->time(), 150) << "taken from the music in each update";
}

TEST_F(GameOverTest, AcceptRetriesOnceAndSwitchesToANewPlayScreenAfterTheFade) {
    playSession().loadRep = true;
    open();
    press(FlxKey::ENTER);
    EXPECT_TRUE(over->isEnding);
    EXPECT_EQ(over->bf->animation.name(), "deathConfirm");
    // The id is a music path, yet it is looked up among the sounds: the confirm tune plays as a
    // sound while the looping music is stopped.
    EXPECT_TRUE(soundPlayed(Paths::music("gameOverEnd")));
    EXPECT_FALSE(FlxG::sound->music && FlxG::sound->music->playing());
    // Counting entries before and after the second press shows a repeat that `soundPlayed` could
    // not, as it is already true.
    int confirms = 0;
    for (auto& s : FlxG::sound->list)
        if (s && s->id() == Paths::music("gameOverEnd")) ++confirms;
    press(FlxKey::ENTER);
    int again = 0;
    for (auto& s : FlxG::sound->list)
        if (s && s->id() == Paths::music("gameOverEnd")) ++again;
    EXPECT_EQ(again, confirms) << "a second ACCEPT plays nothing";

    // The waits add up from the first ACCEPT: about 0.6 s is before the fade, 1.8 s is some 1.1 s
    // into it with the old screen still current, and 3.0 s is past the switch.
    stepSeconds(0.6);
    EXPECT_EQ(screen->camGame->fadeAlpha(), 0) << "the fade waits 0.7 s";
    stepSeconds(1.2);
    EXPECT_GT(screen->camGame->fadeAlpha(), 0.3);
    EXPECT_EQ(FlxG::state, screen);
    stepSeconds(1.2);
    ASSERT_TRUE(FlxG::state);
    EXPECT_EQ(FlxG::state->classInfo().name(), "PlayState");
    EXPECT_TRUE(playSession().loadRep) << "retry keeps replay playback";
}

TEST_F(GameOverTest, BackLeavesForTheMenuOfTheModeAndEndsReplayPlayback) {
    struct Row {
        bool story;
        const char* menu;
    };
    for (const Row r : {Row{false, "FreeplayState"}, Row{true, "StoryMenuState"}}) {
        SCOPED_TRACE(r.menu);
        // Leaving the overlay replaces the current screen, so each row starts on a fresh one, and
        // `screen` must be pointed at it because `open()` works on that member.
        FlxG::switchState(std::make_shared<CameraScreen>());
        step();
        screen = std::dynamic_pointer_cast<CameraScreen>(FlxG::state);
        ASSERT_TRUE(screen);
        playSession().isStoryMode = r.story;
        playSession().loadRep = true;
        open();
        press(FlxKey::ENTER);  // BACK is honoured after ACCEPT too
        press(FlxKey::ESCAPE);
        EXPECT_FALSE(playSession().loadRep);
        step();
        ASSERT_TRUE(FlxG::state);
        EXPECT_EQ(FlxG::state->classInfo().name(), r.menu);
    }
}

}  // namespace
