#pragma once
// The root of everything the scene layer updates and draws.
#include <memory>
#include <vector>

#include "core/Object.h"

class FlxCamera;

enum class FlxType { NONE, OBJECT, GROUP, TILEMAP, SPRITEGROUP };

namespace flxdetail {
// FlxG::cameras.defaults (groups with cameras of their own swap it while they draw).
std::vector<std::shared_ptr<FlxCamera>>& defaultCameras();
}  // namespace flxdetail

class FlxBasic : public eng::Object {
    ECLASS(FlxBasic, eng::Object)

public:
    FlxBasic();
    ~FlxBasic() override;

    // Sequential id given at construction (unique within the process).
    int ID = -1;
    // active: update() runs. visible: draw() runs. exists: neither runs when false.
    // alive: cleared by kill(), set by revive(); game logic reads it.
    bool active = true;
    bool visible = true;
    bool exists = true;
    bool alive = true;
    FlxType flixelType = FlxType::NONE;

    // Cameras this object draws on. Empty: the default cameras (FlxG::cameras.defaults).
    std::vector<std::shared_ptr<FlxCamera>> cameras;
    // The cameras actually used: own list, else the default list.
    const std::vector<std::shared_ptr<FlxCamera>>& getCameras() const;
    // First camera of getCameras() (null when there is none).
    std::shared_ptr<FlxCamera> camera() const;
    // Replaces the own list by one camera.
    void setCamera(std::shared_ptr<FlxCamera> cam);

    virtual void update(double elapsed);
    virtual void draw();
    // kill: alive = exists = false. revive: both true again.
    virtual void kill();
    virtual void revive();
    // Releases what the object holds (graphics, members). Safe to call twice.
    virtual void destroy();
    bool isDestroyed() const { return destroyed_; }

protected:
    bool destroyed_ = false;
};
