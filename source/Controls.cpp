// Controls: the game's actions, their default and saved bindings, devices and by-name access.
//
// [SECTION] Enums
// [SECTION] The binding table
// [SECTION] Construction and queries
// [SECTION] Bindings
// [SECTION] By-name access
#include "Controls.h"

#include <algorithm>

#include "ControlsReflection.h"
#include "KeyBinds.h"
#include "core/Enum.h"
#include "core/Error.h"
#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "core/Text.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "input/FlxGamepadInputID.h"
#include "input/FlxKey.h"

// [SECTION] Enums

namespace {

// The function-local static registers the enum once, on first use, whichever caller comes first.
// The names must stay in the order of the C++ Control enum, because the conversions below cast
// between the two by index.
const eng::EnumInfo& controlEnum() {
    static const eng::EnumInfo& e = eng::registerEnum(
        "Control", {{"UP"}, {"LEFT"}, {"RIGHT"}, {"DOWN"}, {"RESET"}, {"ACCEPT"}, {"BACK"}, {"PAUSE"}, {"CHEAT"}});
    return e;
}
// Duo is the one scheme with a parameter: the flag that toEnumValue and keyboardSchemeFromValue
// carry as its first argument.
const eng::EnumInfo& schemeEnum() {
    static const eng::EnumInfo& e = eng::registerEnum("KeyboardScheme", {{"Solo"}, {"Duo", 1}, {"None"}, {"Custom"}});
    return e;
}
// Gamepad carries one parameter, the pad's id. Keys carries none.
const eng::EnumInfo& deviceEnum() {
    static const eng::EnumInfo& e = eng::registerEnum("Device", {{"Keys"}, {"Gamepad", 1}});
    return e;
}
// Registered at start-up, so the enums can be looked up by name before any Controls exists.
[[maybe_unused]] const bool enumsRegistered = (controlEnum(), schemeEnum(), deviceEnum(), true);

// Comparing the type by address rejects values of other enums. Without it, a Device at index 1
// could be read as the Control at index 1, LEFT.
const eng::EnumValue* enumOf(const eng::Value& v, const eng::EnumInfo& type) {
    const eng::EnumValue* e = v.asEnum();
    return e && e->type == &type ? e : nullptr;
}

}  // namespace

eng::Value toEnumValue(Control c) { return controlEnum().makeByIndex(static_cast<int>(c)); }
// Only Duo passes an argument. The argument count has to fit the registration in schemeEnum.
eng::Value toEnumValue(const KeyboardScheme& s) {
    if (s.kind == KeyboardScheme::Duo) return schemeEnum().makeByIndex(s.kind, {eng::Value(s.first)});
    return schemeEnum().makeByIndex(s.kind);
}
eng::Value toEnumValue(const Device& d) {
    if (d.kind == Device::Gamepad) return deviceEnum().makeByIndex(d.kind, {eng::Value(int64_t(d.id))});
    return deviceEnum().makeByIndex(d.kind);
}

// Returns an empty optional for anything that is not a Control value, so callers must test it
// before dereferencing.
std::optional<Control> controlFromValue(const eng::Value& v) {
    const eng::EnumValue* e = enumOf(v, controlEnum());
    if (!e) return std::nullopt;
    return static_cast<Control>(e->index);
}
std::optional<KeyboardScheme> keyboardSchemeFromValue(const eng::Value& v) {
    const eng::EnumValue* e = enumOf(v, schemeEnum());
    if (!e) return std::nullopt;
    KeyboardScheme s{static_cast<KeyboardScheme::Kind>(e->index), false};
    // A Duo value without arguments keeps the default of false set on the line above.
    if (s.kind == KeyboardScheme::Duo && !e->args.empty()) s.first = e->args[0].asBool();
    return s;
}
std::optional<Device> deviceFromValue(const eng::Value& v) {
    const eng::EnumValue* e = enumOf(v, deviceEnum());
    if (!e) return std::nullopt;
    Device d{static_cast<Device::Kind>(e->index), 0};
    // The id stays 0 for Keys and for a Gamepad value that carries no argument.
    if (d.kind == Device::Gamepad && !e->args.empty()) d.id = static_cast<int>(e->args[0].asInt(0));
    return d;
}

// A third list in Control order, next to the enum registration and the table in rowsFor. A new
// control has to be added to all of them, and the bound of 9 raised. An index out of range gives
// an empty string.
const char* controlName(Control c) {
    static const char* names[] = {"UP", "LEFT", "RIGHT", "DOWN", "RESET", "ACCEPT", "BACK", "PAUSE", "CHEAT"};
    const int i = static_cast<int>(c);
    return i >= 0 && i < 9 ? names[i] : "";
}
std::optional<Control> controlFromName(const std::string& name) {
    const int i = controlEnum().indexOf(name);
    if (i < 0) return std::nullopt;
    return static_cast<Control>(i);
}

// [SECTION] The binding table

namespace {

using S = FlxInputState;
// Holds a pointer to a member and not an action, so one static table can serve every Controls
// instance. The state says which phase of a press triggers that action.
struct Row {
    Controls::Action Controls::*action;
    FlxInputState state;
};

// Maps a control to the actions it drives, indexed by the enum's value. A direction has three rows
// (held, just pressed, just released), while the other controls have one that fires on the press.
// Binding one key to UP therefore creates three inputs, and binding one to ACCEPT creates a single
// input.
const std::vector<Row>& rowsFor(Control c) {
    static const std::vector<Row> table[9] = {
        {{&Controls::_up, S::PRESSED}, {&Controls::_upP, S::JUST_PRESSED}, {&Controls::_upR, S::JUST_RELEASED}},
        {{&Controls::_left, S::PRESSED}, {&Controls::_leftP, S::JUST_PRESSED}, {&Controls::_leftR, S::JUST_RELEASED}},
        {{&Controls::_right, S::PRESSED},
         {&Controls::_rightP, S::JUST_PRESSED},
         {&Controls::_rightR, S::JUST_RELEASED}},
        {{&Controls::_down, S::PRESSED}, {&Controls::_downP, S::JUST_PRESSED}, {&Controls::_downR, S::JUST_RELEASED}},
        {{&Controls::_reset, S::JUST_PRESSED}},
        {{&Controls::_accept, S::JUST_PRESSED}},
        {{&Controls::_back, S::JUST_PRESSED}},
        {{&Controls::_pause, S::JUST_PRESSED}},
        {{&Controls::_cheat, S::JUST_PRESSED}},
    };
    // A static empty list, because the function returns a reference that must outlive the call.
    static const std::vector<Row> none;
    const int i = static_cast<int>(c);
    return i >= 0 && i < 9 ? table[i] : none;
}

// A null action reads as not triggered. This can happen because the action fields and byName can
// be written by name.
bool checkAction(const Controls::Action& a) { return a && a->check(); }

// Removes the matching inputs, last to first. A removed input is disposed of unless another action (of
// this or another set) still holds it.
template <class Pred>
void removeWhere(const Controls::Action& action, Pred pred) {
    if (!action) return;
    // Counting down means a removal shifts only entries already visited, so none is skipped. The
    // size is checked again on each pass in case the list shrank by more than one entry.
    for (size_t i = action->inputs.size(); i-- > 0;) {
        if (i >= action->inputs.size() || !action->inputs[i] || !pred(*action->inputs[i])) continue;
        // This local reference keeps the input alive after it leaves the list, so the owner count
        // below can still be read.
        Controls::InputPtr in = action->inputs[i];
        action->remove(in, false);
        // A count of 1 means that only the local reference is left. copyFrom puts the same input
        // object into two sets, and destroying it while the other set still holds it would break
        // that set's binding.
        if (in.use_count() == 1) in->destroy();
    }
}

bool contains(const std::vector<int>& list, int code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

FlxSave& saveSlot() {
    // Creates an empty slot when no save is loaded yet, so the lookups below can rely on having an
    // object. The new slot becomes the shared FlxG::save.
    if (!FlxG::save) FlxG::save = std::make_shared<FlxSave>();
    return *FlxG::save;
}

// A saved name as text, upper-cased, looked up in the key or gamepad table (-1 when not there).
int savedKey(const char* key) {
    const eng::Value v = saveSlot().get(key);
    // A value that is not a string is converted to text first, so the lookup receives a name in
    // either case. A saved "w" is looked up as "W".
    return FlxKey::fromString(eng::toUpper(v.isString() ? v.asString() : v.toString()));
}
int savedButton(const char* key) {
    const eng::Value v = saveSlot().get(key);
    return FlxGamepadInputID::fromString(eng::toUpper(v.isString() ? v.asString() : v.toString()));
}

const char* deviceName(FlxInputDevice d) {
    switch (d) {
        case FlxInputDevice::NONE: return "NONE";
        case FlxInputDevice::KEYBOARD: return "KEYBOARD";
        case FlxInputDevice::MOUSE: return "MOUSE";
        case FlxInputDevice::GAMEPAD: return "GAMEPAD";
        case FlxInputDevice::OTHER: return "OTHER";
        case FlxInputDevice::ALL: return "ALL";
    }
    // Reached only by a value outside the listed enumerators. The function has to return some text
    // because its result goes into an error message.
    return "UNKNOWN";
}

}  // namespace

// [SECTION] Construction and queries

Controls::Controls(const std::string& name, KeyboardScheme /*scheme: not used*/) : FlxActionSet(name) {
    // The scheme starts as None whatever the caller passed, and loadKeyBinds does not set it. It
    // changes through mergeKeyboardScheme or by a direct write to the field.
    keyboardScheme = KeyboardScheme::none();
    // These names become the keys of byName, so they are what checkByName expects and what
    // copyFrom uses to pair the actions of two sets.
    auto make = [](const char* n) { return std::make_shared<FlxActionDigital>(n); };
    _up = make("up");
    _left = make("left");
    _right = make("right");
    _down = make("down");
    _upP = make("up-press");
    _leftP = make("left-press");
    _rightP = make("right-press");
    _downP = make("down-press");
    _upR = make("up-release");
    _leftR = make("left-release");
    _rightR = make("right-release");
    _downR = make("down-release");
    _accept = make("accept");
    _back = make("back");
    _pause = make("pause");
    _reset = make("reset");
    _cheat = make("cheat");
    // Every action has to be added before the next two steps: byName is filled from
    // digitalActions, and removeKeyboard, which loadKeyBinds calls first, walks that same list.
    for (const Action& a : {_up, _left, _right, _down, _upP, _leftP, _rightP, _downP, _upR, _leftR, _rightR, _downR,
                            _accept, _back, _pause, _reset, _cheat})
        add(a);
    for (const Action& a : digitalActions) byName[a->name] = a;
    // Comes last because it binds through the action fields, which must all exist by then.
    loadKeyBinds();
}

// The plain direction getters report a held input, those ending in _P the press and those ending
// in _R the release. The five controls after them have a single action each, which fires on the
// press.
bool Controls::get_UP() { return checkAction(_up); }
bool Controls::get_LEFT() { return checkAction(_left); }
bool Controls::get_RIGHT() { return checkAction(_right); }
bool Controls::get_DOWN() { return checkAction(_down); }
bool Controls::get_UP_P() { return checkAction(_upP); }
bool Controls::get_LEFT_P() { return checkAction(_leftP); }
bool Controls::get_RIGHT_P() { return checkAction(_rightP); }
bool Controls::get_DOWN_P() { return checkAction(_downP); }
bool Controls::get_UP_R() { return checkAction(_upR); }
bool Controls::get_LEFT_R() { return checkAction(_leftR); }
bool Controls::get_RIGHT_R() { return checkAction(_rightR); }
bool Controls::get_DOWN_R() { return checkAction(_downR); }
bool Controls::get_ACCEPT() { return checkAction(_accept); }
bool Controls::get_BACK() { return checkAction(_back); }
bool Controls::get_PAUSE() { return checkAction(_pause); }
bool Controls::get_RESET() { return checkAction(_reset); }
bool Controls::get_CHEAT() { return checkAction(_cheat); }

bool Controls::checkByName(const std::string& name) {
    // Uses find and not operator[], so asking for an unknown name returns false without adding an
    // empty entry to the map.
    auto it = byName.find(name);
    return it != byName.end() && checkAction(it->second);
}

// For a direction this gives only the held action. The press and release actions are reached
// through forEachBound, so code that changes bindings should go through that.
Controls::Action Controls::getActionFromControl(Control control) const {
    switch (control) {
        case Control::UP: return _up;
        case Control::LEFT: return _left;
        case Control::RIGHT: return _right;
        case Control::DOWN: return _down;
        case Control::RESET: return _reset;
        case Control::ACCEPT: return _accept;
        case Control::BACK: return _back;
        case Control::PAUSE: return _pause;
        case Control::CHEAT: return _cheat;
    }
    // Reached when a number outside the enum was cast to Control. The callers in this file test
    // for null.
    return nullptr;
}

// Calls fn once for each row of the control, with that row's action and trigger state. All binding
// and unbinding by control goes through here, which keeps a direction's three actions on the same
// keys. An empty fn does nothing.
void Controls::forEachBound(Control control, const BoundFn& fn) const {
    if (!fn) return;
    for (const Row& r : rowsFor(control)) fn(this->*r.action, r.state);
}

std::string Controls::getDialogueName(const Action& action) const {
    // Only the first input is named, so the order of binding decides whether a key or a button is
    // shown. An action without inputs gives an empty string.
    if (!action || action->inputs.empty() || !action->inputs.front()) return "";
    const FlxActionInput& in = *action->inputs.front();
    switch (in.device) {
        // Square brackets mark a key and round ones a button, so Z on the keyboard reads as [Z]. A
        // code without a name is shown as "null".
        case FlxInputDevice::KEYBOARD: return "[" + FlxKey::toString(in.inputID).value_or("null") + "]";
        case FlxInputDevice::GAMEPAD: return "(" + FlxGamepadInputID::toString(in.inputID).value_or("null") + ")";
        // Mouse and other devices have no text form here, so an action whose first input is one of
        // them raises an error.
        default: throw eng::Error(std::string("unhandled device: ") + deviceName(in.device));
    }
}

std::string Controls::getDialogueNameFromToken(const std::string& token) const {
    // make() raises the runtime's enum-construction error for a name that is no Control.
    const eng::Value v = controlEnum().make(eng::toUpper(token));
    // Dereferencing the optional is valid because v was just made from the Control enum, and an
    // unknown name has already raised its error above.
    return getDialogueName(getActionFromControl(*controlFromValue(v)));
}

// The list is taken by value and returned extended: codes already in it stay in front, and nothing
// removes duplicates. A caller can pass one result into the next call to gather several controls.
std::vector<int> Controls::getInputsFor(Control control, Device device, std::vector<int> list) const {
    const Action action = getActionFromControl(control);
    if (!action) return list;
    for (const InputPtr& in : action->inputs) {
        if (!in) continue;
        if (device.kind == Device::Keys ? in->device == FlxInputDevice::KEYBOARD : in->deviceID == device.id)
            list.push_back(in->inputID);
    }
    return list;
}

// ALL as the requested id matches an input of any pad. The device test comes first, so keyboard
// inputs never match, whatever their device id.
bool Controls::isGamepad(const FlxActionInput& input, int id) {
    return input.device == FlxInputDevice::GAMEPAD && (id == FlxInputDeviceID::ALL || id == input.deviceID);
}

bool Controls::isDevice(const FlxActionInput& input, Device device) {
    if (device.kind == Device::Keys) return input.device == FlxInputDevice::KEYBOARD;
    return isGamepad(input, device.id);
}

void Controls::init() {}

void Controls::update() { FlxActionSet::update(); }

// [SECTION] Bindings

void Controls::loadKeyBinds() {
    // The old inputs are removed before new ones are added, so calling this again after a settings
    // change does not stack a second copy of each binding.
    removeKeyboard();
    // gamepadsAdded decides whether there is anything to remove. It is empty on the first call,
    // made by the constructor.
    if (!gamepadsAdded.empty()) removeGamepad(FlxInputDeviceID::ALL);
    KeyBinds::keyCheck();

    // Pad 0 takes its directions from the save, while accept, back and pause are fixed. RESET gets
    // no button here, and CHEAT gets neither a button nor a key, so it stays silent until
    // something else binds it.
    addGamepad(0, {{Control::UP, {savedButton("gpupBind")}},
                   {Control::LEFT, {savedButton("gpleftBind")}},
                   {Control::DOWN, {savedButton("gpdownBind")}},
                   {Control::RIGHT, {savedButton("gprightBind")}},
                   {Control::ACCEPT, {FlxGamepadInputID::A}},
                   {Control::BACK, {FlxGamepadInputID::B}},
                   {Control::PAUSE, {FlxGamepadInputID::START}}});

    // Each direction gets its saved key plus the matching arrow key, so the arrows work whatever
    // was saved. With "W" saved for up, the held, press and release actions each receive W and the
    // up arrow, six inputs in all.
    bindKeys(Control::UP, {savedKey("upBind"), FlxKey::UP});
    bindKeys(Control::DOWN, {savedKey("downBind"), FlxKey::DOWN});
    bindKeys(Control::LEFT, {savedKey("leftBind"), FlxKey::LEFT});
    bindKeys(Control::RIGHT, {savedKey("rightBind"), FlxKey::RIGHT});
    // ENTER also triggers PAUSE, and ESCAPE triggers both BACK and PAUSE. One press sets both
    // actions, so each screen has to choose which of them it reads.
    bindKeys(Control::ACCEPT, {FlxKey::Z, FlxKey::SPACE, FlxKey::ENTER});
    bindKeys(Control::BACK, {FlxKey::BACKSPACE, FlxKey::ESCAPE});
    bindKeys(Control::PAUSE, {FlxKey::P, FlxKey::ENTER, FlxKey::ESCAPE});
    // RESET depends on the saved key alone, with no fixed key beside it.
    bindKeys(Control::RESET, {savedKey("killBind")});
}

// Both arguments are ignored. Any call reloads all bindings from the save, gamepad ones included,
// and leaves the keyboardScheme field unchanged.
void Controls::setKeyboardScheme(KeyboardScheme, bool) { loadKeyBinds(); }

// A fixed layout that does not consult the save. Each direction answers to both the D-pad and the
// left stick, and unlike the layout in loadKeyBinds it gives RESET a button.
void Controls::addDefaultGamepad(int id) {
    using G = FlxGamepadInputID;
    const ButtonMap map = {{Control::ACCEPT, {G::A}},
                           {Control::BACK, {G::B}},
                           {Control::UP, {G::DPAD_UP, G::LEFT_STICK_DIGITAL_UP}},
                           {Control::DOWN, {G::DPAD_DOWN, G::LEFT_STICK_DIGITAL_DOWN}},
                           {Control::LEFT, {G::DPAD_LEFT, G::LEFT_STICK_DIGITAL_LEFT}},
                           {Control::RIGHT, {G::DPAD_RIGHT, G::LEFT_STICK_DIGITAL_RIGHT}},
                           {Control::PAUSE, {G::START}},
                           {Control::RESET, {G::Y}}};
    gamepadsAdded.push_back(id);
    for (const auto& [control, buttons] : map) bindButtons(control, id, buttons);
}

// Any earlier listing of the id is dropped before it is appended, so a repeated call does not list
// the pad twice. Inputs already bound for the pad are kept and the map's buttons come on top. Call
// removeGamepad first to replace them.
void Controls::addGamepad(int id, const ButtonMap& map) {
    auto it = std::find(gamepadsAdded.begin(), gamepadsAdded.end(), id);
    if (it != gamepadsAdded.end()) gamepadsAdded.erase(it);
    gamepadsAdded.push_back(id);
    for (const auto& [control, buttons] : map) bindButtons(control, id, buttons);
}

// Binds as addGamepad does, but appends the id without looking for an earlier listing. Pass an id
// that is not listed yet if it should appear once.
void Controls::addGamepadLiteral(int id, const ButtonMap& map) {
    gamepadsAdded.push_back(id);
    for (const auto& [control, buttons] : map) bindButtons(control, id, buttons);
}

void Controls::removeKeyboard() {
    // Works on a copy of the action list, so the loop stays valid even if removing an input
    // changes the set.
    const auto actions = digitalActions;
    for (const Action& a : actions)
        removeWhere(a, [](const FlxActionInput& in) { return in.device == FlxInputDevice::KEYBOARD; });
}

// Passing ALL unbinds the buttons of every pad, because the match goes through isGamepad. Keyboard
// inputs on the same actions are untouched.
void Controls::removeGamepad(int id) {
    const auto actions = digitalActions;
    for (const Action& a : actions) removeWhere(a, [id](const FlxActionInput& in) { return isGamepad(in, id); });
    auto it = std::find(gamepadsAdded.begin(), gamepadsAdded.end(), id);
    if (it != gamepadsAdded.end()) gamepadsAdded.erase(it);
}

void Controls::removeDevice(Device device) {
    if (device.kind == Device::Keys)
        setKeyboardScheme(KeyboardScheme::none());
    else
        removeGamepad(device.id);
}

// Adds each key to every action of the control, with the trigger state taken from that action's
// row. Existing keys stay bound.
void Controls::bindKeys(Control control, const std::vector<int>& keys) {
    forEachBound(control, [&](const Action& a, FlxInputState s) { addKeys(a, keys, s); });
}

// The state is not needed here: the key is removed from every action of the control, so a
// direction does not keep reacting to the release of a key it no longer uses.
void Controls::unbindKeys(Control control, const std::vector<int>& keys) {
    forEachBound(control, [&](const Action& a, FlxInputState) { removeKeys(a, keys); });
}

void Controls::bindButtons(Control control, int id, const std::vector<int>& buttons) {
    forEachBound(control, [&](const Action& a, FlxInputState s) { addButtons(a, buttons, s, id); });
}

// The id may be ALL, which removes the given buttons from the control on every pad.
void Controls::unbindButtons(Control control, int id, const std::vector<int>& buttons) {
    forEachBound(control, [&](const Action& a, FlxInputState) { removeButtons(a, id, buttons); });
}

// Replaces one code with another on one device. Either side may be empty: only toAdd binds, only
// toRemove unbinds. Equal values, or two empty ones, return at once and leave the present binding
// in place.
void Controls::replaceBinding(Control control, Device device, std::optional<int> toAdd, std::optional<int> toRemove) {
    if (toAdd == toRemove) return;
    if (device.kind == Device::Keys) {
        // Removal comes before adding, so the new binding cannot be caught by the removal. For a
        // direction, replacing one key by another takes its inputs out of three actions and adds
        // three new ones.
        if (toRemove) unbindKeys(control, {*toRemove});
        if (toAdd) bindKeys(control, {*toAdd});
    } else {
        if (toRemove) unbindButtons(control, device.id, {*toRemove});
        if (toAdd) bindButtons(control, device.id, {*toAdd});
    }
}

void Controls::addKeys(const Action& action, const std::vector<int>& keys, FlxInputState state) {
    if (!action) return;
    // Each action gets its own input object for each key, because the trigger state is part of the
    // input. A null action is skipped by the test above.
    for (int k : keys) action->add(std::make_shared<FlxActionInputDigitalKeyboard>(k, state));
}

void Controls::addButtons(const Action& action, const std::vector<int>& buttons, FlxInputState state, int id) {
    if (!action) return;
    // As in addKeys, but the input is also tied to the pad id, which isGamepad compares later when
    // inputs are removed.
    for (int b : buttons) action->add(std::make_shared<FlxActionInputDigitalGamepad>(b, state, id));
}

void Controls::removeKeys(const Action& action, const std::vector<int>& keys) {
    removeWhere(action, [&](const FlxActionInput& in) {
        // The device has to be tested along with the code, since keys and gamepad buttons are
        // numbered separately and the same number can occur in both.
        return in.device == FlxInputDevice::KEYBOARD && contains(keys, in.inputID);
    });
}

void Controls::removeButtons(const Action& action, int id, const std::vector<int>& buttons) {
    removeWhere(action, [&](const FlxActionInput& in) { return isGamepad(in, id) && contains(buttons, in.inputID); });
}

// Adds the other set's inputs to the actions of the same name, keeping what is already bound here.
// The input objects are shared and not cloned, which is why removeWhere checks for other holders
// before destroying one. Without a device everything is copied. With one, only its inputs are.
void Controls::copyFrom(Controls& other, std::optional<Device> device) {
    // The maps and lists read here are copied first. If other is this same set, adding to a list
    // while looping over it would invalidate the loop.
    const auto actions = other.byName;
    for (const auto& [name, src] : actions) {
        auto mine = byName.find(name);
        // Names that only the other set has are skipped. No action is created for them here.
        if (!src || mine == byName.end() || !mine->second) continue;
        const auto inputs = src->inputs;
        for (const InputPtr& in : inputs)
            if (in && (!device || isDevice(*in, *device))) mine->second->add(in);
    }
    if (!device) {
        const auto ids = other.gamepadsAdded;
        // Pads already listed are left out, so merging two sets that both use pad 0 lists it once.
        for (int id : ids)
            if (!contains(gamepadsAdded, id)) gamepadsAdded.push_back(id);
        mergeKeyboardScheme(other.keyboardScheme);
    } else if (device->kind == Device::Keys) {
        mergeKeyboardScheme(other.keyboardScheme);
    } else {
        // The requested pad is listed even when the other set had no inputs for it.
        gamepadsAdded.push_back(device->id);
    }
}

void Controls::copyTo(Controls& other, std::optional<Device> device) { other.copyFrom(*this, device); }

// Combines schemes when sets are merged. None changes nothing, and a set at None takes the
// incoming scheme as it is. Any other pair becomes Custom, even two equal ones: Solo merged into
// Solo gives Custom.
void Controls::mergeKeyboardScheme(KeyboardScheme scheme) {
    if (scheme.kind == KeyboardScheme::None) return;
    keyboardScheme = keyboardScheme.kind == KeyboardScheme::None ? scheme : KeyboardScheme::custom();
}

// [SECTION] By-name access

namespace eng {
// Lets an optional device cross the by-name boundary: a value that is not a Device becomes an
// empty optional, and an empty optional becomes a null value.
template <>
struct ValueConv<std::optional<Device>> {
    static std::optional<Device> from(const Value& v) { return deviceFromValue(v); }
    static Value to(const std::optional<Device>& d) { return d ? toEnumValue(*d) : Value(); }
};
template <>
struct ValueConv<std::optional<int>> {
    static std::optional<int> from(const Value& v) {
        // Null has to stay distinct from 0, because replaceBinding treats an empty side as nothing
        // to add or remove, while 0 is passed on as a code.
        if (v.isNull()) return std::nullopt;
        return static_cast<int>(v.asInt(0));
    }
    static Value to(const std::optional<int>& i) { return i ? Value(int64_t(*i)) : Value(); }
};
template <>
struct ValueConv<FlxInputState> {
    static FlxInputState from(const Value& v) {
        // Numbers outside -1..2 are pulled to the nearest end before the cast, so 9 becomes 2 and
        // -5 becomes -1.
        return static_cast<FlxInputState>(std::clamp<int64_t>(v.asInt(0), -1, 2));
    }
    static Value to(FlxInputState s) { return Value(int64_t(s)); }
};
template <>
struct ValueConv<Controls::ButtonMap> {
    // A record keyed by Control names, each holding a list of button codes.
    static Controls::ButtonMap from(const Value& v) {
        Controls::ButtonMap map;
        const Record* r = v.asRecord();
        // A value that is not a record gives an empty map, so addGamepad then lists the pad but
        // binds nothing.
        if (!r) return map;
        for (const auto& [name, codes] : *r) {
            auto c = controlFromName(name);
            if (!c) {
                // An unknown name costs only its own entry. It is traced and the rest of the
                // record still loads.
                TRACE("unknown control in a button map: " + name);
                continue;
            }
            map.emplace_back(*c, ValueConv<std::vector<int>>::from(codes));
        }
        return map;
    }
    static Value to(const Controls::ButtonMap& map) {
        Value r = Value::record();
        for (const auto& [c, codes] : map) r.set(controlName(c), ValueConv<std::vector<int>>::to(codes));
        return r;
    }
};
}  // namespace eng

namespace {

// Builds a new record on each read. The actions in it are the live objects, but adding or removing
// names in the record does not change byName until it is assigned back.
eng::Value byNameRecord(Controls& c) {
    eng::Value r = eng::Value::record();
    for (const auto& [name, action] : c.byName)
        r.set(name, action ? eng::Value(std::static_pointer_cast<eng::Object>(action)) : eng::Value());
    return r;
}

// Replaces the whole map and drops entries that are not digital actions, so a value that is no
// record empties it. This affects checkByName and copyFrom. The getters read the action fields and
// are not changed by it.
void setByName(Controls& c, const eng::Value& v) {
    c.byName.clear();
    if (const eng::Record* r = v.asRecord())
        for (const auto& [name, action] : *r)
            if (auto a = action.asObjectOf<FlxActionDigital>()) c.byName[name] = a;
}

// Gives null both for a missing argument and for one that is not an action input, so callers need
// a single test.
std::shared_ptr<FlxActionInput> inputArg(std::vector<eng::Value>& args, size_t i) {
    return i < args.size() ? args[i].asObjectOf<FlxActionInput>() : nullptr;
}

}  // namespace

// These macros build the registered name from the member's own name, so the two cannot drift
// apart. Each getter is registered twice: as a property such as UP, given no setter, and as a
// method such as get_UP.
#define CONTROLS_ACTION_FIELD(f) .field(#f, &Controls::f)
#define CONTROLS_PROPERTY(p) .property(#p, &Controls::get_##p, nullptr)
#define CONTROLS_GETTER(p) .method("get_" #p, &Controls::get_##p)

// Most members are registered directly. Those that take a callback or a reference to another
// object use a small lambda that checks the arguments and converts them by hand.
ECLASS_REGISTER(
    Controls,
    .constructor<std::string, KeyboardScheme>() CONTROLS_ACTION_FIELD(_up) CONTROLS_ACTION_FIELD(_left)
        CONTROLS_ACTION_FIELD(_right) CONTROLS_ACTION_FIELD(_down) CONTROLS_ACTION_FIELD(_upP)
            CONTROLS_ACTION_FIELD(_leftP) CONTROLS_ACTION_FIELD(_rightP) CONTROLS_ACTION_FIELD(_downP)
                CONTROLS_ACTION_FIELD(_upR) CONTROLS_ACTION_FIELD(_leftR) CONTROLS_ACTION_FIELD(_rightR)
                    CONTROLS_ACTION_FIELD(_downR) CONTROLS_ACTION_FIELD(_accept) CONTROLS_ACTION_FIELD(_back)
                        CONTROLS_ACTION_FIELD(_pause) CONTROLS_ACTION_FIELD(_reset) CONTROLS_ACTION_FIELD(_cheat)
                            .propertyFn("byName", byNameRecord, setByName)
                            .field("gamepadsAdded", &Controls::gamepadsAdded)
                            .field("keyboardScheme", &Controls::keyboardScheme) CONTROLS_PROPERTY(UP) CONTROLS_PROPERTY(
                                LEFT) CONTROLS_PROPERTY(RIGHT) CONTROLS_PROPERTY(DOWN) CONTROLS_PROPERTY(UP_P)
                                CONTROLS_PROPERTY(LEFT_P) CONTROLS_PROPERTY(RIGHT_P) CONTROLS_PROPERTY(DOWN_P)
                                    CONTROLS_PROPERTY(UP_R) CONTROLS_PROPERTY(LEFT_R) CONTROLS_PROPERTY(RIGHT_R)
                                        CONTROLS_PROPERTY(DOWN_R) CONTROLS_PROPERTY(ACCEPT) CONTROLS_PROPERTY(BACK)
                                            CONTROLS_PROPERTY(PAUSE) CONTROLS_PROPERTY(RESET) CONTROLS_PROPERTY(CHEAT)
                                                CONTROLS_GETTER(UP) CONTROLS_GETTER(LEFT) CONTROLS_GETTER(RIGHT)
                                                    CONTROLS_GETTER(DOWN) CONTROLS_GETTER(UP_P) CONTROLS_GETTER(LEFT_P)
                                                        CONTROLS_GETTER(RIGHT_P) CONTROLS_GETTER(DOWN_P)
                                                            CONTROLS_GETTER(UP_R) CONTROLS_GETTER(LEFT_R)
                                                                CONTROLS_GETTER(RIGHT_R) CONTROLS_GETTER(DOWN_R)
                                                                    CONTROLS_GETTER(ACCEPT) CONTROLS_GETTER(BACK)
                                                                        CONTROLS_GETTER(PAUSE) CONTROLS_GETTER(RESET)
                                                                            CONTROLS_GETTER(CHEAT)
                            .method("checkByName", &Controls::checkByName)
                            .method("getActionFromControl", &Controls::getActionFromControl)
                            .method("forEachBound",
                                    [](Controls& c, std::vector<eng::Value>& args) -> eng::Value {
                                        const Control control =
                                            eng::ValueConv<Control>::from(args.size() > 0 ? args[0] : eng::Value());
                                        const eng::Function* fn = args.size() > 1 ? args[1].asFunction() : nullptr;
                                        // Without a function as second argument the call does
                                        // nothing and returns null, as the C++ method does for an
                                        // empty fn.
                                        if (!fn) return eng::Value();
                                        // The function is copied out of args, so it stays valid
                                        // for all rows even if the callback changes the value it
                                        // came from.
                                        const eng::Function f = *fn;
                                        c.forEachBound(control, [&](const Controls::Action& a, FlxInputState s) {
                                            // The callback receives the action, or null for an
                                            // unset one, and the trigger state as an integer. The
                                            // vector is built anew for each row, so changes made
                                            // to it in one call do not reach the next.
                                            std::vector<eng::Value> callArgs = {
                                                a ? eng::Value(std::static_pointer_cast<eng::Object>(a)) : eng::Value(),
                                                eng::Value(int64_t(s))};
                                            f(callArgs);
                                        });
                                        return eng::Value();
                                    })
                            .method("getDialogueName", &Controls::getDialogueName)
                            .method("getDialogueNameFromToken", &Controls::getDialogueNameFromToken)
                            .method("getInputsFor", &Controls::getInputsFor)
                            .method("update", &Controls::update)
                            .method("loadKeyBinds", &Controls::loadKeyBinds)
                            .method("setKeyboardScheme", &Controls::setKeyboardScheme, {eng::Value(true)})
                            .method("addDefaultGamepad", &Controls::addDefaultGamepad)
                            .method("addGamepad", &Controls::addGamepad)
                            .method("addGamepadLiteral", &Controls::addGamepadLiteral)
                            .method("removeKeyboard", &Controls::removeKeyboard)
                            .method("removeGamepad", &Controls::removeGamepad, {eng::Value(-1)})
                            .method("removeDevice", &Controls::removeDevice)
                            .method("bindKeys", &Controls::bindKeys)
                            .method("unbindKeys", &Controls::unbindKeys)
                            .method("bindButtons", &Controls::bindButtons)
                            .method("unbindButtons", &Controls::unbindButtons)
                            .method("replaceBinding", &Controls::replaceBinding)
                            .method("copyFrom",
                                    [](Controls& c, std::vector<eng::Value>& args) -> eng::Value {
                                        auto other = args.size() > 0 ? args[0].asObjectOf<Controls>() : nullptr;
                                        if (!other) return eng::Value();
                                        // A missing second argument, or one that is not a Device,
                                        // gives an empty optional, which copyFrom takes as a
                                        // request to copy every device.
                                        c.copyFrom(*other, args.size() > 1 ? deviceFromValue(args[1]) : std::nullopt);
                                        return eng::Value();
                                    })
                            .method("copyTo",
                                    [](Controls& c, std::vector<eng::Value>& args) -> eng::Value {
                                        auto other = args.size() > 0 ? args[0].asObjectOf<Controls>() : nullptr;
                                        // An argument that is not a Controls object ends the call
                                        // quietly with nothing copied, as in copyFrom above.
                                        if (!other) return eng::Value();
                                        c.copyTo(*other, args.size() > 1 ? deviceFromValue(args[1]) : std::nullopt);
                                        return eng::Value();
                                    })
                            .method("mergeKeyboardScheme", &Controls::mergeKeyboardScheme)
                            .staticMethod("init", &Controls::init)
                            .staticMethod("addKeys", &Controls::addKeys)
                            .staticMethod("addButtons", &Controls::addButtons)
                            .staticMethod("removeKeys", &Controls::removeKeys)
                            .staticMethod("removeButtons", &Controls::removeButtons)
                            .staticMethod("isDevice",
                                          [](std::vector<eng::Value>& args) -> eng::Value {
                                              auto in = inputArg(args, 0);
                                              auto d = args.size() > 1 ? deviceFromValue(args[1]) : std::nullopt;
                                              // A missing or mistyped argument gives false and not
                                              // an error. The null tests must stay in front of the
                                              // dereferences.
                                              return eng::Value(in && d && Controls::isDevice(*in, *d));
                                          })
                            .staticMethod("isGamepad", [](std::vector<eng::Value>& args) -> eng::Value {
                                // Without an id argument the test is made for pad 0, not for all
                                // pads.
                                auto in = inputArg(args, 0);
                                return eng::Value(
                                    in && Controls::isGamepad(*in, args.size() > 1 ? int(args[1].asInt(0)) : 0));
                            }))
