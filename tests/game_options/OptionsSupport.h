#pragma once
// The options screens on a stepped clock: the generated pack, a headless window, the game built by
// Main (so the FPS counter and the frame cap exist), a fresh save slot with its defaults, and the
// screen entered by a state switch as the menus do.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Alphabet.h"
#include "Discord.h"
#include "FreeplayState.h"
#include "Main.h"
#include "MainMenuState.h"
#include "Options.h"
#include "OptionsMenu.h"
#include "PlaySession.h"
#include "PlayerSettings.h"
#include "TitleState.h"
#include "VelkEngineData.h"
#include "assets/Polymod.h"
#include "core/FlxSave.h"
#include "core/MainThreadQueue.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxGroup.h"
#include "flixel/FlxText.h"
#include "flixel/FlxTimer.h"
#include "flixel/FlxTransitionableState.h"
#include "flixel/FlxTween.h"
#include "game_common/GameTestSupport.h"
#include "gfx/DisplayObject.h"
#include "gfx/Navigate.h"
#include "gfx/Stage.h"
#include "gfx/Window.h"
#include "input/FlxKey.h"
#include "input/Input.h"
#include "support/TestSupport.h"

namespace options_test {

constexpr double kFrameMs = 1000.0 / 120;

inline void clearChallenges() {
    for (bool* f : {&playSession().contShake, &playSession().testChal, &playSession().perArr, &playSession().badDegen,
                    &playSession().rrFast, &playSession().ppSpeed, &playSession().noArr, &playSession().contFuck,
                    &playSession().loopsong, &playSession().doubleTap, &playSession().doesnothing})
        *f = false;
}

class OptionsTest : public game_test::GameTest {
protected:
    void SetUp() override {
        game_test::GameTest::SetUp();
        if (!game_test::registerPack()) SKIP_OR_FAIL_UNDER_CI() << "no generated pack";
        window_ = eng::gfx::createHeadlessWindow(1280, 720);
        if (!window_) SKIP_OR_FAIL_UNDER_CI() << "no GL context";
        setenv("VELK_SAVE_DIR", testing_support::tempDir("options-save").c_str(), 1);
        TitleState::versionURL = "";
        DiscordClient::ipcDirectory = testing_support::tempDir("no-presence").string();
        DiscordClient::setPresenceListener(
            [this](const DiscordPresence& p) { presences.push_back(p.details.value_or("")); });
        FreeplayState::isChallenge = false;
        MainMenuState::firstStart = false;
        MainMenuState::finishedFunnyMove = true;
        FlxTransitionableState::defaultTransIn = nullptr;
        FlxTransitionableState::defaultTransOut = nullptr;
        DisplayRefreshRate::source = [] { return 144; };
        Main::watermarks = true;
        clearChallenges();
    }
    void TearDown() override {
        game_ = nullptr;
        eng::MainThreadQueue::instance().drainOnMainThread();
        openfl::Lib::current()->removeChildren();
        FlxTimer::globalManager->clear();
        FlxTween::globalManager->clear();
        DiscordClient::shutdown();
        DiscordClient::setPresenceListener({});
        DiscordClient::ipcDirectory.clear();
        Polymod::clear();
        FlxSave::beforeRenameHook = {};
        DisplayRefreshRate::source = {};
        FreeplayState::isChallenge = false;
        Main::watermarks = true;
        clearChallenges();
        game_test::GameTest::TearDown();
    }

    // Builds the game through Main, binds a fresh "brevok" slot with its defaults, runs `prepare`,
    // then switches to the screen that `make` builds (built after `prepare`, as a menu would).
    template <class S>
    std::shared_ptr<S> start(const std::function<std::shared_ptr<S>()>& make,
                             const std::function<void()>& prepare = {}) {
        Main::gameOptions = FlxGame::Options{};
        Main::gameOptions.steppedClock = true;
        Main::main();
        main_ = Main::current();
        EXPECT_TRUE(main_ && main_->game);
        game_ = main_ ? main_->game.get() : nullptr;
        FlxG::save->bind("brevok");
        FlxG::save->erase();
        VelkEngineData::initSave();
        PlayerSettings::init();
        if (prepare) prepare();
        auto screen = make();
        FlxG::switchState(screen);
        frames(1);
        return screen;
    }
    std::shared_ptr<OptionsMenu> openOptions(const std::function<void()>& prepare = {}) {
        return start<OptionsMenu>([] { return std::make_shared<OptionsMenu>(); }, prepare);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) game_->step(kFrameMs);
        picture_.clear();
    }
    void seconds(double s) { frames(static_cast<int>(s * 120 + 0.5)); }
    // One frame with the key just pressed, then one with it released.
    void press(int key) {
        eng::input::injectKey(key, true);
        frames(1);
        eng::input::injectKey(key, false);
        frames(1);
    }
    void pressTimes(int key, int n) {
        for (int i = 0; i < n; ++i) press(key);
    }
    template <class S>
    std::shared_ptr<S> current() {
        return std::dynamic_pointer_cast<S>(game_->currentState());
    }
    void shot(const std::string& name) { game_->savePNG((testing_support::outputDir() / (name + ".png")).string()); }

    // RGBA of a game pixel in the last drawn picture (read back once per drawn frame).
    std::array<int, 4> pixel(int x, int y) {
        if (picture_.empty()) picture_ = game_->readPixels();
        if (x < 0 || y < 0 || x >= FlxG::width || y >= FlxG::height) return {-1, -1, -1, -1};
        const size_t i = (size_t(y) * size_t(FlxG::width) + size_t(x)) * 4;
        if (i + 3 >= picture_.size()) return {-1, -1, -1, -1};
        return {picture_[i], picture_[i + 1], picture_[i + 2], picture_[i + 3]};
    }

    static std::vector<std::string> rowTexts(const OptionsMenu& m) {
        std::vector<std::string> out;
        for (const auto& row : m.grpControls->members)
            if (row) out.push_back(row->text);
        return out;
    }
    static std::string bottomLine() { return OptionsMenu::versionShit ? OptionsMenu::versionShit->text() : ""; }
    static eng::Value saved(const char* key) { return FlxG::save->get(key); }

    // From the category list: opens category `cat` and selects row `row` with the arrow keys.
    void openRow(int cat, int row) {
        pressTimes(FlxKey::DOWN, cat);
        press(FlxKey::ENTER);
        pressTimes(FlxKey::DOWN, row);
    }

    std::shared_ptr<lime::Window> window_;
    std::shared_ptr<Main> main_;
    FlxGame* game_ = nullptr;
    std::vector<uint8_t> picture_;
    std::vector<std::string> presences;
};

}  // namespace options_test
