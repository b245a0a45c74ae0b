#pragma once
// Internal: one playback of a sound on one OpenAL source (a static buffer or a stream), and the calls the
// sound objects make. Not part of the public API; included by the audio module's .cpp files, the scene
// layer's sound objects (flixel/FlxSound, flixel/FlxSoundFrontEnd) and tests.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "audio/SoundData.h"

namespace eng::audio {

struct StreamDecoder;

struct Channel {
    enum class State { Stopped, Pending, Playing, Paused };

    std::shared_ptr<SoundData> data;
    unsigned source = 0;
    int generation = 0;
    bool looping = false;
    double gain = 1.0;

    State state = State::Stopped;
    double basePosMs = 0;  // position while stopped, pending or paused; the floor right after a start

    // Streaming.
    std::unique_ptr<StreamDecoder> stream;
    std::deque<std::pair<int64_t, int64_t>> queued;  // (start frame, frames) of each queued buffer
    std::deque<unsigned> freeBuffers;
    unsigned buffers[4] = {0, 0, 0, 0};
    bool streamEof = false;

    // Position read-out.
    bool floorActive = false;
    bool anchored = false;
    double anchorPos = 0, anchorClock = 0, lastRaw = 0, lastOut = 0;
    double wallStart = 0;  // silent mode (no output): steady-clock time at start

    bool endedFlag = false;  // ended by itself, not yet reported
    std::mutex mu;

    ~Channel();
};

std::shared_ptr<Channel> createChannel(std::shared_ptr<SoundData> data);
void channelPlay(Channel& ch, double posMs);  // starts at the next flush
void channelPause(Channel& ch);
void channelResume(Channel& ch);
void channelStop(Channel& ch);
void channelSeek(Channel& ch, double posMs);
double channelTime(Channel& ch);
void channelSetGain(Channel& ch, double gain);
void channelSetLooping(Channel& ch, bool looping);
bool channelIsPlaying(Channel& ch);  // pending or playing
/// True once after the channel ended by itself (its position is then back at 0).
bool channelTakeEnded(Channel& ch);
void channelRelease(Channel& ch);

/// Starts every channel whose start was requested, together (one alSourcePlayv).
void flushPendingStarts();
/// Channels whose start waits for the next flush.
size_t pendingStartCount();
/// Refills every stream and detects ends; any thread that renders calls it.
void serviceChannels();
/// Refills the pull streams (audio/PullStream.h); serviceChannels calls it on the main thread only.
void servicePullStreams();
/// Listener gain (the front end's volume and mute).
void setMasterGain(double gain);
double steadyMs();

}  // namespace eng::audio
