#pragma once
// A headless 1280x720 window for a Main started on a stepped clock, with the engine reset around
// each test and a caching worker still running let finish at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "Caching.h"
#include "Main.h"
#include "PlaySession.h"
#include "StartupSupport.h"
#include "gfx/Window.h"
#include "support/TestSupport.h"

namespace startup_test {

class MainOnWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VELK_SAVE_DIR", testing_support::tempDir("saves").c_str(), 1);
        resetEngine();
        Main::gameOptions = FlxGame::Options{};
        Main::gameOptions.steppedClock = true;
        Caching::phasePause = 0;
        playSession().AMOGUS = false;
        window_ = eng::gfx::createHeadlessWindow(1280, 720);
        if (!window_) SKIP_OR_FAIL_UNDER_CI() << "no GL";
    }
    void TearDown() override {
        if (auto m = Main::current(); m && m->game) {
            // Let a running worker finish before the screen goes.
            if (auto c = std::dynamic_pointer_cast<Caching>(m->game->currentState())) c->destroy();
        }
        resetEngine();
        playSession().AMOGUS = false;
    }
    std::shared_ptr<lime::Window> window_;
};

}  // namespace startup_test
