#pragma once
// Shared set-up of the game-input tests: a fresh, empty save slot in a temporary folder, released keys,
// no players and keyboard mode; helpers for injected key frames and trace messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "KeyBinds.h"
#include "PlayerSettings.h"
#include "core/FlxSave.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "input/FlxKey.h"
#include "input/FlxKeyboard.h"
#include "input/Input.h"
#include "support/TestSupport.h"

namespace game_input_test {

inline void frame() { eng::input::update(); }
inline void down(int key) { eng::input::injectKey(key, true); }
inline void up(int key) { eng::input::injectKey(key, false); }
// A key going down in one frame and up in the next.
inline void tap(int key) {
    down(key);
    frame();
}

// The message of a positioned trace line ("File.cpp:12: message" -> "message").
inline std::string message(const std::string& line) {
    auto first = line.find(": ");
    return first == std::string::npos ? line : line.substr(first + 2);
}
inline std::vector<std::string> messages(const eng::TraceCapture& c) {
    std::vector<std::string> out;
    for (const auto& l : c.lines()) out.push_back(message(l));
    return out;
}

inline void useFreshSaveSlot() {
    static const std::string dir = testing_support::tempDir("game-input-save").string();
    static int counter = 0;
    setenv("VELK_SAVE_DIR", dir.c_str(), 1);
    if (!FlxG::save) FlxG::save = std::make_shared<FlxSave>();
    FlxG::save->bind("bindings-" + std::to_string(++counter));
    FlxG::save->erase();
}

inline void releaseAllKeys() {
    eng::input::setKeyDispatch(nullptr);
    eng::input::keyboard().reset();
    frame();
}

class GameInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        releaseAllKeys();
        FlxG::save = std::make_shared<FlxSave>();
        useFreshSaveSlot();
        KeyBinds::gamepad = false;
        PlayerSettings::reset();
    }
    void TearDown() override {
        PlayerSettings::reset();
        KeyBinds::gamepad = false;
        releaseAllKeys();
    }
    // Saved names as a test writes them, then every missing one gets its default quietly.
    static void store(const char* key, eng::Value v) { FlxG::save->set(key, std::move(v)); }
};

}  // namespace game_input_test
