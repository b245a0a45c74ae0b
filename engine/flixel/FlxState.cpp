/*
 * Runs a screen together with at most one overlay above it. Opening and closing are only recorded
 * as requests; tryUpdate later hands them to resetSubState, so an overlay is not swapped while the
 * screen's own update is still running. The overlay is itself a FlxState, so updating and drawing
 * recurse through stacked overlays. The two persistent flags decide whether the screen keeps
 * updating or drawing underneath.
 */
#include "flixel/FlxState.h"

#include "core/Reflection.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSubState.h"
#include "input/FlxGamepadManager.h"
#include "input/FlxKeyboard.h"
#include "input/FlxMouse.h"

FlxState::FlxState(int maxSize) : FlxGroup(maxSize) {}
FlxState::~FlxState() = default;

void FlxState::create() {}

bool FlxState::switchTo(const std::shared_ptr<FlxState>&) { return true; }

void FlxState::openSubState(std::shared_ptr<FlxSubState> sub) {
    requestSubStateReset_ = true;
    requestedSubState_ = std::move(sub);
}

// Shares the request fields with openSubState, so the last call before the swap wins: open then
// close leaves nothing open.
void FlxState::closeSubState() {
    requestSubStateReset_ = true;
    requestedSubState_ = nullptr;
}

void FlxState::resetSubState() {
    if (subState) {
        // The local pointer keeps the old overlay alive through its callback and destroy. The
        // callback runs while parent_ is still set.
        auto closing = subState;
        if (closing->closeCallback) closing->closeCallback();
        closing->parent_ = nullptr;
        if (destroySubStates) closing->destroy();
    }
    subState = requestedSubState_;
    // Emptied before create and openCallback run, so a further request made by either is not
    // overwritten.
    requestedSubState_ = nullptr;
    if (subState) {
        // Over a screen that stops updating, the overlay starts with released inputs, as after a screen
        // switch: the press that opened it (ENTER for a pause) is not also its first "just pressed".
        if (!persistentUpdate) {
            if (FlxG::keys) FlxG::keys->releaseSeen();
            if (FlxG::gamepads) FlxG::gamepads->releaseSeen();
            if (FlxG::mouse) FlxG::mouse->releaseSeen();
        }
        subState->parent_ = this;
        // An overlay without cameras of its own draws on the top camera.
        if (subState->cameras.empty() && !FlxG::cameras.list.empty()) subState->cameras = {FlxG::cameras.list.back()};
        if (!subState->created_) {
            // An overlay kept by destroySubStates = false can be opened again; create then stays
            // skipped, while openCallback runs on each opening.
            subState->created_ = true;
            subState->create();
        }
        if (subState->openCallback) subState->openCallback();
    }
}

FlxColor FlxState::bgColor() const { return FlxG::cameras.bgColor(); }
void FlxState::setBgColor(FlxColor c) { FlxG::cameras.setBgColor(c); }

void FlxState::tryUpdate(double elapsed) {
    // An overlay requested in this update opens below and gets its first update in the same call.
    // One that closes itself during its own update stays until the next tryUpdate, which still
    // skips the screen's update unless persistentUpdate is set.
    if (persistentUpdate || !subState) update(elapsed);
    if (requestSubStateReset_) {
        // Cleared before the swap so that a request made by the new overlay's create or
        // openCallback survives to the next frame.
        requestSubStateReset_ = false;
        resetSubState();
    }
    if (subState) subState->tryUpdate(elapsed);
}

void FlxState::draw() {
    if (persistentDraw || !subState) FlxGroup::draw();
    if (subState) subState->draw();
}

void FlxState::destroy() {
    if (destroyed_) return;
    if (subState) {
        // Detached first, so the overlay no longer points at a dying parent. It is destroyed
        // whatever destroySubStates says, and its closeCallback is not run.
        auto sub = subState;
        subState = nullptr;
        sub->parent_ = nullptr;
        sub->destroy();
    }
    requestedSubState_ = nullptr;
    FlxGroup::destroy();
}

ECLASS_REGISTER(FlxState, .field("persistentUpdate", &FlxState::persistentUpdate)
                              .field("persistentDraw", &FlxState::persistentDraw)
                              .field("destroySubStates", &FlxState::destroySubStates)
                              .method("create", &FlxState::create)
                              .method("closeSubState", &FlxState::closeSubState)
                              .method("openSubState",
                                      [](FlxState& s, std::vector<eng::Value>& a) {
                                          if (!a.empty()) s.openSubState(a[0].asObjectOf<FlxSubState>());
                                          return eng::Value();
                                      })
                              .method("add",
                                      [](FlxState& s, std::vector<eng::Value>& a) {
                                          if (!a.empty()) s.add(a[0].asObjectOf<FlxBasic>());
                                          return a.empty() ? eng::Value() : a[0];
                                      })
                              .method("remove", [](FlxState& s, std::vector<eng::Value>& a) {
                                  if (!a.empty()) s.remove(a[0].asObjectOf<FlxBasic>(), a.size() > 1 && a[1].asBool());
                                  return a.empty() ? eng::Value() : a[0];
                              }))
