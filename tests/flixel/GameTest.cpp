// The frame loop driven by a stepped clock: screen switching, sub-states, time steps, caches.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FlixelTestSupport.h"
#include "core/MainThreadQueue.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxSubState.h"
#include "input/FlxKey.h"
#include "input/FlxKeyboard.h"
#include "input/FlxMouse.h"
#include "input/Input.h"

namespace {

// Runs whole games on a stepped clock and checks what happens frame by frame: the order of screen
// and overlay calls, the number and length of updates, what a switch leaves behind, and which
// update sees a key press. The first screen given to makeGame is created by the first step, so
// tests of a running screen step once before they act. Screen and Overlay append their calls to
// this one global list, and comparing it whole catches missing, extra and reordered calls alike. A
// requested switch or sub-state shows its effect in the step that follows.
std::vector<std::string> journal;

// Screen that writes "verb name" to the journal for its calls. The counter and the name stay
// readable after the switch as long as the test holds its own pointer.
struct Screen : FlxState {
    std::string name;
    bool allowLeave = true;
    int updates = 0;
    explicit Screen(std::string n) : name(std::move(n)) {}
    void create() override { journal.push_back("create " + name); }
    // The return value decides the switch: true lets the requested screen in, false keeps this one
    // running. The question is logged either way, so a refused switch still leaves an "ask" entry.
    bool switchTo(const std::shared_ptr<FlxState>&) override {
        journal.push_back("ask " + name);
        return allowLeave;
    }
    void update(double elapsed) override {
        ++updates;
        journal.push_back("update " + name);
        FlxState::update(elapsed);
    }
    void destroy() override {
        // Tested before the base call so that only the first destruction is logged; destroying an
        // already destroyed screen adds no entry.
        if (!isDestroyed()) journal.push_back("destroy " + name);
        FlxState::destroy();
    }
};

struct Overlay : FlxSubState {
    void create() override { journal.push_back("create overlay"); }
    void update(double) override { journal.push_back("update overlay"); }
};

constexpr double kFrame = 1000.0 / 120.0;

}  // namespace

class GameLoop : public ::testing::Test {
protected:
    // The journal is global and outlives a test, so entries left by an earlier one would break the
    // exact comparisons.
    void SetUp() override { journal.clear(); }
};

TEST_F(GameLoop, SwitchRequestsAreInstalledAtTheNextFrameStartAndTheLastOneWins) {
    auto first = std::make_shared<Screen>("first");
    auto game = flixel_test::makeGame([&] { return first; });
    EXPECT_EQ(FlxG::state, nullptr);  // nothing runs before the first frame
    game->step(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"create first", "update first"}));

    journal.clear();
    auto b = std::make_shared<Screen>("b"), c = std::make_shared<Screen>("c");
    FlxG::switchState(b);
    FlxG::switchState(c);
    EXPECT_EQ(FlxG::state, first);  // still the current screen until the next frame
    game->step(kFrame);
    // Both requests ask the current screen and both are granted, yet only c is created. The old
    // screen is destroyed before the new one is created, and c already gets its first update in
    // this same frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"ask first", "ask first", "destroy first", "create c", "update c"}));
    EXPECT_EQ(FlxG::state, c);
    EXPECT_FALSE(b->created());

    // A screen that refuses to be left keeps running.
    journal.clear();
    c->allowLeave = false;
    FlxG::switchState(std::make_shared<Screen>("d"));
    game->step(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"ask c", "update c"}));
}

TEST_F(GameLoop, RequestsFromAWorkerThreadReachTheMainThreadAtFrameStart) {
    auto game = flixel_test::makeGame([] { return std::make_shared<Screen>("one"); });
    game->step(kFrame);
    journal.clear();
    auto next = std::make_shared<Screen>("two");
    // The closure captures next by value, so the screen stays alive until the queue runs it. The
    // queue is emptied early enough in the step for the switch to be installed in that very frame.
    eng::MainThreadQueue::instance().post([next] { FlxG::switchState(next); });
    game->step(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"ask one", "destroy one", "create two", "update two"}));
}

TEST_F(GameLoop, EachSwitchResetsTheCamerasAndDropsUnusedImages) {
    auto first = std::make_shared<Screen>("first");
    auto game = flixel_test::makeGame([&] { return first; });
    game->step(kFrame);
    auto extra = std::make_shared<FlxCamera>();
    FlxG::cameras.add(extra);
    auto spr = std::make_shared<FlxSprite>();
    spr->makeGraphic(8, 8, 0xFF112233u, false, "used-by-first");
    first->add(spr);
    FlxG::bitmap.create(4, 4, 0xFF000000u, false, "unused");
    auto keep = FlxG::bitmap.create(4, 4, 0xFF000000u, false, "persistent");
    keep->persist = true;
    // Drops the test's own reference, so the image has to survive the switch through its persist
    // flag and not because somebody still holds it.
    keep.reset();
    ASSERT_EQ(FlxG::cameras.list.size(), 2u);

    FlxG::switchState(std::make_shared<Screen>("second"));
    game->step(kFrame);
    EXPECT_EQ(FlxG::cameras.list.size(), 1u);
    EXPECT_EQ(FlxG::cameras.defaults.size(), 1u);
    EXPECT_EQ(FlxG::cameras.list[0], FlxG::camera);
    // Destroyed by the camera reset, although the test still holds a pointer to it; the pointer
    // only keeps the object readable.
    EXPECT_TRUE(extra->isDestroyed());
    EXPECT_FALSE(FlxG::bitmap.checkCache("unused"));
    EXPECT_FALSE(FlxG::bitmap.checkCache("used-by-first"));  // its screen went, so did its user
    EXPECT_TRUE(FlxG::bitmap.checkCache("persistent"));
    EXPECT_TRUE(spr->isDestroyed());
}

TEST_F(GameLoop, SubStatesOpenAndCloseWithTheirHooks) {
    auto screen = std::make_shared<Screen>("play");
    auto game = flixel_test::makeGame([&] { return screen; });
    game->step(kFrame);
    auto hud = std::make_shared<FlxCamera>();
    // The false keeps hud out of the default cameras but still puts it last in the list, which is
    // what the overlay's camera check below depends on.
    FlxG::cameras.add(hud, false);

    journal.clear();
    auto overlay = std::make_shared<Overlay>();
    overlay->openCallback = [] { journal.push_back("opened"); };
    overlay->closeCallback = [] { journal.push_back("closed"); };
    screen->openSubState(overlay);
    game->step(kFrame);
    // The screen finishes its own update first. Only then is the requested overlay created, its
    // open callback run and its first update made, all in one frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"update play", "create overlay", "opened", "update overlay"}));
    ASSERT_EQ(overlay->cameras.size(), 1u);
    EXPECT_EQ(overlay->cameras[0], hud);  // the last camera of the list

    journal.clear();
    // Without this the open overlay would hold back the screen's update, and "update play" would
    // be absent from the next comparison.
    screen->persistentUpdate = true;
    overlay->close();
    game->step(kFrame);
    // The close takes effect after the screen's update and before the overlay's, so the overlay
    // gets no last update once close has been called.
    EXPECT_EQ(journal, (std::vector<std::string>{"update play", "closed"}));
    EXPECT_EQ(screen->subState, nullptr);
    EXPECT_TRUE(overlay->isDestroyed());
}

// A pause opened by a key press over a screen that stops updating: the overlay does not see that
// press as its own, and the next press reaches it.
TEST_F(GameLoop, OverlayOverAStoppedScreenStartsWithReleasedInputs) {
    struct KeyOverlay : FlxSubState {
        // Points into the Opener that opens this overlay, so the overlay must not be updated after
        // that screen is gone.
        std::vector<bool>* seen;
        explicit KeyOverlay(std::vector<bool>* s) : seen(s) {}
        void update(double) override { seen->push_back(FlxG::keys->justPressed(FlxKey::ENTER)); }
    };
    struct Opener : FlxState {
        std::vector<bool> seen;
        void update(double e) override {
            FlxState::update(e);
            // The subState test stops a second overlay from being opened over the first. Clearing
            // persistentUpdate before opening is what makes this the stopped-screen case.
            if (FlxG::keys->justPressed(FlxKey::ENTER) && !subState) {
                persistentUpdate = false;
                openSubState(std::make_shared<KeyOverlay>(&seen));
            }
        }
    };
    {
        auto screen = std::make_shared<Opener>();
        auto game = flixel_test::makeGame([&] { return screen; });
        game->step(kFrame);
        eng::input::injectKey(FlxKey::ENTER, true);
        game->step(kFrame);
        ASSERT_TRUE(screen->subState);
        // The overlay is updated in the same frame in which the key opened it, so this single
        // entry is the one that would be true if the press leaked through.
        ASSERT_EQ(screen->seen.size(), 1u);
        EXPECT_FALSE(screen->seen[0]);
        eng::input::injectKey(FlxKey::ENTER, false);
        game->step(kFrame);
        // A later press reaches the overlay.
        eng::input::injectKey(FlxKey::ENTER, true);
        game->step(kFrame);
        EXPECT_TRUE(screen->seen.back());
        eng::input::injectKey(FlxKey::ENTER, false);
        game->step(kFrame);
    }
}

TEST_F(GameLoop, FixedAndVariableTimeSteps) {
    auto screen = std::make_shared<Screen>("s");
    auto game = flixel_test::makeGame([&] { return screen; });
    game->step(kFrame);
    EXPECT_NEAR(FlxG::elapsed, 1.0 / 120, 1e-12);

    // Fixed: at 240 updates a second a frame of 1/80 s runs three updates of 1/240 s each; a long
    // frame catches up by less than two drawn frames' worth (2000 / draw rate - 1 ms).
    FlxG::setUpdateFramerate(240);
    int before = screen->updates;
    game->step(3 * 1000.0 / 240);
    EXPECT_EQ(screen->updates - before, 3);
    EXPECT_NEAR(FlxG::elapsed, 1.0 / 240, 1e-12);
    before = screen->updates;
    game->step(1000);
    // The limit is 2000 / 120 - 1 = 15.67 ms, and three whole steps of 4.17 ms fit into it, so a
    // full second also gives just three updates.
    EXPECT_EQ(screen->updates - before, 3);
    FlxG::setUpdateFramerate(120);

    // Variable: one update with the measured time, at most maxElapsed.
    FlxG::fixedTimestep = false;
    before = screen->updates;
    game->step(20);
    EXPECT_EQ(screen->updates - before, 1);
    EXPECT_NEAR(FlxG::elapsed, 0.020, 1e-12);
    game->step(5000);
    EXPECT_NEAR(FlxG::elapsed, FlxG::maxElapsed, 1e-12);
    // The tick count follows the real time passed in, not the time that was simulated: 8.33 + 12.5
    // + 1000 + 20 + 5000 = 6040.83, rounded down to 6040, although the long frames were cut short
    // for updates.
    EXPECT_EQ(game->ticks(), int64_t(std::floor(kFrame + 3 * 1000.0 / 240 + 1000 + 20 + 5000)));
    // The flag belongs to FlxG and not to this game object, so it is set back for whatever runs
    // next in the process.
    FlxG::fixedTimestep = true;
}

TEST_F(GameLoop, FrameCapIgnoresValuesThatAreNotAFiniteNumberOfAtLeastOne) {
    auto game = flixel_test::makeGame([] { return std::make_shared<FlxState>(); });
    game->setFrameCap(144);
    // NaN needs its own case because comparisons with it are false: a plain "less than one" check
    // would let it through. Infinity passes such a check too, and 0.5 covers positive values below
    // the limit.
    for (double bad : std::vector<double>{0.0, 0.5, -60.0, std::nan(""), INFINITY}) {
        game->setFrameCap(bad);
        FlxG::setUpdateFramerate(bad);
        EXPECT_EQ(game->frameCap(), 144);
    }
    EXPECT_EQ(FlxG::updateFramerate(), 120);
}

TEST_F(GameLoop, ResetStateNeedsARegisteredScreenClassAndOtherwiseKeepsTheScreen) {
    auto game = flixel_test::makeGame([] { return std::make_shared<Screen>("unregistered"); });
    game->step(kFrame);
    auto current = FlxG::state;
    FlxG::resetState();  // Screen is not registered by name: refused with a trace line
    game->step(kFrame);
    EXPECT_EQ(FlxG::state, current);

    auto plain = std::make_shared<FlxState>();
    FlxG::switchState(plain);
    game->step(kFrame);
    FlxG::resetState();
    game->step(kFrame);
    // The test still holds plain, so its memory cannot be reused and a different pointer really
    // means a newly built screen. The base FlxState can be rebuilt here, unlike Screen above.
    EXPECT_NE(FlxG::state, plain);
    EXPECT_TRUE(plain->isDestroyed());
}

TEST_F(GameLoop, CameraFollowFocusAndEffects) {
    auto game = flixel_test::makeGame([] { return std::make_shared<FlxState>(); });
    game->step(kFrame);
    auto cam = FlxG::camera;
    auto target = std::make_shared<FlxObject>(500, 400, 10, 10);
    // The factor comes to 0.04 * 30 / 120 = 0.01.
    cam->follow(target, FlxCameraFollowStyle::LOCKON, 0.04 * 30 / 120);
    game->step(kFrame);
    // Moves part of the way: 0.01 * 120 / 60 = 2 % per update.
    EXPECT_NEAR(cam->scroll.x, (505 - 160) * 0.02, 1e-9);
    // This is the centre of the 320 by 240 view, so focusing on it needs no scroll, and it takes
    // effect at once without a step.
    cam->focusOn(FlxPoint(160, 120));
    EXPECT_EQ(cam->scroll, FlxPoint(0, 0));

    bool faded = false;
    cam->fade(FlxColor::BLACK, 0.05, false, [&] { faded = true; });
    cam->flash(FlxColor::WHITE, 1);
    cam->shake(0.01, 0.02);
    // Eight frames are about 67 ms: longer than the 50 ms fade and the 20 ms shake, but a small
    // part of the one-second flash, which is therefore still above 0.9. The finished fade stays
    // fully opaque.
    for (int i = 0; i < 8; ++i) game->step(kFrame);
    EXPECT_TRUE(faded);
    EXPECT_EQ(cam->fadeAlpha(), 1);
    EXPECT_GT(cam->flashAlpha(), 0.9);
    EXPECT_FALSE(cam->isShaking());
    cam->setZoom(0);
    EXPECT_EQ(cam->zoom(), FlxCamera::defaultZoom);
}

TEST_F(GameLoop, PointerOverlapTakesCameraZoomAndScrollIntoAccount) {
    auto game = flixel_test::makeGame([] { return std::make_shared<FlxState>(); });
    game->step(kFrame);
    FlxObject box(155, 115, 10, 10);
    struct Case {
        double zoom, scrollX, gx, gy;
        bool inside;
    };
    // Zoom works about the view's centre (160, 120). At zoom 2 the pointer x 151 maps to 160 +
    // (151 - 160) / 2 = 155.5, inside the box's 155 to 165, while 148 maps to 154 and misses. With
    // a scroll of 50, x 106 maps to 156 and hits.
    const Case cases[] = {
        {1, 0, 156, 116, true},  {1, 0, 150, 116, false}, {2, 0, 151, 111, true},
        {2, 0, 148, 120, false}, {2, 0, 169, 129, true},  {1, 50, 106, 116, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom << " at " << c.gx << "," << c.gy);
        FlxG::camera->setZoom(c.zoom);
        FlxG::camera->scroll.set(c.scrollX, 0);
        EXPECT_EQ(FlxG::pointOverlaps(FlxPoint(c.gx, c.gy), box), c.inside);
    }
}

// A press is "just pressed" in one update only, even in a frame that catches up with several, and a
// sub-screen opened by a key over a screen that stops updating does not see that key (the pause menu
// closing at once on the ENTER that opened it). A screen that keeps updating keeps the input.
TEST_F(GameLoop, APressIsJustPressedInOneUpdateOfAFrameThatRunsSeveral) {
    struct Menu : FlxSubState {
        int closesAsked = 0;
        void update(double) override {
            if (FlxG::keys->justPressed(FlxKey::ENTER)) ++closesAsked;
        }
    };
    struct Play : Screen {
        int presses = 0;
        std::shared_ptr<Menu> menu;
        Play() : Screen("play") {}
        void update(double elapsed) override {
            Screen::update(elapsed);
            if (FlxG::keys->justPressed(FlxKey::ENTER)) {
                ++presses;
                // Remembering the menu keeps a later press from opening another one, and lets the
                // test read its counter.
                if (!menu) openSubState(menu = std::make_shared<Menu>());
            }
        }
    };
    auto play = std::make_shared<Play>();
    auto game = flixel_test::makeGame([&] { return play; });
    game->step(kFrame);
    FlxG::setUpdateFramerate(240);
    const int before = play->updates;
    eng::input::injectKey(FlxKey::ENTER, true);
    game->step(3 * 1000.0 / 240);  // three updates in one frame
    EXPECT_EQ(play->updates - before, 1) << "the screen stops updating once its sub-screen is open";
    EXPECT_EQ(play->presses, 1);
    ASSERT_TRUE(play->menu);
    EXPECT_EQ(play->menu->closesAsked, 0) << "the sub-screen saw the press that opened it";
    EXPECT_FALSE(FlxG::keys->pressed(FlxKey::ENTER)) << "opening the sub-screen hands the input over afresh";
    eng::input::injectKey(FlxKey::ENTER, false);
    game->step(kFrame);
    // A frame with no update keeps its events for the next update.
    FlxG::setUpdateFramerate(30);
    eng::input::injectKey(FlxKey::ENTER, true);
    // One millisecond is far short of the 33.3 ms step, so no update runs and the press must stay
    // pending. The following full step runs the update that counts it, exactly once.
    game->step(1);
    EXPECT_EQ(play->menu->closesAsked, 0);
    game->step(1000.0 / 30);
    EXPECT_EQ(play->menu->closesAsked, 1);
    FlxG::setUpdateFramerate(120);
    eng::input::injectKey(FlxKey::ENTER, false);
    game->step(kFrame);
}

TEST_F(GameLoop, ASubScreenOverAScreenThatKeepsUpdatingKeepsTheInput) {
    struct Menu : FlxSubState {
        int presses = 0;
        void update(double) override { presses += FlxG::keys->justPressed(FlxKey::ENTER); }
    };
    auto play = std::make_shared<Screen>("play");
    play->persistentUpdate = true;
    auto game = flixel_test::makeGame([&] { return play; });
    game->step(kFrame);
    auto menu = std::make_shared<Menu>();
    // Pressed before the sub-screen is requested, so the press is already waiting when the menu
    // opens; with persistentUpdate set, opening must not clear it.
    eng::input::injectKey(FlxKey::ENTER, true);
    play->openSubState(menu);
    game->step(kFrame);
    EXPECT_EQ(menu->presses, 1);
    EXPECT_TRUE(FlxG::keys->pressed(FlxKey::ENTER));
    eng::input::injectKey(FlxKey::ENTER, false);
    game->step(kFrame);
}

// A key or button pressed after a screen asked for the switch, but before the next frame installs
// the new screen, is that screen's first press; what the old screen saw stays with it.
TEST_F(GameLoop, APressMadeWhileTheScreenChangesReachesTheNewScreen) {
    struct Next : Screen {
        std::vector<std::string> seen;
        Next() : Screen("next") {}
        void update(double elapsed) override {
            Screen::update(elapsed);
            // The words are joined in a fixed order, each with a trailing space, so one string
            // shows all three inputs of an update. SPACE is read with pressed, not justPressed, to
            // catch a key still held from the old screen.
            std::string s;
            if (FlxG::keys->justPressed(FlxKey::ENTER)) s += "enter ";
            if (FlxG::keys->pressed(FlxKey::SPACE)) s += "space ";
            if (FlxG::mouse->justPressed()) s += "click ";
            seen.push_back(s);
        }
    };
    auto first = std::make_shared<Screen>("first");
    auto next = std::make_shared<Next>();
    auto game = flixel_test::makeGame([&] { return first; });
    game->step(kFrame);
    eng::input::injectKey(FlxKey::SPACE, true);  // held while the first screen is current
    game->step(kFrame);
    ASSERT_TRUE(FlxG::keys->pressed(FlxKey::SPACE));
    FlxG::switchState(next);
    // These presses come after the request but before the step that installs the screen, which is
    // the gap under test.
    eng::input::injectKey(FlxKey::ENTER, true);
    eng::input::injectMouseButton(1, true);
    game->step(kFrame);
    ASSERT_EQ(FlxG::state, next);
    ASSERT_EQ(next->seen.size(), 1u);
    EXPECT_EQ(next->seen[0], "enter click ") << "the presses reach the new screen; the held key starts released";
    eng::input::injectKey(FlxKey::ENTER, false);
    eng::input::injectKey(FlxKey::SPACE, false);
    eng::input::injectMouseButton(1, false);
    game->step(kFrame);
    // With everything released the entry is empty, so neither the click nor ENTER is reported a
    // second time.
    EXPECT_EQ(next->seen.back(), "");
}
