#pragma once
// A sprite's animations: adding them from cells, atlas name prefixes or indices, and playing them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "flixel/FlxAnimation.h"

class FlxSprite;

class FlxAnimationController {
public:
    explicit FlxAnimationController(FlxSprite* sprite);
    ~FlxAnimationController();
    FlxAnimationController(const FlxAnimationController&) = delete;
    FlxAnimationController& operator=(const FlxAnimationController&) = delete;

    static constexpr double DEFAULT_FRAME_RATE = 30;

    // By frame numbers of the sprite's frames (numbers outside the frames are dropped). An empty
    // result adds nothing. A name that exists is replaced.
    void add(const std::string& name, const std::vector<int>& frames, double frameRate = DEFAULT_FRAME_RATE,
             bool looped = true, bool flipX = false, bool flipY = false);
    // Frames whose names start with prefix, in the order of the number at the end of their names
    // (frames without a number keep their atlas order, before numbered ones). No match adds nothing.
    void addByPrefix(const std::string& name, const std::string& prefix, double frameRate = DEFAULT_FRAME_RATE,
                     bool looped = true, bool flipX = false, bool flipY = false);
    // For each index in order: the frame whose name is prefix + a number equal to the index + postfix
    // (the number right after the prefix; leading zeros allowed). Indices without a frame are skipped;
    // no match at all adds nothing.
    void addByIndices(const std::string& name, const std::string& prefix, const std::vector<int>& indices,
                      const std::string& postfix = "", double frameRate = DEFAULT_FRAME_RATE, bool looped = true,
                      bool flipX = false, bool flipY = false);
    // Adds the frames of another prefix (ordered as addByPrefix) to the end of an existing animation.
    void appendByPrefix(const std::string& name, const std::string& prefix);
    void remove(const std::string& name);
    void destroyAnimations();

    // Plays a named animation. A name never added does nothing (the current one goes on). Without
    // force, playing the current animation while it is unfinished (same direction) goes on; a finished
    // one restarts. frame: start position, clamped to the last frame; negative picks frame 0.
    void play(const std::string& name, bool force = false, bool reversed = false, int frame = 0);
    void stop();
    void pause();
    void resume();
    void finish();
    void reset();

    bool exists(const std::string& name) const;
    FlxAnimation* getByName(const std::string& name) const;
    std::vector<std::string> getNameList() const;

    // The animation playing (null when none). A sprite without one is safe to query through the
    // helpers below, which then answer "", false, the sprite's own frame.
    FlxAnimation* curAnim() const { return cur_; }
    std::shared_ptr<FlxAnimation> curAnimShared() const;
    std::string name() const;
    bool finished() const;
    bool paused() const;
    // Frame number (into the sprite's frames) shown now.
    int frameIndex() const;
    // Shows a frame directly (wraps around the frame count); leaves the animation.
    void setFrameIndex(int index);
    std::string frameName() const;
    int numFrames() const;

    // Called on every frame change: (animation name, position in it, frame number).
    std::function<void(const std::string&, int, int)> callback;
    // Called when a non-looping animation reaches its end: (animation name).
    std::function<void(const std::string&)> finishCallback;

    void update(double elapsed);

    // Internal: animations report frame changes and their end.
    void fireCallback();
    void fireFinishCallback(const std::string& name);

private:
    std::vector<int> prefixFrames(const std::string& prefix) const;
    FlxSprite* sprite_;
    std::map<std::string, std::shared_ptr<FlxAnimation>> anims_;
    std::vector<std::string> order_;
    FlxAnimation* cur_ = nullptr;
    int manualIndex_ = 0;
};
