#pragma once
// FlxKeyboard (FlxG::keys): per-frame key states built from key events (never from SDL's keyboard state,
// which injected events do not update), plus the key-down/key-up listeners and text entry.
//
// Frame rule: events read during a frame's event poll take effect at the next update(), which the frame
// loop calls once per frame before the screens update. A key that went down in this frame is pressed and
// just pressed; one that went down and up within one frame is pressed, just pressed and just released for
// that frame, so no tap is lost. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "input/FlxInputState.h"

/// A key event as listeners receive it: key code (FlxKey), character code (0 when none), location
/// (0 standard, 1 left, 2 right, 3 numeric pad) and the high-resolution time (ms, steady clock) it was read.
struct FlxKeyEvent {
    bool down = true;
    int keyCode = -1;
    int charCode = 0;
    int keyLocation = 0;
    bool repeat = false;
    double timeMs = 0.0;
};

class FlxKeyboard {
public:
    static constexpr int kMaxCode = 302;

    /// Installs the input event hook (eng::input::install).
    FlxKeyboard();

    bool enabled = true;

    bool pressed(int key) const { return checkStatus(key, FlxInputState::PRESSED); }
    bool justPressed(int key) const { return checkStatus(key, FlxInputState::JUST_PRESSED); }
    bool justReleased(int key) const { return checkStatus(key, FlxInputState::JUST_RELEASED); }
    bool released(int key) const { return checkStatus(key, FlxInputState::RELEASED); }
    /// `key` may be FlxKey::ANY (any key in that state); NONE (-1) and unknown codes are never in a state.
    bool checkStatus(int key, FlxInputState state) const;
    bool anyPressed(const std::vector<int>& keys) const;
    bool anyJustPressed(const std::vector<int>& keys) const;
    bool anyJustReleased(const std::vector<int>& keys) const;
    /// First key (lowest code) in the state, or FlxKey::NONE.
    int firstPressed() const;
    int firstJustPressed() const;
    int firstJustReleased() const;
    /// Name of firstPressed() ("" when no key is held).
    std::string firstPressedName() const;

    /// Key events of the last update, in order (for tests and replays).
    const std::vector<FlxKeyEvent>& frameEvents() const { return frameEvents_; }

    // Listeners: called at once, when the event is read (before the frame's update), in registration order.
    using Listener = std::function<void(const FlxKeyEvent&)>;
    int addKeyListener(Listener fn);  // returns a handle
    void removeKeyListener(int handle);
    // Text entry (UTF-8), for input text fields.
    using TextListener = std::function<void(const std::string&)>;
    int addTextListener(TextListener fn);
    void removeTextListener(int handle);

    /// Frame loop: applies the events read since the last update.
    void update();
    /// Releases every key and drops the events not yet applied (focus lost).
    void reset();
    /// Releases every key a screen has seen, but keeps the events read since the last update: a
    /// press made while the screen changes belongs to the next screen (screen switch, an overlay
    /// over a stopped screen).
    void releaseSeen();

    // Event entry points (the event hook and tests): a key event read now, a text entry.
    void onKeyEvent(const FlxKeyEvent& ev);
    void onText(const std::string& utf8);

private:
    struct KeyState {
        bool down = false, wentDown = false, wentUp = false;
    };
    std::array<KeyState, kMaxCode> keys_{};
    std::vector<FlxKeyEvent> pending_, frameEvents_;
    std::vector<std::pair<int, Listener>> listeners_;
    std::vector<std::pair<int, TextListener>> textListeners_;
    int nextHandle_ = 1;
};
