// The start before the game exists: the entry point registered under the application's name, and the
// preloader display, which shows the libraries' loading progress and then its completion before the game
// starts, on the generated pack.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "ApplicationMain.h"
#include "ManifestResources.h"
#include "StartupSupport.h"
#include "assets/LimeAssets.h"
#include "core/MainThreadQueue.h"
#include "flixel/FlxPreloader.h"
#include "gfx/Renderer.h"
#include "support/TestSupport.h"
#include "gfx/Stage.h"
#include "gfx/Window.h"
#include "support/TestSupport.h"

namespace {

class Preloader : public ::testing::Test {
protected:
    void SetUp() override {
        startup_test::resetEngine();
        window_ = eng::gfx::createHeadlessWindow(1280, 720);
        if (!window_) SKIP_OR_FAIL_UNDER_CI() << "no GL";
    }
    void TearDown() override {
        if (window_) {
            openfl::Stage& s = window_->stage();
            for (int i = s.numChildren() - 1; i >= 0; --i)
                if (std::dynamic_pointer_cast<FlxPreloader>(s.getChildAt(i))) s.removeChildAt(i);
        }
        startup_test::resetEngine();
    }
    // Draws the stage and reads the picture back.
    eng::Image draw() {
        auto& r = window_->renderer();
        r.beginFrame(window_->drawableWidth(), window_->drawableHeight());
        window_->stage().renderFrame(r);
        eng::Image img = r.readPixels();
        r.endFrame();
        return img;
    }
    static uint32_t rgbAt(const eng::Image& img, int x, int y) {
        const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    std::shared_ptr<lime::Window> window_;
};

TEST(EntryPoint, RegisteredUnderTheApplicationsFileName) {
    ApplicationMain::writeMetadata();
    const std::string file = lime::Application::current().meta("file");
    EXPECT_EQ(file, "Vs Quorvex");
    EXPECT_FALSE(lime::Application::entryPoint(file)) << "nothing before main registers it";
    ApplicationMain::registerEntryPoint();
    EXPECT_TRUE(lime::Application::entryPoint("Vs Quorvex"));
    EXPECT_FALSE(lime::Application::entryPoint("vs quorvex"));
    EXPECT_FALSE(lime::Application::entryPoint("Mirtol Night Brevok' Vs Quorvex"));
}

// The display alone: a framed bar that fills with the progress, drawn full in white once loading is done,
// leaving the stage on the frame after the one that showed the completion.
TEST_F(Preloader, DisplayShowsProgressThenCompletion) {
    auto display = std::make_shared<FlxPreloader>();
    window_->stage().addChild(display);
    int completions = 0;
    display->onComplete = [&] { ++completions; };
    const FlxPreloader::Bar bar = FlxPreloader::barFor(1280, 720);
    const int midY = int(bar.y + bar.height / 2);
    auto filledTo = [&](const eng::Image& img, uint32_t colour) {
        int n = 0;
        for (int x = int(bar.x); x < int(bar.x + bar.width); ++x) n += rgbAt(img, x, midY) == colour;
        return double(n) / bar.width;
    };

    display->onUpdate(3, 10);
    display->update(0);
    eng::Image img = draw();
    ASSERT_EQ(img.width, 1280);
    EXPECT_NEAR(filledTo(img, 0x3FA9F5), 0.3, 0.01) << "progress: 3 of 10";
    EXPECT_NEAR(filledTo(img, 0x000000), 0.7, 0.01);
    EXPECT_EQ(rgbAt(img, int(bar.x) - 3, midY), 0xFFFFFFu) << "the frame";
    EXPECT_EQ(rgbAt(img, int(bar.x) - 1, midY), 0x000000u) << "the gap inside the frame";
    EXPECT_EQ(rgbAt(img, 100, 100), 0x000000u) << "the black window around it";
    EXPECT_TRUE(eng::gfx::savePNG(img, (testing_support::outputDir() / "preloader-progress.png").string()));

    // An unchanged bar keeps its drawing (and so its rasterised picture); new progress rebuilds it.
    const uint64_t drawn = display->graphics.version();
    display->update(16);
    display->update(33);
    EXPECT_EQ(display->graphics.version(), drawn) << "same progress, same stage size";
    EXPECT_NEAR(filledTo(draw(), 0x3FA9F5), 0.3, 0.01);
    display->onUpdate(6, 10);
    display->update(50);
    EXPECT_NE(display->graphics.version(), drawn);
    EXPECT_NEAR(filledTo(draw(), 0x3FA9F5), 0.6, 0.01) << "progress: 6 of 10";

    display->onUpdate(12, 10);  // counts past the total are clamped
    EXPECT_DOUBLE_EQ(display->percent(), 1.0);
    display->onUpdate(0, 0);  // nothing to load counts as done
    EXPECT_DOUBLE_EQ(display->percent(), 1.0);

    display->onLoaded();
    display->update(66);
    EXPECT_FALSE(display->completed()) << "the completion frame is drawn before the display leaves";
    img = draw();
    EXPECT_NEAR(filledTo(img, 0xFFFFFF), 1.0, 0.01) << "completion: the whole bar in white";
    EXPECT_TRUE(eng::gfx::savePNG(img, (testing_support::outputDir() / "preloader-complete.png").string()));
    EXPECT_EQ(completions, 0);
    display->update(67);
    EXPECT_TRUE(display->completed()) << "it leaves on the next frame, with no minimum wait";
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(display->parent(), nullptr) << "off the stage";
    display->update(1000);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(rgbAt(draw(), int(bar.x + bar.width / 2), midY), 0x000000u);
}

// Minimum times a caller asks for still hold: the completion stays up completionTime and the display
// minDisplayTime, both counted on the frames' clock.
TEST_F(Preloader, MinimumTimesACallerAsksForHold) {
    auto display = std::make_shared<FlxPreloader>(0.5);
    display->completionTime = 0.25;
    window_->stage().addChild(display);
    int completions = 0;
    display->onComplete = [&] { ++completions; };
    display->update(0);
    display->onLoaded();
    display->update(16);
    display->update(200);
    EXPECT_FALSE(display->completed()) << "the completion stays up a moment";
    display->update(300);
    EXPECT_FALSE(display->completed()) << "and the display its minimum time";
    EXPECT_EQ(completions, 0);
    display->update(520);
    EXPECT_TRUE(display->completed());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(display->parent(), nullptr);
}

// The start-up path of the program on the generated pack: the ten libraries load by name behind the
// display, whose progress only grows; the game starts once, on the frame right after the first one that
// showed the completion.
TEST_F(Preloader, LibrariesLoadBehindTheDisplayThenTheStartRunsOnce) {
    if (!std::filesystem::exists(testing_support::packDir() / "manifest" / "default.json"))
        SKIP_OR_FAIL_UNDER_CI() << "no generated pack";
    startup_test::WorkingDir wd(testing_support::packDir());
    ManifestResources::init(eng::Value());
    ASSERT_EQ(ManifestResources::preloadLibraryNames.size(), 10u);

    int started = 0;
    bool loadedBeforeStart = false, completionShown = false;
    std::vector<double> progress;
    int completionFrame = -1, startFrame = -1;
    auto display = ApplicationMain::beginPreload(&window_->stage(), [&] {
        ++started;
        loadedBeforeStart = true;
        for (const std::string& name : ManifestResources::preloadLibraryNames)
            loadedBeforeStart = loadedBeforeStart && lime::Assets::hasLibrary(name);
    });
    ASSERT_TRUE(display);
    EXPECT_EQ(display->parent(), &window_->stage());
    double now = 0;
    for (int frame = 0; frame < 20000 && started == 0; ++frame) {
        ApplicationMain::preloadFrame(now);
        if (started) {
            startFrame = frame;
            break;
        }
        progress.push_back(display->percent());
        if (display->loaded() && !completionShown) completionFrame = frame;
        if (display->loaded()) completionShown = true;
        now += 1000.0 / 60;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(started, 1);
    EXPECT_TRUE(loadedBeforeStart) << "every library is registered when the game starts";
    EXPECT_TRUE(completionShown) << "at least one frame showed the completion";
    ASSERT_FALSE(progress.empty());
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_LE(progress[i - 1], progress[i]) << "frame " << i;
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    EXPECT_EQ(startFrame, completionFrame + 1) << "no wait after the completion frame";
    EXPECT_EQ(display->parent(), nullptr);
    for (int i = 0; i < 5; ++i) ApplicationMain::preloadFrame(now += 16);
    EXPECT_EQ(started, 1);
}

}  // namespace
