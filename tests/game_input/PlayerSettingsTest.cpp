// Players: set-up with no, one and two virtual gamepads and with one unplugged; gamepad presses through
// player 1's actions.
#include <gtest/gtest.h>

#include <SDL.h>

#include <set>

#include "GameInputSupport.h"
#include "core/Enum.h"
#include "core/Reflection.h"
#include "input/FlxGamepadInputID.h"
#include "input/FlxGamepadManager.h"

using namespace game_input_test;

namespace {

// Fixture that drives the game's SDL gamepad input with virtual devices. After a device is
// attached, pressed or unplugged, pump() has to run before the game's side is checked.
class PlayerSettingsTest : public GameInputTest {
protected:
    void SetUp() override {
        GameInputTest::SetUp();
        ASSERT_TRUE(eng::input::initSdlInput());
    }
    // The devices go first, a pump then lets their removal through, and closeAll drops what the
    // manager still holds. The base is torn down last because the steps before it still run a
    // frame.
    void TearDown() override {
        pads.clear();
        pump();
        eng::input::gamepads().closeAll();
        GameInputTest::TearDown();
    }
    // A failed ASSERT_TRUE in here leaves this helper, not the test that called it.
    void attach(int n) {
        for (int i = 0; i < n; ++i) {
            pads.push_back(std::make_unique<eng::input::VirtualGamepad>());
            ASSERT_TRUE(pads.back()->attached());
        }
        pump();
    }
    static void pump() {
        eng::input::pumpSdlEvents();
        frame();
    }
    // Owns the devices in the order they were attached; clearing the vector destroys them.
    std::vector<std::unique_ptr<eng::input::VirtualGamepad>> pads;
};

std::vector<int> padButtons(const Controls& c, Control k, int id) { return c.getInputsFor(k, Device::gamepad(id)); }

}  // namespace

TEST_F(PlayerSettingsTest, SetUpTable) {
    // Each row: gamepads attached, how many of them are unplugged again (from the first), then the expected
    // players, player 1's gamepad list and RESET buttons, and the trace.
    struct Row {
        int attached, unplugged;
        int numPlayers;
        bool player2;
        std::vector<int> p1Pads;
        std::vector<int> p1Reset;
        std::vector<int> p2Reset;
        // Whether set-up reports that gamepad 0 was counted but could not be fetched.
        bool nullTrace;
    };
    // Player 1's list holds one 0 even with no gamepad attached, and a gamepad that can be fetched
    // adds a second. RESET has buttons just in the rows with that second entry, so they come from
    // the defaults added at init, not from the stored key names.
    const Row rows[] = {
        {0, 0, 1, false, {0}, {}, {}, false},
        {1, 0, 1, false, {0, 0}, {3}, {}, false},
        {2, 0, 2, true, {0, 0}, {3}, {3}, false},
        {2, 1, 1, false, {0}, {}, {}, true},  // gamepad 0 unplugged: counted one, returned none
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("attached " + std::to_string(r.attached) + ", unplugged " + std::to_string(r.unplugged));
        // Players are statics and outlive a row, so they are dropped before the next set-up.
        PlayerSettings::reset();
        attach(r.attached);
        for (int i = 0; i < r.unplugged; ++i) pads[static_cast<size_t>(i)]->detach();
        pump();
        // In the last row this is 2 - 1 = 1. A wrong count stops the test here, before init could
        // give misleading results.
        ASSERT_EQ(eng::input::gamepads().numActiveGamepads(), r.attached - r.unplugged);

        eng::TraceCapture capture;
        EXPECT_NO_THROW(PlayerSettings::init());
        ASSERT_TRUE(PlayerSettings::player1);
        const auto& p1 = *PlayerSettings::player1;
        EXPECT_EQ(p1.id, 0);
        EXPECT_EQ(p1.controls->name, "player0");
        EXPECT_EQ(PlayerSettings::numPlayers, r.numPlayers);
        EXPECT_EQ(p1.controls->gamepadsAdded, r.p1Pads);
        EXPECT_EQ(padButtons(*p1.controls, Control::RESET, 0), r.p1Reset);
        EXPECT_EQ(bool(PlayerSettings::player2), r.player2);
        if (PlayerSettings::player2) {
            EXPECT_EQ(PlayerSettings::player2->id, 1);
            EXPECT_EQ(PlayerSettings::player2->controls->name, "player1");
            EXPECT_EQ(PlayerSettings::player2->controls->keyboardScheme, KeyboardScheme::none());
            EXPECT_EQ(padButtons(*PlayerSettings::player2->controls, Control::RESET, 1), r.p2Reset);
        }
        // Checked before the second init below, which runs under the same capture and could add
        // lines of its own.
        EXPECT_EQ(capture.contains("Unexpected null gamepad. id:0"), r.nullTrace);
        EXPECT_EQ(PlayerSettings::numAvatars, 0);

        // A second init keeps the players and adds the defaults again.
        auto first = PlayerSettings::player1;
        PlayerSettings::init();
        EXPECT_EQ(PlayerSettings::player1, first);
        EXPECT_EQ(PlayerSettings::numPlayers, r.numPlayers);
        // Defaults are appended, not replaced: a list of two grows to three, while a list of one,
        // where no gamepad 0 could be fetched, stays at one.
        EXPECT_EQ(p1.controls->gamepadsAdded.size(), r.p1Pads.size() + (r.p1Pads.size() > 1 ? 1 : 0));

        // The same order as in TearDown. The next row counts from zero again and expects its first
        // gamepad under id 0.
        pads.clear();
        pump();
        eng::input::gamepads().closeAll();
    }
}

TEST_F(PlayerSettingsTest, GamepadPressesReachPlayerOnesActions) {
    attach(1);
    PlayerSettings::init();
    auto& c = *PlayerSettings::player1->controls;
    struct Row {
        int button;
        std::set<std::string> expect;
    };
    // A direction shows up both as held and as just pressed, because the actions are read right
    // after the pump that delivers the press. X drives none of the listed actions, so its set is
    // empty.
    const Row rows[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, {"UP", "UP_P"}},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {"LEFT", "LEFT_P"}},
        {SDL_CONTROLLER_BUTTON_A, {"ACCEPT"}},
        {SDL_CONTROLLER_BUTTON_B, {"BACK"}},
        {SDL_CONTROLLER_BUTTON_START, {"PAUSE"}},
        {SDL_CONTROLLER_BUTTON_Y, {"RESET"}},  // the default gamepad, before any rebuild
        {SDL_CONTROLLER_BUTTON_X, {}},
    };
    // Gathers every listed action that is on, so that comparing whole sets also catches one that
    // should have stayed off.
    auto on = [&] {
        std::set<std::string> out;
        for (const char* p : {"UP", "UP_P", "LEFT", "LEFT_P", "ACCEPT", "BACK", "PAUSE", "RESET", "CHEAT"})
            if (eng::getProperty(c, p).asBool()) out.insert(p);
        return out;
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("button " + std::to_string(r.button));
        pads[0]->setButton(r.button, true);
        pump();
        EXPECT_EQ(on(), r.expect);
        // The release is pumped before the next row, or this button's action would turn up in that
        // row's set too.
        pads[0]->setButton(r.button, false);
        pump();
    }
    c.loadKeyBinds();
    pads[0]->setButton(SDL_CONTROLLER_BUTTON_Y, true);
    pump();
    EXPECT_FALSE(c.get_RESET()) << "a rebuild drops the default gamepad";
}

TEST_F(PlayerSettingsTest, ByNameAccess) {
    auto obj = eng::createInstance("PlayerSettings", {3, eng::makeEnum("KeyboardScheme", "Duo", {false})});
    auto p = std::dynamic_pointer_cast<PlayerSettings>(obj);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->controls->name, "player3");
    EXPECT_EQ(eng::findClass("PlayerSettings")->fieldNames().front(), "id");
    eng::getStatic("PlayerSettings", "init")->call();
    // The instance created by name above is not counted; init alone brings the number to 1.
    EXPECT_EQ(eng::getStatic("PlayerSettings", "numPlayers")->asInt(), 1);
    EXPECT_TRUE(eng::getStatic("PlayerSettings", "player1")->isObject());
    int seen = 0;
    eng::Value signal = *eng::getStatic("PlayerSettings", "onAvatarAdd");
    // Adds 1 only for a call with exactly one object, so wrong arguments leave the count
    // unchanged. The listener holds seen by reference and has to be removed before the test ends.
    signal.get("add").call({eng::Value::function([&](std::vector<eng::Value>& a) -> eng::Value {
        seen += a.size() == 1 && a[0].isObject();
        return {};
    })});
    signal.get("dispatch").call({eng::Value(obj)});
    EXPECT_EQ(seen, 1);
    // If this listener stayed on the shared signal, the dispatch further down would reach both
    // listeners and seen would end at 3, not 2.
    signal.get("removeAll").call();

    // The two signals are written statics: a signal written by name is shared, anything else stores null.
    const auto add = PlayerSettings::onAvatarAdd, remove = PlayerSettings::onAvatarRemove;
    ASSERT_TRUE(eng::setStatic("PlayerSettings", "onAvatarRemove", signal));
    EXPECT_EQ(PlayerSettings::onAvatarRemove, PlayerSettings::onAvatarAdd);
    eng::getStatic("PlayerSettings", "onAvatarRemove")
        ->get("add")
        .call({eng::Value::function([&](std::vector<eng::Value>& a) -> eng::Value {
            seen += a.size() == 1 && a[0].asObjectOf<PlayerSettings>() == p;
            return {};
        })});
    PlayerSettings::onAvatarAdd->dispatch(p);
    EXPECT_EQ(seen, 2) << "a listener added through one name hears a dispatch through the other";
    // The write reports success even for a value of the wrong kind, yet what is stored is null.
    // The third value is a static of another class, so being an object is not enough.
    for (const eng::Value& other : {eng::Value(), eng::Value(3), *eng::getStatic("NGio", "ngDataLoaded")}) {
        ASSERT_TRUE(eng::setStatic("PlayerSettings", "onAvatarAdd", other)) << other.toString();
        EXPECT_FALSE(PlayerSettings::onAvatarAdd) << other.toString();
        EXPECT_TRUE(eng::getStatic("PlayerSettings", "onAvatarAdd")->isNull());
    }
    // Statics outlive the test, so both signals saved earlier are put back. The listeners are
    // cleared through add because they refer to locals of this test.
    PlayerSettings::onAvatarAdd = add;
    PlayerSettings::onAvatarRemove = remove;
    add->removeAll();
    eng::getStatic("PlayerSettings", "reset")->call();
    EXPECT_FALSE(PlayerSettings::player1);
    EXPECT_EQ(PlayerSettings::numPlayers, 0);
}
