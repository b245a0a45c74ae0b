#pragma once
// One named animation: a list of frame numbers of the sprite's frames, a rate and a loop flag.
#include <string>
#include <vector>

#include "core/Object.h"

class FlxAnimationController;

class FlxAnimation : public eng::Object {
    ECLASS(FlxAnimation, eng::Object)

public:
    FlxAnimation(FlxAnimationController* parent, std::string name, std::vector<int> frames, double frameRate = 30,
                 bool looped = true, bool flipX = false, bool flipY = false);
    ~FlxAnimation() override;

    std::string name;
    // Frame numbers into the sprite's frames, in playing order.
    std::vector<int> frames;
    bool looped = true;
    bool flipX = false;
    bool flipY = false;
    // Frame the looping animation goes back to after its last frame.
    int loopPoint = 0;
    bool paused = true;
    bool finished = true;
    bool reversed = false;

    double frameRate() const { return frameRate_; }
    // Frames per second; 0 (or less) never advances.
    void setFrameRate(double fps);
    int numFrames() const { return int(frames.size()); }

    // Position in `frames`.
    int curFrame() const { return curFrame_; }
    // Sets the position; past the end a non-looping animation stops on its last frame and finishes,
    // a looping one wraps; a negative value clamps to 0.
    void setCurFrame(int frame);
    // Frame number (into the sprite's frames) now shown; -1 when the animation has no frames.
    int curIndex() const;

    // See FlxAnimationController::play.
    void play(bool force = false, bool reversed = false, int frame = 0);
    void restart();
    void stop();  // finished and paused
    void pause();
    void resume();
    void finish();  // jumps to the last frame and stops
    void reset();   // stop and go back to the first frame
    void update(double elapsed);

private:
    friend class FlxAnimationController;
    FlxAnimationController* parent_;
    double frameRate_ = 30;
    double delay_ = 1.0 / 30;
    double frameTimer_ = 0;
    int curFrame_ = 0;
};
