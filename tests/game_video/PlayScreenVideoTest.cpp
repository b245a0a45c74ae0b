// The play screen's background video: its sprite shows the player's bitmap, and follows it when a
// picture of another size replaces the bitmap, keeping the size it is shown at.
#include <gtest/gtest.h>

#include "GlobalVideo.h"
#include "PlaySession.h"
#include "core/Trace.h"
#include "game_play_setup/PlaySetupSupport.h"
#include "game_video/VideoTestSupport.h"

namespace {

// Videos open by path from the working directory: here a folder of its own with the pack's videos
// (the play screen writes its offset marker there, not into the pack).
class PlayScreenVideo : public play_test::PlayScreenTest {
protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        auto root = testing_support::tempDir("play-video-" + std::to_string(++runs_));
        std::filesystem::create_directories(root / "assets");
        std::filesystem::create_directory_symlink(testing_support::packDir() / "assets" / "videos",
                                                  root / "assets" / "videos");
        std::filesystem::current_path(root);
        PlayScreenTest::SetUp();
    }
    void TearDown() override {
        PlayScreenTest::TearDown();
        std::filesystem::current_path(old_);
    }

private:
    std::filesystem::path old_;
    static inline int runs_ = 0;
};

TEST_F(PlayScreenVideo, SpriteFollowsAReallocatedBitmap) {
    // Two pictures at 64 x 36, then two at 96 x 54.
    pack::EncodeOptions small;
    small.fps = 4;
    pack::EncodeOptions large = small;
    large.width = 96;
    large.height = 54;
    auto frames = pack::encodeFrames(small, 2, [](int n, int, int) { return pack::testCardColour(n); });
    for (auto f : pack::encodeFrames(large, 2, [](int n, int, int) { return pack::testCardColour(n + 2); })) {
        f.timeMs += 500;
        frames.push_back(std::move(f));
    }
    const std::string path = video_test::writeTemp("resized.webm", pack::muxWebm(frames, 64, 36, 1000));

    auto screen = play(play_test::makeChart("Bopeebo"));
    ASSERT_TRUE(screen);
    screen->backgroundVideo(path);
    auto handler = playSession().webmHandler;
    ASSERT_TRUE(handler && handler->initialized);
    ASSERT_TRUE(screen->videoSprite);
    const double shownW = screen->videoSprite->frameWidth * screen->videoSprite->scale.x;
    const double shownH = screen->videoSprite->frameHeight * screen->videoSprite->scale.y;
    handler->resume();

    // The player draws the first picture not before the clock: frame 1 after 0.1 s, frame 2 once the
    // clock passed 0.25 s. Each short step after that lets the play screen's update run.
    const double frame = 1000.0 / 120;
    auto first = handler->webm->bitmapData;
    step(1, 100);
    step(1, frame);
    EXPECT_EQ(handler->webm->bitmapData, first);
    EXPECT_EQ(screen->videoSprite->pixels(), first);
    EXPECT_TRUE(video_test::showsFrame(screen->videoSprite->pixels(), 1));
    step(1, 200);    // the first 96 x 54 picture
    step(1, frame);  // the play screen's next update takes it
    auto second = handler->webm->bitmapData;
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->width(), 96);
    EXPECT_EQ(screen->videoSprite->pixels(), second);
    EXPECT_TRUE(video_test::showsFrame(screen->videoSprite->pixels(), 2));
    EXPECT_DOUBLE_EQ(screen->videoSprite->frameWidth * screen->videoSprite->scale.x, shownW);
    EXPECT_DOUBLE_EQ(screen->videoSprite->frameHeight * screen->videoSprite->scale.y, shownH);
}

TEST_F(PlayScreenVideo, AVideoThatDoesNotOpenLeavesThePlayScreenRunning) {
    auto screen = play(play_test::makeChart("Bopeebo"));
    ASSERT_TRUE(screen);
    eng::TraceCapture traces;
    screen->backgroundVideo(video_test::writeTemp("junk.webm", video_test::Bytes(64, 0x42)));
    ASSERT_TRUE(playSession().webmHandler);
    EXPECT_FALSE(playSession().webmHandler->initialized);
    EXPECT_TRUE(traces.contains("background video not played"));
    step(30);
    EXPECT_EQ(FlxG::state, screen);
    EXPECT_FALSE(playSession().webmHandler->ended);
}

}  // namespace
