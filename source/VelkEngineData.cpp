#include "VelkEngineData.h"

#include <cmath>
#include <limits>

#include "Conductor.h"
#include "Main.h"
#include "core/Error.h"
#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "input/FlxGamepadManager.h"

using eng::Value;

namespace {
using K = VelkEngineData::Kind;
constexpr double kIntMin = -2147483648.0, kIntMax = 2147483647.0;
constexpr double kAny = std::numeric_limits<double>::max();

VelkEngineData::Default flag(const char* key, bool on) { return {key, on, K::Bool}; }
VelkEngineData::Default whole(const char* key, int64_t v, double min = kIntMin, double max = kIntMax) {
    return {key, v, K::Whole, min, max};
}
VelkEngineData::Default number(const char* key, int64_t v, double min = -kAny, double max = kAny) {
    return {key, v, K::Number, min, max};
}
}  // namespace

// The ranges are those the options menu keeps: safe frames 1 to 20, the frame cap 60 to 285 (the
// start-up cap rule), the scroll speed 1 to 4, the accuracy mode 0 or 1. The offset and the judgement
// position have no bound in the menu and need only be finite.
const std::vector<VelkEngineData::Default>& VelkEngineData::defaults() {
    static const std::vector<Default> list = {
        flag("newInput", true),
        flag("downscroll", false),
        flag("dfjk", false),
        flag("accuracyDisplay", true),
        number("offset", 0),
        flag("songPosition", false),
        flag("fps", false),
        whole("changedHitX", -1),
        whole("changedHitY", -1),
        flag("changedHit", false),
        flag("fpsRain", false),
        number("fpsCap", 120, 60, 285),
        number("scrollSpeed", 1, 1, 4),
        flag("npsDisplay", false),
        whole("frames", 10, 1, 20),
        whole("accuracyMod", 1, 0, 1),
        flag("watermark", true),
        flag("ghost", true),
        flag("distractions", true),
        flag("flashing", true),
        flag("resetButton", false),
        flag("botplay", false),
        flag("cpuStrums", false),
        flag("strumline", false),
        whole("customStrumLine", 0),
        flag("camzoom", true),
        flag("scoreScreen", true),
        flag("inputShow", false),
        flag("optimize", false),
    };
    return list;
}

const VelkEngineData::Default& VelkEngineData::setting(std::string_view key) {
    for (const Default& d : defaults())
        if (d.key == key) return d;
    throw eng::Error("no engine setting named " + std::string(key));
}

std::string VelkEngineData::Default::refusal(const Value& v) const {
    if (kind == Kind::Bool) return v.isBool() || v.isNumber() ? "" : std::string("not a Boolean (") + describe(v) + ")";
    if (!v.isNumber()) return std::string("not a number (") + describe(v) + ")";
    const double x = v.asFloat(NAN);
    if (!std::isfinite(x)) return "not a finite number (" + describe(v) + ")";
    if (kind == Kind::Whole && x != std::trunc(x)) return "not a whole number (" + describe(v) + ")";
    if (x < min || x > max)
        return describe(v) + " is out of range (" + eng::formatReal(min) + " to " + eng::formatReal(max) + ")";
    return "";
}

bool VelkEngineData::Default::accepts(const Value& v) const { return refusal(v).empty(); }

std::string VelkEngineData::describe(const Value& v) {
    constexpr size_t kShown = 40;
    if (v.isString()) {
        const std::string& s = v.asString();
        if (s.size() <= kShown) return "\"" + s + "\"";
        return "text of " + std::to_string(s.size()) + " characters";
    }
    auto entries = [](size_t n) { return std::to_string(n) + (n == 1 ? " entry" : " entries"); };
    if (v.isList()) return "a list of " + entries(v.asList()->size());
    if (v.isRecord()) return "a record of " + entries(v.asRecord()->size());
    std::string text = v.toString();
    if (text.size() > kShown) return std::string("a value of kind ") + v.typeName();
    return text;
}

namespace {

// A key counts as missing when the slot holds no value for it or holds null.
bool missing(const FlxSave& save, const std::string& key) { return save.get(key).isNull(); }

// Writes the default over a value of the wrong kind or out of range, with one trace line.
void repair(FlxSave& save, const VelkEngineData::Default& d) {
    const Value v = save.get(d.key);
    if (v.isNull()) return;
    const std::string why = d.refusal(v);
    if (why.empty()) return;
    save.set(d.key, d.value);
    TRACE("save value " + d.key + ": " + why + "; set to its default " + d.value.toString());
}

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
            } else {
                // A present position that is not usable is put back like any other setting.
                repair(save, setting("changedHitX"));
                repair(save, setting("changedHitY"));
                repair(save, d);
            }
            continue;
        }
        if (missing(save, d.key))
            save.set(d.key, d.value);
        else
            repair(save, d);
    }

    eng::setStatic("KeyBinds", "gamepad", Value(FlxG::gamepads && FlxG::gamepads->lastActive != nullptr));
    Conductor::recalculateTimings();
    reloadBindings();
    Main::watermarks = save.get("watermark").asBool();
    if (auto main = Main::current()) {
        main->setFPSCap(save.get("fpsCap").asFloat(120));
        main->toggleFPS(save.get("fps").asBool());
    }
}

ECLASS_REGISTER(VelkEngineData, .noConstructor().staticMethod("initSave", [](std::vector<Value>&) {
    VelkEngineData::initSave();
    return Value();
}))
