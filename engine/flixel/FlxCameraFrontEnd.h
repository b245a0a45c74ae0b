#pragma once
// The camera list (FlxG::cameras): drawn in list order; `defaults` are the cameras of objects
// without their own list.
#include <memory>
#include <vector>

#include "flixel/FlxColor.h"

class FlxCamera;

class FlxCameraFrontEnd {
public:
    std::vector<std::shared_ptr<FlxCamera>> list;
    std::vector<std::shared_ptr<FlxCamera>> defaults;

    // Adds a camera on top; defaultDrawTarget also adds it to `defaults`.
    std::shared_ptr<FlxCamera> add(std::shared_ptr<FlxCamera> camera, bool defaultDrawTarget = true);
    void remove(const std::shared_ptr<FlxCamera>& camera, bool destroy = true);
    // One camera the game's size becomes the whole list, the defaults and FlxG::camera (newCamera:
    // that camera instead of a fresh one).
    void reset(std::shared_ptr<FlxCamera> newCamera = nullptr);
    void setDefaultDrawTarget(const std::shared_ptr<FlxCamera>& camera, bool value);
    FlxColor bgColor() const;
    void setBgColor(FlxColor c);
    // Every camera's per-frame update (follow, effects).
    void update(double elapsed);
    void flash(FlxColor color = FlxColor::WHITE, double duration = 1, bool force = false);
    void fade(FlxColor color = FlxColor::BLACK, double duration = 1, bool fadeIn = false, bool force = false);
    void shake(double intensity = 0.05, double duration = 0.5, bool force = true);
};
