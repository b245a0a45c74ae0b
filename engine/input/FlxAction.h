#pragma once
// Game actions over keyboard and gamepads.
//
// FlxActionInput: one keyboard or gamepad input: a code, a trigger state and a device id. A code of -1
// (FlxKey::NONE / FlxGamepadInputID::NONE) never triggers; -2 (ANY) triggers on any key or button.
// Keyboard inputs carry the device id FIRST_ACTIVE (-2); gamepad inputs a gamepad id, ALL (-1) for every
// gamepad, FIRST_ACTIVE for the first connected one.
//
// FlxActionDigital: a named, ordered list of inputs; check() is true when at least one input is in its
// trigger state in the current frame. It evaluates its inputs at most once per input frame, so every read
// in one frame agrees. Inputs are shared pointers: an input held by several actions stays valid while any
// of them holds it; removing it from one action only drops that action's reference.
//
// FlxActionSet: a named list of digital actions. Main thread only.
// All three are registered for by-name access (fields, check/add/remove; the sets' update).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "input/FlxInputState.h"

class FlxActionInput : public eng::Object {
    ECLASS(FlxActionInput, eng::Object)
public:
    FlxActionInput(FlxInputDevice device, int inputID, FlxInputState trigger, int deviceID)
        : device(device), inputID(inputID), trigger(trigger), deviceID(deviceID) {}
    ~FlxActionInput() override = default;

    FlxInputDevice device;
    int inputID;
    FlxInputState trigger;
    int deviceID;
    bool destroyed = false;

    /// Whether the input is in its trigger state now (reads FlxG's keyboard / gamepads).
    virtual bool check() const;
    void destroy() { destroyed = true; }
};

class FlxActionInputDigitalKeyboard : public FlxActionInput {
public:
    FlxActionInputDigitalKeyboard(int key, FlxInputState trigger)
        : FlxActionInput(FlxInputDevice::KEYBOARD, key, trigger, FlxInputDeviceID::FIRST_ACTIVE) {}
};

class FlxActionInputDigitalGamepad : public FlxActionInput {
public:
    FlxActionInputDigitalGamepad(int button, FlxInputState trigger, int gamepadID = FlxInputDeviceID::ALL)
        : FlxActionInput(FlxInputDevice::GAMEPAD, button, trigger, gamepadID) {}
};

class FlxActionDigital : public eng::Object {
    ECLASS(FlxActionDigital, eng::Object)
public:
    explicit FlxActionDigital(std::string name = "", std::function<void(FlxActionDigital&)> callback = {});
    ~FlxActionDigital() override = default;

    std::string name;
    std::function<void(FlxActionDigital&)> callback;
    std::vector<std::shared_ptr<FlxActionInput>> inputs;
    bool active = true;

    /// True when one input is in its trigger state this frame (evaluated once per frame).
    bool check();
    /// Adds an input; refused (false) when this action already holds that object.
    bool add(const std::shared_ptr<FlxActionInput>& input);
    FlxActionDigital& addKey(int key, FlxInputState trigger);
    FlxActionDigital& addGamepad(int button, FlxInputState trigger, int gamepadID = FlxInputDeviceID::ALL);
    /// Removes this action's reference to the input; `destroy` also marks it destroyed when no other
    /// holder remains.
    void remove(const std::shared_ptr<FlxActionInput>& input, bool destroy = true);
    void removeAll(bool destroy = true);
    /// Runs the check and the callback when triggered (an action manager's per-frame call).
    void update();
    void destroy();

private:
    int64_t checkedFrame_ = -1;
    bool result_ = false;
};

class FlxActionSet : public eng::Object {
    ECLASS(FlxActionSet, eng::Object)
public:
    explicit FlxActionSet(std::string name = "", std::vector<std::shared_ptr<FlxActionDigital>> digital = {});
    ~FlxActionSet() override = default;

    std::string name;
    std::vector<std::shared_ptr<FlxActionDigital>> digitalActions;
    bool active = true;

    /// Adds an action; refused (false) when already in the set.
    bool add(const std::shared_ptr<FlxActionDigital>& action);
    bool remove(const std::shared_ptr<FlxActionDigital>& action, bool destroy = true);
    virtual void update();
    virtual void destroy();
};
