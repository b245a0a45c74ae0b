/*
 * Turns the bytes that listeners write for each request into 16-bit samples for a pull stream,
 * with a running frame count, kept between requests, as the event's position. The stream's
 * callback holds the Sound only weakly, so a playing channel does not keep its Sound alive.
 */
#include "flixel/Sound.h"

#include "audio/PullStream.h"

namespace openfl {

SoundChannel::~SoundChannel() { stop(); }

void SoundChannel::stop() {
    if (stream_) eng::audio::stopPullStream(*stream_);
    stream_.reset();
}

Sound::~Sound() { close(); }

std::shared_ptr<SoundChannel> Sound::play() {
    auto channel = std::make_shared<SoundChannel>();
    std::weak_ptr<Sound> self = weak_from_this();
    auto delivered = std::make_shared<double>(0);
    channel->stream_ = eng::audio::startPullStream(sampleRate, [self, delivered](std::vector<int16_t>& block) {
        auto sound = self.lock();
        if (!sound) return;
        SampleDataEvent e(SampleDataEvent::SAMPLE_DATA, *delivered);
        sound->dispatchEvent(e);
        if (!e.data) return;
        const std::vector<std::uint8_t>& bytes = *e.data;
        // Bytes after the last whole frame are dropped: 10 bytes give 2 frames, so 4 samples.
        const std::size_t frames = bytes.size() / 4;
        block.resize(frames * 2);
        for (std::size_t i = 0; i < frames * 2; ++i)
            block[i] = int16_t(std::uint16_t(bytes[2 * i] | (std::uint16_t(bytes[2 * i + 1]) << 8)));
        *delivered += double(frames);
    });
    channels_.push_back(channel);
    return channel;
}

void Sound::close() {
    for (auto& w : channels_)
        if (auto c = w.lock()) c->stop();
    channels_.clear();
}

}  // namespace openfl
