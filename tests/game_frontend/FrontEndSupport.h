#pragma once
// A stepped, headless game for the front-end screens: the generated pack, a fresh save slot, no
// presence service, no version server, and web pages recorded instead of opened.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Discord.h"
#include "FreeplayState.h"
#include "MainMenuState.h"
#include "PlayerSettings.h"
#include "VelkEngineData.h"
#include "core/FlxSave.h"
#include "StoryMenuState.h"
#include "TitleState.h"
#include "assets/Polymod.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxTimer.h"
#include "flixel/FlxTween.h"
#include "flixel/FlxTransitionableState.h"
#include "game_common/GameTestSupport.h"
#include "gfx/Navigate.h"
#include "gfx/Window.h"
#include "input/FlxKey.h"
#include "input/Input.h"
#include "support/SteppedGame.h"
#include "support/TestSupport.h"

namespace frontend_test {

constexpr double kFrameMs = 1000.0 / 120;

class FrontEndTest : public game_test::GameTest {
protected:
    void SetUp() override {
        game_test::GameTest::SetUp();
        if (!game_test::registerPack()) SKIP_OR_FAIL_UNDER_CI() << "no generated pack";
        window_ = eng::gfx::createHeadlessWindow(1280, 720);
        if (!window_) SKIP_OR_FAIL_UNDER_CI() << "no GL context";
        unsetenv("VELK_VERSION_URL");
        TitleState::versionURL = "";  // never an outside host: the fetch fails at once
        DiscordClient::ipcDirectory = testing_support::tempDir("no-presence").string();
        DiscordClient::setPresenceListener(
            [this](const DiscordPresence& p) { presences.push_back(p.details.value_or("")); });
        openfl::setURLOpener([this](const std::string& url, const std::string&) { opened.push_back(url); });
        TitleState::initialized = false;
        MainMenuState::firstStart = true;
        MainMenuState::finishedFunnyMove = false;
        FreeplayState::isChallenge = false;
        StoryMenuState::weekUnlocked.assign(9, true);
        FlxTransitionableState::defaultTransIn = nullptr;
        FlxTransitionableState::defaultTransOut = nullptr;
    }
    void TearDown() override {
        game_.reset();
        FlxTimer::globalManager->clear();
        FlxTween::globalManager->clear();
        DiscordClient::shutdown();
        DiscordClient::setPresenceListener({});
        DiscordClient::ipcDirectory.clear();
        openfl::setURLOpener({});
        Polymod::clear();
        FlxTransitionableState::defaultTransIn = nullptr;
        FlxTransitionableState::defaultTransOut = nullptr;
        game_test::GameTest::TearDown();
    }

    // Starts the game on `first` and runs one frame. The game binds its own slot, so the test's
    // settings go in `prepare`, run on the game's slot "brevok", emptied and given its defaults.
    template <class S>
    std::shared_ptr<S> start(std::shared_ptr<S> first, const std::function<void()>& prepare = {}) {
        game_ = testing_support::makeSteppedGame([first] { return first; }, 1280, 720);
        FlxG::save->bind("brevok");
        FlxG::save->erase();
        VelkEngineData::initSave();
        // Player 1's controls exist from the title screen on; a menu opened directly needs them too.
        PlayerSettings::init();
        if (prepare) prepare();
        frames(1);
        return first;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game_->step(kFrameMs);
    }
    void seconds(double s) { frames(static_cast<int>(s * 120 + 0.5)); }
    // One frame with the key just pressed, then one with it released.
    void press(int key) {
        eng::input::injectKey(key, true);
        frames(1);
        eng::input::injectKey(key, false);
        frames(1);
    }
    template <class S>
    std::shared_ptr<S> current() {
        return std::dynamic_pointer_cast<S>(game_->currentState());
    }
    void shot(const std::string& name) { game_->savePNG((testing_support::outputDir() / (name + ".png")).string()); }

    std::shared_ptr<void> window_;
    std::unique_ptr<FlxGame> game_;
    std::vector<std::string> presences;
    std::vector<std::string> opened;
};

}  // namespace frontend_test
