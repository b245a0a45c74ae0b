/*
 * Defines the engine-wide state and the entry points that act on it. Screen switches and resets
 * are only checked here and then left as requests with FlxGame, which carries them out when a
 * frame begins. Frame rates are validated before they are stored, and overlap tests convert the
 * point to a camera's view and leave the geometry to the object.
 */
#include "flixel/FlxG.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxObject.h"
#include "flixel/FlxState.h"
#include "input/FlxGamepadManager.h"
#include "input/FlxKeyboard.h"
#include "input/FlxMouse.h"
#include "input/Input.h"
#include "core/MainThreadQueue.h"

int FlxG::width = 0;
int FlxG::height = 0;
int FlxG::initialWidth = 0;
int FlxG::initialHeight = 0;
double FlxG::initialZoom = 1;
double FlxG::elapsed = 0;
double FlxG::maxElapsed = 0.1;
double FlxG::timeScale = 1;
bool FlxG::fixedTimestep = true;
bool FlxG::autoPause = true;
FlxGame* FlxG::game = nullptr;
std::shared_ptr<FlxState> FlxG::state;
FlxCameraFrontEnd FlxG::cameras;
std::shared_ptr<FlxCamera> FlxG::camera;
FlxBitmapFrontEnd FlxG::bitmap;
FlxSignalFrontEnd FlxG::signals;
FlxPluginFrontEnd FlxG::plugins;
FlxRect FlxG::worldBounds;
std::shared_ptr<FlxSave> FlxG::save;
std::shared_ptr<FlxSoundFrontEnd> FlxG::sound;
// The input module owns the devices; the scene layer only points at them.
std::shared_ptr<FlxKeyboard> FlxG::keys = eng::input::keyboardPtr();
// The device pointers are filled during static initialisation, and FlxGame's constructor assigns
// them again.
std::shared_ptr<FlxGamepadManager> FlxG::gamepads = eng::input::gamepadsPtr();
std::shared_ptr<FlxMouse> FlxG::mouse = eng::input::mousePtr();
std::shared_ptr<FlxRandom> FlxG::random;

namespace {
int updateRate = 60;
int drawRate = 60;

// The lower bound of 1 keeps the truncated rate from becoming 0, which the frame loop divides by.
bool validRate(double fps) { return std::isfinite(fps) && fps >= 1; }
}  // namespace

int FlxG::updateFramerate() { return updateRate; }
void FlxG::setUpdateFramerate(double fps) {
    if (!validRate(fps)) return;
    updateRate = int(fps);
}
int FlxG::drawFramerate() { return drawRate; }
void FlxG::setDrawFramerate(double fps) {
    if (!validRate(fps)) return;
    drawRate = int(fps);
    // The cap gets the untruncated value: 59.94 is stored as 59 but passed on as 59.94.
    if (game) game->setFrameCap(fps);
}

// Signals are listed by hand, so one added to the struct must be added here too or its listeners
// survive.
void FlxSignalFrontEnd::removeAll() {
    preStateSwitch.removeAll();
    postStateSwitch.removeAll();
    preStateCreate.removeAll();
    preUpdate.removeAll();
    postUpdate.removeAll();
    preDraw.removeAll();
    postDraw.removeAll();
    gameResized.removeAll();
    focusGained.removeAll();
    focusLost.removeAll();
}

std::shared_ptr<FlxBasic> FlxPluginFrontEnd::add(std::shared_ptr<FlxBasic> plugin) {
    // Null and already listed plugins are not added, but the argument is returned either way.
    if (plugin && std::find(list.begin(), list.end(), plugin) == list.end()) list.push_back(plugin);
    return plugin;
}

void FlxPluginFrontEnd::remove(const std::shared_ptr<FlxBasic>& plugin) {
    list.erase(std::remove(list.begin(), list.end(), plugin), list.end());
}

void FlxPluginFrontEnd::update(double elapsed) {
    // A plugin may add or remove plugins while it updates. The copy keeps the iteration valid and
    // the objects alive; an added plugin first runs on the next call, and a removed one can still
    // run in this pass.
    auto copy = list;
    for (auto& p : copy)
        if (p && p->exists && p->active) p->update(elapsed);
}

void FlxPluginFrontEnd::draw() {
    auto copy = list;
    for (auto& p : copy)
        if (p && p->exists && p->visible) p->draw();
}

void FlxG::switchState(std::shared_ptr<FlxState> next) {
    ENG_ASSERT_MAIN_THREAD("FlxG.switchState");
    if (!next) return;
    if (!game) {
        TRACE("switchState without a game");
        return;
    }
    auto current = game->currentState();
    // A refusal from the current screen drops the request altogether. Before the first screen is
    // installed there is nobody to ask.
    if (current && !current->switchTo(next)) return;
    game->requestState(std::move(next));
}

void FlxG::resetState() {
    ENG_ASSERT_MAIN_THREAD("FlxG.resetState");
    if (!game) return;
    auto current = game->currentState();
    if (!current) return;
    const eng::ClassInfo& info = current->classInfo();
    std::shared_ptr<eng::Object> fresh;
    try {
        fresh = info.create();
    } catch (const std::exception& e) {
        TRACE(std::string("resetState: ") + e.what());
        return;
    }
    // The cast gives null for an object that is not a screen, which the check below rejects along
    // with a mismatched class.
    auto next = std::dynamic_pointer_cast<FlxState>(fresh);
    // A screen class that is not registered would come back as its registered base.
    const FlxState* made = next.get();
    const FlxState& was = *current;
    if (!made || typeid(*made) != typeid(was)) {
        TRACE("resetState: screen class \"" + info.name() + "\" cannot be created by name");
        return;
    }
    // Going through switchState() means the current screen can still refuse its own reset.
    switchState(next);
}

void FlxG::resetGame() {
    ENG_ASSERT_MAIN_THREAD("FlxG.resetGame");
    // Unlike resetState(), this does not ask the current screen; it sets a flag, and the next
    // frame makes the first screen anew.
    if (game) game->requestReset();
}

bool FlxG::pointOverlaps(const FlxPoint& gamePoint, const FlxObject& object, const FlxCamera* cam) {
    if (!cam) {
        auto c = object.camera();
        // `c` may hold the last reference to the camera and ends with this block, so the test is
        // made and returned in here rather than falling through with the raw pointer.
        cam = c ? c.get() : FlxG::camera.get();
        if (!cam) return false;
        return object.overlapsPoint(cam->gameToView(gamePoint), true, cam);
    }
    return object.overlapsPoint(cam->gameToView(gamePoint), true, cam);
}

bool FlxG::mouseOverlaps(const FlxObject& object, const FlxCamera* cam) {
    if (!mouse) return false;
    return pointOverlaps(FlxPoint(mouse->screenX, mouse->screenY), object, cam);
}

bool FlxG::overlap(const FlxObject& a, const FlxObject& b) { return a.overlaps(b); }
