// Hostile song scripts through the real menus: free play picks the song, the play screen starts
// its script, and a script stopped by its bounds (or one that breaks the host's own reads and
// writes of its globals) shows its box and gives the main menu back, as a syntax error does.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FrontEndSupport.h"
#include "ModchartState.h"
#include "PlayState.h"

namespace {

namespace fs = std::filesystem;
using frontend_test::FrontEndTest;

class ScriptStopTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        if (IsSkipped()) return;
        lime::setMessageBoxHook(
            [this](const std::string& t, const std::string& m, bool) { boxes.push_back(t + ": " + m); });
        // The play screen reads the script from the working folder, as the game does from its pack.
        oldCwd = fs::current_path();
        root = testing_support::tempDir("script-stop");
        fs::remove_all(root);
        fs::create_directories(root / "assets" / "data" / "tutorial");
        fs::current_path(root);
        ModchartState::instructionBudget = 5'000'000;
        ModchartState::memoryLimit = size_t(16) << 20;
    }
    void TearDown() override {
        if (PlayState::luaModchart) PlayState::luaModchart->die();
        PlayState::luaModchart = nullptr;
        lime::setMessageBoxHook({});
        if (!oldCwd.empty()) fs::current_path(oldCwd);
        ModchartState::instructionBudget = 100'000'000;
        ModchartState::memoryLimit = size_t(64) << 20;
        FrontEndTest::TearDown();
    }

    // Free play, Tutorial on normal, with `script` as its modchart; runs until the main menu is
    // back or `seconds` of game time have passed. True when the main menu is back.
    bool playTutorialWith(const std::string& script, double seconds) {
        std::ofstream(root / "assets" / "data" / "tutorial" / "modchart.lua", std::ios::binary) << script;
        start(std::make_shared<FreeplayState>());
        press(FlxKey::ENTER);
        if (!current<PlayState>()) {
            ADD_FAILURE() << "free play did not start the song";
            return false;
        }
        sawPlay = true;
        for (int i = 0; i < int(seconds * 120); ++i) {
            frames(1);
            if (current<MainMenuState>()) return true;
        }
        return false;
    }

    std::vector<std::string> boxes;
    fs::path oldCwd, root;
    bool sawPlay = false;
};

TEST_F(ScriptStopTest, StoppedMainChunkGoesBackToTheMainMenuAsASyntaxErrorDoes) {
    struct Case {
        const char* what;
        const char* script;
        const char* box;
    };
    const Case cases[] = {
        {"syntax error", "function start(\n", "Velk Engine Modcharts: LUA COMPILE ERROR:\n"},
        {"endless loop", "while true do end\n", "Velk Engine Modcharts: LUA COMPILE ERROR:\n"},
        {"endless allocation", "local t = {} local i = 0 while true do i = i + 1 t[i] = string.rep('x', 1000) .. i end\n",
         "Velk Engine Modcharts: LUA COMPILE ERROR:\n"},
        {"endless __index on the globals",
         "setmetatable(_G, {__index = function() while true do end end})\nfunction start() end\n",
         "Velk Engine Modcharts: LUA ERROR:\n"},
        {"erroring __newindex on the globals",
         "setmetatable(_G, {__newindex = function() error('no writes') end})\nfunction start() end\n",
         "Velk Engine Modcharts: LUA ERROR:\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        EXPECT_TRUE(playTutorialWith(c.script, 5)) << "still in " << (current<PlayState>() ? "the song" : "?");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind(c.box, 0), 0u) << boxes[0];
        EXPECT_EQ(ModchartState::state(), nullptr);
        game_.reset();
    }
}

}  // namespace
