#pragma once
// FlxSound: one playable sound (an effect, a voice track or the music).
//
// Positions are in milliseconds. `time()` comes from the OpenAL source's sample offset minus the device
// latency, read together with a steady clock; on a real-time output it is interpolated between mixer steps
// (monotonic, snapping back on a large error); on the loopback output it is exact. `setTime()` seeks exactly:
// reading `time()` right after gives the value written.
//
// `play()` does not start the source at once: every start requested during a frame is issued together
// (alSourcePlayv) at the next audio update or loopback render, so tracks started in one frame stay
// sample-aligned. Until then `playing()` is true and `time()` reads the start position.
//
// Main thread only. The on-complete callback runs from FlxSoundFrontEnd::update(), on the main thread,
// once per natural end (never for stop()). An auto-destroyed sound stays safe to query: it reports not playing.
#include <functional>
#include <memory>
#include <string>

#include "flixel/FlxBasic.h"

namespace eng::audio {
class SoundData;
struct Channel;
}  // namespace eng::audio

class FlxSound : public FlxBasic {
public:
    FlxSound();
    ~FlxSound() override;

    /// Loads by asset identifier (or file path). On failure traces a line and leaves the sound empty
    /// (play() then does nothing). Returns this sound.
    FlxSound& loadEmbedded(const std::string& id, bool looped = false, bool autoDestroy = false,
                           std::function<void()> onComplete = {});
    /// Loads already decoded data (tests, caches).
    FlxSound& loadData(std::shared_ptr<eng::audio::SoundData> data, bool looped = false, bool autoDestroy = false,
                       std::function<void()> onComplete = {});

    /// A silent track of `lengthMs` (the stand-in for a track that is missing): it plays, pauses,
    /// seeks and completes like a loaded one, its time advancing by the elapsed time of update().
    FlxSound& loadSilence(double lengthMs, bool looped = false, bool autoDestroy = false,
                          std::function<void()> onComplete = {});
    bool silent() const { return silent_; }

    /// Starts playing. If it is already playing, only `forceRestart` restarts it (at `startTime` ms).
    /// A paused sound without `forceRestart` resumes where it paused.
    FlxSound& play(bool forceRestart = false, double startTime = 0.0);
    FlxSound& pause();
    FlxSound& resume();
    /// Stops and puts the position back to the start. No completion callback.
    FlxSound& stop();

    /// Volume change from `from` to `to` over `duration` seconds, advanced by update().
    FlxSound& fadeIn(double duration = 1.0, double from = 0.0, double to = 1.0, std::function<void()> onComplete = {});
    FlxSound& fadeOut(double duration = 1.0, double to = 0.0, std::function<void()> onComplete = {});
    void stopFade();
    bool fading() const { return fadeActive_; }

    double time() const;
    void setTime(double ms);
    double length() const;  // ms, 0 when empty
    double volume() const { return volume_; }
    void setVolume(double v);  // held in 0..1
    bool playing() const;
    bool paused() const { return paused_; }
    bool loaded() const;
    const std::string& id() const { return id_; }

    bool looped = false;
    bool autoDestroy = false;
    /// Kept across screen switches (the music is kept by the front end itself).
    bool persist = false;
    std::function<void()> onComplete;

    void update(double elapsed) override;
    void destroy() override;

    // Front-end hooks (not for game code).
    void applyGain();
    /// Polls the channel: runs the completion (once) when the sound ended by itself.
    void pollEnd();

private:
    void release();
    std::shared_ptr<eng::audio::SoundData> data_;
    std::shared_ptr<eng::audio::Channel> channel_;
    std::string id_;
    double volume_ = 1.0;
    bool paused_ = false;
    bool fadeActive_ = false;
    double fadeFrom_ = 0, fadeTo_ = 0, fadeDuration_ = 0, fadeElapsed_ = 0;
    std::function<void()> fadeDone_;
    // The silent track: its own clock in place of a channel.
    bool silent_ = false;
    bool silentPlaying_ = false;
    bool silentEnded_ = false;
    double silentLength_ = 0, silentTime_ = 0;
};
