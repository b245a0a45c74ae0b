#pragma once
// FlxMouse (FlxG::mouse): pointer position in screen (game) coordinates and in world coordinates through
// the default camera, the three buttons with per-frame states, the wheel, and cursor visibility.
// Main thread only.
#include <functional>

#include "input/FlxInputState.h"

class FlxMouse {
public:
    // Game coordinates of the pointer (the window position through the game's scale).
    int screenX = 0, screenY = 0;
    // World coordinates through the default camera (see cameraTransform).
    double x = 0, y = 0;
    /// Wheel movement of the last frame (positive away from the user).
    int wheel = 0;
    bool enabled = true;

    // Button states; all false while `enabled` is off (a modal dialog owns the mouse).
    bool pressed() const { return enabled && (left_.down || left_.wentDown); }
    bool justPressed() const { return enabled && left_.wentDown; }
    bool justReleased() const { return enabled && left_.wentUp; }
    bool pressedRight() const { return enabled && (right_.down || right_.wentDown); }
    bool justPressedRight() const { return enabled && right_.wentDown; }
    bool justReleasedRight() const { return enabled && right_.wentUp; }
    bool pressedMiddle() const { return enabled && (middle_.down || middle_.wentDown); }
    bool justPressedMiddle() const { return enabled && middle_.wentDown; }
    bool justReleasedMiddle() const { return enabled && middle_.wentUp; }

    bool visible() const { return visible_; }
    void setVisible(bool v);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

    /// World position through a camera: world = scroll + (screen - camera origin) / zoom, with the zoom
    /// taken about the camera's centre.
    static void screenToWorld(double screenX, double screenY, double camX, double camY, double camW, double camH,
                              double zoom, double scrollX, double scrollY, double* outX, double* outY);
    /// Set by the scene layer: turns game coordinates into world coordinates through the default camera.
    /// Without it the world position equals the screen position.
    std::function<void(double sx, double sy, double* wx, double* wy)> cameraTransform;
    /// Set by the scene layer: window pixels to game coordinates (scale and letterbox offset).
    double windowScaleX = 1, windowScaleY = 1, windowOffsetX = 0, windowOffsetY = 0;

    // Event side.
    void onMove(double windowX, double windowY);
    void onButton(int button /*1 left, 2 middle, 3 right*/, bool down);
    void onWheel(int amount);
    void update();
    void reset();
    /// Releases the buttons the last update applied; presses and wheel turns since then stay.
    void releaseSeen();

private:
    struct Btn {
        bool down = false, wentDown = false, wentUp = false, pDown = false, pSeenDown = false, pSeenUp = false;
    };
    Btn left_, middle_, right_;
    int pendingWheel_ = 0;
    double rawX_ = 0, rawY_ = 0;
    bool visible_ = true;
};
