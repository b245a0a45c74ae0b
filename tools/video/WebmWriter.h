// A minimal WebM muxer (EBML header, Segment with Info, Tracks and one Cluster of SimpleBlocks)
// and a VP8/VP9 encoder front end through libvpx, for the placeholder and the test videos.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pack {

struct VideoFrame {
    std::vector<std::uint8_t> data;  // one compressed VP8 or VP9 frame
    bool key = false;
    std::int64_t timeMs = 0;
};

// Muxes VP8 frames of the given size into WebM bytes (timecode scale 1 ms).
std::vector<std::uint8_t> muxWebm(const std::vector<VideoFrame>& frames, int width, int height, double durationMs);

// A Vorbis sound track: the three headers laced as the track's CodecPrivate, and the packets,
// each stamped with the time of its first sample.
struct SoundTrack {
    std::string codecId = "A_VORBIS";
    int channels = 2;
    int rate = 44100;
    std::vector<std::uint8_t> codecPrivate;
    std::vector<VideoFrame> packets;
};

// Fills out[channel][0..n) with frames first..first+n of the sound, as floats in -1..1.
using SoundFill = std::function<void(float* const* out, std::size_t first, std::size_t n)>;
// Encodes `frames` frames through libvorbisenc at VBR quality `quality` (deterministic).
SoundTrack encodeVorbisTrack(int channels, int rate, std::size_t frames, float quality, const SoundFill& fill);

struct MuxOptions {
    std::string codecId = "V_VP8";      // "V_VP8" or "V_VP9"
    double frameDurationMs = 0;         // written as the track's DefaultDuration when above 0
    bool writeDuration = true;          // the segment's Duration
    const SoundTrack* sound = nullptr;  // track 2, its packets interleaved with the frames by time
};
std::vector<std::uint8_t> muxWebm(const std::vector<VideoFrame>& frames, int width, int height, double durationMs,
                                  const MuxOptions& options);

// What to encode: codec, pixel layout and depth of the encoder's input. I444 and I422 need VP9
// (profile 1), a depth above 8 needs VP9 too (profile 2, or 3 with I444/I422).
enum class VideoCodec { VP8, VP9 };
enum class Chroma { I420, I422, I444 };
struct EncodeOptions {
    VideoCodec codec = VideoCodec::VP8;
    Chroma chroma = Chroma::I420;
    int bitDepth = 8;  // 8, 10 or 12
    int width = 64, height = 36, fps = 8;
    int bitrateKbps = 400;
};

// Encodes `count` frames; paint(n, x, y) gives frame n's colour 0xRRGGBB at (x, y), turned into
// limited-range BT.601 YUV. The frames are stamped n * 1000 / fps ms.
std::vector<VideoFrame> encodeFrames(const EncodeOptions& options, int count,
                                     const std::function<std::uint32_t(int n, int x, int y)>& paint);
// encodeFrames muxed into a WebM with its frame duration.
std::vector<std::uint8_t> makeVideo(const EncodeOptions& options, int count,
                                    const std::function<std::uint32_t(int n, int x, int y)>& paint);

// The test card videos: twelve flat frames of distinct colours, 250 ms each (4 fps), 128 x 72.
inline constexpr int kTestCardFrames = 12;
inline constexpr int kTestCardFps = 4;
inline constexpr int kTestCardWidth = 128, kTestCardHeight = 72;
std::uint32_t testCardColour(int frame);  // 0xRRGGBB of frame n
std::vector<std::uint8_t> makeTestCardVideo(VideoCodec codec);
// The VP8 test card with a sound track: a stereo sine of kTestCardToneHz at half scale, 44.1 kHz,
// as long as the video (Vorbis).
inline constexpr double kTestCardToneHz = 440.0;
std::vector<std::uint8_t> makeTestCardSoundVideo();

// Encodes `count` frames of a moving colour pattern at `fps` as VP8 and muxes them.
std::vector<std::uint8_t> makePlaceholderVideo(int width, int height, int count, int fps);

// Writes assets/videos/daWeirdVid/dontDelete.webm and the test cards assets/videos/testCard.webm
// (VP8), assets/videos/testCardVp9.webm and assets/videos/testCardSound.webm (VP8 with sound)
// under packRoot.
void writeVideos(const std::filesystem::path& packRoot);

}  // namespace pack
