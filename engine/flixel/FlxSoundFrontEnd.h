#pragma once
// FlxSoundFrontEnd (FlxG::sound): the one music track, the sound list of the game, the global volume and
// mute, and the sound cache.
//
// The music plays on across screen switches; sounds of `list` belong to the screen that started them:
// the frame loop calls destroySounds() at each switch, which destroys every listed sound not marked persist.
// Main thread only, except cache(), which workers may call.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FlxSound;

class FlxSoundFrontEnd {
public:
    FlxSoundFrontEnd();
    ~FlxSoundFrontEnd();

    /// The current music track (null before the first playMusic).
    std::shared_ptr<FlxSound> music;
    /// Sounds made by load()/play(), updated each frame; finished auto-destroy sounds leave it.
    std::vector<std::shared_ptr<FlxSound>> list;

    /// Plays `id` as the music, replacing (stopping) the current track.
    void playMusic(const std::string& id, double volume = 1.0, bool looped = true);
    /// Makes a sound, adds it to `list`; plays it at once when `autoPlay`.
    std::shared_ptr<FlxSound> load(const std::string& id, double volume = 1.0, bool looped = false,
                                   bool autoDestroy = false, bool autoPlay = false,
                                   std::function<void()> onComplete = {});
    /// A one-shot effect: loaded, auto-destroyed, played now, owned by the current screen.
    std::shared_ptr<FlxSound> play(const std::string& id, double volume = 1.0, bool looped = false,
                                   std::function<void()> onComplete = {});
    /// Loads `id` into the sound cache. Safe from worker threads. False (with a trace) when unreadable.
    bool cache(const std::string& id);
    void clearCache();

    double volume() const { return volume_; }
    void setVolume(double v);  // held in 0..1
    bool muted() const { return muted_; }
    void setMuted(bool m);
    void toggleMuted() { setMuted(!muted_); }

    /// Per frame (main thread): starts the sounds requested this frame together, refills streams, advances
    /// fades, runs completion callbacks.
    void update(double elapsed);
    /// Screen switch: destroys the non-persistent sounds of `list` (all when `forceDestroy`).
    void destroySounds(bool forceDestroy = false);
    /// Focus lost / gained: pauses and resumes everything that plays.
    void pause();
    void resume();

private:
    double volume_ = 1.0;
    bool muted_ = false;
    std::vector<std::weak_ptr<FlxSound>> pausedByFocus_;
};
