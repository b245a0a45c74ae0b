// Stored score and combo maps as a save slot holds them: Highscore.load takes a map only when
// every member has the right kind and keeps the current one otherwise; reads afterwards give
// numbers and strings, whatever was stored.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Highscore.h"
#include "core/FlxSave.h"
#include "flixel/FlxG.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::silenceTraces();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto save = std::make_shared<FlxSave>();  // unbound: flushes are refused, nothing is written
    if (!FlxSave::parseSlotText(text, save->data)) return 0;
    FlxG::save = save;
    Highscore::songScores = eng::Value::record();
    Highscore::songCombos = eng::Value::record();
    Highscore::load();
    for (const eng::Value* map : {&Highscore::songScores, &Highscore::songCombos})
        if (!map->isRecord()) std::abort();
    // Reads of a missing key store a default, so take the keys first.
    std::vector<std::string> scoreKeys, comboKeys;
    for (const auto& [key, v] : *Highscore::songScores.asRecord()) {
        if (!v.isNumber()) std::abort();
        scoreKeys.push_back(key);
    }
    for (const auto& [key, v] : *Highscore::songCombos.asRecord()) {
        if (!v.isString()) std::abort();
        comboKeys.push_back(key);
    }
    for (const std::string& key : scoreKeys) (void)Highscore::getScore(key, 0);
    for (const std::string& key : comboKeys) (void)Highscore::getComboInt(Highscore::getCombo(key, 0));
    (void)Highscore::getScore("Tutorial", 1);
    (void)Highscore::getWeekScore(1, 2);
    FlxG::save = nullptr;
    return 0;
}
