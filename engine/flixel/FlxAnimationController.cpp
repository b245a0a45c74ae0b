/*
 * Holds a sprite's animations by name and decides which sprite frame is shown. Animations are
 * built from explicit numbers or by matching frame names, and both ways end in add(). The map owns
 * the animations, and cur_ is a plain pointer into it that must be cleared or repointed whenever
 * its entry goes. Time passes from update() to the current animation, which reports back through
 * fireCallback() and fireFinishCallback(). With no current animation, a manually set index is
 * shown.
 */
#include "flixel/FlxAnimationController.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "flixel/FlxFramesCollection.h"
#include "flixel/FlxSprite.h"

namespace {

// The number at the end of a frame name ("idle0012" -> 12); -1 when there is none.
long long trailingNumber(const std::string& s) {
    size_t end = s.size(), i = end;
    while (i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1]))) --i;
    if (i == end) return -1;
    // Keep the last 15 digits at most so the value fits.
    if (end - i > 15) i = end - 15;
    return std::stoll(s.substr(i, end - i));
}

// The number right after the prefix, with an optional postfix after it; -1 when the name does not
// have that shape.
long long indexAfterPrefix(const std::string& name, const std::string& prefix, const std::string& postfix) {
    // Keeps prefix and postfix from overlapping in a short name, and keeps the length computed for
    // middle from wrapping below zero.
    if (name.size() < prefix.size() + postfix.size()) return -1;
    if (name.compare(0, prefix.size(), prefix) != 0) return -1;
    if (name.compare(name.size() - postfix.size(), postfix.size(), postfix) != 0) return -1;
    std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - postfix.size());
    size_t n = 0;
    while (n < middle.size() && std::isdigit(static_cast<unsigned char>(middle[n]))) ++n;
    // Digits need only start the middle part: with prefix "idle" and no postfix, "idle0012b" gives
    // 12, while "idleb12" gives -1.
    if (n == 0) return -1;
    if (n > 15) return -1;
    return std::stoll(middle.substr(0, n));
}

}  // namespace

FlxAnimationController::FlxAnimationController(FlxSprite* sprite) : sprite_(sprite) {}
FlxAnimationController::~FlxAnimationController() = default;

std::shared_ptr<FlxAnimation> FlxAnimationController::curAnimShared() const {
    if (!cur_) return nullptr;
    // cur_ carries no ownership, so the owning pointer is looked up through the map.
    auto it = anims_.find(cur_->name);
    return it == anims_.end() ? nullptr : it->second;
}

void FlxAnimationController::add(const std::string& name, const std::vector<int>& frames, double frameRate, bool looped,
                                 bool flipX, bool flipY) {
    int n = sprite_ ? sprite_->numFrames() : 0;
    std::vector<int> kept;
    kept.reserve(frames.size());
    // Numbers the sprite lacks are dropped: with 4 sprite frames, {0, 3, 4, -1} keeps {0, 3}.
    // Without a sprite n is 0 and nothing is kept.
    for (int f : frames)
        if (f >= 0 && f < n) kept.push_back(f);
    // With nothing left to show, an animation already stored under this name stays as it was.
    if (kept.empty()) return;
    auto anim = std::make_shared<FlxAnimation>(this, name, std::move(kept), frameRate, looped, flipX, flipY);
    auto it = anims_.find(name);
    if (it != anims_.end()) {
        // Replacing the current animation: the new one becomes current, stopped on its first frame, so
        // the next play() starts it.
        bool wasCurrent = cur_ == it->second.get();
        // This can free the old animation, so the comparison with cur_ has to come first. The name
        // keeps its place in order_.
        it->second = anim;
        if (wasCurrent) cur_ = anim.get();
    } else {
        anims_.emplace(name, anim);
        order_.push_back(name);
    }
}

std::vector<int> FlxAnimationController::prefixFrames(const std::string& prefix) const {
    std::vector<int> out;
    auto fc = sprite_ ? sprite_->frames() : nullptr;
    if (!fc) return out;
    for (int i = 0; i < fc->numFrames(); ++i) {
        const std::string& nm = fc->frames[size_t(i)].name;
        if (nm.compare(0, prefix.size(), prefix) == 0 && nm.size() >= prefix.size()) out.push_back(i);
    }
    // Sorting by number puts "run2" before "run10", which text order would not. Names without a
    // number count as -1 and come first, and equal numbers keep the collection's order.
    std::stable_sort(out.begin(), out.end(), [&](int a, int b) {
        return trailingNumber(fc->frames[size_t(a)].name) < trailingNumber(fc->frames[size_t(b)].name);
    });
    return out;
}

void FlxAnimationController::addByPrefix(const std::string& name, const std::string& prefix, double frameRate,
                                         bool looped, bool flipX, bool flipY) {
    std::vector<int> frames = prefixFrames(prefix);
    if (frames.empty()) return;
    add(name, frames, frameRate, looped, flipX, flipY);
}

void FlxAnimationController::addByIndices(const std::string& name, const std::string& prefix,
                                          const std::vector<int>& indices, const std::string& postfix, double frameRate,
                                          bool looped, bool flipX, bool flipY) {
    auto fc = sprite_ ? sprite_->frames() : nullptr;
    if (!fc) return;
    std::vector<int> frames;
    for (int index : indices) {
        for (int i = 0; i < fc->numFrames(); ++i) {
            if (indexAfterPrefix(fc->frames[size_t(i)].name, prefix, postfix) == index) {
                frames.push_back(i);
                // The first matching frame wins, so an index adds at most one frame. An index
                // listed twice adds its frame twice, and one without a match is skipped.
                break;
            }
        }
    }
    if (frames.empty()) return;
    add(name, frames, frameRate, looped, flipX, flipY);
}

void FlxAnimationController::appendByPrefix(const std::string& name, const std::string& prefix) {
    auto it = anims_.find(name);
    if (it == anims_.end()) return;
    // Extends the stored animation in place, so its position and flags stay as they are and a
    // running one simply gains frames at its end.
    for (int f : prefixFrames(prefix)) it->second->frames.push_back(f);
}

void FlxAnimationController::remove(const std::string& name) {
    auto it = anims_.find(name);
    if (it == anims_.end()) return;
    // Must happen before the erase, which can free the animation cur_ points to.
    if (cur_ == it->second.get()) cur_ = nullptr;
    anims_.erase(it);
    order_.erase(std::remove(order_.begin(), order_.end(), name), order_.end());
}

void FlxAnimationController::destroyAnimations() {
    cur_ = nullptr;
    anims_.clear();
    order_.clear();
    manualIndex_ = 0;
}

void FlxAnimationController::play(const std::string& name, bool force, bool reversed, int frame) {
    auto it = anims_.find(name);
    // An unknown name leaves the current animation running.
    if (it == anims_.end()) return;
    FlxAnimation* next = it->second.get();
    // Stopping marks the old animation finished, so a later play() without force starts it afresh
    // instead of resuming it.
    if (cur_ && cur_ != next) cur_->stop();
    cur_ = next;
    cur_->play(force, reversed, frame);
}

void FlxAnimationController::stop() {
    if (cur_) cur_->stop();
}
void FlxAnimationController::pause() {
    if (cur_) cur_->pause();
}
void FlxAnimationController::resume() {
    if (cur_) cur_->resume();
}
void FlxAnimationController::finish() {
    if (cur_) cur_->finish();
}
void FlxAnimationController::reset() {
    if (cur_) cur_->reset();
}

bool FlxAnimationController::exists(const std::string& name) const { return anims_.count(name) != 0; }

FlxAnimation* FlxAnimationController::getByName(const std::string& name) const {
    auto it = anims_.find(name);
    return it == anims_.end() ? nullptr : it->second.get();
}

std::vector<std::string> FlxAnimationController::getNameList() const { return order_; }

std::string FlxAnimationController::name() const { return cur_ ? cur_->name : std::string(); }
// False without a current animation, so false alone does not mean that something is playing.
bool FlxAnimationController::finished() const { return cur_ ? cur_->finished : false; }
bool FlxAnimationController::paused() const { return cur_ ? cur_->paused : false; }

int FlxAnimationController::frameIndex() const {
    int n = numFrames();
    // The current animation's frame counts only while the sprite has it; with fewer sprite frames
    // than the animation expects, the manual index is used, then 0.
    if (cur_ && cur_->curIndex() >= 0 && cur_->curIndex() < n) return cur_->curIndex();
    if (n <= 0) return 0;
    return manualIndex_ < n ? manualIndex_ : 0;
}

void FlxAnimationController::setFrameIndex(int index) {
    int n = numFrames();
    if (n <= 0) return;
    // Wraps in both directions: with 4 frames, 9 becomes 1. The remainder of a negative number is
    // negative or zero in C++, so -1 needs n added to become 3.
    index %= n;
    if (index < 0) index += n;
    // Dropping the current animation is what makes the manual index count in frameIndex(), and it
    // keeps update() from moving the frame on.
    if (cur_) {
        cur_->stop();
        cur_ = nullptr;
    }
    manualIndex_ = index;
    fireCallback();
}

std::string FlxAnimationController::frameName() const {
    auto fc = sprite_ ? sprite_->frames() : nullptr;
    const FlxFrame* f = fc ? fc->getByIndex(frameIndex()) : nullptr;
    return f ? f->name : std::string();
}

int FlxAnimationController::numFrames() const { return sprite_ ? sprite_->numFrames() : 0; }

void FlxAnimationController::update(double elapsed) {
    if (cur_) cur_->update(elapsed);
}

void FlxAnimationController::fireCallback() {
    // The sprite is refreshed even when no callback is set, and before the callback runs.
    if (sprite_) sprite_->resetFrameSize();
    if (!callback) return;
    std::string nm = cur_ ? cur_->name : std::string();
    int pos = cur_ ? cur_->curFrame() : 0;
    // Passes both the position in the animation and the sprite's frame number: frames {5, 6, 7} at
    // position 1 give 1 and 6. Without a current animation the name is empty and the position 0.
    callback(nm, pos, frameIndex());
}

void FlxAnimationController::fireFinishCallback(const std::string& name) {
    if (finishCallback) finishCallback(name);
}
