// Audio: positions, pause/resume/seek, two tracks in sync, completion, bad input. The loopback output is
// rendered by the test, so every position is exact; one case uses the real-time null output.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "audio/AudioOutput.h"
#include "audio/Channel.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "audio/SoundData.h"
#include "core/Trace.h"
#include "support/OggFixtures.h"
#include "support/TestSupport.h"

using namespace eng::audio;

namespace {

// RMS of the left channel of the capture between two times (ms).
double captureRms(double fromMs, double toMs) {
    const auto& c = captured();
    size_t a = static_cast<size_t>(fromMs * 44.1), b = static_cast<size_t>(toMs * 44.1);
    b = std::min(b, c.size() / 2);
    if (b <= a) return 0;
    double s = 0;
    for (size_t i = a; i < b; ++i) s += double(c[i * 2]) * c[i * 2];
    return std::sqrt(s / double(b - a));
}

std::shared_ptr<SoundData> tone(double seconds, bool streamed, double freq = 440) {
    if (!streamed) return SoundData::fromPcm(makeTone(seconds, freq, 0.5, 44100, true));
    auto bytes =
        std::make_shared<const std::vector<uint8_t>>(encodeOgg(makeTone(seconds, freq, 0.5, 44100, true), 0.3f));
    return SoundData::fromOgg(bytes, nullptr, true);
}

class LoopbackAudio : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(openOutput(OutputKind::Loopback));
        ASSERT_EQ(outputKind(), OutputKind::Loopback);
        setCapture(true);
    }
    void TearDown() override { closeOutput(); }
    bool streamed() const { return GetParam(); }
};

}  // namespace

TEST_P(LoopbackAudio, TimeFollowsRenderedAudioAndSeeksExactly) {
    auto snd = std::make_shared<FlxSound>();
    snd->loadData(tone(20.0, streamed()));
    ASSERT_TRUE(snd->loaded());
    EXPECT_NEAR(snd->length(), 20000.0, 30.0);
    snd->play();
    EXPECT_TRUE(snd->playing());
    EXPECT_DOUBLE_EQ(snd->time(), 0.0);  // not started until the next render or update
    renderMs(500);
    EXPECT_NEAR(snd->time(), 500.0, 0.05);

    snd->pause();
    EXPECT_FALSE(snd->playing());
    EXPECT_NEAR(snd->time(), 500.0, 0.05);
    renderMs(300);  // 500..800 ms of output: silence
    EXPECT_NEAR(snd->time(), 500.0, 0.05);
    snd->resume();
    renderMs(200);  // 800..1000: plays 500..700
    EXPECT_NEAR(snd->time(), 700.0, 0.05);

    snd->setTime(12345.0);
    EXPECT_DOUBLE_EQ(snd->time(), 12345.0);
    renderMs(100);
    EXPECT_NEAR(snd->time(), 12445.0, 0.05);

    EXPECT_GT(captureRms(50, 490), 5000.0);   // playing
    EXPECT_LT(captureRms(510, 790), 1.0);     // paused
    EXPECT_GT(captureRms(810, 990), 5000.0);  // resumed

    snd->stop();
    EXPECT_FALSE(snd->playing());
    EXPECT_DOUBLE_EQ(snd->time(), 0.0);
    size_t before = captured().size();
    renderMs(100);
    EXPECT_LT(captureRms(before / 2 / 44.1 + 1, before / 2 / 44.1 + 99), 1.0);  // stopped: silence
}

TEST_P(LoopbackAudio, TwoTracksStartedInOneFrameStayTogether) {
    auto inst = std::make_shared<FlxSound>(), voices = std::make_shared<FlxSound>();
    inst->loadData(tone(30.0, streamed(), 440));
    voices->loadData(tone(30.0, streamed(), 660));
    inst->play();
    voices->play();  // one frame: both start with one call
    renderMs(37);
    EXPECT_DOUBLE_EQ(inst->time(), voices->time());
    // The play screen's resync: pause the voices, read the music's time, seek the voices there, play.
    voices->pause();
    renderMs(11);
    inst->play();
    voices->setTime(inst->time());
    voices->play();
    double maxDiff = 0;
    for (int i = 0; i < 200; ++i) {
        renderMs(23.0 + (i % 5));
        maxDiff = std::max(maxDiff, std::abs(inst->time() - voices->time()));
    }
    EXPECT_LT(maxDiff, 1.0);
    EXPECT_GT(inst->time(), 4000.0);
}

TEST_P(LoopbackAudio, CompletionRunsOnceAndLoopingWraps) {
    FlxSoundFrontEnd fe;
    int done = 0;
    auto snd = std::make_shared<FlxSound>();
    snd->loadData(tone(0.5, streamed()), false, false, [&] { ++done; });
    fe.list.push_back(snd);
    snd->play();
    fe.update(0);
    renderMs(700);
    EXPECT_EQ(done, 0);  // callbacks only run from the front end's update (the main thread)
    fe.update(0.016);
    fe.update(0.016);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(snd->playing());
    EXPECT_DOUBLE_EQ(snd->time(), 0.0);

    auto loop = std::make_shared<FlxSound>();
    loop->loadData(tone(0.5, streamed()), true);
    loop->play();
    renderMs(1200);
    fe.update(0.016);
    EXPECT_TRUE(loop->playing());
    EXPECT_NEAR(loop->time(), 200.0, 1.0);
}

TEST_P(LoopbackAudio, AutoDestroyedSoundIsSafeAndLeavesTheList) {
    FlxSoundFrontEnd fe;
    eng::audio::putInCache("test:blip", tone(0.2, streamed()));
    auto s = fe.play("test:blip", 0.5);
    ASSERT_EQ(fe.list.size(), 1u);
    renderMs(400);
    fe.update(0.016);
    EXPECT_TRUE(fe.list.empty());
    EXPECT_FALSE(s->playing());
    EXPECT_DOUBLE_EQ(s->time(), 0.0);
    s->play();  // a destroyed sound ignores play
    EXPECT_FALSE(s->playing());
    eng::audio::clearCache();
}

TEST_P(LoopbackAudio, MusicReplacesAndFadesAndSurvivesScreenSwitch) {
    FlxSoundFrontEnd fe;
    putInCache("test:musicA", tone(12.0, streamed(), 440));
    putInCache("test:musicB", tone(12.0, streamed(), 550));
    putInCache("test:sfx", tone(5.0, streamed(), 880));
    fe.playMusic("test:musicA", 1.0);
    auto first = fe.music;
    fe.update(0);
    renderMs(100);
    fe.playMusic("test:musicB", 0.0);
    EXPECT_FALSE(first->playing());
    fe.music->fadeIn(1.0, 0.0, 0.7);
    for (int i = 0; i < 10; ++i) fe.update(0.1);
    EXPECT_NEAR(fe.music->volume(), 0.7, 1e-9);
    auto sfx = fe.play("test:sfx");
    fe.destroySounds();  // a screen switch
    EXPECT_FALSE(sfx->playing());
    EXPECT_TRUE(fe.music->playing());
    int faded = 0;
    fe.music->fadeOut(0.5, 0.0, [&] { ++faded; });
    for (int i = 0; i < 10; ++i) fe.update(0.1);
    EXPECT_EQ(faded, 1);
    EXPECT_DOUBLE_EQ(fe.music->volume(), 0.0);
    clearCache();
}

INSTANTIATE_TEST_SUITE_P(StaticAndStreamed, LoopbackAudio, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Streamed" : "Static"; });

TEST(AudioData, EncodeDecodeRoundTripKeepsFormatAndLength) {
    Pcm pcm = makeTone(1.5, 440.0, 0.5, 44100);
    auto bytes = encodeOgg(pcm);
    ASSERT_FALSE(bytes.empty());
    std::string err;
    auto back = decodeOgg(bytes, &err);
    ASSERT_TRUE(back) << err;
    EXPECT_EQ(back->channels, 2);
    EXPECT_EQ(back->rate, 44100);
    EXPECT_EQ(back->frames(), pcm.frames());
}

TEST(AudioData, UnreadableInputIsReportedNotFatal) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    auto good = encodeOgg(makeTone(0.3, 440.0));
    std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 3);
    std::vector<uint8_t> flipped = good;
    for (size_t i = 200; i < flipped.size(); i += 7) flipped[i] ^= 0x5a;
    const Case cases[] = {
        {"empty", {}}, {"text", {'h', 'e', 'l', 'l', 'o'}}, {"truncated", truncated}, {"flipped", flipped}};
    for (const auto& c : cases) {
        std::string err;
        auto pcm = decodeOgg(c.bytes, &err);  // must not crash; a damaged body may still decode partly
        if (!pcm) {
            EXPECT_FALSE(err.empty()) << c.name;
        }
    }
    eng::TraceCapture trace;
    FlxSound s;
    s.loadEmbedded("no/such/sound.ogg");
    EXPECT_FALSE(s.loaded());
    s.play();
    EXPECT_FALSE(s.playing());
    EXPECT_DOUBLE_EQ(s.time(), 0.0);
    EXPECT_TRUE(trace.contains("no/such/sound.ogg"));
}

// Setup headers with a codebook whose code lengths make no whole code tree (our sounds as the Ogg
// fuzz target changed them): libvorbis failed to set the decoder up, left the codebook cleared, and
// took it as built on the start's seek; the first audio packet ended the game with SIGFPE. One
// over-fills the tree; the other under-fills it, in a setup header that follows a page of another
// format version (which libogg skips). Each is refused when opened, on every path; the pack's
// sounds still open.
TEST(AudioData, SetupWithACodebookOfNoWholeTreeIsRefused) {
    for (const char* name :
         {"setup-codebook-overfull-tree.ogg", "setup-codebook-underfull-tree-after-a-foreign-page.ogg"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::filesystem::path(TEST_SOURCE_DIR) / "tests/audio/fixtures" / name, std::ios::binary);
        auto bytes = std::make_shared<const std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                                  std::istreambuf_iterator<char>());
        ASSERT_GT(bytes->size(), 1000u);
        std::string err;
        EXPECT_FALSE(probeOgg(*bytes, nullptr, nullptr, nullptr, &err));
        EXPECT_NE(err.find("code tree"), std::string::npos) << err;
        ASSERT_TRUE(openOutput(OutputKind::Loopback));
        auto streamed = SoundData::fromOgg(bytes, nullptr, true);
        if (streamed) {  // played as a song is
            if (auto ch = createChannel(streamed)) {
                channelPlay(*ch, 0);
                renderMs(250);
                channelRelease(*ch);
            }
        }
        EXPECT_FALSE(streamed);
        closeOutput();
        err.clear();
        EXPECT_FALSE(decodeOgg(*bytes, &err));
        EXPECT_FALSE(err.empty());
    }

    std::string err;
    const std::filesystem::path pack = testing_support::packDir() / "assets";
    if (!std::filesystem::is_directory(pack)) SKIP_OR_FAIL_UNDER_CI() << "no pack";
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(pack)) {
        if (entry.path().extension() != ".ogg") continue;
        std::ifstream f(entry.path(), std::ios::binary);
        const std::vector<uint8_t> b{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
        EXPECT_TRUE(probeOgg(b, nullptr, nullptr, nullptr, &err)) << entry.path() << ": " << err;
        ++checked;
    }
    EXPECT_GT(checked, 50);
}

TEST(AudioNullOutput, ToneTimeAdvancesWithTheClockAndNeverGoesBack) {
    ASSERT_TRUE(openOutput(OutputKind::Null));
    EXPECT_EQ(outputKind(), OutputKind::Null);
    FlxSoundFrontEnd fe;
    auto snd = std::make_shared<FlxSound>();
    snd->loadData(tone(20.0, true));
    snd->play();
    fe.update(0);
    double last = 0;
    bool backwards = false;
    // Wait (bounded) for the device to play a quarter second; every read must be monotonic.
    for (int i = 0; i < 1000 && last < 250.0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        fe.update(0.005);
        double t = snd->time();
        if (t < last) backwards = true;
        last = t;
    }
    EXPECT_FALSE(backwards);
    EXPECT_GE(last, 250.0);
    snd->pause();
    double paused = snd->time();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_DOUBLE_EQ(snd->time(), paused);
    closeOutput();
}
