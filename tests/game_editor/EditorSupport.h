#pragma once
// Shared set-up of the chart-editor tests: the generated pack, a headless 1280 x 720 window, the
// loopback audio output, a stepped game at 60 frames a second opened on the chart editor over a
// known chart, a fresh save slot, save dialogs answered by a chooser (no window) unless a test asks
// for the drawn one, and helpers for injected keys, clicks on the grid and on widgets, and pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ChartingState.h"
#include "Conductor.h"
#include "HealthIcon.h"
#include "Note.h"
#include "PlaySession.h"
#include "Song.h"
#include "audio/AudioOutput.h"
#include "core/FlxSave.h"
#include "core/Json.h"
#include "core/Text.h"
#include "core/MainThreadQueue.h"
#include "core/Trace.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxSaveDialog.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxUI.h"
#include "flixel/FlxUIButton.h"
#include "flixel/FlxUICheckBox.h"
#include "flixel/FlxUIDropDownMenu.h"
#include "flixel/FlxUIInputText.h"
#include "flixel/FlxUINumericStepper.h"
#include "flixel/FlxUITabMenu.h"
#include "game_common/GameTestSupport.h"
#include "gfx/FileReference.h"
#include "gfx/Window.h"
#include "input/FlxKey.h"
#include "input/FlxKeyboard.h"
#include "input/Input.h"
#include "support/SteppedGame.h"
#include "support/TestSupport.h"

namespace editor_test {

// 150 BPM (a step is 100 ms, a section 1600 ms). Section 0: lanes 0, 1 (sustain 200), 5 at the
// same time as the lane-1 note, and 4 with an extra element; section 1: one note; section 2 changes
// the tempo to 100.
inline const char* kChart =
    R"({"song":{"song":"Editor Test","bpm":150,"speed":1.5,"needsVoices":true,)"
    R"("player1":"bf","player2":"dad","gfVersion":"gf","noteStyle":"normal","stage":"stage",)"
    R"("notes":[)"
    R"({"lengthInSteps":16,"bpm":150,"changeBPM":false,"mustHitSection":true,)"
    R"("typeOfSection":0,"altAnim":false,"sectionNotes":[[0,0,0],[400,1,200],[400,5,0],[800,4,0,"x"]]},)"
    R"({"lengthInSteps":16,"bpm":150,"changeBPM":false,"mustHitSection":false,)"
    R"("typeOfSection":0,"altAnim":false,"sectionNotes":[[1700,2,0]]},)"
    R"({"lengthInSteps":16,"bpm":100,"changeBPM":true,"mustHitSection":true,)"
    R"("typeOfSection":0,"altAnim":false,"sectionNotes":[[3300,3,0]]}],)"
    R"("extraMember":{"kept":[1,2.5]}}})";

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline bool traced(const eng::TraceCapture& c, const std::string& part) {
    for (const auto& l : c.lines())
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// One note entry as numbers.
inline std::vector<double> nums(const eng::Value& entry) {
    std::vector<double> out;
    if (const eng::List* l = entry.asList())
        for (const eng::Value& v : *l)
            if (v.isNumber()) out.push_back(v.asFloat());
    return out;
}

class EditorTest : public game_test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (!game_test::registerPack()) {
            SKIP_OR_FAIL_UNDER_CI() << "no generated pack";
            return;
        }
        eng::input::setKeyDispatch(nullptr);
        eng::input::keyboard().reset();
        eng::audio::closeOutput();
        eng::audio::openOutput(eng::audio::OutputKind::Loopback);
        window = eng::gfx::createHeadlessWindow(1280, 720);
        dir = testing_support::tempDir("editor-" +
                                       std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        openfl::FileReference::setDefaultFolder(dir.string());
        if (useChooser) useFolderChooser();
        ChartingState::lastSection = 0;
        playSession().SONG = Song::parseJSONshit(kChart);
        song = playSession().SONG;
        game = testing_support::makeSteppedGame([] { return std::make_shared<ChartingState>(); }, 1280, 720, 60);
        step(2);
        editor = std::dynamic_pointer_cast<ChartingState>(FlxG::state);
        ASSERT_TRUE(editor);
        ready = true;
    }
    void TearDown() override {
        eng::input::injectMouseButton(1, false);
        for (int k : {FlxKey::CONTROL, FlxKey::SHIFT}) eng::input::injectKey(k, false);
        editor.reset();
        if (FlxG::sound && FlxG::sound->music) FlxG::sound->music->stop();
        openfl::FileReference::waitIdle();
        game.reset();
        eng::MainThreadQueue::instance().drainOnMainThread();
        openfl::FileReference::setChooser(nullptr);
        openfl::FileReference::setDefaultFolder("");
        window.reset();
        eng::audio::closeOutput();
        eng::input::keyboard().reset();
        ChartingState::lastSection = 0;
        GameTest::TearDown();
    }

    // Save dialogs write to `dir` under the proposed name, with no window.
    void useFolderChooser() {
        auto d = dir;
        openfl::FileReference::setChooser(
            [d](const std::string& proposed) -> std::optional<std::string> { return (d / proposed).string(); });
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            game->step(1000.0 / 60);
            eng::audio::renderMs(1000.0 / 60);
        }
    }
    // Lets save workers finish and their outcomes arrive.
    void settle(int frames = 3) {
        for (int i = 0; i < frames; ++i) {
            openfl::FileReference::waitIdle();
            step();
        }
    }
    void press(int key) {
        eng::input::injectKey(key, true);
        step();
        eng::input::injectKey(key, false);
        step();
    }
    void hold(int key, bool down) { eng::input::injectKey(key, down); }
    void moveScreen(double x, double y) {
        eng::input::injectMouseMove(x, y);
        step();
    }
    void clickScreen(double x, double y) {
        eng::input::injectMouseMove(x, y);
        step();
        eng::input::injectMouseButton(1, true);
        step();
        eng::input::injectMouseButton(1, false);
        step();
    }
    // World point (the grid's coordinates) to the screen through the game camera.
    double screenX(double wx) const { return wx - FlxG::camera->scroll.x; }
    double screenY(double wy) const { return wy - FlxG::camera->scroll.y; }
    // The centre of a grid cell (lane, row) of the current section.
    void clickCell(int lane, int row) {
        clickScreen(screenX(lane * 40 + 20), screenY(editor->gridBG->y + row * 40 + 20));
    }
    template <class W>
    void clickWidget(const std::shared_ptr<W>& w) {
        ASSERT_TRUE(w);
        clickScreen(w->x + w->width / 2, w->y + w->height / 2);
    }
    void stepperPlus(const std::shared_ptr<FlxUINumericStepper>& s) { clickWidget(s->buttonPlus()); }
    void stepperMinus(const std::shared_ptr<FlxUINumericStepper>& s) { clickWidget(s->buttonMinus()); }
    // The button of a panel with this label (null when none).
    std::shared_ptr<FlxButton> button(const std::shared_ptr<FlxUI>& panel, const std::string& label) const {
        for (auto& m : panel->members())
            if (auto b = std::dynamic_pointer_cast<FlxButton>(m); b && b->text() == label) return b;
        return nullptr;
    }
    void openTab(const std::string& name) {
        editor->UI_box->setSelectedTabId(name);
        step();
    }

    eng::Value section(int i) const { return editor->sectionAt(i); }
    const eng::List& entries(int i) const {
        static eng::List none;
        const eng::List* l = editor->sectionAt(i).get("sectionNotes").asList();
        return l ? *l : none;
    }
    std::shared_ptr<Note> drawnAt(double time, int lane) const {
        for (auto& n : editor->curRenderedNotes->members)
            if (n && n->strumTime == time && editor->laneOf(n) == lane) return n;
        return nullptr;
    }

    // One pixel of the last drawn frame (RGBA).
    std::array<int, 4> pixel(int x, int y) const { return at(game->readPixels(), x, y); }
    static std::array<int, 4> at(const std::vector<uint8_t>& px, int x, int y) {
        const size_t i = (size_t(y) * 1280 + size_t(x)) * 4;
        if (px.size() < i + 4) return {0, 0, 0, 0};
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }
    void shot(const std::string& name) { game->savePNG((testing_support::outputDir() / name).string()); }

    bool useChooser = true;
    bool ready = false;
    std::filesystem::path dir;
    eng::Value song;
    std::shared_ptr<lime::Window> window;
    std::unique_ptr<FlxGame> game;
    std::shared_ptr<ChartingState> editor;
};

}  // namespace editor_test
