/*
 * Plays a stream by stepping its demuxer on enter-frame events, sending video packets to the
 * decoder and sound packets to a byte queue. The stream must be opened before play(), which sets
 * the clock's origin and adds the listeners. stepVideoFrame() then pulls packets, which come back
 * through decodeVideoFrame() and outputAudioFrame(), while generateSound() drains the queue when
 * the sound asks. renderedCount and lastDecodedVideoFrame steer the stepping, so pausing, resuming
 * and restarting save or reset them.
 */
#include "webm/WebmPlayer.h"

#include <algorithm>

#include "core/Reflection.h"
#include "flixel/Sound.h"
#include "core/Trace.h"
#include "gfx/BitmapData.h"
#include "gfx/Stage.h"
#include "webm/VpxDecoder.h"
#include "webm/WebmEvent.h"
#include "webm/WebmIo.h"

namespace webm {

// At 0 the test in decodeVideoFrame() does not pass, so late frames are drawn instead of skipped.
int WebmPlayer::SKIP_STEP_LIMIT = 0;
std::shared_ptr<std::vector<std::uint8_t>> WebmPlayer::BLANK_BYTES;
int WebmPlayer::BYTES_PER_SAMPLE = 32768;

namespace {
constexpr std::size_t kSoundBlock = 32768;
}

decltype(&extension::hx_webm_decoder_create) WebmPlayer::hx_webm_decoder_create = &extension::hx_webm_decoder_create;
decltype(&extension::hx_webm_decoder_get_info) WebmPlayer::hx_webm_decoder_get_info =
    &extension::hx_webm_decoder_get_info;
decltype(&extension::hx_webm_decoder_has_more) WebmPlayer::hx_webm_decoder_has_more =
    &extension::hx_webm_decoder_has_more;
decltype(&extension::hx_webm_decoder_step) WebmPlayer::hx_webm_decoder_step = &extension::hx_webm_decoder_step;
decltype(&extension::hx_webm_decoder_restart) WebmPlayer::hx_webm_decoder_restart = &extension::hx_webm_decoder_restart;

WebmPlayer::WebmPlayer() : openfl::Bitmap(nullptr) {}

// The sample listener captures this, so it has to be removed before the player goes, even if the
// Sound is held elsewhere.
WebmPlayer::~WebmPlayer() { closeSound(); }

double WebmPlayer::now() {
    double t = openfl::Lib::getTimer();
    return t > 0 ? t / 1000.0 : 0.0;
}

bool WebmPlayer::fuck(const std::shared_ptr<WebmIo>& io, bool sound) {
    wasHitOnce = false;
    soundEnabled = sound;
    if (!BLANK_BYTES) BLANK_BYTES = std::make_shared<std::vector<std::uint8_t>>(kSoundBlock, 0);
    smoothing = true;
    // The previous source, demuxer and decoder go first, so a failed open leaves nothing of them.
    webmDecoder.reset();
    vpxDecoder.reset();
    source_.reset();
    if (!io || !io->io) {
        TRACE("video: no byte source to open");
        dispose();
        return false;
    }
    // Kept in a local until it is known to be good, so webmDecoder stays null after a failed open.
    auto demuxer = hx_webm_decoder_create(io->io, soundEnabled);
    if (!demuxer) {
        dispose();
        return false;
    }
    // Holding the source keeps its callbacks alive: the WebmIo destructor detaches them, and the
    // demuxer would then find its stream at an end.
    source_ = io;
    vpxDecoder = std::make_shared<VpxDecoder>();
    webmDecoder = std::move(demuxer);
    std::vector<double> info = hx_webm_decoder_get_info(*webmDecoder);
    auto entry = [&](size_t i) { return i < info.size() ? info[i] : 0.0; };
    bitmapData = std::make_shared<openfl::BitmapData>(int(entry(0)), int(entry(1)), false, 0);
    frameRate = entry(2);
    duration = entry(3);
    soundRate_ = extension::soundRate(*webmDecoder);
    if (soundEnabled) outputSound = std::make_shared<std::vector<std::uint8_t>>();
    stopped_ = false;
    return true;
}

void WebmPlayer::play() {
    if (playing) return;
    // Stream time is now() minus this, so playback counts from 0 at this call.
    startTime = now();
    if (soundEnabled) {
        closeSound();
        sound = std::make_shared<openfl::Sound>();
        // A file without a sound track still plays (silence) at the usual rate.
        sound->sampleRate = soundRate_ > 0 ? soundRate_ : 44100;
        sampleDataListener_ = sound->addEventListener(openfl::SampleDataEvent::SAMPLE_DATA, [this](openfl::Event& e) {
            generateSound(static_cast<openfl::SampleDataEvent&>(e));
        });
        soundChannel = sound->play();
    }
    // A pause through changePlaying() leaves the listener on. Adding a second one would step the
    // stream twice per display frame.
    if (enterFrameListener_ == 0)
        enterFrameListener_ =
            addEventListener(openfl::Event::ENTER_FRAME, [this](openfl::Event& e) { onSpriteEnterFrame(e); });
    playing = true;
    stopped_ = false;
    WebmEvent e(WebmEvent::PLAY);
    dispatchEvent(e);
}

void WebmPlayer::onSpriteEnterFrame(openfl::Event&) {
    // Reset here and not in stepVideoFrame(), which makes SKIP_STEP_LIMIT a limit per display
    // frame.
    skippedSteps = 0;
    stepVideoFrame();
}

void WebmPlayer::stepVideoFrame() {
    // Each pass is one step of the display frame; a decoded frame that is still behind the clock
    // asks for another pass (up to SKIP_STEP_LIMIT) instead of being drawn.
    for (;;) {
        if (!playing || !webmDecoder) return;
        // The inner loop runs until renderedCount passes this value, so sound packets ahead of the
        // next video packet are handed over on the way and one video packet ends the pass.
        const int startCount = renderedCount;
        wasHitOnce = true;
        const double t = now() - startTime;
        fkingElapsed = t;
        catchUpPending_ = false;
        do {
            if (!webmDecoder || !hx_webm_decoder_has_more(*webmDecoder)) break;
            // Nothing is read until the clock has passed the last decoded time stamp. With that at
            // 0.04, a step at t = 0.03 reads nothing and one at 0.05 reads on.
            if (!(t > lastDecodedVideoFrame)) break;
            lastRequestedVideoFrame = t;
            auto keep = webmDecoder;  // a listener may replace the demuxer while it calls back
            hx_webm_decoder_step(
                *keep, [this](double time, const extension::Bytes& data) { decodeVideoFrame(time, data); },
                [this](double time, const extension::Bytes& data) { outputAudioFrame(time, data); });
            if (catchUpPending_) break;
        } while (renderedCount <= startCount);
        if (catchUpPending_) continue;
        // COMPLETE goes out before stop(), which sends STOP and disposes the bitmap.
        if (webmDecoder && !hx_webm_decoder_has_more(*webmDecoder)) {
            WebmEvent complete(WebmEvent::COMPLETE);
            dispatchEvent(complete);
            stop();
        }
        return;
    }
}

void WebmPlayer::decodeVideoFrame(double time, const extension::Bytes& data) {
    if (playing) {
        ++renderedCount;
        lastDecodedVideoFrame = time;
        if (vpxDecoder) vpxDecoder->decode(data);
        // Skips drawing while the picture is behind the clock and the limit allows. With a limit
        // of 2, the clock at 1.00 and packets at 0.90, 0.94 and 0.98, the first two are decoded
        // undrawn and the third is drawn. Skipped frames must still be decoded, since later ones
        // can refer to them.
        if (skippedSteps < SKIP_STEP_LIMIT && playing && lastRequestedVideoFrame > lastDecodedVideoFrame) {
            ++skippedSteps;
            catchUpPending_ = true;
            return;
        }
    }
    // Passed by reference: a picture of another size replaces the player's own bitmap.
    if (vpxDecoder) vpxDecoder->getAndRenderFrame(bitmapData);
}

void WebmPlayer::outputAudioFrame(double, const extension::Bytes& data) {
    if (!soundEnabled || !outputSound) return;
    outputSound->insert(outputSound->end(), data.begin(), data.end());
}

void WebmPlayer::generateSound(openfl::SampleDataEvent& event) {
    if (!event.data) event.data = std::make_shared<std::vector<std::uint8_t>>();
    if (!BLANK_BYTES) BLANK_BYTES = std::make_shared<std::vector<std::uint8_t>>(kSoundBlock, 0);
    std::vector<std::uint8_t>& out = *event.data;
    const std::size_t queued = outputSound ? outputSound->size() : 0;
    // With 10000 bytes queued, 22768 zero bytes go out and then the 10000. With 40000 queued,
    // 32768 go out and 7232 stay for the next request.
    const std::size_t n = std::min(queued, kSoundBlock);
    if (n < kSoundBlock)
        out.insert(out.end(), BLANK_BYTES->begin(), BLANK_BYTES->begin() + std::ptrdiff_t(kSoundBlock - n));
    if (n > 0) out.insert(out.end(), outputSound->begin(), outputSound->begin() + std::ptrdiff_t(n));
    if (queued > n)
        outputSound =
            std::make_shared<std::vector<std::uint8_t>>(outputSound->begin() + std::ptrdiff_t(n), outputSound->end());
    else if (outputSound)
        outputSound->clear();
}

// Can be called repeatedly or with no sound open: the pointers are tested and the listener id
// returns to 0.
void WebmPlayer::closeSound() {
    if (sound && sampleDataListener_ != 0)
        sound->removeEventListener(openfl::SampleDataEvent::SAMPLE_DATA, sampleDataListener_);
    sampleDataListener_ = 0;
    if (sound) sound->close();
    sound = nullptr;
    if (soundChannel) soundChannel->stop();
    soundChannel = nullptr;
    // What was queued belongs to the stretch that played: a restart or a later play starts afresh.
    if (outputSound) outputSound->clear();
}

void WebmPlayer::stop(bool pause) {
    if (!playing) return;
    if (soundEnabled) closeSound();
    // Cleared before the event is sent, so a listener that calls stop() again returns at once.
    playing = false;
    if (pause) {
        // Restarting: stepping stops until play(), the bitmap stays.
        removeEnterFrame();
        return;
    }
    stopped_ = true;
    WebmEvent e(WebmEvent::STOP);
    dispatchEvent(e);
    // Comes after the event, so STOP listeners run before the bitmap is released.
    dispose();
}

void WebmPlayer::removeEnterFrame() {
    if (enterFrameListener_ != 0) removeEventListener(openfl::Event::ENTER_FRAME, enterFrameListener_);
    enterFrameListener_ = 0;
}

void WebmPlayer::dispose() {
    removeEnterFrame();
    closeSound();
    if (bitmapData) {
        bitmapData->dispose();
        bitmapData = nullptr;
    }
}

void WebmPlayer::restart() {
    // Does nothing when the player is already paused or stopped; the resets below run either way.
    stop(true);
    renderedCount = 0;
    // Must go back to 0 with the rewind. Left at 12.5, it would keep stepVideoFrame() from reading
    // packets until the new clock passed 12.5 seconds.
    lastDecodedVideoFrame = 0;
    if (webmDecoder) hx_webm_decoder_restart(*webmDecoder);
    openfl::Event e(WebmEvent::RESTART);
    dispatchEvent(e);
    play();
}

// Pausing leaves the enter-frame listener and the sound in place; stepVideoFrame() returns early
// while playing is false. RESTART is sent on both pause and resume, and PLAY follows on resume.
void WebmPlayer::changePlaying(bool value) {
    if (value && stopped_) return;
    openfl::Event e(WebmEvent::RESTART);
    dispatchEvent(e);
    if (!value) {
        // The progress values are parked in the second pair of fields, from which resuming
        // restores them.
        renderedCount2 = renderedCount;
        lastDecodedVideoFrame2 = lastDecodedVideoFrame;
        renderedCount = 0;
        lastDecodedVideoFrame = 0;
        playing = false;
    } else {
        renderedCount = renderedCount2;
        lastDecodedVideoFrame = lastDecodedVideoFrame2;
        // Moves the origin so the pause does not count. Paused at 3.2 and resumed when now() is
        // 10, startTime becomes 6.8 and stream time goes on from 3.2.
        startTime = now() - fkingElapsed;
        playing = true;
        WebmEvent play(WebmEvent::PLAY);
        dispatchEvent(play);
    }
}

// Forgets the parked progress, so a following resume restores zeros.
void WebmPlayer::removePause() {
    lastDecodedVideoFrame2 = 0;
    renderedCount2 = 0;
}

double WebmPlayer::getElapsedTime() const { return now() - startTime; }

// Seconds passed since the last step took its time, because fkingElapsed holds the stream time of
// that step.
double WebmPlayer::elapsedTimeDiff() const { return now() - startTime - fkingElapsed; }

}  // namespace webm

ECLASS_REGISTER_AS(webm::WebmPlayer, "webm.WebmPlayer",
                   .staticField("SKIP_STEP_LIMIT", &webm::WebmPlayer::SKIP_STEP_LIMIT)
                       .staticField("BYTES_PER_SAMPLE", &webm::WebmPlayer::BYTES_PER_SAMPLE)
                       .field("frameRate", &webm::WebmPlayer::frameRate)
                       .field("duration", &webm::WebmPlayer::duration)
                       .field("soundEnabled", &webm::WebmPlayer::soundEnabled)
                       .field("playing", &webm::WebmPlayer::playing)
                       .field("renderedCount", &webm::WebmPlayer::renderedCount)
                       .field("lastDecodedVideoFrame", &webm::WebmPlayer::lastDecodedVideoFrame)
                       .field("wasHitOnce", &webm::WebmPlayer::wasHitOnce)
                       .method("play", &webm::WebmPlayer::play)
                       .method("restart", &webm::WebmPlayer::restart)
                       .method("changePlaying", &webm::WebmPlayer::changePlaying)
                       .method("removePause", &webm::WebmPlayer::removePause)
                       .method("dispose", &webm::WebmPlayer::dispose))
