// The background-video holders: GlobalVideo's current handler and letterbox, WebmHandler's calls
// and flags in the play screen's order, and a handler whose video does not open.
#include <gtest/gtest.h>

#include "GlobalVideo.h"
#include "VideoHandler.h"
#include "WebmHandler.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "game_video/VideoTestSupport.h"
#include "webm/WebmPlayer.h"

namespace {

using pack::VideoCodec;

const std::string kPlaceholder = (testing_support::packDir() / "assets/videos/daWeirdVid/dontDelete.webm").string();

class Handler : public video_test::SteppedClock {
protected:
    void SetUp() override {
        SteppedClock::SetUp();
        GlobalVideo::webm = nullptr;
        GlobalVideo::isWebm = false;
        // The limit is a static shared by all players. At 90 a step can catch up with the clock in
        // one go, which the frame numbers expected below depend on; TearDown sets it to 0.
        webm::WebmPlayer::SKIP_STEP_LIMIT = 90;
        // Comes after the statics are set. TearDown still runs after a skip and clears them again.
        if (!std::filesystem::exists(kPlaceholder)) SKIP_OR_FAIL_UNDER_CI() << "no pack";
    }
    void TearDown() override {
        GlobalVideo::webm = nullptr;
        GlobalVideo::isWebm = false;
        webm::WebmPlayer::SKIP_STEP_LIMIT = 0;
        SteppedClock::TearDown();
    }
    // The play screen's calls: placeholder, register, then the song's video.
    std::shared_ptr<WebmHandler> startVideo(const std::string& songVideo, bool songStarted) {
        auto h = std::make_shared<WebmHandler>();
        // makePlayer opens the path that source stored, so the path has to be set first.
        h->source(kPlaceholder);
        h->makePlayer();
        if (h->webm) h->webm->name = "WEBM SHIT";
        // Must come before get(), which returns the WebM handler only once setWebm has made it the
        // current one.
        GlobalVideo::setWebm(h);
        auto v = GlobalVideo::get();
        // This replaces the stored path; the player goes on holding the placeholder until
        // updatePlayer opens the new one.
        v->source(songVideo);
        v->clearPause();
        v->updatePlayer();
        v->show();
        v->restart();
        // Comes last because restart leaves the player playing. A pause made before it would be
        // undone.
        if (songStarted)
            v->resume();
        else
            v->pause();
        return h;
    }
};

TEST(GlobalVideoHolder, GetGivesTheWebmHandlerOnceSet) {
    // This test has no fixture, so it clears the statics itself, both here and at its end.
    GlobalVideo::video = nullptr;
    GlobalVideo::webm = nullptr;
    GlobalVideo::isWebm = false;
    EXPECT_FALSE(GlobalVideo::get());
    auto h = std::make_shared<WebmHandler>();
    // Writing the field directly stores the handler without making it current, so get() still
    // looks to the stream-video handler, which is null at this point.
    GlobalVideo::webm = h;
    EXPECT_FALSE(GlobalVideo::get()) << "not current until setWebm";
    auto vid = std::make_shared<VideoHandler>();
    GlobalVideo::setVid(vid);
    EXPECT_EQ(GlobalVideo::get(), vid) << "the stream-video handler while no WebM handler is current";
    GlobalVideo::setWebm(h);
    EXPECT_EQ(GlobalVideo::get(), h);
    EXPECT_EQ(GlobalVideo::getWebm(), h);
    GlobalVideo::setVid(std::make_shared<VideoHandler>());
    EXPECT_EQ(GlobalVideo::get(), h) << "even when setVid comes later";
    EXPECT_NE(GlobalVideo::getVid(), vid);
    GlobalVideo::video = nullptr;
    EXPECT_DOUBLE_EQ(GlobalVideo::daAlpha1, 0.2);
    EXPECT_DOUBLE_EQ(GlobalVideo::daAlpha2, 1.0);
    GlobalVideo::webm = nullptr;
    GlobalVideo::isWebm = false;
}

TEST(GlobalVideoHolder, LetterboxKeepsTheGameFrame) {
    struct Case {
        double w, h;
        double x, y, fitW, fitH;
    };
    // The picture keeps 16:9 and is centred. A 1000 x 720 window fits 1000 x 562.5, so y is (720 -
    // 562.5) / 2 = 78.75, while the height itself loses its fraction and is 562. A 2000 x 720
    // window fits 1280 x 720, so x is (2000 - 1280) / 2 = 360.
    const Case cases[] = {
        {1920, 1080, 0, 0, 1920, 1080},
        {1000, 720, 0, 78.75, 1000, 562},
        {1280, 720, 0, 0, 1280, 720},
        {2000, 720, 360, 0, 1280, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_DOUBLE_EQ(GlobalVideo::calc(0, c.w, c.h).asFloat(), c.x);
        EXPECT_DOUBLE_EQ(GlobalVideo::calc(1, c.w, c.h).asFloat(), c.y);
        EXPECT_DOUBLE_EQ(GlobalVideo::calc(2, c.w, c.h).asFloat(), c.fitW);
        EXPECT_DOUBLE_EQ(GlobalVideo::calc(3, c.w, c.h).asFloat(), c.fitH);
        // The index picks x, y, width or height from 0 to 3; the next one up gives null, not a
        // number.
        EXPECT_TRUE(GlobalVideo::calc(4, c.w, c.h).isNull());
    }
}

TEST_F(Handler, PlaysTheSongVideoInThePlayScreensOrder) {
    auto card = video_test::testCardPath(VideoCodec::VP8).string();
    auto h = startVideo(card, false);
    EXPECT_TRUE(h->initialized);
    EXPECT_EQ(h->vidPath, card);
    EXPECT_TRUE(h->webm->visible);
    EXPECT_TRUE(h->played);
    EXPECT_TRUE(h->restarted);
    EXPECT_TRUE(h->paused);
    EXPECT_FALSE(h->webm->playing);
    ASSERT_TRUE(h->webm->bitmapData);
    EXPECT_EQ(h->webm->bitmapData->width(), pack::kTestCardWidth) << "the song's video, not the placeholder";
    // Lets a whole second pass on the clock, to show that a paused video neither decodes nor falls
    // behind.
    step(1000);
    EXPECT_EQ(h->webm->renderedCount, 0) << "paused until the song starts";
    h->resume();  // the song starts
    EXPECT_FALSE(h->paused);
    step(100);
    // After 0.1 s of playback frame 0, stamped 0 s, is behind the clock, so the same step goes on
    // to frame 1 at 0.25 s. Had the paused second counted, the clock would stand at 1.1 s and
    // frame 5 would show.
    EXPECT_TRUE(video_test::showsFrame(h->webm->bitmapData, 1));
    eng::TraceCapture traces;
    // 40 steps make 4 s, more than the 3 s of the card, so a video that never ends fails the test
    // instead of hanging it.
    for (int i = 0; i < 40 && !h->ended; ++i) step(100);
    EXPECT_TRUE(h->ended);
    EXPECT_TRUE(h->stopped);
    EXPECT_TRUE(traces.contains("IT ENDED!"));
    // The handler has already stopped by itself, so this is a second stop on the same video.
    h->stop();  // the song's end
}

TEST_F(Handler, MembersByNameAndUnknownNames) {
    auto h = startVideo(video_test::testCardPath(VideoCodec::VP9).string(), true);
    // Members are reached by their names through the base type, without the handler's own type
    // being known.
    eng::Object& o = *h;
    EXPECT_TRUE(eng::getProperty(o, "playing").isNull()) << "the pause overlay reads it as false";
    EXPECT_FALSE(eng::getProperty(o, "paused").asBool());
    eng::callMethod(o, "pause");
    EXPECT_TRUE(eng::getProperty(o, "paused").asBool());
    // The toggle must change the handler's flag and the player's state together, so both are
    // checked in both directions.
    eng::callMethod(o, "togglePause");
    EXPECT_FALSE(h->paused);
    EXPECT_TRUE(h->webm->playing);
    eng::callMethod(o, "togglePause");
    EXPECT_TRUE(h->paused);
    EXPECT_FALSE(h->webm->playing);
    eng::callMethod(o, "alpha");
    EXPECT_DOUBLE_EQ(h->webm->alpha, 0.2);
    eng::callMethod(o, "unalpha");
    EXPECT_DOUBLE_EQ(h->webm->alpha, 1.0);
    eng::callMethod(o, "hide");
    EXPECT_FALSE(h->webm->visible);
    // The handler is paused at this point; a restart sets the player going again regardless.
    eng::callMethod(o, "restart");
    EXPECT_TRUE(h->webm->playing);
    eng::callMethod(o, "stop");
    EXPECT_TRUE(h->stopped);
    // A stop by request sets stopped alone. Reaching the end of the video sets ended as well.
    EXPECT_EQ(eng::getProperty(o, "ended").asBool(), false);
}

TEST_F(Handler, SourceKeepsThePathForAnEmptyOne) {
    // No player is made here, so source has to work on a handler that holds nothing but a path.
    WebmHandler h;
    h.source("a.webm");
    h.source("");
    EXPECT_EQ(h.vidPath, "a.webm");
}

// The placeholder only stands in until the song's video is opened: one that does not open does
// not keep the song's video from playing.
TEST_F(Handler, TheSongVideoPlaysWhenThePlaceholderDoesNotOpen) {
    // 300 equal bytes make a file that exists but is no WebM. With the missing path in the loop,
    // this covers failing to find a file and failing to read one.
    const std::string broken = video_test::writeTemp("broken-placeholder.webm", video_test::Bytes(300, 0x5A));
    const std::string card = video_test::testCardPath(VideoCodec::VP8).string();
    for (const std::string& placeholder : {std::string("no/such/placeholder.webm"), broken}) {
        SCOPED_TRACE(placeholder);
        eng::TraceCapture traces;
        auto h = std::make_shared<WebmHandler>();
        h->source(placeholder);
        h->makePlayer();
        EXPECT_FALSE(h->initialized);
        EXPECT_TRUE(traces.contains("background video not played"));
        GlobalVideo::setWebm(h);
        auto v = GlobalVideo::get();
        v->source(card);
        v->clearPause();
        v->updatePlayer();
        v->show();
        v->restart();
        v->pause();
        // updatePlayer sets this flag on its own, without a successful makePlayer before it. The
        // calls after it depend on that, since an uninitialised handler ignores them.
        EXPECT_TRUE(h->initialized);
        EXPECT_TRUE(h->webm->visible);
        EXPECT_TRUE(h->played);
        EXPECT_TRUE(h->restarted);
        EXPECT_TRUE(h->paused);
        v->resume();  // the song starts
        step(100);
        EXPECT_TRUE(video_test::showsFrame(h->webm->bitmapData, 1)) << "the next frame is decoded ahead";
        step(500);
        // Playback is at 0.6 s. Frame 2, stamped 0.5 s, is behind that, so the player goes on to
        // frame 3 at 0.75 s and stops there.
        EXPECT_TRUE(video_test::showsFrame(h->webm->bitmapData, 3));
        for (int i = 0; i < 40 && !h->ended; ++i) step(100);
        EXPECT_TRUE(h->ended);
    }
}

// A song video that does not open leaves the handler uninitialised; its members then do nothing.
TEST_F(Handler, AVideoThatDoesNotOpenIsLeftOut) {
    const std::string broken = video_test::writeTemp("broken.webm", video_test::Bytes(300, 0x5A));
    struct Case {
        const char* name;
        std::string placeholder, song;
    };
    // In the first two rows the placeholder opens and the song does not, so updatePlayer has to
    // take back an initialised state; in the last one there was none to take back.
    const Case cases[] = {
        {"missing song video", kPlaceholder, "assets/videos/no-such-video.webm"},
        {"broken song video", kPlaceholder, broken},
        {"neither opens", "no/such/placeholder.webm", broken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::TraceCapture traces;
        auto h = std::make_shared<WebmHandler>();
        h->source(c.placeholder);
        h->makePlayer();
        GlobalVideo::setWebm(h);
        auto v = GlobalVideo::get();
        v->source(c.song);
        v->clearPause();
        v->updatePlayer();
        v->show();
        v->restart();
        v->pause();
        EXPECT_FALSE(h->initialized);
        EXPECT_TRUE(traces.contains("background video not played"));
        // show, restart and pause were all called, yet no flag may record them: the flags describe
        // a video that is really there.
        EXPECT_FALSE(h->played);
        EXPECT_FALSE(h->restarted);
        EXPECT_FALSE(h->paused);
        ASSERT_TRUE(h->webm) << "the player exists, it only has nothing to play";
        EXPECT_FALSE(h->webm->visible);
        EXPECT_FALSE(h->webm->playing);
        // The same holds for the remaining controls, with time passing between them. Even the stop
        // leaves stopped false.
        v->resume();
        v->togglePause();
        v->play();
        step(500);
        v->stop();
        EXPECT_FALSE(h->ended);
        EXPECT_FALSE(h->stopped);
        EXPECT_FALSE(h->io) << "no file is kept open";
    }
}

TEST_F(Handler, UpdatePlayerReleasesThePlaceholdersSource) {
    auto h = std::make_shared<WebmHandler>();
    h->source(kPlaceholder);
    h->makePlayer();
    ASSERT_TRUE(h->initialized);
    // Weak pointers watch the objects without keeping them alive. Both the handler and its player
    // must drop the placeholder, as one reference left in either would keep it from expiring.
    std::weak_ptr<webm::WebmIo> placeholderIo = h->io;
    std::weak_ptr<webm::extension::Demuxer> placeholderDemuxer = h->webm->webmDecoder;
    h->source(video_test::testCardPath(VideoCodec::VP8).string());
    h->updatePlayer();
    EXPECT_TRUE(h->initialized);
    EXPECT_TRUE(placeholderIo.expired());
    EXPECT_TRUE(placeholderDemuxer.expired());
}

}  // namespace
