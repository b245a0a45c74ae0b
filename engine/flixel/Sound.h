#pragma once
// The display list's generated sound: a Sound with no data of its own asks its "sampleData"
// listeners for each next block of bytes while it plays (on the main thread), and its SoundChannel
// stops it. Built on eng::audio's pull streams.
//
// The bytes a listener writes are interleaved stereo signed 16-bit little-endian samples at the
// sound's `sampleRate` (4 bytes a frame). A request answered with no bytes ends the sound.
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/Events.h"

namespace eng::audio {
struct PullStream;
}

namespace openfl {

class SampleDataEvent : public Event {
public:
    static constexpr const char* SAMPLE_DATA = "sampleData";
    explicit SampleDataEvent(std::string type, double position = 0) : Event(std::move(type)), position(position) {}
    // Null when the request is sent: the listener gives it a byte array and writes into it.
    std::shared_ptr<std::vector<std::uint8_t>> data;
    // Frames of this sound delivered before this request.
    double position = 0;
};

class SoundChannel {
public:
    ~SoundChannel();
    // The sound stops at once; its listeners are not asked again.
    void stop();

private:
    friend class Sound;
    std::shared_ptr<eng::audio::PullStream> stream_;
};

class Sound : public EventDispatcher, public std::enable_shared_from_this<Sound> {
public:
    ~Sound() override;

    int sampleRate = 44100;

    // Starts asking the "sampleData" listeners for blocks; the channel that plays them.
    std::shared_ptr<SoundChannel> play();
    // Stops every channel this sound started.
    void close();

private:
    std::vector<std::weak_ptr<SoundChannel>> channels_;
};

}  // namespace openfl
