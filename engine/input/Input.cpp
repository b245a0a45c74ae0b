// The input event hook, SDL key mapping, stage key events and the test injection API.
//
// [SECTION] Key mapping and stage key events
// [SECTION] Devices
// [SECTION] SDL events and the input frame
// [SECTION] Test injection
// [SECTION] Virtual gamepads
#include "input/Input.h"

#include <SDL.h>

#include <chrono>

#include "core/Trace.h"
#include "gfx/Events.h"
#include "gfx/Stage.h"
#include "gfx/Window.h"
#include "input/FlxGamepadManager.h"
#include "input/FlxKey.h"
#include "input/FlxKeyboard.h"
#include "input/FlxMouse.h"

namespace eng::input {

// [SECTION] Key mapping and stage key events
namespace {

// Translates SDL events into the game's key codes and button numbers and feeds them to the
// keyboard, gamepad manager and mouse. Events come in through the hook set by install(), through
// pumpSdlEvents() or through the inject functions, and change device state that update() publishes
// for the next frame. Keys from SDL and from injection meet in deliverKey(), which also passes
// them to the replaceable dispatch function, by default this one for the stage. The devices are
// created on first use and live in function statics.
void stageDispatch(bool down, int keyCode, int charCode, int keyLocation, double timeMs) {
    openfl::Stage* stage = openfl::Lib::stage();
    if (!stage) return;
    openfl::KeyboardEvent ev(down ? openfl::KeyboardEvent::KEY_DOWN : openfl::KeyboardEvent::KEY_UP, keyCode,
                             static_cast<uint32_t>(charCode), keyLocation);
    ev.timeMs = timeMs;
    stage->dispatchEvent(ev);
}

KeyDispatch gDispatch = &stageDispatch;

// SDL key to the key code the game uses; `location` gets 0 standard, 1 left, 2 right, 3 numeric pad.
int mapSdlKey(SDL_Keycode sym, int* location) {
    *location = 0;
    // SDL letter keycodes are lower-case ASCII while the game's codes are the capitals, so SDLK_c
    // gives 65 + 2 = 67.
    if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return 112 + (sym - SDLK_F1);
    // SDL orders the number pad 1 to 9 and then 0, so 0 needs its own case below. SDLK_KP_5 gives
    // 97 + 4 = 101; the comma expression sets the location before the code is returned.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return *location = 3, 97 + (sym - SDLK_KP_1);
    switch (sym) {
        case SDLK_KP_0: *location = 3; return 96;
        case SDLK_KP_MINUS: *location = 3; return 109;
        case SDLK_KP_PLUS: *location = 3; return 107;
        case SDLK_KP_PERIOD: *location = 3; return 110;
        case SDLK_KP_MULTIPLY: *location = 3; return 106;
        case SDLK_KP_DIVIDE: *location = 3; return 111;
        // Shares code 13 with Return; the location is what tells the two apart.
        case SDLK_KP_ENTER: *location = 3; return 13;
        case SDLK_LSHIFT: *location = 1; return 16;
        case SDLK_RSHIFT: *location = 2; return 16;
        case SDLK_LCTRL: *location = 1; return 17;
        case SDLK_RCTRL: *location = 2; return 17;
        case SDLK_LALT: *location = 1; return 18;
        case SDLK_RALT: *location = 2; return 18;
        case SDLK_PAGEUP: return 33;
        case SDLK_PAGEDOWN: return 34;
        case SDLK_HOME: return 36;
        case SDLK_END: return 35;
        case SDLK_INSERT: return 45;
        case SDLK_DELETE: return 46;
        case SDLK_ESCAPE: return 27;
        case SDLK_MINUS: return 189;
        // The key is named by its shifted character in FlxKey (PLUS), but charFor() reports '='
        // for it.
        case SDLK_EQUALS: return 187;
        case SDLK_BACKSPACE: return 8;
        case SDLK_LEFTBRACKET: return 219;
        case SDLK_RIGHTBRACKET: return 221;
        case SDLK_BACKSLASH: return 220;
        case SDLK_CAPSLOCK: return 20;
        case SDLK_SEMICOLON: return 186;
        case SDLK_QUOTE: return 222;
        case SDLK_RETURN: return 13;
        case SDLK_COMMA: return 188;
        case SDLK_PERIOD: return 190;
        case SDLK_SLASH: return 191;
        case SDLK_BACKQUOTE: return 192;
        case SDLK_SPACE: return 32;
        case SDLK_UP: return 38;
        case SDLK_DOWN: return 40;
        case SDLK_LEFT: return 37;
        case SDLK_RIGHT: return 39;
        case SDLK_TAB: return 9;
        case SDLK_PRINTSCREEN: return 301;
        // Tells handleSdlEvent() to drop the key, so it reaches neither the listeners nor the
        // stage.
        default: return -1;
    }
}

// The character a key types (no keyboard layout beyond US; shift gives capitals).
int charFor(int code, int location, bool shift) {
    // Adding 32 turns an ASCII capital into its small letter: 65 becomes 97. Shift affects letters
    // and nothing else here, so Shift+1 still gives '1'.
    if (code >= 'A' && code <= 'Z') return shift ? code : code + 32;
    // Needs the location as well as the code: 101 at location 3 gives '0' + 5, but at location 0
    // it falls through to 0, no character.
    if (location == 3 && code >= 96 && code <= 105) return '0' + (code - 96);
    if (code >= '0' && code <= '9') return code;
    switch (code) {
        case 32: return ' ';
        case 13: return 13;
        case 8: return 8;
        case 9: return 9;
        case 27: return 27;
        case 189: return location == 3 ? 0 : '-';
        case 109: return '-';
        case 107: return '+';
        case 106: return '*';
        case 110: return '.';
        case 111: return '/';
        case 187: return '=';
        case 219: return '[';
        case 221: return ']';
        case 220: return '\\';
        case 186: return ';';
        case 222: return '\'';
        case 188: return ',';
        case 190: return '.';
        case 191: return '/';
        case 192: return '`';
        default: return 0;
    }
}

void deliverKey(bool down, int code, int charCode, int location, bool repeat, double timeMs) {
    FlxKeyEvent ev;
    ev.down = down;
    ev.keyCode = code;
    ev.charCode = charCode;
    ev.keyLocation = location;
    ev.repeat = repeat;
    ev.timeMs = timeMs;
    // The keyboard comes first, so its listeners run before the stage's. Both are called before
    // update() applies the event, so key states have not changed yet for either.
    keyboard().onKeyEvent(ev);
    if (gDispatch) gDispatch(down, code, charCode, location, timeMs);
}

}  // namespace

// [SECTION] Devices
const std::shared_ptr<FlxKeyboard>& keyboardPtr() {
    // Building the keyboard calls install(), so install() must not call keyboard() directly: that
    // would re-enter the initialisation of this static.
    static const std::shared_ptr<FlxKeyboard> k = std::make_shared<FlxKeyboard>();
    return k;
}
const std::shared_ptr<FlxGamepadManager>& gamepadsPtr() {
    static const std::shared_ptr<FlxGamepadManager> g = std::make_shared<FlxGamepadManager>();
    return g;
}
const std::shared_ptr<FlxMouse>& mousePtr() {
    static const std::shared_ptr<FlxMouse> m = std::make_shared<FlxMouse>();
    return m;
}
FlxKeyboard& keyboard() { return *keyboardPtr(); }
FlxGamepadManager& gamepads() { return *gamepadsPtr(); }
FlxMouse& mouse() { return *mousePtr(); }

double nowMs() { return eng::gfx::nowMs(); }
long long frame() { return detail::frameCounter(); }

namespace detail {
// Hands out a reference because FlxKeyboard::update() advances the count through it; frame()
// returns a copy.
long long& frameCounter() {
    static long long f = 0;
    return f;
}
}  // namespace detail

// [SECTION] SDL events and the input frame
void setKeyDispatch(KeyDispatch fn) { gDispatch = fn; }

bool initSdlInput() {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    Uint32 want = SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;
    // Compares against the whole mask, since a single running subsystem is not enough to skip the
    // start.
    if ((SDL_WasInit(want) & want) == want) return true;
    if (SDL_InitSubSystem(want) != 0) {
        TRACE(std::string("could not start SDL input: ") + SDL_GetError());
        return false;
    }
    return true;
}

void install() {
    // Headless windows never get focus; without this SDL drops every controller press.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Without video the controller subsystems are left alone and just the hook is set. Code that
    // needs controllers anyway, like VirtualGamepad, calls initSdlInput() itself.
    if (SDL_WasInit(SDL_INIT_VIDEO)) initSdlInput();
    // The lambda captures nothing and looks the devices up when an event arrives, so none has to
    // exist yet.
    eng::gfx::setInputEventHook([](const SDL_Event& ev, double t) { handleSdlEvent(ev, t); });
}

void handleSdlEvent(const SDL_Event& ev, double timeMs) {
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int loc = 0;
            int code = mapSdlKey(ev.key.keysym.sym, &loc);
            if (code < 0) return;
            bool down = ev.type == SDL_KEYDOWN;
            // A release is reported with the unshifted character: Shift+A goes down as 'A' and
            // comes up as 'a'.
            int ch = down ? charFor(code, loc, (ev.key.keysym.mod & KMOD_SHIFT) != 0) : charFor(code, loc, false);
            deliverKey(down, code, ch, loc, ev.key.repeat != 0, timeMs);
            break;
        }
        case SDL_TEXTINPUT: keyboard().onText(ev.text.text); break;
        // SDL puts a device index in `which` for this event but an instance id in the removal
        // event below, hence the different parameters of the two methods.
        case SDL_CONTROLLERDEVICEADDED: gamepads().deviceAdded(ev.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: gamepads().deviceRemoved(ev.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            gamepads().buttonEvent(ev.cbutton.which, ev.cbutton.button, ev.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION: gamepads().axisEvent(ev.caxis.which, ev.caxis.axis, ev.caxis.value); break;
        case SDL_MOUSEMOTION: mouse().onMove(ev.motion.x, ev.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Further buttons become 0, which FlxMouse::onButton() ignores; the pointer position
            // is still taken from the event.
            int b = ev.button.button == SDL_BUTTON_LEFT     ? 1
                    : ev.button.button == SDL_BUTTON_MIDDLE ? 2
                    : ev.button.button == SDL_BUTTON_RIGHT  ? 3
                                                            : 0;
            // The position goes in before the button, so the frame that reports the click also has
            // the place where it happened.
            mouse().onMove(ev.button.x, ev.button.y);
            mouse().onButton(b, ev.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL:
            // SDL reports reversed values for a flipped wheel; negating them keeps positive as
            // away from the user.
            mouse().onWheel(ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y);
            break;
        default: break;
    }
}

// Empties the SDL queue straight into handleSdlEvent(), without going through the hook. Events are
// stamped with the time they are taken from the queue, not the time SDL queued them.
void pumpSdlEvents() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) handleSdlEvent(ev, nowMs());
}

void update() {
    // Runs first so that frame() already gives the new number while the gamepads and the mouse
    // update.
    keyboard().update();  // also starts the new input frame
    gamepads().update();
    mouse().update();
}

// [SECTION] Test injection
void injectKey(int code, bool down, double timeMs, int charCode, int keyLocation) {
    // A negative location means "work it out": codes 96 to 111 count as number pad keys, so 107
    // gets location 3 and 187 gets 0.
    int loc = keyLocation >= 0 ? keyLocation : (code >= 96 && code <= 111 ? 3 : 0);
    // A negative character is derived without shift, so injecting 65 types 'a'; a capital has to
    // be passed in. 0 is kept and means no character.
    int ch = charCode >= 0 ? charCode : charFor(code, loc, false);
    // Takes the same path as a real key, listeners and stage included. A time of 0 is kept; a
    // negative one is replaced by the current time.
    deliverKey(down, code, ch, loc, false, timeMs >= 0 ? timeMs : nowMs());
}
void injectText(const std::string& utf8) { keyboard().onText(utf8); }
void injectMouseMove(double x, double y) { mouse().onMove(x, y); }
void injectMouseButton(int button, bool down) { mouse().onButton(button, down); }
void injectMouseWheel(int amount) { mouse().onWheel(amount); }

// [SECTION] Virtual gamepads ---------------------------------------------------------------------------------

VirtualGamepad::VirtualGamepad() {
    if (!initSdlInput()) return;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Sized by SDL's own controller enums, so the axis and button numbers used by setAxis() and
    // setButton() run over the same ranges.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = 0x1234;  // SDL only finds the generated mapping again with non-zero ids
    desc.product_id = 0x5678;
    desc.name = "Virtual Gamepad";
    deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
    if (deviceIndex_ < 0) {
        TRACE(std::string("could not attach a virtual gamepad: ") + SDL_GetError());
        return;
    }
    // The virtual device has to be opened as well as attached, because the setters and detach()
    // work through this handle.
    joystick_ = SDL_JoystickOpen(deviceIndex_);
}

VirtualGamepad::~VirtualGamepad() { detach(); }

bool VirtualGamepad::setButton(int b, bool down) {
    // False without an open joystick or when SDL refuses the value. The change does not reach the
    // game here; it arrives as a controller event once SDL has updated its joysticks and the
    // events are polled.
    return joystick_ && SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(joystick_), b, down ? 1 : 0) == 0;
}
bool VirtualGamepad::setAxis(int a, int v) {
    // The value is cut to 16 bits, so -32768 to 32767 passes through unchanged.
    return joystick_ &&
           SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(joystick_), a, static_cast<Sint16>(v)) == 0;
}
void VirtualGamepad::detach() {
    // Makes a second call do nothing, which lets the destructor run after an explicit detach().
    if (!joystick_) return;
    SDL_Joystick* j = static_cast<SDL_Joystick*>(joystick_);
    // Read before closing, because the handle is invalid afterwards and the id is what finds the
    // device again below.
    SDL_JoystickID inst = SDL_JoystickInstanceID(j);
    SDL_JoystickClose(j);
    joystick_ = nullptr;
    // Find the device index of our instance at detach time (indices shift as devices come and go).
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == inst) {
            // Detaching takes a device index and changes the list being walked, so the loop stops
            // right after it.
            SDL_JoystickDetachVirtual(i);
            break;
        }
}

}  // namespace eng::input
