#include "flixel/FlxCameraFrontEnd.h"

#include <algorithm>

#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"

std::shared_ptr<FlxCamera> FlxCameraFrontEnd::add(std::shared_ptr<FlxCamera> camera, bool defaultDrawTarget) {
    if (!camera) return camera;
    if (std::find(list.begin(), list.end(), camera) == list.end()) list.push_back(camera);
    if (defaultDrawTarget && std::find(defaults.begin(), defaults.end(), camera) == defaults.end())
        defaults.push_back(camera);
    return camera;
}

void FlxCameraFrontEnd::remove(const std::shared_ptr<FlxCamera>& camera, bool destroy) {
    if (!camera) return;
    list.erase(std::remove(list.begin(), list.end(), camera), list.end());
    defaults.erase(std::remove(defaults.begin(), defaults.end(), camera), defaults.end());
    if (FlxG::camera == camera) FlxG::camera = list.empty() ? nullptr : list.front();
    if (destroy) camera->destroy();
}

void FlxCameraFrontEnd::reset(std::shared_ptr<FlxCamera> newCamera) {
    auto old = list;
    list.clear();
    defaults.clear();
    for (auto& c : old)
        if (c && c != newCamera) c->destroy();
    if (!newCamera) newCamera = std::make_shared<FlxCamera>(0, 0, FlxG::width, FlxG::height);
    FlxG::camera = newCamera;
    add(newCamera, true);
}

void FlxCameraFrontEnd::setDefaultDrawTarget(const std::shared_ptr<FlxCamera>& camera, bool value) {
    if (!camera) return;
    auto it = std::find(defaults.begin(), defaults.end(), camera);
    if (value && it == defaults.end()) defaults.push_back(camera);
    if (!value && it != defaults.end()) defaults.erase(it);
}

FlxColor FlxCameraFrontEnd::bgColor() const { return FlxG::camera ? FlxG::camera->bgColor : FlxColor(FlxColor::BLACK); }

void FlxCameraFrontEnd::setBgColor(FlxColor c) {
    for (auto& cam : list)
        if (cam) cam->bgColor = c;
}

void FlxCameraFrontEnd::update(double elapsed) {
    auto copy = list;
    for (auto& c : copy)
        if (c && c->exists && c->active) c->update(elapsed);
}

void FlxCameraFrontEnd::flash(FlxColor color, double duration, bool force) {
    for (auto& c : list)
        if (c) c->flash(color, duration, {}, force);
}

void FlxCameraFrontEnd::fade(FlxColor color, double duration, bool fadeIn, bool force) {
    for (auto& c : list)
        if (c) c->fade(color, duration, fadeIn, {}, force);
}

void FlxCameraFrontEnd::shake(double intensity, double duration, bool force) {
    for (auto& c : list)
        if (c) c->shake(intensity, duration, {}, force);
}
