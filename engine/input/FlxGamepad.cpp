// FlxGamepad and FlxGamepadManager.
#include "input/FlxGamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "core/Trace.h"
#include "input/FlxGamepadManager.h"
#include "input/Input.h"

// [SECTION] FlxGamepad ---------------------------------------------------------------------------------------

bool FlxGamepad::checkStatus(int input, FlxInputState state) const {
    auto in = [&](const State& s) {
        switch (state) {
            case FlxInputState::PRESSED: return s.down || s.wentDown;
            case FlxInputState::JUST_PRESSED: return s.wentDown;
            case FlxInputState::JUST_RELEASED: return s.wentUp;
            case FlxInputState::RELEASED: return !s.down || s.wentUp;
        }
        return false;
    };
    if (input == FlxGamepadInputID::ANY) {
        for (int i = 0; i <= FlxGamepadInputID::MAX; ++i)
            if (FlxGamepadInputID::toString(i) && in(states_[i])) return true;
        return false;
    }
    if (input < 0 || input > FlxGamepadInputID::MAX) return false;
    return in(states_[input]);
}

int FlxGamepad::firstPressedID() const {
    for (int i = 0; i <= FlxGamepadInputID::MAX; ++i)
        if (checkStatus(i, FlxInputState::PRESSED)) return i;
    return FlxGamepadInputID::NONE;
}
int FlxGamepad::firstJustPressedID() const {
    for (int i = 0; i <= FlxGamepadInputID::MAX; ++i)
        if (checkStatus(i, FlxInputState::JUST_PRESSED)) return i;
    return FlxGamepadInputID::NONE;
}
int FlxGamepad::firstJustReleasedID() const {
    for (int i = 0; i <= FlxGamepadInputID::MAX; ++i)
        if (checkStatus(i, FlxInputState::JUST_RELEASED)) return i;
    return FlxGamepadInputID::NONE;
}

void FlxGamepad::setDigital(int input, bool down) {
    if (input < 0 || input > FlxGamepadInputID::MAX) return;
    auto& s = states_[input];
    if (down == s.pendingDown) return;
    s.pendingDown = down;
    (down ? s.pendingSeenDown : s.pendingSeenUp) = true;
    pendingActive_ = true;
}

void FlxGamepad::setButton(int input, bool down) { setDigital(input, down); }

void FlxGamepad::setAxis(int index, double value) {
    if (index < 0 || index >= 6 || !std::isfinite(value)) return;
    value = std::clamp(value, -1.0, 1.0);
    if (value != axes_[index] && std::abs(value) > deadZone) pendingActive_ = true;
    axes_[index] = value;
    using G = FlxGamepadInputID;
    auto stick = [&](int xAxis, int up, int right, int down, int left) {
        double x = axes_[xAxis], y = axes_[xAxis + 1];
        setDigital(left, x < -deadZone);
        setDigital(right, x > deadZone);
        setDigital(up, y < -deadZone);
        setDigital(down, y > deadZone);
    };
    if (index <= 1)
        stick(0, G::LEFT_STICK_DIGITAL_UP, G::LEFT_STICK_DIGITAL_RIGHT, G::LEFT_STICK_DIGITAL_DOWN,
              G::LEFT_STICK_DIGITAL_LEFT);
    else if (index <= 3)
        stick(2, G::RIGHT_STICK_DIGITAL_UP, G::RIGHT_STICK_DIGITAL_RIGHT, G::RIGHT_STICK_DIGITAL_DOWN,
              G::RIGHT_STICK_DIGITAL_LEFT);
    else if (index == 4) {
        setDigital(G::LEFT_TRIGGER_BUTTON, value >= triggerThreshold);
        setDigital(G::LEFT_TRIGGER, value >= triggerThreshold);
    } else {
        setDigital(G::RIGHT_TRIGGER_BUTTON, value >= triggerThreshold);
        setDigital(G::RIGHT_TRIGGER, value >= triggerThreshold);
    }
}

void FlxGamepad::update() {
    for (auto& s : states_) {
        s.wentDown = s.pendingSeenDown && (!s.down || s.pendingSeenUp);
        s.wentUp = s.pendingSeenUp && (s.down || s.pendingSeenDown);
        s.down = s.pendingDown;
        s.pendingSeenDown = s.pendingSeenUp = false;
    }
    active_ = pendingActive_;
    pendingActive_ = false;
}

void FlxGamepad::reset() {
    states_ = {};
    axes_ = {};
    active_ = pendingActive_ = false;
}

void FlxGamepad::releaseSeen() {
    for (auto& s : states_) {
        s.down = s.wentDown = s.wentUp = false;
        // A button held from before reads released, as after reset(); a press since the last
        // update (and its release, for a tap) is kept.
        if (!s.pendingSeenDown) s.pendingDown = s.pendingSeenUp = false;
    }
    active_ = false;
}

// [SECTION] FlxGamepadManager --------------------------------------------------------------------------------

FlxGamepadManager::~FlxGamepadManager() = default;  // controllers are closed by closeAll() before SDL_Quit

int FlxGamepadManager::numActiveGamepads() const {
    int n = 0;
    for (auto& s : slots_)
        if (s.pad && s.pad->connected) ++n;
    return n;
}

std::shared_ptr<FlxGamepad> FlxGamepadManager::getByID(int id) const {
    for (auto& s : slots_)
        if (s.pad && s.pad->connected && s.pad->id == id) return s.pad;
    return nullptr;
}

std::shared_ptr<FlxGamepad> FlxGamepadManager::getFirstActiveGamepad() const {
    std::shared_ptr<FlxGamepad> best;
    for (auto& s : slots_)
        if (s.pad && s.pad->connected && (!best || s.pad->id < best->id)) best = s.pad;
    return best;
}

std::vector<std::shared_ptr<FlxGamepad>> FlxGamepadManager::getActiveGamepads() const {
    std::vector<std::shared_ptr<FlxGamepad>> v;
    for (auto& s : slots_)
        if (s.pad && s.pad->connected) v.push_back(s.pad);
    std::sort(v.begin(), v.end(), [](auto& a, auto& b) { return a->id < b->id; });
    return v;
}

bool FlxGamepadManager::anyJustPressed(int input) const {
    for (auto& p : getActiveGamepads())
        if (p->justPressed(input)) return true;
    return false;
}
bool FlxGamepadManager::anyPressed(int input) const {
    for (auto& p : getActiveGamepads())
        if (p->pressed(input)) return true;
    return false;
}
bool FlxGamepadManager::anyJustReleased(int input) const {
    for (auto& p : getActiveGamepads())
        if (p->justReleased(input)) return true;
    return false;
}
int FlxGamepadManager::firstJustPressedID() const {
    for (auto& p : getActiveGamepads())
        if (int id = p->firstJustPressedID(); id != FlxGamepadInputID::NONE) return id;
    return FlxGamepadInputID::NONE;
}

void FlxGamepadManager::update() {
    // The window may have started SDL after the input objects: bring up the controller subsystem then.
    if (SDL_WasInit(SDL_INIT_VIDEO) && !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) eng::input::initSdlInput();
    for (auto& p : getActiveGamepads()) {
        p->update();
        if (p->activeThisFrame()) lastActive = p;
    }
}

void FlxGamepadManager::reset() {
    for (auto& s : slots_)
        if (s.pad) s.pad->reset();
}

void FlxGamepadManager::releaseSeen() {
    for (auto& s : slots_)
        if (s.pad) s.pad->releaseSeen();
}

FlxGamepad* FlxGamepadManager::byInstance(int instanceId) {
    for (auto& s : slots_)
        if (s.instanceId == instanceId && s.pad) return s.pad.get();
    return nullptr;
}

void FlxGamepadManager::deviceAdded(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        TRACE(std::string("could not open gamepad: ") + SDL_GetError());
        return;
    }
    int inst = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    if (byInstance(inst)) {  // the same device announced twice
        SDL_GameControllerClose(gc);
        return;
    }
    int id = 0;
    while (getByID(id)) ++id;
    auto pad = std::make_shared<FlxGamepad>(id);
    pad->deadZone = globalDeadZone;
    if (const char* n = SDL_GameControllerName(gc)) pad->name = n;
    // Reuse the slot of the unplugged gamepad with this id, so lookups by id stay simple.
    slots_.erase(std::remove_if(slots_.begin(), slots_.end(),
                                [&](auto& s) { return !s.pad || (!s.pad->connected && s.pad->id == id); }),
                 slots_.end());
    slots_.push_back({pad, gc, inst});
    TRACE("gamepad " + std::to_string(id) + " connected: " + pad->name);
}

void FlxGamepadManager::deviceRemoved(int instanceId) {
    for (auto& s : slots_) {
        if (s.instanceId != instanceId || !s.pad) continue;
        s.pad->connected = false;
        s.pad->reset();
        if (s.controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(s.controller));
        s.controller = nullptr;
        s.instanceId = -1;
        if (lastActive == s.pad) lastActive.reset();
        TRACE("gamepad " + std::to_string(s.pad->id) + " disconnected");
    }
}

void FlxGamepadManager::buttonEvent(int instanceId, int sdlButton, bool down) {
    // SDL numbers A, B, X, Y and the direction pad like the gamepad codes, but not the buttons between
    // them (SDL: BACK 4, GUIDE 5, START 6, LEFTSTICK 7, RIGHTSTICK 8, LEFTSHOULDER 9, RIGHTSHOULDER 10).
    static constexpr int kCodeOfSdlButton[] = {FlxGamepadInputID::A,
                                               FlxGamepadInputID::B,
                                               FlxGamepadInputID::X,
                                               FlxGamepadInputID::Y,
                                               FlxGamepadInputID::BACK,
                                               FlxGamepadInputID::GUIDE,
                                               FlxGamepadInputID::START,
                                               FlxGamepadInputID::LEFT_STICK_CLICK,
                                               FlxGamepadInputID::RIGHT_STICK_CLICK,
                                               FlxGamepadInputID::LEFT_SHOULDER,
                                               FlxGamepadInputID::RIGHT_SHOULDER,
                                               FlxGamepadInputID::DPAD_UP,
                                               FlxGamepadInputID::DPAD_DOWN,
                                               FlxGamepadInputID::DPAD_LEFT,
                                               FlxGamepadInputID::DPAD_RIGHT};
    FlxGamepad* p = byInstance(instanceId);
    if (!p) return;
    if (sdlButton >= 0 && sdlButton <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT)
        p->setButton(kCodeOfSdlButton[sdlButton], down);
    else if (sdlButton == SDL_CONTROLLER_BUTTON_MISC1)
        p->setButton(FlxGamepadInputID::EXTRA_0, down);
    else if (sdlButton >= SDL_CONTROLLER_BUTTON_PADDLE1 && sdlButton <= SDL_CONTROLLER_BUTTON_PADDLE3)
        p->setButton(FlxGamepadInputID::EXTRA_1 + (sdlButton - SDL_CONTROLLER_BUTTON_PADDLE1), down);
}

void FlxGamepadManager::axisEvent(int instanceId, int sdlAxis, int value) {
    FlxGamepad* p = byInstance(instanceId);
    if (!p) return;
    double v = value >= 0 ? value / 32767.0 : value / 32768.0;
    p->setAxis(sdlAxis, v);  // SDL's axis order: left x, left y, right x, right y, left trigger, right trigger
}

void FlxGamepadManager::closeAll() {
    for (auto& s : slots_) {
        if (s.controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(s.controller));
        s.controller = nullptr;
        if (s.pad) s.pad->connected = false;
    }
    slots_.clear();
    lastActive.reset();
}
