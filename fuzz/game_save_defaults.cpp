// Fuzzes the save defaults against any slot content: the slot file's JSON becomes the slot's data
// and the defaults run over it; afterwards every defaulted key holds a value and the frame cap
// is a number from 60 to 285. The two judgement-position keys are defaulted only together with
// `changedHit`, so a slot that already held `changedHit` may still lack them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "VelkEngineData.h"
#include "core/FlxSave.h"
#include "core/Json.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::silenceTraces();
    std::string text(reinterpret_cast<const char*>(data), size);
    eng::Value slot;
    if (!FlxSave::parseSlotText(text, slot)) return 0;
    FlxG::save = std::make_shared<FlxSave>();
    FlxG::save->data = slot;
    const bool hadChangedHit = !FlxG::save->get("changedHit").isNull();
    VelkEngineData::initSave();
    for (const auto& d : VelkEngineData::defaults()) {
        if (hadChangedHit && (d.key == "changedHitX" || d.key == "changedHitY")) continue;
        if (FlxG::save->get(d.key).isNull()) __builtin_trap();
    }
    double cap = FlxG::save->get("fpsCap").asFloat(-1);
    if (!(cap >= 60 && cap <= 285)) __builtin_trap();
    return 0;
}
