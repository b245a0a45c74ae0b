#pragma once
// A game object on a stepped clock for tests: headless, fixed time step, and save slots in a
// temporary folder of this test program. Drive it with step(ms) and read its pixels back.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxState.h"
#include "support/TestSupport.h"

namespace testing_support {

inline std::unique_ptr<FlxGame> makeSteppedGame(std::function<std::shared_ptr<FlxState>()> first, int w, int h,
                                                int fps = 120) {
    static const std::string saveDir = tempDir("stepped-game-save").string();
    setenv("VELK_SAVE_DIR", saveDir.c_str(), 1);
    FlxG::fixedTimestep = true;
    FlxG::timeScale = 1;
    return std::make_unique<FlxGame>(FlxGame::Options{.gameWidth = w,
                                                      .gameHeight = h,
                                                      .initialState = std::move(first),
                                                      .updateFramerate = fps,
                                                      .drawFramerate = fps,
                                                      .steppedClock = true,
                                                      .headless = true});
}

}  // namespace testing_support
