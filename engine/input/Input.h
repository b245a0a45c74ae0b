#pragma once
// The input module's glue: the SDL event hook, the input frame counter, and the injection API for tests.
//
// install() registers the hook with the window's event pump, so every SDL event the pump reads (stamped
// with a steady-clock time) reaches the keyboard, gamepads and mouse; key-down and key-up also go to the
// stage's "keyDown"/"keyUp" listeners. Tests without a window feed events through inject*() or
// pumpSdlEvents(). Main thread only.
#include <memory>
#include <string>

union SDL_Event;

class FlxKeyboard;
class FlxGamepadManager;
class FlxMouse;

namespace eng::input {

/// The input devices, owned by this module and alive for the whole process; the scene layer points
/// FlxG::keys / gamepads / mouse at these.
FlxKeyboard& keyboard();
FlxGamepadManager& gamepads();
FlxMouse& mouse();
const std::shared_ptr<FlxKeyboard>& keyboardPtr();
const std::shared_ptr<FlxGamepadManager>& gamepadsPtr();
const std::shared_ptr<FlxMouse>& mousePtr();

/// Registers the SDL event hook with the window's event pump and sets the joystick hints
/// (background events on: headless windows never get focus). Safe to call more than once.
void install();
/// Makes sure SDL's events, joystick and game-controller subsystems are up (tests without a window).
bool initSdlInput();

/// Handles one SDL event read at `timeMs` (steady clock, ms).
void handleSdlEvent(const SDL_Event& ev, double timeMs);
/// Reads every pending SDL event into the input objects (tests; the game uses the window's pump).
void pumpSdlEvents();

/// Frame loop: ends the previous input frame and applies this frame's events to every device.
void update();
/// Index of the current input frame (bumped by FlxKeyboard::update(), which the frame loop calls once per
/// frame); actions cache their check per frame.
long long frame();
namespace detail {
long long& frameCounter();
}
/// Steady-clock time in ms, the clock that input events are stamped with.
double nowMs();

/// Key-event delivery to the stage's listeners. Installed by install(); tests may replace it.
using KeyDispatch = void (*)(bool down, int keyCode, int charCode, int keyLocation, double timeMs);
void setKeyDispatch(KeyDispatch fn);

// --- Injection for tests (no window needed) -------------------------------------------------------------
/// A key event by FlxKey code; the character code and location are derived when not given (-1).
void injectKey(int flxKeyCode, bool down, double timeMs = -1, int charCode = -1, int keyLocation = -1);
void injectText(const std::string& utf8);
void injectMouseMove(double windowX, double windowY);
void injectMouseButton(int button, bool down);
void injectMouseWheel(int amount);

/// A virtual game controller (SDL virtual joystick): attach, then set buttons (SDL_GameControllerButton
/// numbering; the manager turns them into FlxGamepadInputID codes) and axes (-32768..32767). Changes arrive
/// as controller events at the next pumpSdlEvents().
class VirtualGamepad {
public:
    VirtualGamepad();
    ~VirtualGamepad();
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;
    bool attached() const { return joystick_ != nullptr; }
    bool setButton(int sdlButton, bool down);
    bool setAxis(int sdlAxis, int value);
    void detach();

private:
    int deviceIndex_ = -1;
    void* joystick_ = nullptr;
};

}  // namespace eng::input
