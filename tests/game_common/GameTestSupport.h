#pragma once
// Shared set-up of the game-class tests: the generated pack registered as the asset libraries, a
// fresh save slot, and the song clock and play-screen statics back at their start values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Conductor.h"
#include "Highscore.h"
#include "PlaySession.h"
#include "PlayStateChangeables.h"
#include "assets/AssetLibrary.h"
#include "assets/AssetManifest.h"
#include "assets/LimeAssets.h"
#include "assets/ManifestWriter.h"
#include "core/FlxSave.h"
#include "flixel/FlxG.h"
#include "flixel/FlxRandom.h"
#include "support/TestSupport.h"

namespace game_test {

// Registers the pack's ten libraries; false when the pack was not generated.
inline bool registerPack() {
    const auto pack = testing_support::packDir();
    if (!std::filesystem::exists(pack / "manifest" / "default.json")) return false;
    for (const std::string& lib : eng::standardLibraryNames()) {
        if (lime::Assets::hasLibrary(lib)) continue;
        lime::AssetManifest manifest;
        std::string error;
        if (lime::AssetManifest::fromFile(pack / "manifest" / (lib + ".json"), manifest, &error) !=
            lime::AssetManifest::Status::Ok)
            return false;
        auto library = lime::AssetLibrary::fromManifest(manifest, lib, &error);
        if (!library) return false;
        lime::Assets::registerLibrary(lib, library);
    }
    return true;
}

// A save slot of its own, bound in a temporary folder, as FlxG::save.
inline std::shared_ptr<FlxSave> freshSave(const std::string& name = "brevok") {
    static const std::string dir = testing_support::tempDir("game-save").string();
    setenv("VELK_SAVE_DIR", dir.c_str(), 1);
    auto save = std::make_shared<FlxSave>();
    save->bind(name, "game-tests");
    save->erase();
    FlxG::save = save;
    return save;
}

inline void resetClock() {
    Conductor::bpm = 100;
    Conductor::crochet = 600;
    Conductor::stepCrochet = 150;
    Conductor::songPosition = 0;
    Conductor::safeFrames = 10;
    Conductor::safeZoneOffset = 166;
    Conductor::timeScale = 1;
    Conductor::bpmChangeMap.clear();
}

inline void resetPlayState() {
    playSession().SONG = eng::Value();
    playSession().storyWeek = 0;
    playSession().storyDifficulty = 1;
    playSession().curStage = "";
    playSession().daPixelZoom = 6;
    playSession().loadRep = false;
    playSession().misses = playSession().goods = playSession().bads = playSession().shits = 0;
    PlayStateChangeables::botPlay = false;
}

// Base fixture: fresh save slot, clock and statics; a seeded random generator.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        save = freshSave();
        resetClock();
        resetPlayState();
        Highscore::songScores = eng::Value::record();
        Highscore::songCombos = eng::Value::record();
        if (!FlxG::random) FlxG::random = std::make_shared<FlxRandom>(1);
    }
    void TearDown() override {
        resetClock();
        resetPlayState();
    }
    std::shared_ptr<FlxSave> save;
};

}  // namespace game_test
