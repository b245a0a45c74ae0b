#include "VelkEngineData.h"

#include <cmath>

#include "Conductor.h"
#include "Main.h"
#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "input/FlxGamepadManager.h"

using eng::Value;

const std::vector<VelkEngineData::Default>& VelkEngineData::defaults() {
    static const std::vector<Default> list = {
        {"newInput", true},     {"downscroll", false},   {"dfjk", false},        {"accuracyDisplay", true},
        {"offset", 0},          {"songPosition", false}, {"fps", false},         {"changedHitX", -1},
        {"changedHitY", -1},    {"changedHit", false},   {"fpsRain", false},     {"fpsCap", 120},
        {"scrollSpeed", 1},     {"npsDisplay", false},   {"frames", 10},         {"accuracyMod", 1},
        {"watermark", true},    {"ghost", true},         {"distractions", true}, {"flashing", true},
        {"resetButton", false}, {"botplay", false},      {"cpuStrums", false},   {"strumline", false},
        {"customStrumLine", 0}, {"camzoom", true},       {"scoreScreen", true},  {"inputShow", false},
        {"optimize", false},
    };
    return list;
}

namespace {

// A key counts as missing when the slot holds no value for it or holds null.
bool missing(const FlxSave& save, const std::string& key) { return save.get(key).isNull(); }

// The frame cap as a number; a value that is not a number reads as NaN (out of range).
double capOf(const Value& v) { return v.isInt() || v.isFloat() ? v.asFloat(NAN) : NAN; }

// Player 1's bindings and the stored key names live in the input classes; they are reached by
// name so that this start-up code does not depend on their layout.
void reloadBindings() {
    auto p1 = eng::getStatic("PlayerSettings", "player1");
    if (p1 && p1->isObject()) {
        Value controls = p1->get("controls");
        if (auto obj = controls.asObject()) {
            try {
                eng::callMethod(*obj, "loadKeyBinds");
            } catch (const std::exception& e) {
                TRACE(std::string("cannot reload the key bindings: ") + e.what());
            }
        }
    } else {
        TRACE("no first player yet; key bindings not reloaded");
    }
    auto keyCheck = eng::getStatic("KeyBinds", "keyCheck");
    if (keyCheck && keyCheck->isFunction()) keyCheck->call({});
}

}  // namespace

void VelkEngineData::initSave() {
    if (!FlxG::save) FlxG::save = std::make_shared<FlxSave>();
    FlxSave& save = *FlxG::save;
    for (const Default& d : defaults()) {
        // The two judgement-position keys are written only together with `changedHit`.
        if (d.key == "changedHitX" || d.key == "changedHitY") continue;
        if (d.key == "changedHit") {
            if (missing(save, "changedHit")) {
                save.set("changedHitX", -1);
                save.set("changedHitY", -1);
                save.set("changedHit", false);
            }
            continue;
        }
        if (missing(save, d.key)) save.set(d.key, d.value);
    }
    double cap = capOf(save.get("fpsCap"));
    if (!(cap >= 60 && cap <= 285)) save.set("fpsCap", 120);

    eng::setStatic("KeyBinds", "gamepad", Value(FlxG::gamepads && FlxG::gamepads->lastActive != nullptr));
    Conductor::recalculateTimings();
    reloadBindings();
    Main::watermarks = save.get("watermark").asBool();
    if (auto main = Main::current()) {
        main->setFPSCap(capOf(save.get("fpsCap")));
        main->toggleFPS(save.get("fps").asBool());
    }
}

ECLASS_REGISTER(VelkEngineData, .noConstructor().staticMethod("initSave", [](std::vector<Value>&) {
    VelkEngineData::initSave();
    return Value();
}))
