/*
 * Supplies the shared base of scene objects: a sequential id, camera lookup with a fallback to the
 * default list, and the state flags behind kill, revive and destroy. Updating and drawing do
 * nothing until a subclass overrides them.
 */
#include "flixel/FlxBasic.h"

#include "core/Reflection.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"

namespace {
int nextId = 0;
}

std::vector<std::shared_ptr<FlxCamera>>& flxdetail::defaultCameras() { return FlxG::cameras.defaults; }

FlxBasic::FlxBasic() : ID(nextId++) {}
FlxBasic::~FlxBasic() = default;

const std::vector<std::shared_ptr<FlxCamera>>& FlxBasic::getCameras() const {
    // Returns a reference to a live list, so later changes to the cameras show through it.
    return cameras.empty() ? FlxG::cameras.defaults : cameras;
}

std::shared_ptr<FlxCamera> FlxBasic::camera() const {
    auto& list = getCameras();
    return list.empty() ? nullptr : list.front();
}

// Null leaves the own list empty, which puts the object back on the default cameras.
void FlxBasic::setCamera(std::shared_ptr<FlxCamera> cam) {
    cameras.clear();
    if (cam) cameras.push_back(std::move(cam));
}

void FlxBasic::update(double) {}
void FlxBasic::draw() {}

void FlxBasic::kill() {
    alive = false;
    exists = false;
}

void FlxBasic::revive() {
    alive = true;
    exists = true;
}

// Unlike kill(), this leaves alive as it was. revive() sets exists again but does not clear
// destroyed_.
void FlxBasic::destroy() {
    destroyed_ = true;
    exists = false;
    cameras.clear();
}

ECLASS_REGISTER(FlxBasic, .field("ID", &FlxBasic::ID)
                              .field("active", &FlxBasic::active)
                              .field("alive", &FlxBasic::alive)
                              .field("exists", &FlxBasic::exists)
                              .field("visible", &FlxBasic::visible)
                              .method("update", &FlxBasic::update)
                              .method("draw", &FlxBasic::draw)
                              .method("kill", &FlxBasic::kill)
                              .method("revive", &FlxBasic::revive)
                              .method("destroy", &FlxBasic::destroy))
