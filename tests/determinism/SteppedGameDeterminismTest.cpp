// The same stepped game run twice gives the same pictures and the same sound, byte for byte. A
// scene of moving sprites, tweens, a following and zooming camera with shakes, and tones on the
// loopback output, all driven by the seeded random generator, runs a few hundred frames; hashes of
// every read-back frame and of the captured mix must match. A stray read of the wall clock or an
// unseeded random source anywhere in the frame loop shows up as a difference.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "audio/AudioOutput.h"
#include "audio/SoundData.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxEase.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxRandom.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxState.h"
#include "flixel/FlxTween.h"
#include "gfx/Window.h"
#include "support/SteppedGame.h"
#include "support/TestSupport.h"

namespace {

constexpr int W = 160, H = 120;
constexpr int kFps = 120;
constexpr int kFrames = 360;
constexpr int kRate = 44100;

uint64_t fnv1a(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
constexpr uint64_t kFnvStart = 14695981039346656037ull;

// A short stereo tone with a fade at both ends, so starts and stops do not click.
std::shared_ptr<eng::audio::SoundData> tone(double seconds, double freq) {
    eng::audio::Pcm pcm;
    pcm.channels = 2;
    pcm.rate = kRate;
    const int n = int(seconds * kRate);
    pcm.samples.resize(size_t(n) * 2);
    for (int i = 0; i < n; ++i) {
        const double env = std::min({1.0, i / 400.0, (n - i) / 400.0});
        const auto v = int16_t(std::lround(9000 * env * std::sin(2 * M_PI * freq * i / kRate)));
        pcm.samples[size_t(i) * 2] = v;
        pcm.samples[size_t(i) * 2 + 1] = int16_t(v / 2);
    }
    return eng::audio::SoundData::fromPcm(std::move(pcm));
}

// Everything in the scene takes its numbers from FlxG::random.
class Scene : public FlxState {
public:
    void create() override {
        FlxState::create();
        FlxG::camera->bgColor = FlxColor(0xFF102030u);
        for (int i = 0; i < 14; ++i) spawn();
        lead_ = sprites_.front();
        FlxG::camera->follow(lead_, FlxCameraFollowStyle::LOCKON, 0.08);
        FlxTween::num(1.0, 1.3, 2.5, {FlxTweenType::ONESHOT, FlxEase::sineInOut},
                      [](double z) { FlxG::camera->setZoom(z); });
        FlxTween::tween(lead_, {{"x", FlxG::random->real(20, 140)}, {"y", FlxG::random->real(20, 100)}}, 2.7,
                        {FlxTweenType::ONESHOT, FlxEase::sineInOut});
    }

    void update(double elapsed) override {
        FlxState::update(elapsed);
        ++frame_;
        if (frame_ % 45 == 0 && FlxG::random->chance(60)) spawn();
        if (frame_ % 70 == 0) FlxG::camera->shake(FlxG::random->real(0.005, 0.03), 0.25);
        if (frame_ % 50 == 1) beep();
    }

private:
    void spawn() {
        auto s = std::make_shared<FlxSprite>(FlxG::random->real(0, 150), FlxG::random->real(0, 110));
        const uint32_t rgb = uint32_t(FlxG::random->integer(0, 0xFFFFFF));
        s->makeGraphic(FlxG::random->integer(6, 28), FlxG::random->integer(6, 28), FlxColor(0xFF000000u | rgb));
        s->velocity.x = FlxG::random->real(-15, 15);
        s->velocity.y = FlxG::random->real(-10, 10);
        s->angularVelocity = FlxG::random->real(-180, 180);
        s->alpha = FlxG::random->real(0.4, 1.0);
        add(s);
        sprites_.push_back(s);
        FlxTween::tween(s, {{"alpha", FlxG::random->real(0.1, 1.0)}, {"angle", FlxG::random->real(-90, 90)}},
                        FlxG::random->real(0.3, 2.5));
    }

    void beep() {
        auto snd = std::make_shared<FlxSound>();
        snd->loadData(tone(FlxG::random->real(0.1, 0.3), FlxG::random->real(200, 900)), false, true);
        snd->setVolume(FlxG::random->real(0.3, 1.0));
        FlxG::sound->list.push_back(snd);
        snd->play();
    }

    std::vector<std::shared_ptr<FlxSprite>> sprites_;
    std::shared_ptr<FlxSprite> lead_;
    int frame_ = 0;
};

struct RunResult {
    uint64_t pixels = kFnvStart;
    uint64_t audio = kFnvStart;
    size_t audioSamples = 0;
    int64_t loudSamples = 0;
    int64_t framesDrawn = 0;
};

// One run from a fresh game and a fresh loopback output. `pauses` sleeps now and then between
// frames, so a dependence on real time cannot cancel out between the two runs.
RunResult runScene(int32_t seed, bool pauses) {
    using namespace eng::audio;
    closeOutput();
    EXPECT_TRUE(openOutput(OutputKind::Loopback, kRate));
    setCapture(true);
    clearCapture();

    RunResult r;
    {
        auto game = testing_support::makeSteppedGame([] { return std::make_shared<Scene>(); }, W, H, kFps);
        // The game makes FlxG::random; the first screen is built at the first step, after this.
        FlxG::random->setInitialSeed(seed);
        int64_t rendered = 0;
        for (int f = 1; f <= kFrames; ++f) {
            game->step(1000.0 / kFps);
            const int64_t due = int64_t(f) * kRate / kFps;  // audio frames due by the end of this frame
            renderFrames(int(due - rendered));
            rendered = due;
            const std::vector<uint8_t> px = game->readPixels();
            r.pixels = fnv1a(r.pixels, px.data(), px.size());
            if (pauses && f % 30 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        r.framesDrawn = game->frameCount();
        game->savePNG((testing_support::outputDir() / ("determinism-seed-" + std::to_string(seed) + ".png")).string());
        FlxG::sound->destroySounds(true);
    }
    const std::vector<int16_t>& pcm = captured();
    r.audio = fnv1a(r.audio, pcm.data(), pcm.size() * sizeof(int16_t));
    r.audioSamples = pcm.size();
    for (int16_t s : pcm) r.loudSamples += std::abs(int(s)) > 1000;
    closeOutput();
    return r;
}

TEST(Determinism, SteppedGameRunTwiceGivesTheSamePixelsAndSound) {
    auto window = eng::gfx::createHeadlessWindow(W, H);
    if (!window) SKIP_OR_FAIL_UNDER_CI() << "no GL context";

    const RunResult a = runScene(20260101, false);
    const RunResult b = runScene(20260101, true);
    // The scene is not trivial: it drew every frame and the tones are audible.
    EXPECT_EQ(a.framesDrawn, kFrames);
    EXPECT_EQ(a.audioSamples, size_t(kFrames) * kRate / kFps * 2);
    EXPECT_GT(a.loudSamples, 10000);

    EXPECT_EQ(a.framesDrawn, b.framesDrawn);
    EXPECT_EQ(a.audioSamples, b.audioSamples);
    EXPECT_EQ(a.pixels, b.pixels) << "read-back pictures differ between two runs of the same seed";
    EXPECT_EQ(a.audio, b.audio) << "captured sound differs between two runs of the same seed";

    // Another seed gives another run: the generator does reach the scene.
    const RunResult c = runScene(777, false);
    EXPECT_NE(a.pixels, c.pixels);
    EXPECT_NE(a.audio, c.audio);
}

}  // namespace
