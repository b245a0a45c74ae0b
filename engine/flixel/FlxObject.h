#pragma once
// A positioned object: hit box, motion (velocity, acceleration, drag), scroll factor, overlap tests.
#include <memory>

#include "flixel/FlxBasic.h"
#include "flixel/FlxPoint.h"

class FlxObject : public FlxBasic {
    ECLASS(FlxObject, FlxBasic)

public:
    FlxObject(double x = 0, double y = 0, double width = 0, double height = 0);
    ~FlxObject() override;

    // Position of the hit box's top-left corner in world coordinates, and its size.
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    // Rotation in degrees (clockwise on screen).
    double angle = 0;

    // When true update() applies velocity, acceleration and drag.
    bool moves = true;
    bool immovable = false;
    FlxPoint velocity;
    FlxPoint acceleration;
    // Slows velocity towards 0 when there is no acceleration on that axis.
    FlxPoint drag;
    // Speed limit per axis; 0 means none.
    FlxPoint maxVelocity;
    double angularVelocity = 0;
    double angularAcceleration = 0;
    double angularDrag = 0;
    double maxAngular = 0;
    // How much a camera's scroll moves the object on screen: (0, 0) stays fixed to the screen.
    FlxPoint scrollFactor{1, 1};
    // Position before the last update.
    FlxPoint last;

    void update(double elapsed) override;
    void draw() override;
    void destroy() override;

    void setPosition(double px = 0, double py = 0);
    void setSize(double w, double h);
    // Centres the hit box on the game area (FlxG::width, FlxG::height) along the given axes.
    FlxObject& screenCenter(FlxAxes axes = FlxAxes::XY);
    // Centre of the hit box in world coordinates.
    FlxPoint getMidpoint() const;
    // Position on the camera's view before zoom: (x, y) minus the camera's scroll times the scroll
    // factor. Camera null: FlxG::camera.
    virtual FlxPoint getScreenPosition(const FlxCamera* camera = nullptr) const;
    FlxRect getHitbox() const { return {x, y, width, height}; }

    // Hit boxes overlap in world coordinates.
    bool overlaps(const FlxObject& other) const;
    // A point inside the hit box. inScreenSpace: the point is in the camera's view coordinates
    // (after zoom, as FlxCamera::screenToView gives them from game coordinates) and the object's
    // scroll factor applies.
    bool overlapsPoint(const FlxPoint& point, bool inScreenSpace = false, const FlxCamera* camera = nullptr) const;
    // Any part of the hit box inside the camera's view (null: FlxG::camera).
    bool isOnScreen(const FlxCamera* camera = nullptr) const;

    // The velocity step used by update(): v' = v + a*dt with drag and the speed limit.
    static double computeVelocity(double velocity, double acceleration, double drag, double max, double elapsed);

protected:
    void updateMotion(double elapsed);
};
