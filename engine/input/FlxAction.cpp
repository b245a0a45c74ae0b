// Digital actions and action sets.
#include "input/FlxAction.h"

#include <algorithm>

#include "input/FlxGamepadManager.h"
#include "input/FlxKeyboard.h"
#include "input/Input.h"
#include "core/Reflection.h"

bool FlxActionInput::check() const {
    if (destroyed || inputID == -1) return false;  // NONE never triggers
    if (device == FlxInputDevice::KEYBOARD) return eng::input::keyboard().checkStatus(inputID, trigger);
    if (device != FlxInputDevice::GAMEPAD) return false;
    auto& pads = eng::input::gamepads();
    if (deviceID == FlxInputDeviceID::ALL) {
        for (auto& p : pads.getActiveGamepads())
            if (p->checkStatus(inputID, trigger)) return true;
        return false;
    }
    auto pad = deviceID == FlxInputDeviceID::FIRST_ACTIVE ? pads.getFirstActiveGamepad() : pads.getByID(deviceID);
    return pad && pad->checkStatus(inputID, trigger);
}

FlxActionDigital::FlxActionDigital(std::string name, std::function<void(FlxActionDigital&)> callback)
    : name(std::move(name)), callback(std::move(callback)) {}

bool FlxActionDigital::check() {
    const long long f = eng::input::frame();
    if (checkedFrame_ == f) return result_;
    checkedFrame_ = f;
    result_ = false;
    if (active)
        for (auto& in : inputs)
            if (in && in->check()) {
                result_ = true;
                break;
            }
    return result_;
}

bool FlxActionDigital::add(const std::shared_ptr<FlxActionInput>& input) {
    if (!input || std::find(inputs.begin(), inputs.end(), input) != inputs.end()) return false;
    inputs.push_back(input);
    checkedFrame_ = -1;  // a binding change shows in the next read
    return true;
}

FlxActionDigital& FlxActionDigital::addKey(int key, FlxInputState trigger) {
    add(std::make_shared<FlxActionInputDigitalKeyboard>(key, trigger));
    return *this;
}

FlxActionDigital& FlxActionDigital::addGamepad(int button, FlxInputState trigger, int gamepadID) {
    add(std::make_shared<FlxActionInputDigitalGamepad>(button, trigger, gamepadID));
    return *this;
}

void FlxActionDigital::remove(const std::shared_ptr<FlxActionInput>& input, bool destroy) {
    auto it = std::find(inputs.begin(), inputs.end(), input);
    if (it == inputs.end()) return;
    auto keep = *it;
    inputs.erase(it);
    checkedFrame_ = -1;
    // Held elsewhere too (an input shared between actions): leave it working for the others.
    if (destroy && keep.use_count() <= 2) keep->destroy();
}

void FlxActionDigital::removeAll(bool destroy) {
    while (!inputs.empty()) remove(inputs.back(), destroy);
}

void FlxActionDigital::update() {
    if (check() && callback) callback(*this);
}

void FlxActionDigital::destroy() {
    removeAll(true);
    callback = nullptr;
}

FlxActionSet::FlxActionSet(std::string name, std::vector<std::shared_ptr<FlxActionDigital>> digital)
    : name(std::move(name)) {
    for (auto& a : digital) add(a);
}

bool FlxActionSet::add(const std::shared_ptr<FlxActionDigital>& action) {
    if (!action || std::find(digitalActions.begin(), digitalActions.end(), action) != digitalActions.end())
        return false;
    digitalActions.push_back(action);
    return true;
}

bool FlxActionSet::remove(const std::shared_ptr<FlxActionDigital>& action, bool destroy) {
    auto it = std::find(digitalActions.begin(), digitalActions.end(), action);
    if (it == digitalActions.end()) return false;
    if (destroy) (*it)->destroy();
    digitalActions.erase(it);
    return true;
}

void FlxActionSet::update() {
    if (!active) return;
    for (auto& a : digitalActions)
        if (a) a->update();
}

void FlxActionSet::destroy() {
    for (auto& a : digitalActions)
        if (a) a->destroy();
    digitalActions.clear();
}

// By-name access. Device and trigger states read and write as their engine codes.
ECLASS_REGISTER(
    FlxActionInput,
    .construct([](std::vector<eng::Value>& a) {
        auto arg = [&](size_t i, int def) { return i < a.size() && !a[i].isNull() ? int(a[i].asInt(def)) : def; };
        return std::make_shared<FlxActionInput>(static_cast<FlxInputDevice>(arg(0, 0)), arg(1, -1),
                                                static_cast<FlxInputState>(arg(2, 0)), arg(3, FlxInputDeviceID::ALL));
    })
        .empty([] { return std::make_shared<FlxActionInput>(FlxInputDevice::NONE, 0, FlxInputState::RELEASED, 0); })
        .propertyFn(
            "device", [](FlxActionInput& i) { return eng::Value(int64_t(i.device)); },
            [](FlxActionInput& i, const eng::Value& v) { i.device = static_cast<FlxInputDevice>(v.asInt(0)); })
        .field("inputID", &FlxActionInput::inputID)
        .propertyFn(
            "trigger", [](FlxActionInput& i) { return eng::Value(int64_t(i.trigger)); },
            [](FlxActionInput& i, const eng::Value& v) { i.trigger = static_cast<FlxInputState>(v.asInt(0)); })
        .field("deviceID", &FlxActionInput::deviceID)
        .field("destroyed", &FlxActionInput::destroyed)
        .method("check", &FlxActionInput::check)
        .method("destroy", &FlxActionInput::destroy))

ECLASS_REGISTER(FlxActionDigital, .constructor<std::string>()
                                      .field("name", &FlxActionDigital::name)
                                      .field("inputs", &FlxActionDigital::inputs)
                                      .field("active", &FlxActionDigital::active)
                                      .method("check", &FlxActionDigital::check)
                                      .method("add", &FlxActionDigital::add)
                                      .method("remove", &FlxActionDigital::remove, {eng::Value(true)})
                                      .method("removeAll", &FlxActionDigital::removeAll, {eng::Value(true)})
                                      .method("update", &FlxActionDigital::update)
                                      .method("destroy", &FlxActionDigital::destroy))

ECLASS_REGISTER(FlxActionSet, .constructor<std::string>()
                                  .field("name", &FlxActionSet::name)
                                  .field("digitalActions", &FlxActionSet::digitalActions)
                                  .field("active", &FlxActionSet::active)
                                  .method("add", &FlxActionSet::add)
                                  .method("remove", &FlxActionSet::remove, {eng::Value(true)})
                                  .method("update", &FlxActionSet::update)
                                  .method("destroy", &FlxActionSet::destroy))
