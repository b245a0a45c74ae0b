// Fuzzes the best scores' load against any slot content: the slot file's JSON becomes the slot's data and
// the stored maps are loaded; afterwards every kept score is a number and every kept class a text, and
// saving and reading a score and a class run on what was kept.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "Highscore.h"
#include "core/FlxSave.h"
#include "core/Json.h"
#include "flixel/FlxG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::silenceTraces();
    std::string text(reinterpret_cast<const char*>(data), size);
    eng::Value slot;
    if (!FlxSave::parseSlotText(text, slot)) return 0;
    FlxG::save = std::make_shared<FlxSave>();
    FlxG::save->data = slot;
    Highscore::songScores = eng::Value::record();
    Highscore::songCombos = eng::Value::record();
    Highscore::load();
    const eng::Record* scores = Highscore::songScores.asRecord();
    const eng::Record* combos = Highscore::songCombos.asRecord();
    if (!scores || !combos) __builtin_trap();
    for (const auto& [k, v] : *scores)
        if (!v.isNumber()) __builtin_trap();
    for (const auto& [k, v] : *combos)
        if (!v.isString()) __builtin_trap();
    Highscore::saveScore("Bopeebo", 1000, 1);
    Highscore::getScore("Bopeebo", 1);
    Highscore::saveCombo("Bopeebo", "(FC) A", 1);
    Highscore::getCombo("Bopeebo", 1);
    return 0;
}
