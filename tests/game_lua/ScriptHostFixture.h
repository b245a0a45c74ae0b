// A minimal play screen for the script host's tests: receptors, cameras and groups the game functions
// reach, a recorded message box, and a helper that writes a song's script and starts the host.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ModchartState.h"
#include "Note.h"
#include "PlaySession.h"
#include "PlayState.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxTween.h"
#include "game_common/GameTestSupport.h"
#include "gfx/Window.h"

namespace script_test {

namespace fs = std::filesystem;
using eng::Value;

// Builds just enough of a play screen for a script host to run against and records message boxes
// instead of showing them. SetUp fills the shared play session with receptors, groups and cameras,
// start() writes a script to disk and creates the host from it, and call() and get() then drive
// and inspect that host. Session, budget, tweens and message hook are global, so TearDown has to
// put them back for the next test.
struct Box {
    std::string title, text;
};

class ScriptHostTest : public ::testing::Test {
protected:
    std::vector<Box> boxes;

    void SetUp() override {
        game_test::freshSave();
        game_test::resetClock();
        game_test::resetPlayState();
        // The hook captures this fixture, so it must be removed in TearDown before the object goes
        // away.
        lime::setMessageBoxHook([this](const std::string& t, const std::string& m, bool) { boxes.push_back({t, m}); });
        FlxG::width = 1280;
        FlxG::height = 720;
        FlxG::camera = std::make_shared<FlxCamera>(0, 0, 1280, 720);
        ps = std::make_shared<PlayState>();
        playSession().instance = ps;
        ps->camHUD = std::make_shared<FlxCamera>(0, 0, 1280, 720);
        ps->strumLine = std::make_shared<FlxSprite>(0, 50);
        ps->notes = std::make_shared<FlxTypedGroup<Note>>();
        playSession().strumLineNotes = std::make_shared<FlxTypedGroup<FlxSprite>>();
        playSession().playerStrums = std::make_shared<FlxTypedGroup<FlxSprite>>();
        for (int i = 0; i < 8; ++i) {
            auto r = std::make_shared<FlxSprite>(100.7 + 110 * i, 50.2);
            r->angle = -0.5;
            playSession().strumLineNotes->add(r);
            // Receptors 4 to 7 are the same objects in both groups, so a change made through one
            // group is seen through the other.
            if (i >= 4) playSession().playerStrums->add(r);
        }
        // A fiftieth of the value TearDown restores, so that endless scripts are stopped quickly.
        ModchartState::instructionBudget = 2'000'000;
    }
    void TearDown() override {
        // The host goes first, while the play screen and groups it works on still exist.
        if (host) host->die();
        lime::setMessageBoxHook({});
        playSession().instance = nullptr;
        playSession().strumLineNotes = nullptr;
        playSession().playerStrums = nullptr;
        FlxTween::globalManager->clear();
        ModchartState::instructionBudget = 100'000'000;
    }

    // Writes the song's script and starts the host.
    std::shared_ptr<ModchartState> start(const std::string& script) {
        // Each test gets a folder named after itself, so scripts of different tests do not
        // overwrite each other; a second start() in one test replaces the file.
        std::string song = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = "lua-" + song;
        // The cast matters because tolower is undefined for negative char values.
        for (char& c : folder) c = char(std::tolower(static_cast<unsigned char>(c)));
        fs::create_directories("assets/data/" + folder);
        // The temporary stream is closed at the end of this statement, so the whole script is on
        // disk before the host is created.
        std::ofstream("assets/data/" + folder + "/modchart.lua", std::ios::binary) << script;
        auto rec = Value::record();
        rec.set("song", Value(folder));
        rec.set("speed", Value(2.5));
        playSession().SONG = rec;
        host = ModchartState::createModchartState();
        return host;
    }
    Value get(const std::string& name, const std::string& type = "") {
        // After a failed start there is no host, and the caller gets a null Value.
        return host ? host->getVar(name, type) : Value();
    }
    void call(const std::string& name, std::vector<Value> args = {}) { ModchartState::callLua(name, args); }

    std::shared_ptr<PlayState> ps;
    std::shared_ptr<ModchartState> host;
    std::string folder;
};

}  // namespace script_test
