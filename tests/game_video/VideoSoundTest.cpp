// The video player's sound: the demuxer's Vorbis track as PCM, the sound's 32768-byte blocks, and
// what the loopback output plays for a video with sound, through the player and through the
// stream-video handler.
#include <gtest/gtest.h>

#include <cmath>

#include "GlobalVideo.h"
#include "VideoHandler.h"
#include "audio/AudioOutput.h"
#include "core/Trace.h"
#include "flixel/Sound.h"
#include "game_video/VideoTestSupport.h"
#include "webm/ExtensionWebm.h"
#include "webm/WebmIoFile.h"
#include "webm/WebmPlayer.h"

namespace {

namespace ext = webm::extension;
using video_test::Bytes;

std::filesystem::path soundCardPath() { return testing_support::packDir() / "assets/videos/testCardSound.webm"; }

// Returns null when the pack is not there, so a test can skip. Each call builds a new source with
// its own read position, which lets two demuxers read the same card independently.
std::shared_ptr<webm::WebmIo> openSoundCard() {
    if (!std::filesystem::exists(soundCardPath())) return nullptr;
    return std::make_shared<webm::WebmIoFile>(soundCardPath().string());
}

// Left-channel samples of interleaved stereo 16-bit little-endian bytes.
std::vector<double> leftOfBytes(const Bytes& pcm) {
    // A stereo sample takes 4 bytes: left low, left high, right low, right high. The cast to int16
    // restores the sign, so bytes 00 80 give 0x8000 and then -32768. The i + 3 bound drops an
    // incomplete sample at the end.
    std::vector<double> left;
    for (std::size_t i = 0; i + 3 < pcm.size(); i += 4)
        left.push_back(double(std::int16_t(pcm[i] | (pcm[i + 1] << 8))));
    return left;
}

double rms(const std::vector<double>& v, std::size_t from, std::size_t to) {
    // The range is half open and clamped to the data, and an empty range gives 0. This also covers
    // callers that pass size() - 4410: for 1000 samples the subtraction wraps to a huge number,
    // the clamp brings it back to 1000, and 1000 <= 4410 returns 0, which fails a tone check
    // instead of reading past the end.
    to = std::min(to, v.size());
    if (to <= from) return 0;
    double s = 0;
    for (std::size_t i = from; i < to; ++i) s += v[i] * v[i];
    return std::sqrt(s / double(to - from));
}

// Frequency from the rising zero crossings between two sample indices.
double frequency(const std::vector<double>& v, std::size_t from, std::size_t to, int rate) {
    to = std::min(to, v.size());
    // A sine rises through zero once a period, so rises per sample times the rate is its
    // frequency: 880 rises in 88200 samples at 44100 give 440 Hz. Being one crossing out over the
    // 1.9 s window used below shifts the result by about 0.5 Hz, well within the tolerance of 5.
    int rises = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if (v[i - 1] < 0 && v[i] >= 0) ++rises;
    return to > from ? rises * double(rate) / double(to - from) : 0;
}

// A half-scale sine, as the test card's sound is made.
constexpr double kToneRms = 0.5 * 32767 / 1.41421356;

// [SECTION] The demuxer's sound

TEST(VideoSoundTrack, DeliveredAsPcmOnlyWithSoundOn) {
    auto io = openSoundCard();
    if (!io) SKIP_OR_FAIL_UNDER_CI() << "no pack";
    // The last time starts at -1 so that a first block stamped 0 counts as in order. Once inOrder
    // turns false it stays false.
    struct Run {
        int video = 0;
        Bytes pcm;
        double lastAudioTime = -1;
        bool inOrder = true;
    };
    // Drains the demuxer to its end, so a second run on the same one needs a restart first.
    auto run = [](ext::Demuxer& d) {
        Run r;
        while (ext::hx_webm_decoder_has_more(d))
            ext::hx_webm_decoder_step(
                d, [&](double, const ext::Bytes&) { ++r.video; },
                [&](double t, const ext::Bytes& pcm) {
                    r.inOrder = r.inOrder && t >= r.lastAudioTime;
                    r.lastAudioTime = t;
                    r.pcm.insert(r.pcm.end(), pcm.begin(), pcm.end());
                });
        return r;
    };
    auto silent = ext::hx_webm_decoder_create(io->io, false);
    ASSERT_TRUE(silent);
    EXPECT_EQ(ext::soundRate(*silent), 0);
    // With sound off the packet count equals the picture count, so the sound packets are dropped
    // when the demuxer is created and not merely ignored while stepping.
    EXPECT_EQ(ext::packetCount(*silent), std::size_t(pack::kTestCardFrames)) << "sound packets left out";
    Run off = run(*silent);
    EXPECT_EQ(off.video, pack::kTestCardFrames);
    EXPECT_TRUE(off.pcm.empty());

    // The first source has been read by the silent demuxer, so the second demuxer gets a fresh
    // one. Both then start from the beginning of the file.
    auto io2 = openSoundCard();
    auto d = ext::hx_webm_decoder_create(io2->io, true);
    ASSERT_TRUE(d);
    EXPECT_EQ(ext::soundRate(*d), 44100);
    // Width, height, frames per second and length in seconds. Turning the sound on must not change
    // them.
    EXPECT_EQ(ext::hx_webm_decoder_get_info(*d), (std::vector<double>{128, 72, 4, 3}));
    Run on = run(*d);
    EXPECT_EQ(on.video, pack::kTestCardFrames);
    EXPECT_TRUE(on.inOrder);
    EXPECT_EQ(on.pcm.size() % 4, 0u);
    std::vector<double> left = leftOfBytes(on.pcm);
    // 3 s of sound; the encoder's first block gives no samples.
    EXPECT_NEAR(double(left.size()), 3 * 44100.0, 2048);
    // Leaves out 4410 samples, 0.1 s, at both ends, so that the start and the end of the encoded
    // sound do not pull the level down.
    EXPECT_NEAR(rms(left, 4410, left.size() - 4410), kToneRms, kToneRms * 0.1);
    EXPECT_NEAR(frequency(left, 4410, left.size() - 4410, 44100), pack::kTestCardToneHz, 5);
    std::vector<double> right;
    // Starting at byte 2 picks the right channel's sample out of each group of 4 bytes.
    for (std::size_t i = 2; i + 1 < on.pcm.size(); i += 4)
        right.push_back(double(std::int16_t(on.pcm[i] | (on.pcm[i + 1] << 8))));
    EXPECT_NEAR(rms(right, 4410, right.size() - 4410), kToneRms, kToneRms * 0.1) << "both channels";

    ext::hx_webm_decoder_restart(*d);
    Run again = run(*d);
    // Compared byte for byte: decoder state carried over from the first run would change the first
    // samples or their number.
    EXPECT_EQ(again.pcm, on.pcm) << "a restart decodes the same sound from the start";
}

TEST(VideoSoundTrack, ASoundTrackThatDoesNotReadLeavesTheVideoPlaying) {
    pack::EncodeOptions o;
    auto frames = pack::encodeFrames(o, 4, [](int, int, int) { return 0x336699u; });
    // One second of mono sound at a constant quarter of full scale. The RMS of a constant is the
    // constant itself, so the expected level is 0.25 * 32767, about 8192.
    pack::SoundTrack good =
        pack::encodeVorbisTrack(1, 22050, 22050, 0.1f, [](float* const* out, std::size_t, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i) out[0][i] = 0.25f;
        });
    // The last two members have defaults, so just the Opus row spells them out. The trace text is
    // checked only for the rows that do not play.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> priv;
        bool plays;
        std::string codec = "A_VORBIS";
        const char* trace = "the sound is not played";
    };
    std::vector<std::uint8_t> cut(good.codecPrivate.begin(), good.codecPrivate.begin() + 20);
    std::vector<std::uint8_t> garbage(good.codecPrivate.size(), 0x41);
    // Vorbis private data in a Matroska file begins with the number of header packets less one,
    // which is 2 for the usual three. The first byte is therefore a proper one, and what follows
    // it is filler.
    garbage[0] = 2;
    const Case cases[] = {
        {"mono at 22.05 kHz", good.codecPrivate, true},
        {"empty headers", {}, false},
        {"headers cut short", cut, false},
        {"garbage headers", garbage, false},
        {"an Opus track", good.codecPrivate, false, "A_OPUS", "sound in A_OPUS is not played"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy, so the cases differ in the private data and codec name while the sound
        // packets stay the same. The mux options hold a pointer to this copy, which must live
        // until muxWebm returns.
        pack::SoundTrack track = good;
        track.codecPrivate = c.priv;
        track.codecId = c.codec;
        pack::MuxOptions mux;
        mux.sound = &track;
        auto io = std::make_shared<video_test::MemoryIo>(pack::muxWebm(frames, o.width, o.height, 500, mux));
        // Set up before the demuxer is created, so that a message written while it opens is caught
        // as well.
        eng::TraceCapture traces;
        auto d = ext::hx_webm_decoder_create(io->io, true);
        ASSERT_TRUE(d);
        int video = 0;
        Bytes pcm;
        while (ext::hx_webm_decoder_has_more(*d))
            ext::hx_webm_decoder_step(
                *d, [&](double, const ext::Bytes&) { ++video; },
                [&](double, const ext::Bytes& p) { pcm.insert(pcm.end(), p.begin(), p.end()); });
        // Checked for the failing tracks too: sound that cannot be read must not cost a single
        // picture.
        EXPECT_EQ(video, 4);
        if (c.plays) {
            EXPECT_EQ(ext::soundRate(*d), 22050);
            std::vector<double> left = leftOfBytes(pcm);
            // This count shows that mono is widened to stereo. leftOfBytes takes 4 bytes a sample,
            // so 22050 samples left as 2-byte mono would give about 11025 here.
            EXPECT_NEAR(double(left.size()), 22050, 2048);
            EXPECT_NEAR(rms(left, 2000, left.size() - 2000), 0.25 * 32767, 0.03 * 32767) << "mono on both sides";
        } else {
            EXPECT_EQ(ext::soundRate(*d), 0);
            EXPECT_TRUE(pcm.empty());
            EXPECT_TRUE(traces.contains(c.trace));
        }
    }
}

// [SECTION] The sound's blocks

TEST(VideoSoundBlocks, EveryRequestGetsExactly32768BytesSilenceFirst) {
    // The silence and the queued bytes used add up to 32768, and kept is what the queue holds
    // beyond that. From 40000 bytes, 32768 go out and 7232 stay; 1000 bytes need 31768 of silence
    // in front.
    struct Case {
        std::size_t queued;
        std::size_t silence, kept;
    };
    const Case cases[] = {{40000, 0, 7232}, {1000, 31768, 0}, {0, 32768, 0}, {32768, 0, 0}, {32772, 0, 4}};
    webm::WebmPlayer player;
    player.soundEnabled = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queued);
        // The queue is filled by hand, with no source open, so the blocks are tested apart from
        // demuxing and timing.
        player.outputSound = std::make_shared<std::vector<std::uint8_t>>(c.queued);
        // The pattern runs from 1 to 200 and never holds 0, so silence cannot be mistaken for
        // queued sound. Repeating every 200 bytes, it also shows up a block that starts at the
        // wrong place.
        for (std::size_t i = 0; i < c.queued; ++i) (*player.outputSound)[i] = std::uint8_t(1 + i % 200);
        openfl::SampleDataEvent e(openfl::SampleDataEvent::SAMPLE_DATA);
        player.generateSound(e);
        ASSERT_TRUE(e.data);
        ASSERT_EQ(e.data->size(), 32768u);
        for (std::size_t i = 0; i < c.silence; ++i) ASSERT_EQ((*e.data)[i], 0) << i;
        // The sound sits at the end of the block, after the silence. With 1000 bytes queued, byte
        // 31768 holds the first value, 1, and byte 32767 the last, 200.
        for (std::size_t i = c.silence; i < 32768; ++i)
            ASSERT_EQ((*e.data)[i], std::uint8_t(1 + (i - c.silence) % 200)) << i;
        // The queue must still exist when it has been used up, and what remains starts where the
        // block ended: 32768 % 200 is 168, so the first kept byte is 169.
        ASSERT_TRUE(player.outputSound);
        ASSERT_EQ(player.outputSound->size(), c.kept);
        for (std::size_t i = 0; i < c.kept; ++i)
            ASSERT_EQ((*player.outputSound)[i], std::uint8_t(1 + (32768 + i) % 200)) << "the rest in order";
    }
    // At 4 bytes a stereo sample this is 8192 samples, about 186 ms at 44100 Hz, which is the
    // block length the timing checks below rely on.
    EXPECT_EQ(webm::WebmPlayer::BYTES_PER_SAMPLE, 32768);
    ASSERT_TRUE(webm::WebmPlayer::BLANK_BYTES);
    EXPECT_EQ(webm::WebmPlayer::BLANK_BYTES->size(), 32768u);
}

// [SECTION] Through the loopback output

class VideoSoundOut : public video_test::SteppedClock {
protected:
    void SetUp() override {
        // GoogleTest runs TearDown even after a skip here. At that point there is no game yet and
        // this fixture has not opened an output.
        if (!std::filesystem::exists(soundCardPath())) SKIP_OR_FAIL_UNDER_CI() << "no pack";
        ASSERT_TRUE(eng::audio::openOutput(eng::audio::OutputKind::Loopback));
        eng::audio::setCapture(true);
        SteppedClock::SetUp();
        // These are statics that outlive a test. A handler left by an earlier one would otherwise
        // be what GlobalVideo::get() returns.
        GlobalVideo::webm = nullptr;
        GlobalVideo::video = nullptr;
        GlobalVideo::isWebm = false;
    }
    void TearDown() override {
        // Lets go of the handlers while the game and the output still exist, and closes the output
        // last.
        GlobalVideo::webm = nullptr;
        GlobalVideo::video = nullptr;
        GlobalVideo::isWebm = false;
        SteppedClock::TearDown();
        eng::audio::closeOutput();
    }
    // Frames of the game at 60 per second with the sound they play.
    void run(double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            // The game moves first, then the output renders the same stretch of time, so video
            // clock and captured sound advance together. One turn is 16.67 ms or 735 samples at
            // 44100 Hz; run(4) makes 240 turns.
            step(1000.0 / 60);
            eng::audio::renderMs(1000.0 / 60);
        }
    }
    std::vector<double> left() const {
        std::vector<double> l;
        auto c = eng::audio::captured();
        // The capture is interleaved stereo, so every second value belongs to the left channel.
        for (std::size_t i = 0; i + 1 < c.size(); i += 2) l.push_back(c[i]);
        return l;
    }
    // The tone plays from shortly after the start (two silent blocks of 186 ms queued ahead) to
    // the end of the picture at 3 s, where the stop closes the sound.
    void expectTone(const std::string& what) {
        std::vector<double> l = left();
        // Makes sure that the windows below lie within the capture. rms would clamp a window that
        // does not, and an empty one would pass as silence.
        ASSERT_GT(l.size(), std::size_t(3 * 44100)) << what;
        // The window keeps clear of both edges: two blocks of silence last about 0.37 s, and the
        // picture ends at 3 s.
        EXPECT_NEAR(rms(l, std::size_t(0.6 * 44100), std::size_t(2.5 * 44100)), kToneRms, kToneRms * 0.15) << what;
        EXPECT_NEAR(frequency(l, std::size_t(0.6 * 44100), std::size_t(2.5 * 44100), 44100), pack::kTestCardToneHz, 5)
            << what;
        EXPECT_LT(rms(l, 0, std::size_t(0.3 * 44100)), 1.0) << what << ": silence first";
        // Starts 0.6 s after the end of the picture, so sound still in the output when the stop
        // comes has time to run out. The limit of 1.0 is a single step of a 16-bit sample.
        EXPECT_LT(rms(l, std::size_t(3.6 * 44100), l.size()), 1.0) << what << ": the stop closes the sound";
    }
};

TEST_F(VideoSoundOut, ThePlayerPlaysTheSoundTrackWhenOpenedWithSound) {
    auto player = std::make_shared<webm::WebmPlayer>();
    auto io = openSoundCard();
    ASSERT_TRUE(player->fuck(io));  // sound on unless told otherwise
    EXPECT_TRUE(player->soundEnabled);
    ASSERT_TRUE(player->outputSound);
    player->play();
    EXPECT_TRUE(player->sound);
    EXPECT_TRUE(player->soundChannel);
    run(4);
    EXPECT_FALSE(player->playing);
    EXPECT_FALSE(player->sound) << "the stop at the end drops the sound";
    expectTone("sound on");

    // Without this the first player's tone would still be in the capture and the silence check
    // below would fail.
    eng::audio::clearCapture();
    auto quiet = std::make_shared<webm::WebmPlayer>();
    ASSERT_TRUE(quiet->fuck(openSoundCard(), false));
    EXPECT_FALSE(quiet->outputSound);
    quiet->play();
    EXPECT_FALSE(quiet->sound);
    run(4);
    EXPECT_LT(rms(left(), 0, left().size()), 1.0) << "sound off plays nothing";
}

TEST_F(VideoSoundOut, RestartStartsTheSoundOverWithNothingLeftFromBefore) {
    auto player = std::make_shared<webm::WebmPlayer>();
    ASSERT_TRUE(player->fuck(openSoundCard()));
    player->play();
    run(1.5);
    player->restart();
    EXPECT_TRUE(player->playing);
    // The queue is emptied but still there, so sound decoded before the restart cannot be heard
    // after it.
    EXPECT_TRUE(player->outputSound && player->outputSound->empty());
    // Cleared after the restart, so that time 0 in expectTone is the restart itself. Its check for
    // silence first then also fails if any of the old tone is still playing.
    eng::audio::clearCapture();
    run(4);
    expectTone("after the restart");
}

TEST_F(VideoSoundOut, TheStreamVideoHandlerPlaysWithSoundThroughGet) {
    auto h = std::make_shared<VideoHandler>();
    GlobalVideo::setVid(h);
    EXPECT_EQ(GlobalVideo::getVid(), h);
    EXPECT_EQ(GlobalVideo::get(), h) << "no WebM handler is current";
    eng::TraceCapture traces;
    auto v = GlobalVideo::get();
    v->source(soundCardPath().string());
    // The first step makes one player and shows it under two names, netStream and video. The
    // handler is not ready until init2.
    h->init1();
    EXPECT_EQ(h->netStream, h->webm);
    EXPECT_EQ(h->video, h->webm);
    EXPECT_FALSE(h->isReady);
    h->init2();
    EXPECT_TRUE(h->isReady);
    // Playback has already begun here, before play is called.
    EXPECT_TRUE(h->played);
    v->play();
    EXPECT_TRUE(traces.contains(soundCardPath().string())) << "play only writes the path";
    run(1);
    // After 1 s at 4 frames a second frame 3, due at 0.75 s, must have been reached. A bitmap that
    // matches no card colour gives -1 and fails too.
    EXPECT_GE(video_test::frameShown(h->webm->bitmapData), 3) << "the picture plays too";
    run(3);
    EXPECT_TRUE(h->ended);
    expectTone("stream-video handler");

    // Once a WebM handler is stored it is the current one.
    auto w = std::make_shared<WebmHandler>();
    // Storing a WebM handler changes what get() returns but leaves the stream-video handler in its
    // own place.
    GlobalVideo::setWebm(w);
    EXPECT_EQ(GlobalVideo::get(), w);
    EXPECT_EQ(GlobalVideo::getVid(), h);

    auto missing = std::make_shared<VideoHandler>();
    missing->source("no/such/video.webm");
    missing->init2();
    EXPECT_FALSE(missing->isReady);
    EXPECT_TRUE(traces.contains("Error loading video"));
}

TEST_F(VideoSoundOut, TheHandlerPlaysWithoutSound) {
    // The play screen's handler opens its player with sound off: the song's audio is the music.
    auto h = std::make_shared<WebmHandler>();
    h->source(soundCardPath().string());
    h->makePlayer();
    ASSERT_TRUE(h->initialized);
    EXPECT_FALSE(h->webm->soundEnabled);
    h->restart();
    run(2);
    // Shows that a picture was drawn, so the silence checked next comes from the sound being off
    // and not from a video that never ran.
    EXPECT_TRUE(video_test::frameShown(h->webm->bitmapData) >= 0);
    EXPECT_LT(rms(left(), 0, left().size()), 1.0);
}

}  // namespace
