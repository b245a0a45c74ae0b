#pragma once
// A headless game with the generated pack and a window (for the stage's key events), on which
// tests start play screens the way the menus do: set the song, difficulty and mode statics, then
// switch to a new PlayState.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Boyfriend.h"
#include "Character.h"
#include "Note.h"
#include "PlaySession.h"
#include "PlayState.h"
#include "WebmHandler.h"
#include "flixel/FlxGraphic.h"
#include "webm/WebmPlayer.h"
#include "PlayStateChangeables.h"
#include "PlayerSettings.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "core/Value.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxState.h"
#include "flixel/FlxTimer.h"
#include "flixel/FlxTween.h"
#include "game_common/GameTestSupport.h"
#include "gfx/Window.h"
#include "support/SteppedGame.h"
#include "audio/AudioOutput.h"

namespace play_test {

// A chart of `sections` sections at `bpm`, each with one player and one opponent note.
inline eng::Value makeChart(const std::string& title, double bpm = 120, int sections = 4) {
    eng::List notes;
    const double bar = 60000.0 / bpm * 4;
    for (int i = 0; i < sections; ++i) {
        notes.push_back(eng::rec({{"sectionNotes", eng::lst({eng::lst({i * bar + 100, i % 4, 0}),
                                                             eng::lst({i * bar + bar / 2, 4 + i % 4, 0})})},
                                  {"lengthInSteps", 16},
                                  {"typeOfSection", 0},
                                  {"mustHitSection", i % 2 == 0}}));
    }
    return eng::rec({{"song", title},
                     {"notes", eng::Value::list(std::move(notes))},
                     {"bpm", bpm},
                     {"needsVoices", true},
                     {"speed", 1.5},
                     {"player1", "bf"},
                     {"player2", "dad"},
                     {"gfVersion", "gf"},
                     {"noteStyle", "normal"},
                     {"stage", "stage"},
                     {"validScore", true}});
}

class PlayScreenTest : public game_test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        havePack = game_test::registerPack();
        if (!havePack) SKIP_OR_FAIL_UNDER_CI() << "asset pack not generated";
        window = eng::gfx::createHeadlessWindow(1280, 720);
        game = testing_support::makeSteppedGame([] { return std::make_shared<FlxState>(); }, 1280, 720);
        step();
        save = game_test::freshSave();
        PlayerSettings::init();
        playSession().isStoryMode = false;
        playSession().luaModchart = nullptr;
        playSession().prevCamFollow = nullptr;
        playSession().songOffset = 0;
        playSession().rep = nullptr;
        PlayStateChangeables::Optimize = false;
    }
    void TearDown() override {
        if (!oldCwd.empty()) std::filesystem::current_path(oldCwd);
        ps.reset();
        if (game) {
            FlxG::switchState(std::make_shared<FlxState>());
            step();
        }
        game.reset();
        window.reset();
        playSession().instance = nullptr;
        playSession().isStoryMode = false;
        playSession().dad = nullptr;
        playSession().gf = nullptr;
        playSession().boyfriend = nullptr;
        playSession().strumLineNotes = playSession().playerStrums = playSession().cpuStrums = nullptr;
        playSession().songPosBG = nullptr;
        playSession().songPosBar = nullptr;
        playSession().rep = nullptr;
        playSession().prevCamFollow = nullptr;
        FlxG::save.reset();
        GameTest::TearDown();
    }

    void step(int frames = 1, double ms = 1000.0 / 120) {
        for (int i = 0; i < frames; ++i) game->step(ms);
    }

    // Makes a temporary copy of Bopeebo's data folder the working folder, as the pack is the game's:
    // the screen reads scripts and writes offset markers there, not in the pack. Undone at TearDown.
    void workInDataCopy(const std::string& name) {
        oldCwd = std::filesystem::current_path();
        root = testing_support::tempDir(name);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "assets" / "data");
        std::filesystem::copy(testing_support::packDir() / "assets" / "data" / "bopeebo",
                              root / "assets" / "data" / "bopeebo");
        std::filesystem::current_path(root);
    }

    // Starts a play screen for `chart` and runs the frame that installs it.
    std::shared_ptr<PlayState> play(eng::Value chart, int difficulty = 1) {
        playSession().SONG = std::move(chart);
        playSession().storyDifficulty = difficulty;
        FlxG::switchState(std::make_shared<PlayState>());
        step();
        ps = std::dynamic_pointer_cast<PlayState>(FlxG::state);
        return ps;
    }

    // Every note the chart became, in chart order: the frame that installs the screen already
    // moves the first ones from `unspawnNotes` into the `notes` group, one per frame.
    std::vector<std::shared_ptr<Note>> generatedNotes() const {
        std::vector<std::shared_ptr<Note>> out;
        if (!ps) return out;
        if (ps->notes)
            for (auto& n : ps->notes->members)
                if (n) out.push_back(n);
        out.insert(out.end(), ps->unspawnNotes.begin(), ps->unspawnNotes.end());
        return out;
    }

    // Index of `obj` among the play screen's members, -1 when absent.
    int slotOf(const std::shared_ptr<FlxBasic>& obj) const {
        if (!ps || !obj) return -1;
        for (size_t i = 0; i < ps->members.size(); ++i)
            if (ps->members[i] == obj) return int(i);
        return -1;
    }

    bool havePack = false;
    std::filesystem::path oldCwd, root;
    std::shared_ptr<lime::Window> window;
    std::unique_ptr<FlxGame> game;
    std::shared_ptr<PlayState> ps;
};

// A play screen on the loopback output, stepped 10 ms a frame with its audio rendered, so the
// music and the song clock run together.
class LoopbackPlayTest : public PlayScreenTest {
protected:
    void SetUp() override {
        eng::audio::closeOutput();
        ASSERT_TRUE(eng::audio::openOutput(eng::audio::OutputKind::Loopback));
        PlayScreenTest::SetUp();
    }
    void TearDown() override {
        PlayScreenTest::TearDown();
        eng::audio::closeOutput();
    }
    void frame() {
        step(1, 10);
        eng::audio::renderMs(10);
    }
};

}  // namespace play_test
