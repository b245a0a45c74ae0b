// Songs with a script, played by a real play screen on a stepped clock with the loopback output:
// the screen starts the host and sends "start", the frame exchange of globals both ways, the
// events in the order the song produces them, a broken script's error box, and a picture of the
// pack's scripted song mid-play.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HealthIcon.h"
#include "MainMenuState.h"
#include "ModchartState.h"
#include "PlaySession.h"
#include "PlaySetupSupport.h"
#include "Song.h"
#include "VelkEngineData.h"
#include "audio/AudioOutput.h"
#include "flixel/FlxBar.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxText.h"
#include "gfx/Window.h"

namespace {

namespace fs = std::filesystem;

class ScriptedSong : public play_test::LoopbackPlayTest {
protected:
    // The screen reads the song's script from the working folder, as the game does from the pack.
    void SetUp() override {
        LoopbackPlayTest::SetUp();
        if (!havePack) return;
        VelkEngineData::initSave();  // the settings' defaults, as the title screen writes them
        lime::setMessageBoxHook(
            [this](const std::string& t, const std::string& m, bool) { boxes.push_back(t + ": " + m); });
        workInDataCopy("scripted-song");
    }
    void TearDown() override {
        lime::setMessageBoxHook({});
        LoopbackPlayTest::TearDown();
    }
    // Steps until the song clock reaches `songMs`, giving up a few frames late or when the screen goes.
    void runTo(double songMs) {
        const int maxFrames = int((songMs - Conductor::songPosition) / 10) + 300;
        for (int i = 0; i < maxFrames && Conductor::songPosition < songMs && FlxG::state == ps; ++i) frame();
    }
    // A chart of Bopeebo (120 BPM, four sections) whose data folder holds `script`.
    eng::Value scripted(const std::string& script) {
        std::ofstream(root / "assets" / "data" / "bopeebo" / "modchart.lua", std::ios::binary | std::ios::trunc)
            << script;
        return play_test::makeChart("Bopeebo", 120, 4);
    }
    std::string var(const std::string& name) const {
        return playSession().luaModchart ? playSession().luaModchart->getVar(name, "string").asString() : "";
    }

    std::vector<std::string> boxes;
};

// Records each event once (the turns fire as the camera moves), with its arguments.
const char* kRecorder = R"(
log = ""
local last = ""
local function add(s) if s ~= last then log = log .. s .. ";" last = s end end
function start(song) add("start:" .. song) end
function update(elapsed)
  if firstPos == nil then firstPos = songPos add("first@" .. math.floor(songPos)) end
  seenPos = songPos
  seenElapsed = elapsed
  cameraAngle = 5
  camHudAngle = -3
  showOnlyStrums = true
  strumLine1Visible = false
end
function stepHit(s) if s <= 2 then add("step" .. s) end end
function beatHit(b) if b <= 1 then add("beat" .. b) end end
function playerOneSing(lane, pos) add("p1sing" .. lane) end
function playerTwoSing(lane, pos) add("p2sing" .. lane) end
function playerOneTurn() add("p1turn") end
function playerTwoTurn() add("p2turn") end
function playerOneMiss(lane, pos) add("p1miss" .. lane .. "@" .. math.floor(pos)) end
function keyPressed(key) add("key" .. key) end
)";

TEST_F(ScriptedSong, ScreenStartsTheHostAndSendsEventsInSongOrder) {
    save->set("botplay", true);
    auto ps = play(scripted(kRecorder));
    ASSERT_TRUE(ps);
    ASSERT_TRUE(playSession().luaModchart);
    EXPECT_EQ(var("log"), "start:bopeebo;");  // at set-up, before any frame event

    // Section 0 is the player's (note at 100 ms lane 0, the opponent's at 1000 ms lane 0), section
    // 1 the opponent's (its note at 2100 ms lane 1).
    runTo(2300);
    ASSERT_EQ(FlxG::state, ps);
    const std::string log = var("log");
    auto at = [&](const std::string& what) {
        size_t p = log.find(what + ";");
        EXPECT_NE(p, std::string::npos) << what << " missing from " << log << " (sicks " << playSession().sicks
                                        << ", misses " << playSession().misses << ", bot "
                                        << PlayStateChangeables::botPlay << ")";
        return p;
    };
    // Steps and beats are sent from step 1 on, as the beat-aware base calls its hooks.
    EXPECT_EQ(at("start:bopeebo"), 0u);
    EXPECT_EQ(log.find("step0;"), std::string::npos);
    EXPECT_EQ(log.find("beat0;"), std::string::npos);
    EXPECT_LT(at("step1"), at("step2"));
    EXPECT_LT(at("step2"), at("beat1"));
    EXPECT_LT(at("p1turn"), at("p1sing0"));
    EXPECT_LT(at("p1sing0"), at("p2sing0"));
    EXPECT_LT(at("p2sing0"), at("p2turn"));
    EXPECT_LT(at("p2turn"), at("p2sing1"));
    EXPECT_EQ(boxes, std::vector<std::string>{});
}

TEST_F(ScriptedSong, FrameExchangeSendsTheClockAndAppliesTheScriptsGlobals) {
    auto ps = play(scripted(kRecorder));
    ASSERT_TRUE(ps && playSession().luaModchart);
    // Nothing is exchanged during the countdown.
    frame();
    EXPECT_TRUE(playSession().luaModchart->getVar("seenPos", "float").isNull());
    EXPECT_EQ(ps->camHUD->angle, 0);

    runTo(500);
    frame();
    // The script saw the clock as the frame began and the frame time in seconds.
    const double seen = playSession().luaModchart->getVar("seenPos", "float").asFloat();
    EXPECT_NEAR(seen, Conductor::songPosition - 10, 21);
    EXPECT_NEAR(playSession().luaModchart->getVar("seenElapsed", "float").asFloat(), 0.01, 1e-9);
    // What it set came back into the screen.
    EXPECT_EQ(FlxG::camera->angle, 5);
    EXPECT_EQ(ps->camHUD->angle, -3);
    const std::shared_ptr<FlxBasic> hud[] = {ps->healthBarBG, ps->healthBar, ps->iconP1,
                                             ps->iconP2,      ps->scoreTxt,  ps->velkEngineWatermark};
    for (auto& h : hud) EXPECT_FALSE(h->visible);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(playSession().strumLineNotes->members[i]->visible) << i;
        EXPECT_TRUE(playSession().playerStrums->members[i]->visible) << i;
    }
}

TEST_F(ScriptedSong, BrokenScriptShowsItsBoxAndGoesBackToTheMainMenu) {
    auto ps = play(scripted("function start(song\n  oops\n"));
    ASSERT_TRUE(ps);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Velk Engine Modcharts: LUA COMPILE ERROR:\n", 0), 0u) << boxes[0];
    EXPECT_EQ(playSession().luaModchart, nullptr);  // a host whose start failed is not kept
    bool menu = false;
    for (int i = 0; i < 300 && !menu; ++i) {
        frame();
        menu = std::dynamic_pointer_cast<MainMenuState>(FlxG::state) != nullptr;
    }
    EXPECT_TRUE(menu);
    EXPECT_EQ(boxes.size(), 1u);
}

// The pack's Bopeebo script at beat 5 (its banner shown) and beat 20 (receptors swaying, the HUD
// tilted, scripted notes spinning on their lanes): the pictures are kept in the test output.
TEST_F(ScriptedSong, PackDemoScriptMidPlay) {
    save->set("botplay", true);
    eng::Value song = Song::loadFromJson("bopeebo", "bopeebo");
    ASSERT_TRUE(song.isRecord());
    auto ps = play(song);
    ASSERT_TRUE(ps && playSession().luaModchart);
    const double beat = 600;

    runTo(5 * beat);
    game->savePNG((testing_support::outputDir() / "scripted-bopeebo-beat5.png").string());
    ASSERT_EQ(ModchartState::luaSprites.count("banner"), 1u);
    auto banner = ModchartState::luaSprites["banner"];
    ASSERT_TRUE(banner);
    EXPECT_NE(std::find(ps->members.begin(), ps->members.end(), banner), ps->members.end());
    EXPECT_GT(banner->alpha, 0.5);
    // The banner is centred at y 90 on the game camera: its pixels are its own picture's.
    auto px = game->readPixels();
    const int bx = int(banner->x + banner->width / 2), by = int(90 + banner->height / 2);
    const size_t i = (size_t(by) * 1280 + size_t(bx)) * 4;
    ASSERT_LT(i + 2, px.size());
    EXPECT_GT(int(px[i]) + px[i + 1] + px[i + 2], 200) << "banner centre is dark";

    runTo(20 * beat + 300);
    game->savePNG((testing_support::outputDir() / "scripted-bopeebo-beat20.png").string());
    EXPECT_NE(ps->camHUD->angle, 0);
    int moved = 0;
    for (int r = 0; r < 8; ++r) {
        auto s = playSession().strumLineNotes->members[r];
        const double dx =
            playSession().luaModchart->getVar("defaultStrum" + std::to_string(r) + "X", "float").asFloat();
        if (std::abs(s->x - dx) >= 1) ++moved;
    }
    EXPECT_GE(moved, 4);
    int spinning = 0;
    for (auto& n : ps->notes->members)
        if (n && n->alive && !n->isSustainNote && n->angle != 0) ++spinning;
    EXPECT_GT(spinning, 0);
    EXPECT_EQ(boxes, std::vector<std::string>{});
}

}  // namespace
