// FlxSoundFrontEnd: music, the sound list, volume and mute.
#include "flixel/FlxSoundFrontEnd.h"

#include <algorithm>

#include "audio/AudioOutput.h"
#include "audio/Channel.h"
#include "audio/SoundData.h"
#include "flixel/FlxSound.h"
#include "core/MainThreadQueue.h"

FlxSoundFrontEnd::FlxSoundFrontEnd() = default;
FlxSoundFrontEnd::~FlxSoundFrontEnd() = default;

void FlxSoundFrontEnd::playMusic(const std::string& id, double vol, bool looped) {
    ENG_ASSERT_MAIN_THREAD("FlxG.sound.playMusic");
    // The old track is destroyed, not just dropped, because other holders of the pointer may keep
    // the object alive after `music` is replaced.
    if (music) {
        music->stop();
        music->destroy();
    }
    music = std::make_shared<FlxSound>();
    // A failed load still leaves a non-null, empty sound in `music`, on which play() does nothing.
    music->loadEmbedded(id, looped);
    music->persist = true;
    music->setVolume(vol);
    music->play();
}

std::shared_ptr<FlxSound> FlxSoundFrontEnd::load(const std::string& id, double vol, bool looped, bool autoDestroy,
                                                 bool autoPlay, std::function<void()> onComplete) {
    ENG_ASSERT_MAIN_THREAD("FlxG.sound.load");
    auto s = std::make_shared<FlxSound>();
    s->loadEmbedded(id, looped, autoDestroy, std::move(onComplete));
    s->setVolume(vol);
    // The list shares ownership with the caller, so a sound whose result is ignored lives on until
    // update() finds it destroyed or destroySounds() drops it.
    list.push_back(s);
    if (autoPlay) s->play();
    return s;
}

std::shared_ptr<FlxSound> FlxSoundFrontEnd::play(const std::string& id, double vol, bool looped,
                                                 std::function<void()> onComplete) {
    ENG_ASSERT_MAIN_THREAD("FlxG.sound.play");
    // autoPlay is false because the start is requested on the next line; autoDestroy is true, so
    // update() can drop the sound from the list after it ends.
    auto s = load(id, vol, looped, true, false, std::move(onComplete));
    s->play();
    return s;
}

bool FlxSoundFrontEnd::cache(const std::string& id) { return eng::audio::loadSound(id, true) != nullptr; }
void FlxSoundFrontEnd::clearCache() { eng::audio::clearCache(); }

void FlxSoundFrontEnd::setVolume(double v) {
    volume_ = std::clamp(v, 0.0, 1.0);
    // Muting never touches volume_: setVolume(0.4) while muted sends a gain of 0, and
    // setMuted(false) then sends 0.4.
    eng::audio::setMasterGain(muted_ ? 0.0 : volume_);
}

void FlxSoundFrontEnd::setMuted(bool m) {
    muted_ = m;
    eng::audio::setMasterGain(muted_ ? 0.0 : volume_);
}

void FlxSoundFrontEnd::update(double elapsed) {
    ENG_ASSERT_MAIN_THREAD("FlxG.sound.update");
    // Queued starts go out before the channels are serviced and before the sounds are updated.
    eng::audio::flushPendingStarts();
    eng::audio::serviceChannels();
    // Copies: callbacks may play new sounds, replace the music or clear the list.
    if (auto m = music) m->update(elapsed);
    auto snapshot = list;
    for (auto& s : snapshot)
        if (s && s->exists && s->active) s->update(elapsed);
    // This prunes the live list, not the snapshot, so sounds added by callbacks stay and get their
    // first update next frame.
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& s) { return !s || s->isDestroyed(); }), list.end());
    // Starts requested by the callbacks go out now rather than a frame late.
    eng::audio::flushPendingStarts();
}

void FlxSoundFrontEnd::destroySounds(bool forceDestroy) {
    auto snapshot = list;
    // The list is emptied first and persistent sounds are put back in their old order.
    list.clear();
    for (auto& s : snapshot) {
        if (!s) continue;
        if (!forceDestroy && s->persist) {
            list.push_back(s);
        } else {
            s->destroy();
        }
    }
    if (forceDestroy && music) {
        music->destroy();
        music.reset();
    }
}

void FlxSoundFrontEnd::pause() {
    pausedByFocus_.clear();
    auto pauseOne = [&](const std::shared_ptr<FlxSound>& s) {
        // Only sounds that report playing are recorded, so resume() does not start one that was
        // already silent. The references are weak and do not prolong a sound's life.
        if (s && s->playing()) {
            s->pause();
            pausedByFocus_.push_back(s);
        }
    };
    pauseOne(music);
    for (auto& s : list) pauseOne(s);
}

void FlxSoundFrontEnd::resume() {
    for (auto& w : pausedByFocus_)
        if (auto s = w.lock()) s->resume();
    pausedByFocus_.clear();
}
