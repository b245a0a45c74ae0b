// Game actions: per-frame states over injected frames, the default bindings, bindings from saved names,
// dialogue names and input queries, the binding operations, shared inputs and by-name access.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Controls.h"
#include "GameInputSupport.h"
#include "core/Enum.h"
#include "core/Error.h"
#include "core/Reflection.h"
#include "input/FlxGamepadInputID.h"

using namespace game_input_test;
using S = FlxInputState;

namespace {

// One name for each of the 17 actions: held, just pressed and just released directions, then the
// five single actions.
const char* const kProperties[] = {"UP",      "LEFT",   "RIGHT", "DOWN",   "UP_P",    "LEFT_P",
                                   "RIGHT_P", "DOWN_P", "UP_R",  "LEFT_R", "RIGHT_R", "DOWN_R",
                                   "ACCEPT",  "BACK",   "PAUSE", "RESET",  "CHEAT"};

// The properties that read true now, read by name.
std::set<std::string> trueProperties(Controls& c) {
    // Reads through reflection, as a script would, not through the getters. The result is a set,
    // so a test can list the expected names in any order and an extra true property fails as
    // surely as a missing one.
    std::set<std::string> out;
    for (const char* p : kProperties) {
        eng::Value v = eng::getProperty(c, p);
        EXPECT_TRUE(v.isBool()) << p;
        if (v.asBool()) out.insert(p);
    }
    return out;
}

// A plain copy of one input. Actions hold their inputs by pointer, so two lists can be compared by
// content only through such copies. The state is the trigger the input waits for, not whether it
// is down now.
struct In {
    FlxInputDevice device;
    int code;
    S state;
    int id;
    bool operator==(const In& o) const = default;
};
// Keeps the action's order, so comparing two lists also checks the order of binding, which decides
// the name shown in dialogue.
std::vector<In> inputsOf(const Controls::Action& a) {
    std::vector<In> out;
    for (auto& i : a->inputs) out.push_back({i->device, i->inputID, i->trigger, i->deviceID});
    return out;
}
// Used by the test library to print a mismatch: button 11 of gamepad 0 shows as "pad 11/", the
// trigger's number, then "@0". A device other than the keyboard prints as "pad".
std::ostream& operator<<(std::ostream& os, const In& i) {
    return os << (i.device == FlxInputDevice::KEYBOARD ? "key " : "pad ") << i.code << "/" << int(i.state) << "@"
              << i.id;
}

class ControlsTest : public GameInputTest {};

}  // namespace

TEST_F(ControlsTest, DirectionStatesOverInjectedFrames) {
    Controls c("player0", KeyboardScheme::solo());
    // Each row: key events before the frame (+down, -up), then UP, UP_P, UP_R and checkByName("up-press").
    struct Row {
        // The sign carries the direction: +87 presses W and -87 releases it.
        std::vector<int> events;
        bool held, pressed, released;
    };
    const int W = FlxKey::W, ARROW = FlxKey::UP;
    // The rows are one running sequence, not separate cases: a key stays down until a later row
    // releases it. The arrow's press in the eighth row counts only as a second key because W went
    // down the row before, so rows cannot be reordered.
    const Row rows[] = {
        {{}, false, false, false},
        {{+W}, true, true, false},
        {{}, true, false, false},
        {{-W}, false, false, true},
        {{}, false, false, false},
        {{+ARROW, -ARROW}, true, true, true},  // a tap inside one frame
        {{+W}, true, true, false},
        {{+ARROW}, true, true, false},  // each input has its own state: the arrow's press counts
        {{-W}, true, false, true},      // W's release counts while the arrow still holds UP
        {{-ARROW}, false, false, true},
    };
    int i = 0;
    for (const Row& r : rows) {
        // The row's events all go in before the one frame, which is how a press and its release
        // can fall into the same frame.
        for (int e : r.events) eng::input::injectKey(std::abs(e), e > 0);
        frame();
        SCOPED_TRACE("frame " + std::to_string(i++));
        EXPECT_EQ(c.get_UP(), r.held);
        EXPECT_EQ(c.get_UP_P(), r.pressed);
        EXPECT_EQ(c.get_UP_R(), r.released);
        EXPECT_EQ(c.get_UP_P(), r.pressed) << "a second read in the frame agrees";
        EXPECT_EQ(c.checkByName("up-press"), r.pressed);
        EXPECT_FALSE(c.checkByName("UP-PRESS")) << "action names are case-sensitive";
        EXPECT_FALSE(c.get_CHEAT());
    }
    // An unknown action name reads as false here, while getDialogueNameFromToken throws for the
    // same word.
    EXPECT_FALSE(c.checkByName("jump"));
    EXPECT_EQ(c.keyboardScheme, KeyboardScheme::none()) << "the scheme argument is not used";
}

TEST_F(ControlsTest, DefaultKeyboardBindingsTriggerTheirActions) {
    Controls c("player0");
    using P = std::set<std::string>;
    struct Row {
        int key;
        P expect;
    };
    // One key may drive several actions: ENTER both accepts and pauses, and ESCAPE both goes back
    // and pauses. The last three keys must trigger nothing at all.
    const Row rows[] = {
        {FlxKey::W, {"UP", "UP_P"}},
        {FlxKey::UP, {"UP", "UP_P"}},
        {FlxKey::S, {"DOWN", "DOWN_P"}},
        {FlxKey::DOWN, {"DOWN", "DOWN_P"}},
        {FlxKey::A, {"LEFT", "LEFT_P"}},
        {FlxKey::LEFT, {"LEFT", "LEFT_P"}},
        {FlxKey::D, {"RIGHT", "RIGHT_P"}},
        {FlxKey::RIGHT, {"RIGHT", "RIGHT_P"}},
        {FlxKey::Z, {"ACCEPT"}},
        {FlxKey::SPACE, {"ACCEPT"}},
        {FlxKey::ENTER, {"ACCEPT", "PAUSE"}},
        {FlxKey::BACKSPACE, {"BACK"}},
        {FlxKey::ESCAPE, {"BACK", "PAUSE"}},
        {FlxKey::P, {"PAUSE"}},
        {FlxKey::R, {"RESET"}},
        {FlxKey::Q, {}},
        {FlxKey::NUMPADFOUR, {}},
        {FlxKey::TAB, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("key " + FlxKey::toString(r.key).value_or("?"));
        EXPECT_EQ(trueProperties(c), P{}) << "nothing pressed";
        tap(r.key);
        EXPECT_EQ(trueProperties(c), r.expect);
        up(r.key);
        // Two frames are needed. In the first the release itself is reported, for example UP_R
        // after W; only in the second is it over, as the "nothing pressed" check of the next row
        // requires.
        frame();
        frame();
    }
}

TEST_F(ControlsTest, DefaultBindingTableEveryActionKeyboardAndGamepad) {
    Controls c("player0");
    // The binding table: the actions and trigger states each control stands for, in order.
    using Bound = std::vector<std::pair<std::string, S>>;
    struct Row {
        Control control;
        Bound bound;
        std::vector<int> buttons;
        std::vector<int> keys;
    };
    // The codes are the numbers behind the names: 87 and 38 are W and the up arrow. RESET has no
    // button by default, and CHEAT has neither a button nor a key.
    const Row rows[] = {
        {Control::UP,
         {{"up", S::PRESSED}, {"up-press", S::JUST_PRESSED}, {"up-release", S::JUST_RELEASED}},
         {11},
         {87, 38}},
        {Control::LEFT,
         {{"left", S::PRESSED}, {"left-press", S::JUST_PRESSED}, {"left-release", S::JUST_RELEASED}},
         {13},
         {65, 37}},
        {Control::RIGHT,
         {{"right", S::PRESSED}, {"right-press", S::JUST_PRESSED}, {"right-release", S::JUST_RELEASED}},
         {14},
         {68, 39}},
        {Control::DOWN,
         {{"down", S::PRESSED}, {"down-press", S::JUST_PRESSED}, {"down-release", S::JUST_RELEASED}},
         {12},
         {83, 40}},
        {Control::RESET, {{"reset", S::JUST_PRESSED}}, {}, {82}},
        {Control::ACCEPT, {{"accept", S::JUST_PRESSED}}, {0}, {90, 32, 13}},
        {Control::BACK, {{"back", S::JUST_PRESSED}}, {1}, {8, 27}},
        {Control::PAUSE, {{"pause", S::JUST_PRESSED}}, {7}, {80, 13, 27}},
        {Control::CHEAT, {{"cheat", S::JUST_PRESSED}}, {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(controlName(r.control));
        Bound got;
        // The callback runs once for each action behind the control. For UP that is three times,
        // with the same button 11 and keys 87 and 38, but each time with that action's own
        // trigger.
        c.forEachBound(r.control, [&](const Controls::Action& a, S s) {
            got.emplace_back(a->name, s);
            std::vector<In> expect;  // gamepad 0 first, then the keyboard
            for (int b : r.buttons) expect.push_back({FlxInputDevice::GAMEPAD, b, s, 0});
            // Keyboard inputs carry the first-active id, not 0; the gamepad ones carry the number
            // of their gamepad.
            for (int k : r.keys) expect.push_back({FlxInputDevice::KEYBOARD, k, s, FlxInputDeviceID::FIRST_ACTIVE});
            EXPECT_EQ(inputsOf(a), expect) << a->name;
        });
        EXPECT_EQ(got, r.bound);
        // A direction has three actions, and this lookup gives the first one, the held state.
        EXPECT_EQ(c.getActionFromControl(r.control)->name, r.bound.front().first);
    }
    std::vector<std::string> order;
    for (auto& a : c.digitalActions) order.push_back(a->name);
    // The actions are grouped by trigger, the held directions before the presses and the releases,
    // so this order differs from the table's, which goes control by control.
    EXPECT_EQ(order, (std::vector<std::string>{"up", "left", "right", "down", "up-press", "left-press", "right-press",
                                               "down-press", "up-release", "left-release", "right-release",
                                               "down-release", "accept", "back", "pause", "reset", "cheat"}));
    EXPECT_EQ(c.byName.size(), 17u);
    // The constructor binds gamepad 0 by itself, without a call to add it.
    EXPECT_EQ(c.gamepadsAdded, std::vector<int>{0});
    EXPECT_EQ(c.name, "player0");
}

TEST_F(ControlsTest, BindingsFromSavedNames) {
    // Each row: one saved value, then the codes the control then holds on the device.
    struct Row {
        const char* key;
        eng::Value value;
        Control control;
        Device device;
        std::vector<int> codes;
    };
    // For a direction key the saved name gives the first code and the arrow always follows. "w"
    // therefore gives {87, 38}, and "UP" gives {38, 38}, because doubles are not removed. The kill
    // key and the gamepad controls hold just the saved one.
    const Row rows[] = {
        {"upBind", "w", Control::UP, Device::keys(), {87, 38}},   // upper-cased first
        {"upBind", "UP", Control::UP, Device::keys(), {38, 38}},  // the arrow twice
        {"upBind", "?", Control::UP, Device::keys(), {-1, 38}},   // not in the table: -1
        {"upBind", "NONE", Control::UP, Device::keys(), {-1, 38}},
        {"upBind", eng::Value(int64_t(5)), Control::UP, Device::keys(), {87, 38}},  // not text: repaired to W first
        {"downBind", "space", Control::DOWN, Device::keys(), {32, 40}},
        {"leftBind", "NUMPADFOUR", Control::LEFT, Device::keys(), {65, 37}},  // repaired to A first
        {"killBind", "ESCAPE", Control::RESET, Device::keys(), {27}},
        {"killBind", "NUMPADZERO", Control::RESET, Device::keys(), {96}},  // no keypad test for the kill key
        {"gpupBind", "a", Control::UP, Device::gamepad(0), {0}},
        {"gpleftBind", "LEFT_SHOULDER", Control::LEFT, Device::gamepad(0), {4}},
        {"gpupBind", "NUMPADONE", Control::UP, Device::gamepad(0), {-1}},
        {"gprightBind", eng::Value(), Control::RIGHT, Device::gamepad(0), {14}},  // null: the default
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.key) + " = " + r.value.toString());
        // A fresh slot keeps the names of earlier rows out, and the value must be stored before
        // the Controls are built, because the constructor reads the slot.
        useFreshSaveSlot();
        store(r.key, r.value);
        Controls c("player0");
        EXPECT_EQ(c.getInputsFor(r.control, r.device), r.codes);
    }
}

TEST_F(ControlsTest, UnknownSavedNameNeverTriggersAndEscapeAsKillKey) {
    store("upBind", "?");
    store("killBind", "ESCAPE");
    Controls c("player0");
    // Several frames without a key, so that held, pressed and released are all seen to stay false
    // for the unknown code.
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_FALSE(c.get_UP() || c.get_UP_P() || c.get_UP_R()) << "code -1 reads as pressed with nothing pressed";
    }
    tap(FlxKey::UP);
    EXPECT_TRUE(c.get_UP_P()) << "the arrow still works";
    up(FlxKey::UP);
    frame();
    // ESCAPE keeps its fixed places in BACK and PAUSE when it is also the kill key, so one press
    // sets three actions.
    tap(FlxKey::ESCAPE);
    EXPECT_EQ(trueProperties(c), (std::set<std::string>{"RESET", "BACK", "PAUSE"}));
    // A changed name takes effect only at the next rebuild.
    store("killBind", "K");
    up(FlxKey::ESCAPE);
    frame();
    tap(FlxKey::K);
    EXPECT_FALSE(c.get_RESET());
    // Passing true rebuilds the key bindings from the save slot, and this is where the stored K is
    // picked up.
    c.setKeyboardScheme(KeyboardScheme::duo(true), true);
    // RESET fires only in the frame of the press, so K, still down from the tap above, has to be
    // released before it can count again.
    up(FlxKey::K);
    frame();
    tap(FlxKey::K);
    EXPECT_TRUE(c.get_RESET());
}

TEST_F(ControlsTest, DialogueNamesAndInputQueries) {
    Controls c("player0");
    // Only the first input gives the name: round brackets for a gamepad button, square ones for a
    // key. ACCEPT has button 0 ahead of its three keys.
    EXPECT_EQ(c.getDialogueName(c._accept), "(A)") << "gamepad inputs come first";
    EXPECT_EQ(c.getDialogueName(c._reset), "[R]");
    EXPECT_EQ(c.getDialogueName(c._cheat), "") << "no inputs";
    EXPECT_EQ(c.getDialogueNameFromToken("back"), c.getDialogueName(c._back));
    // Tokens are matched without regard to case, unlike the names given to checkByName.
    EXPECT_EQ(c.getDialogueNameFromToken("Reset"), "[R]");
    EXPECT_THROW(c.getDialogueNameFromToken("jump"), eng::Error);

    auto a = std::make_shared<FlxActionDigital>("x");
    // A code that has no name still gives a text: "null" inside the brackets of its device.
    a->addKey(300, S::PRESSED);
    EXPECT_EQ(c.getDialogueName(a), "[null]");
    // Cleared before each new input, because the name comes from the first one in the list.
    a->inputs.clear();
    a->addGamepad(22, S::PRESSED, 0);
    EXPECT_EQ(c.getDialogueName(a), "(null)");
    a->inputs.clear();
    a->add(std::make_shared<FlxActionInput>(FlxInputDevice::MOUSE, 0, S::PRESSED, 0));
    // Caught by hand because the text of the error is checked, not just its type.
    try {
        c.getDialogueName(a);
        ADD_FAILURE() << "no error";
    } catch (const eng::Error& e) {
        EXPECT_STREQ(e.what(), "unhandled device: MOUSE");
    }

    EXPECT_EQ(c.getInputsFor(Control::UP, Device::keys()), (std::vector<int>{87, 38}));
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::gamepad(0)), std::vector<int>{11});
    // The third argument is a list to append to: its 5 stays in front of the codes found.
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::keys(), {5}), (std::vector<int>{5, 87, 38}));
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::gamepad(1)), std::vector<int>{});
    // The device kind is not tested: keyboard inputs carry the first-active id.
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::gamepad(FlxInputDeviceID::FIRST_ACTIVE)), (std::vector<int>{87, 38}));

    FlxActionInputDigitalGamepad pad(0, S::PRESSED, 1);
    FlxActionInputDigitalKeyboard key(87, S::PRESSED);
    EXPECT_TRUE(Controls::isGamepad(pad, 1));
    // An id of -1 stands for any gamepad, but the input must still be one: the keyboard input
    // below is refused with the same id.
    EXPECT_TRUE(Controls::isGamepad(pad, -1));
    EXPECT_FALSE(Controls::isGamepad(pad, 0));
    EXPECT_FALSE(Controls::isGamepad(key, -1));
    EXPECT_TRUE(Controls::isDevice(key, Device::keys()));
    EXPECT_FALSE(Controls::isDevice(pad, Device::keys()));
    EXPECT_TRUE(Controls::isDevice(pad, Device::gamepad(1)));
}

TEST_F(ControlsTest, BindingOperations) {
    Controls c("player0");
    // The default id is 0, so a call without one reads the first gamepad's buttons.
    auto gpCodes = [&](Control k, int id = 0) { return c.getInputsFor(k, Device::gamepad(id)); };

    // The default gamepad lasts only until the next rebuild.
    c.addDefaultGamepad(0);
    // Nothing is checked for doubles: gamepad 0 was there from the constructor, so its id is
    // listed twice and UP holds button 11 twice, followed by the default pad's extra 34.
    EXPECT_EQ(c.gamepadsAdded, (std::vector<int>{0, 0}));
    EXPECT_EQ(gpCodes(Control::UP), (std::vector<int>{11, 11, 34}));
    EXPECT_EQ(gpCodes(Control::RESET), std::vector<int>{3});
    // A weak pointer does not keep the input alive, so it can show below whether the rebuild let
    // go of the last reference. The last input of RESET is the button 3 just added.
    std::weak_ptr<FlxActionInput> y = c._reset->inputs.back();
    c.loadKeyBinds();
    EXPECT_EQ(gpCodes(Control::RESET), std::vector<int>{});
    EXPECT_EQ(gpCodes(Control::UP), std::vector<int>{11});
    // A rebuild replaces the inputs but leaves the list of gamepad ids alone, doubles included.
    EXPECT_EQ(c.gamepadsAdded, (std::vector<int>{0, 0}));
    EXPECT_TRUE(y.expired()) << "a removed input is disposed of";

    // replaceBinding on all three up actions.
    c.replaceBinding(Control::UP, Device::keys(), 87, 87);
    // Adding and removing the same key changes nothing, not even the order. Removed and added
    // again it would stand last, as Q does below.
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::keys()), (std::vector<int>{87, 38}));
    // The third argument is the key to add and the fourth the key to remove; either may be left
    // out. This call only removes W, the next one only adds Q at the end.
    c.replaceBinding(Control::UP, Device::keys(), std::nullopt, 87);
    for (auto& a : {c._up, c._upP, c._upR}) EXPECT_EQ(inputsOf(a).size(), 2u) << a->name;  // pad 11 + arrow
    c.replaceBinding(Control::UP, Device::keys(), FlxKey::Q, std::nullopt);
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::keys()), (std::vector<int>{38, 81}));
    c.replaceBinding(Control::UP, Device::gamepad(0), 4, 11);
    EXPECT_EQ(gpCodes(Control::UP), std::vector<int>{4});
    c.unbindKeys(Control::UP, {999});  // not bound: nothing happens
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::keys()), (std::vector<int>{38, 81}));

    // Gamepad removal: all gamepads keep the list; one id drops its first entry.
    c.addGamepadLiteral(1, {{Control::ACCEPT, {2}}});
    EXPECT_EQ(c.gamepadsAdded, (std::vector<int>{0, 0, 1}));
    // Takes away the inputs of gamepad 1 and its id. Button 0 of gamepad 0 stays on the same
    // action.
    c.removeGamepad(1);
    EXPECT_EQ(gpCodes(Control::ACCEPT, 1), std::vector<int>{});
    EXPECT_EQ(gpCodes(Control::ACCEPT, 0), std::vector<int>{0});
    EXPECT_EQ(c.gamepadsAdded, (std::vector<int>{0, 0}));
    c.removeGamepad();
    for (auto& a : c.digitalActions)
        for (auto& in : a->inputs) EXPECT_NE(in->device, FlxInputDevice::GAMEPAD) << a->name;
    EXPECT_EQ(c.gamepadsAdded, (std::vector<int>{0, 0}));
    // No gamepad input is left at this point, yet the call still takes one of the two zeros off
    // the list.
    c.removeDevice(Device::gamepad(0));
    EXPECT_EQ(c.gamepadsAdded, std::vector<int>{0});

    // Removing the keyboard device rebinds it from the save slot.
    c.removeDevice(Device::keys());
    // The rebuild also drops the Q added above and restores button 11, although removeGamepad had
    // taken the gamepad inputs away.
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::keys()), (std::vector<int>{87, 38}));
    EXPECT_EQ(gpCodes(Control::UP), std::vector<int>{11});
    c.addGamepad(0, {{Control::CHEAT, {10}}});
    EXPECT_EQ(c.gamepadsAdded, std::vector<int>{0}) << "addGamepad keeps an id once, last";
    EXPECT_EQ(gpCodes(Control::CHEAT), std::vector<int>{10});

    // Static helpers on one action.
    auto a = std::make_shared<FlxActionDigital>("x");
    // Key 1 goes in twice and one removal takes out both, which leaves key 2 and the button.
    Controls::addKeys(a, {1, 2, 1}, S::PRESSED);
    Controls::addButtons(a, {5}, S::JUST_PRESSED, 3);
    Controls::removeKeys(a, {1});
    EXPECT_EQ(inputsOf(a), (std::vector<In>{{FlxInputDevice::KEYBOARD, 2, S::PRESSED, -2},
                                            {FlxInputDevice::GAMEPAD, 5, S::JUST_PRESSED, 3}}));
    // The id must match for a button to go: 2 does not fit the button of gamepad 3, while -1 in
    // the next removal fits any gamepad.
    Controls::removeButtons(a, 2, {5});
    EXPECT_EQ(inputsOf(a).size(), 2u) << "another gamepad's button stays";
    Controls::removeButtons(a, -1, {5});
    EXPECT_EQ(inputsOf(a).size(), 1u);
}

TEST_F(ControlsTest, CopiedInputsStayValidWhileEitherSetHoldsThem) {
    Controls a("a"), b("b");
    // Emptied first, so that the keys b holds afterwards can only have come from a.
    b.removeKeyboard();
    b.copyFrom(a, Device::keys());
    ASSERT_EQ(b.getInputsFor(Control::UP, Device::keys()), (std::vector<int>{87, 38}));
    EXPECT_EQ(b._up->inputs.back(), a._up->inputs.back()) << "the same input objects, not copies";
    // Watches the shared input without holding it, so it expires exactly when both sets have let
    // go.
    std::weak_ptr<FlxActionInput> shared = b._up->inputs.back();

    a.loadKeyBinds();  // a drops the shared inputs
    ASSERT_FALSE(shared.expired());
    // Dropping an input from one set must not destroy it while the other still uses it, or b would
    // stop reacting to W.
    EXPECT_FALSE(shared.lock()->destroyed);
    tap(FlxKey::W);
    EXPECT_TRUE(b.get_UP_P());
    // Both sets react to the same key: b through the old shared inputs, a through the new ones
    // from its rebuild.
    EXPECT_TRUE(a.get_UP_P());
    up(FlxKey::W);
    frame();
    b.removeKeyboard();  // the last holder
    EXPECT_TRUE(shared.expired());

    // Without a device: every input, the gamepad ids that are new, and the scheme merged.
    Controls c("c");
    // Stripped of its own inputs, so that the button found on ACCEPT below must be a copy.
    c.removeKeyboard();
    c.removeGamepad();
    c.gamepadsAdded = {3};
    a.gamepadsAdded = {0, 3, 4};
    a.keyboardScheme = KeyboardScheme::solo();
    c.copyFrom(a);
    // Of a's {0, 3, 4} the 3 is already there and is skipped; 0 and 4 are added behind it in a's
    // order.
    EXPECT_EQ(c.gamepadsAdded, (std::vector<int>{3, 0, 4}));
    EXPECT_EQ(c.keyboardScheme, KeyboardScheme::solo());
    EXPECT_EQ(c.getInputsFor(Control::ACCEPT, Device::gamepad(0)), std::vector<int>{0});
    c.copyTo(b, Device::gamepad(7));
    // The id of a named gamepad is noted even though c has no input for gamepad 7.
    EXPECT_EQ(b.gamepadsAdded.back(), 7);

    // mergeKeyboardScheme: (current, argument) -> result.
    struct Row {
        KeyboardScheme current, arg, result;
    };
    // none gives way to the other side, whichever side it is on. Two different schemes that are
    // both set become custom.
    const Row rows[] = {
        {KeyboardScheme::none(), KeyboardScheme::solo(), KeyboardScheme::solo()},
        {KeyboardScheme::solo(), KeyboardScheme::duo(true), KeyboardScheme::custom()},
        {KeyboardScheme::solo(), KeyboardScheme::none(), KeyboardScheme::solo()},
        {KeyboardScheme::none(), KeyboardScheme::none(), KeyboardScheme::none()},
    };
    for (const Row& r : rows) {
        // Set directly, so that a row does not depend on the result of the one before it.
        c.keyboardScheme = r.current;
        c.mergeKeyboardScheme(r.arg);
        EXPECT_EQ(c.keyboardScheme, r.result) << r.current.kind << " + " << r.arg.kind;
    }
}

TEST_F(ControlsTest, ByNameAccess) {
    auto obj = eng::createInstance("Controls", {"p1", eng::makeEnum("KeyboardScheme", "Solo")});
    ASSERT_TRUE(obj);
    auto c = std::dynamic_pointer_cast<Controls>(obj);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name, "p1");
    // As in the direct test above, the scheme passed to the constructor is ignored: Solo goes in
    // and None is read back.
    EXPECT_EQ(eng::getProperty(*c, "keyboardScheme").asEnum()->name(), "None");

    const auto names = eng::findClass("Controls")->fieldNames();
    const std::vector<std::string> first20 = {"_up",     "_left",   "_right",  "_down",         "_upP",
                                              "_leftP",  "_rightP", "_downP",  "_upR",          "_leftR",
                                              "_rightR", "_downR",  "_accept", "_back",         "_pause",
                                              "_reset",  "_cheat",  "byName",  "gamepadsAdded", "keyboardScheme"};
    // 20 stored fields and 17 properties make 37. The assert also guards the range of 20 and the
    // index below it.
    ASSERT_GE(names.size(), 37u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 20), first20);
    EXPECT_EQ(names[20], "UP");
    EXPECT_NE(std::find(names.begin(), names.end(), "digitalActions"), names.end()) << "the base's fields follow";

    tap(FlxKey::Z);
    EXPECT_TRUE(eng::getProperty(*c, "ACCEPT").asBool());
    EXPECT_TRUE(eng::callMethod(*c, "get_ACCEPT").asBool());
    // A refused write is reported by the return value, not by an exception.
    EXPECT_FALSE(eng::setProperty(*c, "ACCEPT", false)) << "read-only";
    eng::Value codes =
        eng::callMethod(*c, "getInputsFor", {eng::makeEnum("Control", "UP"), eng::makeEnum("Device", "Keys")});
    // The two codes are W and the up arrow; the typed test of the same call checks their values.
    ASSERT_TRUE(codes.isList());
    EXPECT_EQ(codes.asList()->size(), 2u);
    EXPECT_EQ(eng::callMethod(*c, "getDialogueNameFromToken", {"accept"}).asString(), "(A)");
    eng::Value action = eng::getProperty(*c, "byName").get("up-press");
    EXPECT_EQ(action.get("name").asString(), "up-press");
    EXPECT_TRUE(eng::callMethod(*c, "checkByName", {"accept"}).asBool());
    // A missing static becomes a null value here, so the assert below fails instead of the test
    // reading an empty optional.
    eng::Value g = eng::getStatic("Controls", "isGamepad").value_or(eng::Value());
    ASSERT_TRUE(g.isFunction());
    // The last input of "up-press" is a key, since the gamepad's come first. Even with -1 for any
    // gamepad it must not pass as one.
    EXPECT_FALSE(g.call({action.get("inputs").asList()->back(), -1}).asBool()) << "a keyboard input";

    EXPECT_NO_THROW(eng::makeEnum("Device", "Gamepad", {2}));
    // Gamepad needs its id, so leaving it out is an error, as is a name the enum does not have.
    EXPECT_THROW(eng::makeEnum("Device", "Gamepad"), eng::Error);
    EXPECT_THROW(eng::makeEnum("Control", "JUMP"), eng::Error);
    // Indices count from 0: CHEAT is the ninth control, so it has index 8.
    EXPECT_EQ(eng::makeEnum("Control", "CHEAT").asEnum()->index, 8);
    EXPECT_EQ(eng::makeEnum("KeyboardScheme", "Custom").asEnum()->index, 3);
    // The conversion carries the argument of Duo across, so the flag given by name arrives in the
    // typed scheme.
    EXPECT_EQ(keyboardSchemeFromValue(eng::makeEnum("KeyboardScheme", "Duo", {true}))->first, true);
}
