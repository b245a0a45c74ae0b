/*
 * Synthesises interleaved 16-bit tones and turns such PCM into Ogg Vorbis by feeding the pack
 * encoder float blocks on request.
 */
#include "support/OggFixtures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/OggWriter.h"

namespace eng::audio {

std::vector<uint8_t> encodeOgg(const Pcm& pcm, float quality) {
    const auto frames = static_cast<std::size_t>(pcm.frames());
    // The encoder pulls samples through the callback: frame `first + i`, channel `c`. In stereo,
    // first 1024, i 2, c 1 reads sample 2053.
    return pack::encodeOgg(
        pcm.channels, pcm.rate, frames, quality, 0x5eed, [&](float* const* out, std::size_t first, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < pcm.channels; ++c)
                    out[c][i] = pcm.samples[(first + i) * std::size_t(pcm.channels) + std::size_t(c)] / 32768.0f;
        });
}

Pcm makeTone(double seconds, double frequency, double amplitude, int rate, bool leftOnly) {
    Pcm pcm;
    pcm.channels = 2;
    pcm.rate = rate;
    int64_t frames = static_cast<int64_t>(std::llround(seconds * rate));
    // A negative duration gives an empty buffer, and the loop below then never runs.
    pcm.samples.resize(static_cast<size_t>(std::max<int64_t>(frames, 0)) * 2);
    for (int64_t i = 0; i < frames; ++i) {
        double v = amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate);
        // Clamping flattens peaks when the amplitude exceeds 1, keeping the value within int16_t.
        auto s = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
        pcm.samples[static_cast<size_t>(i) * 2] = s;
        pcm.samples[static_cast<size_t>(i) * 2 + 1] = leftOnly ? 0 : s;
    }
    return pcm;
}

}  // namespace eng::audio
