// FlxSound: a sound object over one channel.
#include "flixel/FlxSound.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioOutput.h"
#include "audio/Channel.h"
#include "audio/SoundData.h"

using namespace eng::audio;

FlxSound::FlxSound() = default;
FlxSound::~FlxSound() { release(); }

FlxSound& FlxSound::loadEmbedded(const std::string& id, bool looped_, bool autoDestroy_,
                                 std::function<void()> onComplete_) {
    auto data = loadSound(id, false);
    id_ = id;
    return loadData(std::move(data), looped_, autoDestroy_, std::move(onComplete_));
}

// Releases the old channel but creates no new one; play or setTime does that on first need.
// Clearing destroyed_ lets a destroyed sound be used again. Volume and a running fade carry over
// to the new data.
FlxSound& FlxSound::loadData(std::shared_ptr<SoundData> data, bool looped_, bool autoDestroy_,
                             std::function<void()> onComplete_) {
    release();
    destroyed_ = false;
    exists = true;
    data_ = std::move(data);
    silent_ = false;
    looped = looped_;
    autoDestroy = autoDestroy_;
    onComplete = std::move(onComplete_);
    paused_ = false;
    return *this;
}

FlxSound& FlxSound::loadSilence(double lengthMs, bool looped_, bool autoDestroy_, std::function<void()> onComplete_) {
    loadData(nullptr, looped_, autoDestroy_, std::move(onComplete_));
    // Set after loadData, which clears it. A length that is not finite or not positive becomes 0,
    // and such a track ends on the first update with positive elapsed time.
    silent_ = true;
    silentPlaying_ = silentEnded_ = false;
    silentLength_ = std::isfinite(lengthMs) && lengthMs > 0 ? lengthMs : 0;
    silentTime_ = 0;
    return *this;
}

bool FlxSound::loaded() const { return data_ != nullptr || silent_; }

void FlxSound::release() {
    if (channel_) channelRelease(*channel_);
    channel_.reset();
}

// Without forceRestart a playing sound is left alone and a paused one resumes where it was, in
// both cases ignoring startTime. The silent track follows the same order using its own flags
// instead of a channel.
FlxSound& FlxSound::play(bool forceRestart, double startTime) {
    if (silent_ && !destroyed_) {
        if (silentPlaying_ && !forceRestart) return *this;
        if (paused_ && !forceRestart) return resume();
        paused_ = false;
        silentEnded_ = false;
        silentTime_ = std::isfinite(startTime) ? std::clamp(startTime, 0.0, silentLength_) : 0;
        silentPlaying_ = true;
        return *this;
    }
    if (!data_ || destroyed_) return *this;
    if (channel_ && channelIsPlaying(*channel_) && !forceRestart) return *this;
    if (channel_ && paused_ && !forceRestart) return resume();
    if (!channel_) channel_ = createChannel(data_);
    if (!channel_) return *this;
    paused_ = false;
    channelSetLooping(*channel_, looped);
    // A volume set before the channel existed was only stored, so it has to be passed on here.
    applyGain();
    channelPlay(*channel_, startTime);
    return *this;
}

FlxSound& FlxSound::pause() {
    if (silent_ && silentPlaying_) {
        silentPlaying_ = false;
        paused_ = true;
    }
    if (channel_ && channelIsPlaying(*channel_)) {
        channelPause(*channel_);
        paused_ = true;
    }
    return *this;
}

FlxSound& FlxSound::resume() {
    if (silent_ && paused_) {
        paused_ = false;
        silentPlaying_ = true;
    }
    if (channel_ && paused_) {
        paused_ = false;
        // looped is a plain member that may have changed during the pause, so the channel is told
        // again.
        channelSetLooping(*channel_, looped);
        channelResume(*channel_);
    }
    return *this;
}

// The channel is kept for the next play, and a running fade goes on.
FlxSound& FlxSound::stop() {
    if (channel_) channelStop(*channel_);
    silentPlaying_ = false;
    silentTime_ = 0;
    paused_ = false;
    return *this;
}

FlxSound& FlxSound::fadeIn(double duration, double from, double to, std::function<void()> done) {
    if (!playing()) play();
    // Has to come before fadeOut, which takes the current volume as its starting point.
    setVolume(from);
    return fadeOut(duration, to, std::move(done));
}

// Fades from the current volume to `to`; a fade in sets its start volume first.
FlxSound& FlxSound::fadeOut(double duration, double to, std::function<void()> done) {
    fadeFrom_ = volume_;
    fadeTo_ = std::clamp(to, 0.0, 1.0);
    fadeDuration_ = std::max(duration, 0.0);
    fadeElapsed_ = 0;
    fadeActive_ = true;
    fadeDone_ = std::move(done);
    // A zero duration settles at once: the volume is set and the callback runs before this call
    // returns.
    if (fadeDuration_ == 0) update(0);
    return *this;
}

void FlxSound::stopFade() {
    fadeActive_ = false;
    fadeDone_ = nullptr;
}

double FlxSound::time() const {
    if (silent_) return silentTime_;
    return channel_ ? channelTime(*channel_) : 0.0;
}

void FlxSound::setTime(double ms) {
    if (silent_) {
        if (std::isfinite(ms)) silentTime_ = std::clamp(ms, 0.0, silentLength_);
        return;
    }
    if (!data_) return;
    // Creates the channel if needed, so a position can be set before the first play.
    if (!channel_) channel_ = createChannel(data_);
    if (channel_) channelSeek(*channel_, ms);
}

double FlxSound::length() const {
    if (silent_) return silentLength_;
    return data_ ? data_->lengthMs() : 0.0;
}

void FlxSound::setVolume(double v) {
    volume_ = std::clamp(v, 0.0, 1.0);
    applyGain();
}

void FlxSound::applyGain() {
    if (channel_) channelSetGain(*channel_, volume_);
}

bool FlxSound::playing() const {
    if (silent_) return silentPlaying_ && !destroyed_;
    return channel_ && !destroyed_ && channelIsPlaying(*channel_);
}

// Handles one reported end. Both the silent flag and the channel's are consumed here, so
// onComplete runs once per report.
void FlxSound::pollEnd() {
    if (silent_) {
        if (!silentEnded_) return;
        silentEnded_ = false;
    } else if (!channel_ || !channelTakeEnded(*channel_)) {
        return;
    }
    // Keep this object alive while its callback runs (the callback may drop the last reference).
    auto keep = std::static_pointer_cast<FlxSound>(shared_from_this());
    if (onComplete) {
        // Called through a copy, because the callback may load or destroy this sound and so
        // replace onComplete while it runs.
        auto cb = onComplete;
        cb();
    }
    if (destroyed_) return;
    if (looped) {
        // A silent loop has already wrapped its time in update and needs no restart.
        if (!silent_) play(true, 0);  // a stream that was not looping by itself (looped set while playing)
    } else if (autoDestroy) {
        destroy();
    }
}

// Takes seconds, while track times are in milliseconds. It advances the silent track, then the
// fade, and reports an end last.
void FlxSound::update(double elapsed) {
    if (silent_ && silentPlaying_ && std::isfinite(elapsed) && elapsed > 0) {
        silentTime_ += elapsed * 1000;
        if (silentTime_ >= silentLength_) {
            // One end per pass through the track; a looped one goes on from the start.
            silentEnded_ = true;
            if (looped && silentLength_ > 0) {
                // Keeps the overshoot: a 2000 ms track at 1900 that advances 0.25 s reaches 2150
                // and goes on from 150.
                silentTime_ = std::fmod(silentTime_, silentLength_);
            } else {
                silentTime_ = silentLength_;
                silentPlaying_ = false;
            }
        }
    }
    if (fadeActive_) {
        fadeElapsed_ += std::max(elapsed, 0.0);
        // The fraction of the fade done. Going from 1 to 0 over 2 seconds, 0.5 s gives k = 0.25
        // and a volume of 0.75.
        double k = fadeDuration_ > 0 ? std::min(fadeElapsed_ / fadeDuration_, 1.0) : 1.0;
        setVolume(fadeFrom_ + (fadeTo_ - fadeFrom_) * k);
        if (k >= 1.0) {
            // The fade is closed and its callback moved out before the call, so the callback can
            // start a new fade without having it cleared afterwards.
            fadeActive_ = false;
            auto done = std::move(fadeDone_);
            fadeDone_ = nullptr;
            if (done) done();
        }
    }
    if (!destroyed_) pollEnd();
}

// Dropping both callbacks also frees whatever they captured, and neither is called.
void FlxSound::destroy() {
    release();
    data_.reset();
    silent_ = silentPlaying_ = silentEnded_ = false;
    paused_ = false;
    fadeActive_ = false;
    fadeDone_ = nullptr;
    onComplete = nullptr;
    FlxBasic::destroy();
}
