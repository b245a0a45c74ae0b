/*
 * Adds a backdrop and self-closing to a screen used as an overlay; the parent screen sets parent_
 * on opening and clears it on closing.
 */
#include "flixel/FlxSubState.h"

#include "core/Reflection.h"
#include "flixel/FlxCameraImpl.h"

FlxSubState::FlxSubState(FlxColor bg) : bg_(bg) {}
FlxSubState::~FlxSubState() = default;

void FlxSubState::close() {
    // An overlay that is no longer the open one must not close its successor.
    if (parent_ && parent_->subState.get() == this) parent_->closeSubState();
}

void FlxSubState::draw() {
    // The background colour covers the overlay's cameras before its members.
    if (bg_.alpha() > 0) {
        for (auto& cam : getCameras()) {
            if (!cam) continue;
            eng::gfx::Quad q;
            q.place(float(cam->width), float(cam->height), eng::gfx::Affine());
            q.multiplier = {float(bg_.redFloat()), float(bg_.greenFloat()), float(bg_.blueFloat()),
                            float(bg_.alphaFloat())};
            // Queued before FlxState::draw, so members land on top.
            cam->impl().quads.push_back(q);
        }
    }
    FlxState::draw();
}

void FlxSubState::destroy() {
    if (destroyed_) return;
    openCallback = nullptr;
    closeCallback = nullptr;
    FlxState::destroy();
}

ECLASS_REGISTER(FlxSubState, .method("close", &FlxSubState::close))
