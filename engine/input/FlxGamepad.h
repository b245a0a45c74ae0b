#pragma once
// FlxGamepad: one connected game controller, with per-frame states for every FlxGamepadInputID code
// (buttons, trigger buttons from the trigger axes, digital stick directions from the stick axes with a dead
// zone) and the raw axes in -1..1. Main thread only.
#include <array>
#include <memory>
#include <string>

#include "input/FlxGamepadInputID.h"
#include "input/FlxInputState.h"

class FlxGamepad {
public:
    explicit FlxGamepad(int id) : id(id) {}

    const int id;
    bool connected = true;
    std::string name;
    /// Axis magnitude (0..1) below which a stick counts as centred for the digital directions.
    double deadZone = 0.15;
    /// Trigger value (0..1) from which the trigger counts as a pressed button.
    double triggerThreshold = 0.5;

    bool pressed(int input) const { return checkStatus(input, FlxInputState::PRESSED); }
    bool justPressed(int input) const { return checkStatus(input, FlxInputState::JUST_PRESSED); }
    bool justReleased(int input) const { return checkStatus(input, FlxInputState::JUST_RELEASED); }
    bool released(int input) const { return checkStatus(input, FlxInputState::RELEASED); }
    /// `input` may be ANY; NONE and codes without a state are never in a state.
    bool checkStatus(int input, FlxInputState state) const;
    bool anyPressed() const { return checkStatus(FlxGamepadInputID::ANY, FlxInputState::PRESSED); }
    bool anyJustPressed() const { return checkStatus(FlxGamepadInputID::ANY, FlxInputState::JUST_PRESSED); }
    /// First code in the state (lowest code), or NONE.
    int firstPressedID() const;
    int firstJustPressedID() const;
    int firstJustReleasedID() const;

    /// Axes: 0 left x, 1 left y, 2 right x, 3 right y (down positive), 4 left trigger, 5 right trigger.
    double axis(int index) const { return index >= 0 && index < 6 ? axes_[index] : 0.0; }

    // Fed by the gamepad manager from controller events.
    void setButton(int input, bool down);
    void setAxis(int index, double value);  // derives trigger buttons and stick directions
    void update();                          // frame start: applies the changes since the last frame
    void reset();
    /// Releases what the last update applied; buttons pressed since then stay for the next update.
    void releaseSeen();
    /// True when anything changed during the last update (used for the last active gamepad).
    bool activeThisFrame() const { return active_; }

private:
    struct State {
        bool down = false, wentDown = false, wentUp = false, pendingDown = false;
        bool pendingSeenDown = false, pendingSeenUp = false;
    };
    void setDigital(int input, bool down);
    std::array<State, FlxGamepadInputID::MAX + 1> states_{};
    std::array<double, 6> axes_{};
    bool active_ = false, pendingActive_ = false;
};
