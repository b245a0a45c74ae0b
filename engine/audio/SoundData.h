#pragma once
// Sound data: Ogg Vorbis decoding (libvorbisfile from memory), the encoded form kept for streaming, and
// the sound cache shared by every playback.
//
// A short sound (at most kStreamThresholdSeconds) is decoded whole into one OpenAL buffer the first time it
// is used; every playback shares that buffer. A long track keeps only its encoded bytes; each playback
// streams it through a few buffers decoded ahead. So the cache never holds a second decoded copy per
// playback.
//
// Threads: decodeOgg and the cache are safe from any thread (the caching screen fills the cache
// from its worker).
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace eng::audio {

constexpr double kStreamThresholdSeconds = 10.0;

/// Interleaved 16-bit PCM.
struct Pcm {
    int channels = 0;
    int rate = 0;
    std::vector<int16_t> samples;
    int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

/// Decodes a whole Ogg Vorbis file from memory. On failure returns nullopt and sets `error`.
std::optional<Pcm> decodeOgg(const std::vector<uint8_t>& bytes, std::string* error = nullptr);

/// Reads channels, rate and length without decoding. On failure returns false and sets `error`.
bool probeOgg(const std::vector<uint8_t>& bytes, int* channels, int* rate, int64_t* frames,
              std::string* error = nullptr);

/// One loaded sound: its encoded bytes, format and length, and (for short sounds) the shared OpenAL buffer.
class SoundData {
public:
    /// Builds from Ogg bytes. Returns null (and sets `error`) when the bytes are not a readable Ogg Vorbis file.
    static std::shared_ptr<SoundData> fromOgg(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                              std::string* error = nullptr, bool forceStream = false);
    /// Builds a short sound straight from PCM (tests).
    static std::shared_ptr<SoundData> fromPcm(Pcm pcm);
    ~SoundData();

    int channels() const { return channels_; }
    int rate() const { return rate_; }
    int64_t frames() const { return frames_; }
    double lengthMs() const { return rate_ > 0 ? static_cast<double>(frames_) * 1000.0 / rate_ : 0.0; }
    bool streamed() const { return streamed_; }
    const std::shared_ptr<const std::vector<uint8_t>>& bytes() const { return bytes_; }

    /// The whole-sound OpenAL buffer (0 for streamed sounds or without an output). Created on first use.
    unsigned alBuffer();

private:
    SoundData() = default;
    std::shared_ptr<const std::vector<uint8_t>> bytes_;
    std::optional<Pcm> pcm_;  // kept only until the buffer exists
    int channels_ = 0, rate_ = 0;
    int64_t frames_ = 0;
    bool streamed_ = false;
    unsigned buffer_ = 0;
    int bufferGen_ = -1;
    std::mutex mu_;
};

/// Reads the bytes of a sound identifier. The default reader uses the asset libraries and falls back to
/// a plain file path; tests may install their own.
using ByteReader = std::vector<uint8_t> (*)(const std::string& id, bool* ok);
void setByteReader(ByteReader reader);

/// The sound cache (by identifier). get() loads on a miss and caches when `cacheIt`; failures trace once.
std::shared_ptr<SoundData> loadSound(const std::string& id, bool cacheIt, std::string* error = nullptr);
bool isCached(const std::string& id);
void uncache(const std::string& id);
void clearCache();
/// Puts already loaded data under an identifier (tests).
void putInCache(const std::string& id, std::shared_ptr<SoundData> data);

}  // namespace eng::audio
