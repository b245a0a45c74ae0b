#pragma once
// The input states that keys, buttons and actions are tested against (codes as the game stores them).
enum class FlxInputState : int {
    JUST_RELEASED = -1,
    RELEASED = 0,
    PRESSED = 1,
    JUST_PRESSED = 2,
};

enum class FlxInputDevice : int { NONE = 0, KEYBOARD, MOUSE, GAMEPAD, OTHER, ALL };

/// Device ids of action inputs: every gamepad, or the first active one (keyboard inputs carry FIRST_ACTIVE).
struct FlxInputDeviceID {
    static constexpr int ALL = -1;
    static constexpr int FIRST_ACTIVE = -2;
    static constexpr int NONE = -3;
};
