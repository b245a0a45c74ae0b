#pragma once
// Controls: one player's set of named game actions over the keyboard and the gamepads.
//
// Screens read a property such as UP_P ("up was just pressed") or ACCEPT and get a Boolean for the current
// frame. Each property is one engine digital action; a Control (a direction, RESET, ACCEPT, ...) stands for
// one or three of them (held, just pressed, just released), and every binding operation goes through that
// table. loadKeyBinds() rebuilds the bindings from the key names kept in the save slot (KeyBinds).
//
//   auto c = std::make_shared<Controls>("player0", KeyboardScheme::solo());
//   if (c->get_ACCEPT()) ...
//
// Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Value.h"
#include "input/FlxAction.h"

// The game's controls, in their binding index order.
enum class Control : int { UP = 0, LEFT, RIGHT, DOWN, RESET, ACCEPT, BACK, PAUSE, CHEAT };

// Keyboard scheme: Solo, Duo(first), None, Custom (index order binding).
struct KeyboardScheme {
    enum Kind : int { Solo = 0, Duo = 1, None = 2, Custom = 3 };
    Kind kind = None;
    bool first = false;  // Duo's argument

    static KeyboardScheme solo() { return {Solo, false}; }
    static KeyboardScheme duo(bool first) { return {Duo, first}; }
    static KeyboardScheme none() { return {None, false}; }
    static KeyboardScheme custom() { return {Custom, false}; }
    bool operator==(const KeyboardScheme& o) const { return kind == o.kind && (kind != Duo || first == o.first); }
};

// Input device: Keys, or Gamepad(id) with the engine's gamepad id (-1: every gamepad).
struct Device {
    enum Kind : int { Keys = 0, Gamepad = 1 };
    Kind kind = Keys;
    int id = 0;

    static Device keys() { return {Keys, 0}; }
    static Device gamepad(int id) { return {Gamepad, id}; }
    bool operator==(const Device& o) const { return kind == o.kind && (kind != Gamepad || id == o.id); }
};

// The three enums as tagged values of the runtime ("Control", "KeyboardScheme", "Device"), and back.
// The from* functions give nullopt for a value of another enum or kind.
eng::Value toEnumValue(Control c);
eng::Value toEnumValue(const KeyboardScheme& s);
eng::Value toEnumValue(const Device& d);
std::optional<Control> controlFromValue(const eng::Value& v);
std::optional<KeyboardScheme> keyboardSchemeFromValue(const eng::Value& v);
std::optional<Device> deviceFromValue(const eng::Value& v);
// "UP", "LEFT", ... ; and the Control of an exact constructor name.
const char* controlName(Control c);
std::optional<Control> controlFromName(const std::string& name);

class Controls : public FlxActionSet {
    ECLASS(Controls, FlxActionSet)
public:
    using Action = std::shared_ptr<FlxActionDigital>;
    using InputPtr = std::shared_ptr<FlxActionInput>;
    // Control -> button codes, walked in order.
    using ButtonMap = std::vector<std::pair<Control, std::vector<int>>>;
    using BoundFn = std::function<void(const Action&, FlxInputState)>;

    // An instance made without its constructor: no actions, nothing bound.
    Controls() = default;
    // The 17 actions, then the saved bindings (loadKeyBinds). The scheme is not used: keyboardScheme
    // stays None.
    explicit Controls(const std::string& name, KeyboardScheme scheme = KeyboardScheme::none());
    ~Controls() override = default;

    // Fields, in declared order.
    Action _up, _left, _right, _down;
    Action _upP, _leftP, _rightP, _downP;
    Action _upR, _leftR, _rightR, _downR;
    Action _accept, _back, _pause, _reset, _cheat;
    std::map<std::string, Action> byName;
    std::vector<int> gamepadsAdded;
    KeyboardScheme keyboardScheme;

    // The properties: whether the action is triggered in the current frame.
    bool get_UP();
    bool get_LEFT();
    bool get_RIGHT();
    bool get_DOWN();
    bool get_UP_P();
    bool get_LEFT_P();
    bool get_RIGHT_P();
    bool get_DOWN_P();
    bool get_UP_R();
    bool get_LEFT_R();
    bool get_RIGHT_R();
    bool get_DOWN_R();
    bool get_ACCEPT();
    bool get_BACK();
    bool get_PAUSE();
    bool get_RESET();
    bool get_CHEAT();

    // The named action's check; false for a name that is none of the action names (case-sensitive).
    bool checkByName(const std::string& name);
    // The action that stands for the control (for a direction: the held action).
    Action getActionFromControl(Control control) const;
    // Calls fn once per (action, trigger state) the control stands for, in table order.
    void forEachBound(Control control, const BoundFn& fn) const;
    // "[W]" for a first keyboard input, "(A)" for a first gamepad input, "null" inside the brackets for a
    // code without a name; "" for an action without inputs. Throws eng::Error "unhandled device: ..." for
    // any other device.
    std::string getDialogueName(const Action& action) const;
    // The token upper-cased is a Control name; throws eng::Error when it is none.
    std::string getDialogueNameFromToken(const std::string& token) const;
    // Appends the codes of the control's held action's inputs on the device to list.
    std::vector<int> getInputsFor(Control control, Device device, std::vector<int> list = {}) const;

    static bool isDevice(const FlxActionInput& input, Device device);
    static bool isGamepad(const FlxActionInput& input, int id);
    // The engine has no action manager to register; the properties never depend on one.
    static void init();
    void update() override;

    // --- Bindings --------------------------------------------------------------------------------------
    // Drops every keyboard input (and every gamepad input once a gamepad was added), repairs the saved
    // names (KeyBinds::keyCheck) and binds the keyboard and gamepad 0 from them.
    void loadKeyBinds();
    // Rebuilds exactly like loadKeyBinds; both arguments are ignored.
    void setKeyboardScheme(KeyboardScheme scheme, bool reset = false);
    void addDefaultGamepad(int id);
    void addGamepad(int id, const ButtonMap& map);
    void addGamepadLiteral(int id, const ButtonMap& map);
    void removeKeyboard();
    // id -1: every gamepad.
    void removeGamepad(int id = -1);
    void removeDevice(Device device);
    void bindKeys(Control control, const std::vector<int>& keys);
    void unbindKeys(Control control, const std::vector<int>& keys);
    void bindButtons(Control control, int id, const std::vector<int>& buttons);
    void unbindButtons(Control control, int id, const std::vector<int>& buttons);
    void replaceBinding(Control control, Device device, std::optional<int> toAdd = std::nullopt,
                        std::optional<int> toRemove = std::nullopt);
    static void addKeys(const Action& action, const std::vector<int>& keys, FlxInputState state);
    static void addButtons(const Action& action, const std::vector<int>& buttons, FlxInputState state, int id);
    static void removeKeys(const Action& action, const std::vector<int>& keys);
    static void removeButtons(const Action& action, int id, const std::vector<int>& buttons);
    // Adds other's input objects themselves (shared, not copied), optionally only those of one device.
    void copyFrom(Controls& other, std::optional<Device> device = std::nullopt);
    void copyTo(Controls& other, std::optional<Device> device = std::nullopt);
    void mergeKeyboardScheme(KeyboardScheme scheme);
};
