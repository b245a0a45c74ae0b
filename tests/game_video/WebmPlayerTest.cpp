// The video player on a stepped clock: frames drawn in time, catching up after a long frame,
// pause and resume, restart, the end of the stream, pictures of another size and replaced sources.
#include <gtest/gtest.h>

#include "core/Trace.h"
#include "game_video/VideoTestSupport.h"
#include "webm/VpxDecoder.h"
#include "webm/WebmEvent.h"
#include "webm/WebmIoFile.h"
#include "webm/WebmPlayer.h"

namespace {

using pack::VideoCodec;
using video_test::showsFrame;

class Player : public video_test::SteppedClock {
protected:
    void SetUp() override {
        SteppedClock::SetUp();
        // The limit is shared by all players, so it is saved here and put back in TearDown. At 0 a
        // step decodes at most one frame, which lets the tests below count frames by counting
        // steps.
        savedLimit_ = webm::WebmPlayer::SKIP_STEP_LIMIT;
        webm::WebmPlayer::SKIP_STEP_LIMIT = 0;
        player = std::make_shared<webm::WebmPlayer>();
        // Records the event types in the order sent, so a test can compare the whole sequence and
        // notice an extra event as well as a missing one. The listeners hold the fixture's
        // address, and TearDown drops the player before the fixture goes.
        for (const char* type :
             {webm::WebmEvent::PLAY, webm::WebmEvent::STOP, webm::WebmEvent::COMPLETE, webm::WebmEvent::RESTART})
            player->addEventListener(type, [this](openfl::Event& e) { events.push_back(e.type); });
    }
    void TearDown() override {
        player.reset();
        webm::WebmPlayer::SKIP_STEP_LIMIT = savedLimit_;
        SteppedClock::TearDown();
    }
    // False means either that the card is not in the pack or that it did not open. Sound is off,
    // so these tests need no audio output.
    bool openCard(VideoCodec codec = VideoCodec::VP8) {
        auto path = video_test::testCardPath(codec);
        if (!std::filesystem::exists(path)) return false;
        io = std::make_shared<webm::WebmIoFile>(path.string());
        return player->fuck(io, false);
    }
    bool openBytes(const video_test::Bytes& bytes) {
        io = std::make_shared<video_test::MemoryIo>(bytes);
        return player->fuck(io, false);
    }

    std::shared_ptr<webm::WebmPlayer> player;
    // A second reference to the player's source. A test that checks who still holds the source has
    // to reset or replace this one first.
    std::shared_ptr<webm::WebmIo> io;
    std::vector<std::string> events;

private:
    int savedLimit_ = 0;
};

class PlayerCodecs : public Player, public ::testing::WithParamInterface<VideoCodec> {};

TEST_P(PlayerCodecs, DrawsEachFrameInTurnThenCompletesAndStops) {
    if (!openCard(GetParam())) SKIP_OR_FAIL_UNDER_CI() << "no test card in the pack";
    ASSERT_TRUE(player->bitmapData);
    EXPECT_EQ(player->bitmapData->width(), pack::kTestCardWidth);
    // The bitmap exists as soon as the source is open, before any frame has been decoded.
    EXPECT_EQ(player->bitmapData->getPixel32(3, 3), 0xFF000000u) << "opened black";
    EXPECT_DOUBLE_EQ(player->duration, 3.0);
    EXPECT_DOUBLE_EQ(player->frameRate, 4.0);
    player->play();
    // One display frame per 250 ms: each decodes the next frame, since the video is behind the clock
    // once the clock passes the last decoded frame's time.
    for (int n = 0; n < pack::kTestCardFrames - 1; ++n) {
        step(250);
        EXPECT_TRUE(showsFrame(player->bitmapData, n)) << "after display frame " << n + 1;
        EXPECT_EQ(player->renderedCount, n + 1);
    }
    eng::TraceCapture traces;
    step(250);
    EXPECT_FALSE(player->playing);
    // The final step completes and stops at once, so there is no bitmap left in which to check the
    // last picture.
    EXPECT_FALSE(player->bitmapData) << "a real stop disposes of the bitmap";
    EXPECT_EQ(events, (std::vector<std::string>{"play", "complete", "stop"}));
    step(250);
    EXPECT_EQ(events.size(), 3u) << "a stopped player sends nothing more";
}

INSTANTIATE_TEST_SUITE_P(Codecs, PlayerCodecs, ::testing::Values(VideoCodec::VP8, VideoCodec::VP9),
                         [](const auto& info) { return info.param == VideoCodec::VP9 ? "VP9" : "VP8"; });

TEST_F(Player, WaitsWhileTheVideoIsAheadOfTheClock) {
    if (!openCard()) SKIP_OR_FAIL_UNDER_CI() << "no test card in the pack";
    // The clock is compared with the time of the frame decoded last, not of the one to come. The
    // picture therefore runs up to one frame ahead: frame 1, stamped 0.25 s, already shows at 0.2
    // s.
    player->play();
    step(100);  // frame 0 (0 s) is decoded at once
    EXPECT_TRUE(showsFrame(player->bitmapData, 0));
    step(100);  // the clock passed 0 s: frame 1 (0.25 s) is next
    EXPECT_TRUE(showsFrame(player->bitmapData, 1));
    step(20);
    step(20);  // 0.24 s: not past frame 1's time yet
    EXPECT_EQ(player->renderedCount, 2);
    step(20);  // 0.26 s
    EXPECT_EQ(player->renderedCount, 3);
    EXPECT_TRUE(showsFrame(player->bitmapData, 2));
}

// After a long display frame the player decodes up to SKIP_STEP_LIMIT frames without drawing them,
// then draws one, in a loop rather than by recursion.
TEST_F(Player, CatchesUpAfterALongFrame) {
    struct Case {
        int limit;
        int firstShown, firstCount;
        int laterShown, laterCount, laterSkipped;
    };
    // With limit 3 the first step passes over frame 0 and draws frame 1. At 2 s it skips 2, 3 and
    // 4 and draws 5, still behind: 6 decoded, 3 skipped. With limit 90 it skips 2 to 7 and draws
    // 8, stamped 2 s. The skip count covers the latest step alone, while renderedCount includes
    // skipped frames.
    const Case cases[] = {
        {0, 0, 1, 1, 2, 0},
        {3, 1, 2, 5, 6, 3},
        {90, 1, 2, 8, 9, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit));
        webm::WebmPlayer::SKIP_STEP_LIMIT = c.limit;
        // Opened anew for each row, because the stop at the end of the previous one disposed of
        // the bitmap.
        if (!openCard()) SKIP_OR_FAIL_UNDER_CI() << "no test card in the pack";
        player->restart();
        step(100);
        EXPECT_TRUE(showsFrame(player->bitmapData, c.firstShown));
        EXPECT_EQ(player->renderedCount, c.firstCount);
        step(1900);  // 2 s of playback: frame 8's time
        EXPECT_TRUE(showsFrame(player->bitmapData, c.laterShown));
        EXPECT_EQ(player->renderedCount, c.laterCount);
        EXPECT_EQ(player->skippedSteps, c.laterSkipped);
        player->stop();
    }
}

TEST_F(Player, PauseKeepsThePlaybackTimeItReached) {
    if (!openCard()) SKIP_OR_FAIL_UNDER_CI() << "no test card in the pack";
    player->play();
    for (int i = 0; i < 3; ++i) step(250);
    ASSERT_TRUE(showsFrame(player->bitmapData, 2));
    player->changePlaying(false);
    EXPECT_FALSE(player->playing);
    step(5000);
    EXPECT_TRUE(showsFrame(player->bitmapData, 2)) << "nothing decoded while paused";
    // The count reads 0 during the pause, and the resume brings it back to 3. Code that reads it
    // while paused does not see how far the video got.
    EXPECT_EQ(player->renderedCount, 0);
    player->changePlaying(true);
    EXPECT_EQ(player->renderedCount, 3);
    // Moving the start is what hides the pause: the clock stands at 5.75 s, less 5 s gives 0.75 s,
    // the time at which playback was paused. With the old start the video would seem 5 s late.
    EXPECT_DOUBLE_EQ(player->startTime, 5.0) << "moved on by the 5 s of the pause";
    step(250);
    EXPECT_TRUE(showsFrame(player->bitmapData, 3));
    // The pause and resume together add two restarts and one play, and no stop.
    EXPECT_EQ(events, (std::vector<std::string>{"play", "restart", "restart", "play"}));
}

TEST_F(Player, RemovePauseMakesTheResumeDecodeUpToTheClock) {
    if (!openCard()) SKIP_OR_FAIL_UNDER_CI() << "no test card in the pack";
    webm::WebmPlayer::SKIP_STEP_LIMIT = 90;
    player->play();
    for (int i = 0; i < 3; ++i) step(250);
    player->changePlaying(false);
    // Drops the position saved by the pause. Without this call the resume would put the count back
    // to 3, as in the test above; with it decoding begins again at the first frame.
    player->removePause();
    player->changePlaying(true);
    EXPECT_EQ(player->renderedCount, 0);
    EXPECT_EQ(player->lastDecodedVideoFrame, 0);
    // The clock is about 0.76 s in while nothing has been decoded, so even a step of 10 ms has
    // frames to catch up on.
    step(10);
    EXPECT_GT(player->renderedCount, 0);
}

TEST_F(Player, RestartWhilePlayingKeepsTheBitmapAndStartsOver) {
    if (!openCard()) SKIP_OR_FAIL_UNDER_CI() << "no test card in the pack";
    player->play();
    for (int i = 0; i < 4; ++i) step(250);
    // Keeps its own reference, so the comparisons below tell whether the player went on using this
    // very bitmap.
    auto bitmap = player->bitmapData;
    ASSERT_TRUE(showsFrame(bitmap, 3));
    player->restart();
    EXPECT_EQ(player->bitmapData, bitmap);
    EXPECT_EQ(player->renderedCount, 0);
    EXPECT_TRUE(player->playing);
    EXPECT_EQ(events, (std::vector<std::string>{"play", "restart", "play"})) << "no stop on a restart";
    // The restart must not add a second frame listener, or the player would take two turns per
    // display frame.
    EXPECT_EQ(player->listenerCount(openfl::Event::ENTER_FRAME), 1u);
    step(250);
    EXPECT_EQ(player->bitmapData, bitmap);
    EXPECT_TRUE(showsFrame(bitmap, 0));
}

TEST_F(Player, AStoppedPlayerIsNotResumedAndDrawsIntoNoBitmap) {
    if (!openCard()) SKIP_OR_FAIL_UNDER_CI() << "no test card in the pack";
    player->play();
    step(250);
    player->stop();
    EXPECT_EQ(events, (std::vector<std::string>{"play", "stop"}));
    EXPECT_FALSE(player->bitmapData);
    // A second stop sends no event, and changePlaying cannot wake a stopped player. The event
    // count below covers both calls.
    player->stop();
    player->changePlaying(true);
    EXPECT_FALSE(player->playing);
    EXPECT_EQ(events.size(), 2u);
    // A restart plays again, with nothing to draw into.
    player->restart();
    // Four steps still decode four frames. Opening a source makes the bitmap and a restart does
    // not, so decoding has to get along without one.
    for (int i = 0; i < 4; ++i) step(250);
    EXPECT_FALSE(player->bitmapData);
    EXPECT_EQ(player->renderedCount, 4);
}

TEST_F(Player, PlayTwiceAndPausedStopsSendOneEventEach) {
    if (!openCard()) SKIP_OR_FAIL_UNDER_CI() << "no test card in the pack";
    player->play();
    player->play();
    EXPECT_EQ(player->listenerCount(openfl::Event::ENTER_FRAME), 1u);
    // With true the stop acts as a pause: no stop event and the bitmap stays, but the frame
    // listener is taken off.
    player->stop(true);
    EXPECT_EQ(events, (std::vector<std::string>{"play"}));
    EXPECT_TRUE(player->bitmapData);
    EXPECT_EQ(player->listenerCount(openfl::Event::ENTER_FRAME), 0u);
}

// A picture of another size than the bitmap replaces the bitmap; copies never overrun it.
TEST_F(Player, APictureOfAnotherSizeReallocatesTheBitmap) {
    pack::EncodeOptions small;
    small.width = 64;
    small.height = 36;
    small.fps = 4;
    pack::EncodeOptions large = small;
    large.width = 96;
    large.height = 54;
    auto first = pack::encodeFrames(small, 2, [](int n, int, int) { return pack::testCardColour(n); });
    auto second = pack::encodeFrames(large, 2, [](int n, int, int) { return pack::testCardColour(n + 2); });
    for (auto& f : second) {
        // Moves the second pair from 0 and 250 ms to 500 and 750 ms, so that the joined stream
        // keeps rising by 250 ms a frame. Its colours are those of card frames 2 and 3, for the
        // same reason.
        f.timeMs += 500;
        first.push_back(f);
    }
    // The track says 32 x 18: the first picture already differs.
    ASSERT_TRUE(openBytes(pack::muxWebm(first, 32, 18, 1000)));
    // Before the first picture the size comes from the track header.
    ASSERT_EQ(player->bitmapData->width(), 32);
    player->play();
    step(250);
    auto bitmap = player->bitmapData;
    EXPECT_EQ(bitmap->width(), 64);
    EXPECT_EQ(bitmap->height(), 36);
    EXPECT_TRUE(showsFrame(bitmap, 0));
    step(250);
    // The second picture has the size of the first, so the bitmap is reused. A new one is made
    // only when the size changes.
    EXPECT_EQ(player->bitmapData, bitmap);
    step(250);
    // The local reference keeps the old bitmap alive, so the new one cannot turn up at the same
    // address and look unchanged.
    EXPECT_NE(player->bitmapData, bitmap);
    EXPECT_EQ(player->bitmapData->width(), 96);
    EXPECT_EQ(player->bitmapData->height(), 54);
    EXPECT_TRUE(showsFrame(player->bitmapData, 2));
}

TEST_F(Player, ReplacingTheSourceReleasesThePreviousOne) {
    if (!openCard()) SKIP_OR_FAIL_UNDER_CI() << "no test card in the pack";
    std::weak_ptr<webm::WebmIo> oldIo = io;
    std::weak_ptr<webm::extension::Demuxer> oldDemuxer = player->webmDecoder;
    std::weak_ptr<webm::VpxDecoder> oldDecoder = player->vpxDecoder;
    // Drops the fixture's reference, so the check that follows shows the player holding the source
    // by itself.
    io.reset();
    ASSERT_FALSE(oldIo.expired()) << "the player keeps its source";
    ASSERT_TRUE(openCard(VideoCodec::VP9));
    EXPECT_TRUE(oldIo.expired());
    EXPECT_TRUE(oldDemuxer.expired());
    EXPECT_TRUE(oldDecoder.expired());
    // A source that does not open leaves nothing of the previous one either.
    std::weak_ptr<webm::WebmIo> vp9Io = io;
    eng::TraceCapture traces;
    EXPECT_FALSE(openBytes({1, 2, 3}));
    EXPECT_TRUE(vp9Io.expired());
    EXPECT_FALSE(player->webmDecoder);
    EXPECT_FALSE(player->bitmapData);
    // Playing without a source must do no harm: the step finds nothing to decode and the count
    // stays 0.
    player->play();
    step(250);  // nothing to step
    EXPECT_EQ(player->renderedCount, 0);
}

TEST_F(Player, TruncatedFilePlaysWhatItHoldsThenCompletes) {
    auto bytes = video_test::readFile(video_test::testCardPath(VideoCodec::VP8));
    if (!bytes) SKIP_OR_FAIL_UNDER_CI() << "no pack";
    // Cuts the file in half wherever that falls, with no regard for where a frame begins. Opening
    // must still succeed, since the start of the file is whole.
    bytes->resize(bytes->size() / 2);
    eng::TraceCapture traces;
    ASSERT_TRUE(openBytes(*bytes));
    player->play();
    // Allows as many steps as the full card has frames, and ends earlier once the player stops.
    for (int i = 0; i < pack::kTestCardFrames && player->playing; ++i) step(250);
    EXPECT_FALSE(player->playing);
    EXPECT_GT(player->renderedCount, 0);
    EXPECT_LT(player->renderedCount, pack::kTestCardFrames);
    // Running out of data in a cut file counts as a normal end: complete comes first, then stop,
    // as with a whole card.
    EXPECT_EQ(events, (std::vector<std::string>{"play", "complete", "stop"}));
}

}  // namespace
