// The end of the run: when the run loop returns, ApplicationMain::create drops the window, so the
// stage and everything on it (the game, its screens and their workers) are gone before the process
// starts its static destruction, which ends the asset registry and the other shared state.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "ApplicationMain.h"
#include "StartupSupport.h"
#include "gfx/DisplayObject.h"
#include "gfx/Stage.h"
#include "gfx/Window.h"
#include "support/TestSupport.h"

namespace {

TEST(ApplicationExit, CreateReleasesTheStageBeforeItReturns) {
    if (!std::filesystem::exists(testing_support::packDir() / "manifest" / "default.json"))
        SKIP_OR_FAIL_UNDER_CI() << "no generated pack";
    startup_test::resetEngine();
    startup_test::WorkingDir wd(testing_support::packDir());
    auto& app = lime::Application::current();
    std::weak_ptr<openfl::DisplayObject> onStage;
    std::weak_ptr<lime::Window> window;
    bool listenerRan = false;
    // Runs inside exec, after the last frame: the window and its stage still exist there.
    app.addExitListener([&](int) {
        listenerRan = true;
        ASSERT_NE(app.window(), nullptr);
        auto probe = std::make_shared<openfl::Sprite>();
        app.window()->stage().addChild(probe);
        onStage = probe;
    });
    app.exit(0);  // the run loop ends before its first frame
    const int code = ApplicationMain::create(eng::Value());
    app.resetExit();
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(listenerRan) << "no window was opened";
    EXPECT_EQ(app.window(), nullptr);
    EXPECT_TRUE(onStage.expired()) << "what the stage held outlives create";
    startup_test::resetEngine();
}

}  // namespace
