// Generated sound: a Sound asks its "sampleData" listeners for blocks while it plays, on the main
// thread only; the blocks play back to back; an empty answer, a stop or the sound's end stops the
// asking.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/AudioOutput.h"
#include "audio/Channel.h"
#include "audio/PullStream.h"
#include "core/MainThreadQueue.h"
#include "flixel/Sound.h"

using namespace eng::audio;

namespace {

// A listener that answers with `frames` stereo frames of one value per request: 100, 200, ...
struct Blocks {
    int requests = 0;
    int offMain = 0;
    std::size_t frames = 4096;
    int lastRequest = -1;  // answers after this one are empty
    std::vector<double> positions;
    void answer(openfl::Event& e) {
        auto& s = static_cast<openfl::SampleDataEvent&>(e);
        if (!eng::isMainThread()) ++offMain;
        positions.push_back(s.position);
        ++requests;
        if (lastRequest >= 0 && requests > lastRequest) return;
        s.data = std::make_shared<std::vector<std::uint8_t>>();
        auto v = std::uint16_t(std::int16_t(100 * requests));
        for (std::size_t i = 0; i < frames * 2; ++i) {
            s.data->push_back(std::uint8_t(v & 0xFF));
            s.data->push_back(std::uint8_t(v >> 8));
        }
    }
};

std::shared_ptr<openfl::Sound> soundOf(Blocks& b) {
    auto sound = std::make_shared<openfl::Sound>();
    sound->addEventListener(openfl::SampleDataEvent::SAMPLE_DATA, [&b](openfl::Event& e) { b.answer(e); });
    return sound;
}

class PullLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(openOutput(OutputKind::Loopback));
        setCapture(true);
    }
    void TearDown() override { closeOutput(); }
};

}  // namespace

TEST_F(PullLoopback, BlocksPlayBackToBackInOrder) {
    Blocks b;
    auto sound = soundOf(b);
    auto channel = sound->play();
    EXPECT_EQ(b.requests, 2) << "two blocks are asked for ahead";
    renderFrames(4096 * 5);
    auto c = captured();
    ASSERT_EQ(c.size(), std::size_t(4096 * 5 * 2));
    for (std::size_t f = 0; f < 4096 * 5; ++f) {
        int want = 100 * int(f / 4096 + 1);
        ASSERT_NEAR(c[f * 2], want, 1) << "frame " << f;
        ASSERT_NEAR(c[f * 2 + 1], want, 1) << "frame " << f;
    }
    ASSERT_GE(b.positions.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(b.positions[i], 4096.0 * double(i)) << "frames delivered before";
    EXPECT_EQ(b.offMain, 0);
}

TEST_F(PullLoopback, AnEmptyAnswerEndsTheSoundAfterWhatIsQueued) {
    Blocks b;
    b.lastRequest = 3;
    auto sound = soundOf(b);
    auto channel = sound->play();
    renderFrames(4096 * 6);
    EXPECT_EQ(b.requests, 4) << "not asked again after the empty answer";
    auto c = captured();
    EXPECT_NEAR(c[(4096 * 2 + 10) * 2], 300, 1);
    EXPECT_EQ(c[(4096 * 3 + 10) * 2], 0) << "silence after the last block";
}

TEST_F(PullLoopback, StopAndTheSoundsEndStopTheAsking) {
    Blocks b;
    auto sound = soundOf(b);
    auto channel = sound->play();
    renderFrames(4096);
    channel->stop();
    int asked = b.requests;
    clearCapture();
    renderFrames(4096 * 3);
    EXPECT_EQ(b.requests, asked);
    auto c = captured();
    // The mixer fades a stopped source out over a few samples.
    for (std::size_t i = 0; i < c.size(); ++i) ASSERT_LE(std::abs(c[i]), i < 512 ? 300 : 1) << i;

    Blocks b2;
    auto sound2 = soundOf(b2);
    auto channel2 = sound2->play();
    sound2->close();
    renderFrames(4096 * 3);
    EXPECT_EQ(b2.requests, 2);

    Blocks b3;
    auto sound3 = soundOf(b3);
    auto channel3 = sound3->play();
    sound3.reset();  // the channel outlives its sound: nobody is asked
    renderFrames(4096 * 4);
    EXPECT_EQ(b3.requests, 2);
}

// On a real-time output the service thread refills streams, but a generated sound is asked only
// from the main thread (the frame loop's sound update).
TEST(PullRealtime, AskedOnTheMainThreadOnly) {
    ASSERT_TRUE(openOutput(OutputKind::RealtimeLoopback));
    Blocks b;
    b.frames = 512;
    auto sound = soundOf(b);
    auto channel = sound->play();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(b.requests, 2) << "the service thread does not ask";
    for (int i = 0; i < 20; ++i) {
        serviceChannels();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GT(b.requests, 2);
    EXPECT_EQ(b.offMain, 0);
    channel->stop();
    closeOutput();
}
