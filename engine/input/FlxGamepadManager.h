#pragma once
// FlxGamepadManager (FlxG::gamepads): the connected controllers (SDL game-controller API), hot plug, the
// last active gamepad and lookups. Ids are small integers, the lowest free one given at connection.
// Main thread only.
#include <memory>
#include <vector>

#include "input/FlxGamepad.h"

class FlxGamepadManager {
public:
    /// The gamepad whose input changed most recently (null when none, or after it was unplugged).
    std::shared_ptr<FlxGamepad> lastActive;
    /// Dead zone given to gamepads connected from now on.
    double globalDeadZone = 0.15;

    int numActiveGamepads() const;
    std::shared_ptr<FlxGamepad> getByID(int id) const;          // null when no such connected gamepad
    std::shared_ptr<FlxGamepad> getFirstActiveGamepad() const;  // lowest connected id, or null
    std::vector<std::shared_ptr<FlxGamepad>> getActiveGamepads() const;
    /// Any connected gamepad has `input` (may be ANY) just pressed / pressed / just released.
    bool anyJustPressed(int input) const;
    bool anyPressed(int input) const;
    bool anyJustReleased(int input) const;
    /// First code just pressed on any gamepad (NONE when none), with its name in FlxGamepadInputID.
    int firstJustPressedID() const;

    void update();  // frame loop, after the events
    void reset();
    void releaseSeen();  // see FlxGamepad::releaseSeen

    // Event side (the input event hook): SDL controller instance ids.
    void deviceAdded(int sdlDeviceIndex);
    void deviceRemoved(int sdlInstanceId);
    void buttonEvent(int sdlInstanceId, int sdlButton, bool down);
    void axisEvent(int sdlInstanceId, int sdlAxis, int value);
    /// Closes every controller (shutdown, tests).
    void closeAll();

    ~FlxGamepadManager();

private:
    struct Slot {
        std::shared_ptr<FlxGamepad> pad;
        void* controller = nullptr;
        int instanceId = -1;
    };
    FlxGamepad* byInstance(int instanceId);
    std::vector<Slot> slots_;
};
