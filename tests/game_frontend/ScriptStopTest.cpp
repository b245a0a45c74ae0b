// Hostile song scripts through the real menus: free play picks the song, the play screen starts
// its script, and a script stopped by its bounds (or one that breaks the host's own reads and
// writes of its globals) shows its box and gives the main menu back, as a syntax error does.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FrontEndSupport.h"
#include "ModchartState.h"
#include "PlaySession.h"
#include "PlayState.h"
#include "TitleState.h"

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
        if (playSession().luaModchart) playSession().luaModchart->die();
        playSession().luaModchart = nullptr;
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
        start(std::make_shared<FreeplayState>(), [] { TitleState::setDefaultTransitions(); });
        press(FlxKey::ENTER);
        for (int i = 0; i < 3 * 120 && !current<PlayState>(); ++i) frames(1);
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

struct StopCase {
    const char* name;
    const char* script;
    const char* box;
};

class ScriptStops : public ScriptStopTest, public ::testing::WithParamInterface<StopCase> {};

// With the game's screen transitions on, as after the title screen.
TEST_P(ScriptStops, ShowsItsBoxAndGivesTheMainMenuBack) {
    const StopCase& c = GetParam();
    EXPECT_TRUE(playTutorialWith(c.script, 5)) << "still in " << (current<PlayState>() ? "the song" : "another screen");
    ASSERT_TRUE(sawPlay);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind(c.box, 0), 0u) << boxes[0];
    EXPECT_EQ(ModchartState::state(), nullptr);
}

const StopCase kStopCases[] = {
    {"SyntaxError", "function start(\n", "Velk Engine Modcharts: LUA COMPILE ERROR:\n"},
    {"EndlessLoop", "while true do end\n", "Velk Engine Modcharts: LUA COMPILE ERROR:\n"},
    {"EndlessAllocation", "local t = {} local i = 0 while true do i = i + 1 t[i] = string.rep('x', 1000) .. i end\n",
     "Velk Engine Modcharts: LUA COMPILE ERROR:\n"},
    {"BacktrackingPattern", "string.find(string.rep('a', 24), string.rep('a*', 24) .. 'b')\n",
     "Velk Engine Modcharts: LUA COMPILE ERROR:\n"},
    {"EndlessIndexOnTheGlobals",
     "setmetatable(_G, {__index = function() while true do end end})\nfunction start() end\n",
     "Velk Engine Modcharts: LUA ERROR:\n"},
    {"ErroringNewindexOnTheGlobals",
     "function start() end\nsetmetatable(_G, {__newindex = function() error('no writes') end})\n",
     "Velk Engine Modcharts: LUA ERROR:\n"},
    {"EndlessNewindexInAReplacedEnvironment",
     "function start() end\nsetfenv(0, setmetatable({}, {__newindex = function() while true do end end}))\n",
     "Velk Engine Modcharts: LUA ERROR:\n"},
};
INSTANTIATE_TEST_SUITE_P(Scripts, ScriptStops, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
