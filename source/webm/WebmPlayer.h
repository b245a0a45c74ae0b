#pragma once
// webm.WebmPlayer: plays one WebM file into its bitmap data. Each display frame ("enterFrame")
// steps the demuxer against the clock (Lib::getTimer, which a stepped game drives), decodes the
// video packets and draws the newest picture; it sends "play", "stop", "complete" and "restart".
//
// With sound on, the demuxer hands over the sound track as PCM (interleaved stereo signed 16-bit
// little-endian at the track's rate), which queues in outputSound; the playing Sound asks for it in
// blocks of 32768 bytes (generateSound), silence first when less is queued.
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/DisplayObject.h"
#include "webm/ExtensionWebm.h"

namespace openfl {
class Sound;
class SoundChannel;
class SampleDataEvent;
}  // namespace openfl

namespace webm {

class VpxDecoder;
class WebmIo;

class WebmPlayer : public openfl::Bitmap {
    ECLASS(WebmPlayer, openfl::Bitmap)
public:
    WebmPlayer();
    ~WebmPlayer() override;

    // Most frames decoded without drawing in one display frame to catch up with the clock.
    static int SKIP_STEP_LIMIT;
    // Silence for the sound's blocks: 32768 zero bytes once a file was opened.
    static std::shared_ptr<std::vector<std::uint8_t>> BLANK_BYTES;
    // Read by nothing: the block size is the literal 32768.
    static int BYTES_PER_SAMPLE;

    static decltype(&extension::hx_webm_decoder_create) hx_webm_decoder_create;
    static decltype(&extension::hx_webm_decoder_get_info) hx_webm_decoder_get_info;
    static decltype(&extension::hx_webm_decoder_has_more) hx_webm_decoder_has_more;
    static decltype(&extension::hx_webm_decoder_step) hx_webm_decoder_step;
    static decltype(&extension::hx_webm_decoder_restart) hx_webm_decoder_restart;

    // Times in seconds.
    double frameRate = 0;
    double duration = 0;
    std::shared_ptr<VpxDecoder> vpxDecoder;
    std::shared_ptr<extension::Demuxer> webmDecoder;
    // Queued sound, only with sound on.
    std::shared_ptr<std::vector<std::uint8_t>> outputSound;
    std::shared_ptr<openfl::SoundChannel> soundChannel;
    std::shared_ptr<openfl::Sound> sound;
    bool soundEnabled = false;
    int skippedSteps = 0;
    double startTime = 0;
    double lastDecodedVideoFrame = 0;
    double lastRequestedVideoFrame = 0;
    bool playing = false;
    int renderedCount = 0;
    int renderedCount2 = 0;
    double lastDecodedVideoFrame2 = 0;
    double fkingElapsed = 0;
    bool wasHitOnce = false;

    // Opens the byte source: a new decoder and demuxer replace (and release) the previous ones with
    // the previous source, and the bitmap becomes a black one of the stream's size; with sound on
    // the demuxer delivers the sound track and outputSound starts empty. False with a trace line
    // when the source is not a playable WebM: the player is then left without demuxer, decoder and
    // bitmap.
    bool fuck(const std::shared_ptr<WebmIo>& io, bool soundEnabled = true);
    void play();
    // pause: no "stop" event, and the bitmap is kept (a restart goes on drawing into it).
    void stop(bool pause = false);
    void restart();
    // false pauses and true resumes at the time reached; a stopped player is not resumed.
    void changePlaying(bool value);
    void removePause();
    void dispose();

    double getElapsedTime() const;
    double elapsedTimeDiff() const;

    void onSpriteEnterFrame(openfl::Event& event);
    void stepVideoFrame();
    void decodeVideoFrame(double time, const extension::Bytes& data);
    // Queues the sound packet's samples (with sound on).
    void outputAudioFrame(double time, const extension::Bytes& data);
    // The sound's request: exactly 32768 bytes, the silence first and the queued sound after it.
    void generateSound(openfl::SampleDataEvent& event);

    // The clock in seconds: Lib::getTimer() / 1000, 0 while the timer is not above 0.
    static double now();

private:
    std::shared_ptr<WebmIo> source_;
    std::uint64_t enterFrameListener_ = 0;
    std::uint64_t sampleDataListener_ = 0;
    int soundRate_ = 0;  // the sound track's sample rate, 0 without one
    // Drops the sound and its channel (and the sound queued for it).
    void closeSound();
    bool stopped_ = false;         // a real stop (or the stream's end) happened since the last play
    bool catchUpPending_ = false;  // the last decoded frame asked for one more step without drawing
    void removeEnterFrame();
};

}  // namespace webm
