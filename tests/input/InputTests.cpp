// Input: the key and gamepad tables, key states over frames from injected events, listeners, actions
// (including codes -1 and -2), a virtual gamepad's buttons, stick directions and hot plug, the mouse.
#include <gtest/gtest.h>

#include <SDL.h>

#include <iterator>

#include "input/FlxAction.h"
#include "input/FlxGamepadInputID.h"
#include "input/FlxGamepadManager.h"
#include "input/FlxKey.h"
#include "input/FlxKeyboard.h"
#include "input/FlxMouse.h"
#include "input/Input.h"

using eng::input::injectKey;
using eng::input::keyboard;
using S = FlxInputState;

namespace {

struct NoStage {
    NoStage() { eng::input::setKeyDispatch(nullptr); }
};

// The keyboard and mouse are shared by the whole process, so a key left held by one test would
// still be down in the next. The fixture clears them before each test.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::input::setKeyDispatch(nullptr);
        keyboard().reset();
        eng::input::mouse().reset();
        // Closes a frame after the resets, so that a test's first frame() starts from a settled
        // state.
        eng::input::update();
    }
    // One game frame. Tests inject events first, call this, and then read: the just-pressed and
    // just-released states change here and not at the injection.
    static void frame() { eng::input::update(); }
};

}  // namespace

// Checks a sample of the table in both directions, name to code and code to name, so two names
// sharing a code or a misspelt name would show up.
TEST(KeyTable, NamesAndCodesAreExact) {
    const std::pair<const char*, int> expect[] = {{"ANY", -2},
                                                  {"A", 65},
                                                  {"M", 77},
                                                  {"Z", 90},
                                                  {"ZERO", 48},
                                                  {"FIVE", 53},
                                                  {"NINE", 57},
                                                  {"PAGEUP", 33},
                                                  {"PAGEDOWN", 34},
                                                  {"HOME", 36},
                                                  {"END", 35},
                                                  {"INSERT", 45},
                                                  {"ESCAPE", 27},
                                                  {"MINUS", 189},
                                                  {"PLUS", 187},
                                                  {"DELETE", 46},
                                                  {"BACKSPACE", 8},
                                                  {"LBRACKET", 219},
                                                  {"RBRACKET", 221},
                                                  {"BACKSLASH", 220},
                                                  {"CAPSLOCK", 20},
                                                  {"SEMICOLON", 186},
                                                  {"QUOTE", 222},
                                                  {"ENTER", 13},
                                                  {"SHIFT", 16},
                                                  {"COMMA", 188},
                                                  {"PERIOD", 190},
                                                  {"SLASH", 191},
                                                  {"GRAVEACCENT", 192},
                                                  {"CONTROL", 17},
                                                  {"ALT", 18},
                                                  {"SPACE", 32},
                                                  {"UP", 38},
                                                  {"DOWN", 40},
                                                  {"LEFT", 37},
                                                  {"RIGHT", 39},
                                                  {"TAB", 9},
                                                  {"PRINTSCREEN", 301},
                                                  {"F1", 112},
                                                  {"F12", 123},
                                                  {"NUMPADZERO", 96},
                                                  {"NUMPADNINE", 105},
                                                  {"NUMPADMINUS", 109},
                                                  {"NUMPADPLUS", 107},
                                                  {"NUMPADPERIOD", 110},
                                                  {"NUMPADMULTIPLY", 106}};
    for (auto& [name, code] : expect) {
        EXPECT_EQ(FlxKey::fromString(name), code) << name;
        // A code without a name compares as "null" and fails with a readable message, where
        // value() would throw and end the test.
        EXPECT_EQ(FlxKey::toString(code).value_or("null"), name) << code;
    }
    // The groups add up to 94 entries, so an entry lost or added outside the sample above still
    // fails.
    EXPECT_EQ(FlxKey::table().size(), 1u + 26 + 10 + 31 + 12 + 14);
    EXPECT_EQ(FlxKey::fromString("w"), 87);     // upper-cased before the look-up
    // -1 is also the answer for an unknown name, so the result cannot tell "NONE" from a typing
    // error such as "?".
    EXPECT_EQ(FlxKey::fromString("NONE"), -1);  // not in the table
    EXPECT_EQ(FlxKey::fromString("?"), -1);
    // -1 has no name although -2 does, and 300 falls in the gap just below PRINTSCREEN at 301.
    EXPECT_FALSE(FlxKey::toString(-1).has_value());
    EXPECT_FALSE(FlxKey::toString(300).has_value());
}

TEST(GamepadTable, NamesAndCodesAreExact) {
    // Every named input in code order: the buttons and sticks take 0..21, the rest 26..41.
    const char* names[] = {"A",
                           "B",
                           "X",
                           "Y",
                           "LEFT_SHOULDER",
                           "RIGHT_SHOULDER",
                           "BACK",
                           "START",
                           "LEFT_STICK_CLICK",
                           "RIGHT_STICK_CLICK",
                           "GUIDE",
                           "DPAD_UP",
                           "DPAD_DOWN",
                           "DPAD_LEFT",
                           "DPAD_RIGHT",
                           "LEFT_TRIGGER_BUTTON",
                           "RIGHT_TRIGGER_BUTTON",
                           "LEFT_TRIGGER",
                           "RIGHT_TRIGGER",
                           "LEFT_ANALOG_STICK",
                           "RIGHT_ANALOG_STICK",
                           "DPAD",
                           "TILT_PITCH",
                           "TILT_ROLL",
                           "POINTER_X",
                           "POINTER_Y",
                           "EXTRA_0",
                           "EXTRA_1",
                           "EXTRA_2",
                           "EXTRA_3",
                           "LEFT_STICK_DIGITAL_UP",
                           "LEFT_STICK_DIGITAL_RIGHT",
                           "LEFT_STICK_DIGITAL_DOWN",
                           "LEFT_STICK_DIGITAL_LEFT",
                           "RIGHT_STICK_DIGITAL_UP",
                           "RIGHT_STICK_DIGITAL_RIGHT",
                           "RIGHT_STICK_DIGITAL_DOWN",
                           "RIGHT_STICK_DIGITAL_LEFT"};
    for (int i = 0; i < int(std::size(names)); ++i) {
        // Skips the four unnamed codes: index 21 (DPAD) stays 21, index 22 (TILT_PITCH) becomes 26
        // and the last index, 37, becomes 41. Inserting a name in the list shifts every code after
        // it.
        const int code = i < 22 ? i : i + 4;
        EXPECT_EQ(FlxGamepadInputID::fromString(names[i]), code) << names[i];
        EXPECT_EQ(FlxGamepadInputID::toString(code).value_or("null"), names[i]) << code;
    }
    EXPECT_EQ(FlxGamepadInputID::fromString("ANY"), -2);
    EXPECT_EQ(FlxGamepadInputID::toString(-2).value_or("null"), "ANY");
    // 39 entries, which is the 38 names listed above plus ANY, so the table can hold nothing that
    // this test does not look up.
    EXPECT_EQ(FlxGamepadInputID::table().size(), 1u + 22 + 4 + 4 + 8);
    // Lower case is accepted here as well, and 11 is the position of DPAD_UP in the list.
    EXPECT_EQ(FlxGamepadInputID::fromString("dpad_up"), 11);
    EXPECT_EQ(FlxGamepadInputID::fromString("NONE"), -1);
    EXPECT_FALSE(FlxGamepadInputID::toString(22).has_value());  // 22..25 have no name
}

TEST_F(InputTest, KeyStatesOverFrames) {
    // Each row: events injected before the frame (+code down, -code up), then the expected states of W.
    struct Row {
        std::vector<int> events;
        // The "just" flags last a single frame. released turns true in the same frame as
        // justReleased and then stays on, as pressed does with justPressed.
        bool pressed, justPressed, justReleased, released;
    };
    const int W = FlxKey::W;
    // The rows are one continuous story on the same keyboard, each starting from the state the
    // previous one left, so they cannot be reordered or run alone.
    const Row rows[] = {
        {{+W}, true, true, false, false},                                       // went down this frame
        {{}, true, false, false, false},                                        // held
        {{+W}, true, false, false, false},                                      // auto-repeat is no new press
        {{-W}, false, false, true, true},                                       // came up
        {{}, false, false, false, true},                                        // released
        {{+W, -W}, true, true, true, true},                                     // a tap inside one frame is not lost
        {{}, false, false, false, true},    {{-W}, false, false, false, true},  // an up without a down changes nothing
    };
    int i = 0;
    for (const auto& r : rows) {
        // The sign carries the direction: +87 injects W going down, -87 becomes code 87 going up.
        // This works only for codes above zero, so NONE and ANY cannot be used in a row.
        for (int e : r.events) injectKey(std::abs(e), e > 0);
        frame();
        SCOPED_TRACE("frame " + std::to_string(i++));
        // All four flags are checked separately because they are not opposites: after a tap inside
        // one frame pressed and released are both true, and the next frame reads plain released.
        EXPECT_EQ(keyboard().pressed(W), r.pressed);
        EXPECT_EQ(keyboard().justPressed(W), r.justPressed);
        EXPECT_EQ(keyboard().justReleased(W), r.justReleased);
        EXPECT_EQ(keyboard().released(W), r.released);
    }
}

// Two keys go down in one frame to test the queries that name no single key. SPACE comes first
// both by injection order and by code, 32 against 68 for D, so it is the expected answer under
// either rule.
TEST_F(InputTest, AnyKeyFirstKeyAndNoKey) {
    injectKey(FlxKey::SPACE, true);
    injectKey(FlxKey::D, true);
    frame();
    EXPECT_TRUE(keyboard().justPressed(FlxKey::ANY));
    // NONE reads as not pressed even while other keys are down, unlike ANY.
    EXPECT_FALSE(keyboard().pressed(FlxKey::NONE));
    EXPECT_EQ(keyboard().firstJustPressed(), FlxKey::SPACE);
    EXPECT_EQ(keyboard().firstPressedName(), "SPACE");
    // With no new events both keys are merely held: ANY stops being just pressed but is still
    // pressed.
    frame();
    EXPECT_FALSE(keyboard().justPressed(FlxKey::ANY));
    EXPECT_TRUE(keyboard().pressed(FlxKey::ANY));
}

// Never calls frame(): listeners run inside injectKey() itself, so they see a key before the
// polled states do.
TEST_F(InputTest, ListenersGetCodeLocationCharAndTimeAtOnce) {
    std::vector<FlxKeyEvent> got;
    int h = keyboard().addKeyListener([&](const FlxKeyEvent& e) { got.push_back(e); });
    // The last argument is the event time in milliseconds, which must reach the listener
    // unchanged. The numpad digits run on from NUMPADZERO at 96, so four is 100, and location 3
    // marks the numpad.
    injectKey(FlxKey::NUMPADFOUR, true, 1234.5);
    injectKey(FlxKey::A, true);
    injectKey(FlxKey::A, false);
    ASSERT_EQ(got.size(), 3u);  // delivered when read, before the frame's update
    EXPECT_EQ(got[0].keyCode, 100);
    EXPECT_EQ(got[0].keyLocation, 3);
    EXPECT_EQ(got[0].charCode, '4');
    EXPECT_DOUBLE_EQ(got[0].timeMs, 1234.5);
    // The key code of A is 65, yet the character is the lower-case 'a', since no shift is held.
    EXPECT_EQ(got[1].charCode, 'a');
    EXPECT_FALSE(got[2].down);
    // After the removal, B's press must leave the count at 3. The listener also refers to a local
    // vector and so may not outlive the test.
    keyboard().removeKeyListener(h);
    injectKey(FlxKey::B, true);
    EXPECT_EQ(got.size(), 3u);
    std::string text;
    // Text has listeners of its own, apart from the key listeners. Appending accepts the string in
    // one call or in several, and the accented letter checks that characters outside ASCII arrive
    // whole.
    int t = keyboard().addTextListener([&](const std::string& s) { text += s; });
    eng::input::injectText("hé");
    keyboard().removeTextListener(t);
    EXPECT_EQ(text, "hé");
}

TEST_F(InputTest, SdlKeyEventsMapToKeyCodes) {
    struct Case {
        SDL_Keycode sym;
        int code;
        int location;
    };
    // Different SDL keys can share a code and differ only in location: Return and the numpad's
    // Enter are both 13, at locations 0 and 3. Location 1 is the left and 2 the right one of a
    // pair.
    const Case cases[] = {{SDLK_w, 87, 0},        {SDLK_UP, 38, 0},          {SDLK_RETURN, 13, 0},
                          {SDLK_KP_ENTER, 13, 3}, {SDLK_KP_7, 103, 3},       {SDLK_RSHIFT, 16, 2},
                          {SDLK_LCTRL, 17, 1},    {SDLK_EQUALS, 187, 0},     {SDLK_BACKQUOTE, 192, 0},
                          {SDLK_F5, 116, 0},      {SDLK_PRINTSCREEN, 301, 0}};
    for (const auto& c : cases) {
        std::vector<FlxKeyEvent> got;
        int h = keyboard().addKeyListener([&](const FlxKeyEvent& e) { got.push_back(e); });
        // Only the type and the key symbol are filled in and the rest stays zero, so the mapping
        // has to work from the symbol without a scancode.
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.keysym.sym = c.sym;
        eng::input::handleSdlEvent(ev, 10.0);
        keyboard().removeKeyListener(h);
        // Has to stop the test on failure, because the next lines read got[0].
        ASSERT_EQ(got.size(), 1u) << c.sym;
        EXPECT_EQ(got[0].keyCode, c.code) << c.sym;
        EXPECT_EQ(got[0].keyLocation, c.location) << c.sym;
        // Lets the key up again before the next row. Return and the numpad's Enter share code 13,
        // so without this the second press would count as a repeat of a held key. The listener is
        // already gone, so the release is not recorded.
        ev.type = SDL_KEYUP;
        eng::input::handleSdlEvent(ev, 11.0);
    }
    frame();
}

// Runs one four-frame script against each pair of code and trigger, with W as the only key that
// ever moves.
TEST_F(InputTest, DigitalActionTriggers) {
    // Each row: the input's code and trigger state, then whether the action is true in frames
    // 1 (W goes down), 2 (W held), 3 (W comes up), 4 (nothing held).
    struct Row {
        int code;
        S trigger;
        bool f1, f2, f3, f4;
    };
    const Row rows[] = {
        {FlxKey::W, S::PRESSED, true, true, false, false},
        {FlxKey::W, S::JUST_PRESSED, true, false, false, false},
        {FlxKey::W, S::JUST_RELEASED, false, false, true, false},
        {FlxKey::W, S::RELEASED, false, false, true, true},
        {FlxKey::S, S::PRESSED, false, false, false, false},
        {FlxKey::NONE, S::PRESSED, false, false, false, false},  // -1 never triggers
        {FlxKey::NONE, S::RELEASED, false, false, false, false},
        {FlxKey::ANY, S::JUST_PRESSED, true, false, false, false},  // -2: any key
        {FlxKey::ANY, S::JUST_RELEASED, false, false, true, false},
    };
    for (const auto& r : rows) {
        // A new action for every row, so no input or earlier answer carries over. The script ends
        // with W up for a full frame, which gives the next row a clean start.
        FlxActionDigital act("a");
        // A code of -1 stands for no input at all and not for a key that is always up, so even the
        // RELEASED trigger stays false with it.
        act.addKey(r.code, r.trigger);
        std::vector<bool> got;
        injectKey(FlxKey::W, true);
        frame();
        got.push_back(act.check());
        frame();
        got.push_back(act.check());
        injectKey(FlxKey::W, false);
        frame();
        got.push_back(act.check());
        frame();
        got.push_back(act.check());
        // Comparing the four answers as one vector shows the whole course of the action when a row
        // fails.
        EXPECT_EQ(got, (std::vector<bool>{r.f1, r.f2, r.f3, r.f4}))
            << "code " << r.code << " trigger " << int(r.trigger);
    }
}

// Covers two rules: an action gives the same answer however often it is read in a frame, and one
// input object may serve several actions.
TEST_F(InputTest, ActionReadsAgreeWithinAFrameAndSharedInputsStayValid) {
    auto shared = std::make_shared<FlxActionInputDigitalKeyboard>(FlxKey::Z, S::PRESSED);
    auto a = std::make_shared<FlxActionDigital>("accept"), b = std::make_shared<FlxActionDigital>("other");
    EXPECT_TRUE(a->add(shared));
    EXPECT_FALSE(a->add(shared));  // the same object twice is refused
    EXPECT_TRUE(b->add(shared));
    // This read also fixes the answer for the current frame, which is what the check after the key
    // event relies on.
    EXPECT_FALSE(a->check());
    // Goes straight to the keyboard, as an event read in the middle of a frame would. Z is down
    // from here to the end of the test.
    keyboard().onKeyEvent({true, FlxKey::Z});
    EXPECT_FALSE(a->check());  // read during the event poll: the frame's answer stands
    frame();
    EXPECT_TRUE(a->check());
    // The second argument asks for the input to be destroyed along with the removal, which must
    // not happen while another action uses it.
    a->remove(shared, true);
    frame();
    // Z is still down, so a reads false only because it has no input left.
    EXPECT_FALSE(a->check());
    EXPECT_TRUE(b->check());  // still held by b: not destroyed
    FlxActionSet set("player0", {a, b});
    EXPECT_EQ(set.digitalActions.size(), 2u);
    // A set refuses an action it already holds, just as an action refuses an input it already
    // holds.
    EXPECT_FALSE(set.add(a));
    FlxActionDigital empty("none");
    EXPECT_FALSE(empty.check());
}

TEST_F(InputTest, MouseButtonsWheelAndWorldPosition) {
    eng::input::injectMouseMove(300, 200);
    eng::input::injectMouseButton(1, true);
    // The wheel is an amount per frame: it reads 2 in the frame that follows and falls back to 0
    // in the next one without any opposite event.
    eng::input::injectMouseWheel(2);
    frame();
    auto& m = eng::input::mouse();
    EXPECT_TRUE(m.justPressed());
    EXPECT_TRUE(m.pressed());
    EXPECT_EQ(m.wheel, 2);
    EXPECT_EQ(m.screenX, 300);
    frame();
    EXPECT_FALSE(m.justPressed());
    EXPECT_EQ(m.wheel, 0);
    eng::input::injectMouseButton(1, false);
    frame();
    EXPECT_TRUE(m.justReleased());
    struct Case {
        double sx, sy, zoom, scrollX, scrollY, wx, wy;
    };
    // The expected values follow (screen - centre) / zoom + centre + scroll, with the centre at
    // (640, 360). In the third row x is (0 - 640) / 2 + 640 = 320 and y is (0 - 360) / 2 + 360 =
    // 180; in the second the centre itself does not move with the zoom, so only the scroll adds,
    // giving 740 and 410.
    const Case cases[] = {{640, 360, 1, 0, 0, 640, 360},
                          {640, 360, 2, 100, 50, 740, 410},
                          {0, 0, 2, 0, 0, 320, 180},
                          {100, 100, 1, -20, 30, 80, 130}};
    for (const auto& c : cases) {
        double wx, wy;
        FlxMouse::screenToWorld(c.sx, c.sy, 0, 0, 1280, 720, c.zoom, c.scrollX, c.scrollY, &wx, &wy);
        EXPECT_DOUBLE_EQ(wx, c.wx);
        EXPECT_DOUBLE_EQ(wy, c.wy);
    }
}

class VirtualPadTest : public InputTest {
protected:
    // The base set-up runs first to clear the keyboard and mouse. A failed ASSERT here keeps the
    // test body from running, but TearDown() still runs, possibly with pad null.
    void SetUp() override {
        InputTest::SetUp();
        ASSERT_TRUE(eng::input::initSdlInput());
        pad = std::make_unique<eng::input::VirtualGamepad>();
        ASSERT_TRUE(pad->attached());
        // The new gamepad is announced by an event, so it has to be pumped before a test can find
        // it under id 0.
        pump();
    }
    // The order matters: the virtual device goes first, the pump then reads its removal, and
    // closeAll() drops whatever is still open, so that the next test finds its own gamepad at id
    // 0.
    void TearDown() override {
        pad.reset();
        pump();
        eng::input::gamepads().closeAll();
    }
    // Reads SDL's queue before closing the frame. The other way round, a button set by the test
    // would show up one frame late.
    static void pump() {
        eng::input::pumpSdlEvents();
        frame();
    }
    std::unique_ptr<eng::input::VirtualGamepad> pad;
};

TEST_F(VirtualPadTest, ButtonsDpadSticksTriggersAndHotPlug) {
    auto& pads = eng::input::gamepads();
    // Both this and the check of gp stop the test on failure, since everything below goes through
    // gp.
    ASSERT_EQ(pads.numActiveGamepads(), 1);
    auto gp = pads.getByID(0);
    ASSERT_TRUE(gp);
    EXPECT_FALSE(pads.getByID(1));
    EXPECT_FALSE(pads.lastActive);  // nothing pressed yet

    pad->setButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    pump();
    EXPECT_TRUE(gp->justPressed(FlxGamepadInputID::DPAD_UP));
    EXPECT_EQ(pads.firstJustPressedID(), FlxGamepadInputID::DPAD_UP);
    // It is the first press that makes a gamepad the last active one; being connected was not
    // enough.
    EXPECT_EQ(pads.lastActive, gp);
    pump();
    EXPECT_TRUE(gp->pressed(FlxGamepadInputID::DPAD_UP));
    EXPECT_FALSE(gp->justPressed(FlxGamepadInputID::DPAD_UP));
    pad->setButton(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    pump();
    EXPECT_TRUE(gp->justReleased(FlxGamepadInputID::DPAD_UP));

    // Stick directions with the dead zone, triggers as buttons.
    struct Case {
        int axis, value, input;
        bool on;
    };
    // Axis values run from -32768 to 32767 and positive y points down, so LEFTY at 32767 is the
    // DOWN direction and RIGHTY at -32768 is UP. -2000 is about 6 percent of the full range, too
    // little to count as a direction.
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, FlxGamepadInputID::LEFT_STICK_DIGITAL_LEFT, true},
        {SDL_CONTROLLER_AXIS_LEFTX, -2000, FlxGamepadInputID::LEFT_STICK_DIGITAL_LEFT, false},  // inside the dead zone
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, FlxGamepadInputID::LEFT_STICK_DIGITAL_RIGHT, true},
        {SDL_CONTROLLER_AXIS_LEFTY, 32767, FlxGamepadInputID::LEFT_STICK_DIGITAL_DOWN, true},
        {SDL_CONTROLLER_AXIS_RIGHTY, -32768, FlxGamepadInputID::RIGHT_STICK_DIGITAL_UP, true},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, FlxGamepadInputID::RIGHT_TRIGGER_BUTTON, true},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, FlxGamepadInputID::LEFT_TRIGGER, true},
    };
    for (const auto& c : cases) {
        pad->setAxis(c.axis, c.value);
        pump();
        EXPECT_EQ(gp->pressed(c.input), c.on) << "axis " << c.axis << " value " << c.value;
        // Centring the axis checks that the direction lets go, and it keeps one row's deflection
        // out of the next, as several rows use the same axis.
        pad->setAxis(c.axis, 0);
        pump();
        EXPECT_FALSE(gp->pressed(c.input));
    }

    // Actions on gamepad inputs: a given id, every gamepad, and the code -1.
    FlxActionDigital accept("accept"), nothing("none");
    // The last argument is the gamepad id, so this action listens to gamepad 0 only.
    accept.addGamepad(FlxGamepadInputID::A, S::JUST_PRESSED, 0);
    // As on the keyboard, -1 never triggers, not even with RELEASED while nothing is held.
    nothing.addGamepad(FlxGamepadInputID::NONE, S::RELEASED, 0);
    pad->setButton(SDL_CONTROLLER_BUTTON_A, true);
    pump();
    EXPECT_TRUE(accept.check());
    EXPECT_FALSE(nothing.check());
    EXPECT_TRUE(pads.anyJustPressed(FlxGamepadInputID::ANY));

    // Unplugged with A still down. The manager has to forget the gamepad in lastActive too and not
    // only in the id look-up, although this test still holds gp.
    pad->detach();  // unplugged
    pump();
    EXPECT_EQ(pads.numActiveGamepads(), 0);
    EXPECT_FALSE(pads.getByID(0));
    EXPECT_FALSE(pads.lastActive);
    pump();
    // The action still names gamepad 0. With no such gamepad it must simply read false.
    EXPECT_FALSE(accept.check());
}

// Releasing what a screen has seen (the screen switch) lets go of held buttons and keys but keeps the
// presses read since the last update: they are the next screen's first input.
TEST_F(VirtualPadTest, ReleaseSeenKeepsThePressesReadSinceTheLastUpdate) {
    auto& pads = eng::input::gamepads();
    auto gp = pads.getByID(0);
    ASSERT_TRUE(gp);
    auto& keys = eng::input::keyboard();
    // A and SPACE go through a full pump, so an update has seen them: these are the presses that
    // the switch must let go.
    pad->setButton(SDL_CONTROLLER_BUTTON_A, true);
    eng::input::injectKey(FlxKey::SPACE, true);
    pump();
    ASSERT_TRUE(gp->pressed(FlxGamepadInputID::A));
    ASSERT_TRUE(keys.pressed(FlxKey::SPACE));

    // Pressed after the last update, then the switch.
    pad->setButton(SDL_CONTROLLER_BUTTON_B, true);
    // Reads the queue without an update. A full pump() would make B a press already seen, and
    // releaseSeen() would then drop it along with A.
    eng::input::pumpSdlEvents();
    eng::input::injectKey(FlxKey::ENTER, true);
    eng::input::injectMouseButton(1, true);
    // Each device keeps its own state, so a screen switch has to release all three.
    pads.releaseSeen();
    keys.releaseSeen();
    eng::input::mouse().releaseSeen();
    // The release takes effect at once, without waiting for the next frame.
    EXPECT_FALSE(gp->pressed(FlxGamepadInputID::A));
    // This first update after the switch turns the waiting presses of B, ENTER and the mouse
    // button into just-pressed ones.
    frame();
    EXPECT_TRUE(gp->justPressed(FlxGamepadInputID::B));
    EXPECT_TRUE(keys.justPressed(FlxKey::ENTER));
    EXPECT_TRUE(eng::input::mouse().justPressed());
    // The virtual pad still has A down here, so being physically held is not enough to make it
    // read as pressed again.
    EXPECT_FALSE(gp->pressed(FlxGamepadInputID::A)) << "a button held from before reads released";
    EXPECT_FALSE(keys.pressed(FlxKey::SPACE));

    // Now the buttons and keys really come up. A was already let go by the switch, so its late
    // release must not reach the new screen as a second one.
    pad->setButton(SDL_CONTROLLER_BUTTON_A, false);
    pad->setButton(SDL_CONTROLLER_BUTTON_B, false);
    eng::input::injectKey(FlxKey::ENTER, false);
    eng::input::injectKey(FlxKey::SPACE, false);
    eng::input::injectMouseButton(1, false);
    pump();
    EXPECT_FALSE(gp->justReleased(FlxGamepadInputID::A)) << "released before, so no release now";
}
