// Tweens: FlxTween, its kinds VarTween and NumTween, and the tween manager.
//
// [SECTION] By-name access
// [SECTION] FlxTween
// [SECTION] VarTween
// [SECTION] NumTween
// [SECTION] FlxTweenManager
#include "flixel/FlxTween.h"

#include <algorithm>
#include <cmath>

#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxBasic.h"

// Held by a shared_ptr from the start because the manager's tween() and num() call
// shared_from_this() on it.
std::shared_ptr<FlxTweenManager> FlxTween::globalManager = std::make_shared<FlxTweenManager>();

// [SECTION] By-name access
ECLASS_REGISTER(FlxTween, .field("duration", &FlxTween::duration)
                              .field("startDelay", &FlxTween::startDelay)
                              .field("active", &FlxTween::active)
                              .field("finished", &FlxTween::finished)
                              .field("scale", &FlxTween::scale)
                              .field("executions", &FlxTween::executions)
                              .property("percent", &FlxTween::percent, &FlxTween::setPercent)
                              .method("cancel", &FlxTween::cancel)
                              .method("destroy", &FlxTween::destroy)
                              .noConstructor())

ECLASS_REGISTER(VarTween, .noConstructor())

ECLASS_REGISTER(NumTween, .field("value", &NumTween::value).noConstructor())

// [SECTION] FlxTween

std::shared_ptr<VarTween> FlxTween::tween(const std::shared_ptr<eng::Object>& target,
                                          std::vector<std::pair<std::string, double>> values, double duration,
                                          TweenOptions options) {
    return globalManager->tween(target, std::move(values), duration, std::move(options));
}

std::shared_ptr<NumTween> FlxTween::num(double from, double to, double duration, TweenOptions options,
                                        std::function<void(double)> apply) {
    return globalManager->num(from, to, duration, std::move(options), std::move(apply));
}

// A negative, NaN or infinite delay becomes 0, so the time comparisons in update stay meaningful.
// The duration is left at 0 here; the setup() of each kind fills it in.
FlxTween::FlxTween(TweenOptions options, std::shared_ptr<FlxTweenManager> manager)
    : ease(options.ease),
      type(options.type),
      startDelay(std::isfinite(options.startDelay) ? std::max(0.0, options.startDelay) : 0.0),
      onStart(std::move(options.onStart)),
      onUpdate(std::move(options.onUpdate)),
      onComplete(std::move(options.onComplete)),
      manager_(manager ? std::move(manager) : globalManager) {}

FlxTween::~FlxTween() = default;

double FlxTween::percent() const {
    // Without a duration there is nothing to divide by, so progress jumps from 0 to 1 once the
    // delay is exceeded or the tween has finished.
    if (!(duration > 0)) return finished || secondsSinceStart_ > startDelay ? 1.0 : 0.0;
    return std::clamp((secondsSinceStart_ - startDelay) / duration, 0.0, 1.0);
}

void FlxTween::setPercent(double p) {
    if (!std::isfinite(p)) return;
    secondsSinceStart_ = startDelay + std::clamp(p, 0.0, 1.0) * std::max(0.0, duration);
}

// Clearing running_ makes the next run call begin() and onStart again, so a property tween reads
// fresh start values. The executions count is kept. The tween must be owned by a shared_ptr, since
// shared_from_this() is used to add it.
FlxTween& FlxTween::start() {
    secondsSinceStart_ = 0;
    running_ = false;
    scale = 0;
    finished = false;
    active = true;
    auto m = manager_.lock();
    if (!m) {
        TRACE("FlxTween.start: the tween's manager is gone");
        active = false;
        finished = true;
        return *this;
    }
    // A persisting tween may still be a member; it then keeps its old place in the update order.
    if (!m->contains(*this)) m->add(std::static_pointer_cast<FlxTween>(shared_from_this()));
    return *this;
}

void FlxTween::cancel() {
    active = false;
    finished = true;
    if (auto m = manager_.lock()) m->remove(*this);
}

void FlxTween::destroy() {
    cancel();
    onStart = nullptr;
    onUpdate = nullptr;
    onComplete = nullptr;
}

void FlxTween::update(double elapsed) {
    if (!active || finished) return;
    // Time past the delay is not lost: with a delay of 0.3, a first frame of 0.5 seconds already
    // puts the tween 0.2 seconds into its duration.
    if (std::isfinite(elapsed) && elapsed > 0) secondsSinceStart_ += elapsed;
    if (secondsSinceStart_ < startDelay) return;
    if (!running_) {
        running_ = true;
        if (!begin()) {
            cancel();
            return;
        }
        if (onStart) {
            // Called through a copy because the callback may call destroy(), which empties onStart
            // while it is still running.
            TweenCallback cb = onStart;
            cb(*this);
            // onStart may have cancelled the tween; no value is written then.
            if (!active) return;
        }
    }
    const bool done = !(duration > 0) || secondsSinceStart_ >= startDelay + duration;
    const double t = done ? 1.0 : (secondsSinceStart_ - startDelay) / duration;
    // The last step uses exactly 1 instead of asking the ease, so rounding or an ease that does
    // not end at 1 cannot shift the end values.
    scale = done ? 1.0 : (ease ? ease(t) : t);
    if (!apply()) {
        cancel();
        return;
    }
    // active stays true here: finished together with active tells the manager that the tween
    // reached its end, while cancel() leaves active false. It is set before onUpdate, so a start()
    // from that callback clears it again and no completion follows.
    if (done) finished = true;
    if (onUpdate) {
        TweenCallback cb = onUpdate;
        cb(*this);
    }
}

// Run by the manager after all tweens have been updated. The state is settled and a one-shot tween
// removed before onComplete is called, so a start() inside the callback adds it again and is not
// undone afterwards.
void FlxTween::finish() {
    ++executions;
    if (type == FlxTweenType::ONESHOT) {
        active = false;
        if (auto m = manager_.lock()) m->remove(*this);
    } else {
        active = false;
    }
    if (onComplete) {
        TweenCallback cb = onComplete;
        cb(*this);
    }
}

// [SECTION] VarTween

VarTween::VarTween(TweenOptions options, std::shared_ptr<FlxTweenManager> manager)
    : FlxTween(std::move(options), std::move(manager)) {}

// Checks every name and end value before the target is stored, so one bad entry refuses the whole
// tween. A name given twice is kept twice, and the later entry is written last.
bool VarTween::setup(const std::shared_ptr<eng::Object>& target, std::vector<std::pair<std::string, double>> values,
                     double newDuration) {
    duration = std::isfinite(newDuration) ? std::max(0.0, newDuration) : 0.0;
    if (!target) {
        TRACE("FlxTween: cannot tween a null object");
        return false;
    }
    properties_.clear();
    for (auto& [name, end] : values) {
        if (!eng::hasField(*target, name) || !eng::getProperty(*target, name).isNumber()) {
            TRACE("FlxTween: the object " + target->classInfo().name() + " has no numeric property \"" + name + "\"");
            return false;
        }
        if (!std::isfinite(end)) {
            TRACE("FlxTween: the end value of \"" + name + "\" is not a finite number");
            return false;
        }
        // The start of 0 is a placeholder until begin() reads the real value.
        properties_.push_back({name, end, 0});
    }
    target_ = target;
    return true;
}

// Hands out a strong pointer, which keeps the target alive while the caller reads or writes its
// properties. Only a FlxBasic can report being destroyed; other objects count as usable for as
// long as they exist.
bool VarTween::targetUsable(std::shared_ptr<eng::Object>& out) const {
    out = target_.lock();
    if (!out) return false;
    auto* basic = dynamic_cast<FlxBasic*>(out.get());
    return !(basic && basic->isDestroyed());
}

bool VarTween::begin() {
    std::shared_ptr<eng::Object> t;
    if (!targetUsable(t)) return false;
    // The end value is the fallback: a property that no longer reads as a number starts at its end
    // and does not move.
    for (auto& p : properties_) p.start = eng::getProperty(*t, p.name).asFloat(p.end);
    return true;
}

bool VarTween::apply() {
    std::shared_ptr<eng::Object> t;
    if (!targetUsable(t)) return false;
    // From 20 to 100, a scale of 0.25 writes 40. A scale above 1 goes past the end value.
    for (const auto& p : properties_) eng::setProperty(*t, p.name, eng::Value(p.start + (p.end - p.start) * scale));
    return true;
}

void VarTween::destroy() {
    FlxTween::destroy();
    target_.reset();
    properties_.clear();
}

// [SECTION] NumTween

NumTween::NumTween(TweenOptions options, std::shared_ptr<FlxTweenManager> manager)
    : FlxTween(std::move(options), std::move(manager)) {}

// A start that is not finite becomes 0, and an end that is not finite becomes the start, giving a
// range of 0. From 10 to 4 the range is -6, so scale 0.5 gives 7. value is set at once and can be
// read during the delay.
void NumTween::setup(double from, double to, double newDuration, std::function<void(double)> fn) {
    duration = std::isfinite(newDuration) ? std::max(0.0, newDuration) : 0.0;
    from_ = std::isfinite(from) ? from : 0.0;
    range_ = (std::isfinite(to) ? to : from_) - from_;
    value = from_;
    apply_ = std::move(fn);
}

bool NumTween::apply() {
    value = from_ + range_ * scale;
    if (apply_) {
        // Copied because the function may destroy this tween, which empties apply_.
        auto fn = apply_;
        fn(value);
    }
    return true;
}

void NumTween::destroy() {
    FlxTween::destroy();
    apply_ = nullptr;
}

// [SECTION] FlxTweenManager

FlxTweenManager::~FlxTweenManager() { clear(); }

void FlxTweenManager::destroy() {
    clear();
    FlxBasic::destroy();
}

std::shared_ptr<VarTween> FlxTweenManager::tween(const std::shared_ptr<eng::Object>& target,
                                                 std::vector<std::pair<std::string, double>> values, double duration,
                                                 TweenOptions options) {
    auto t =
        std::make_shared<VarTween>(std::move(options), std::static_pointer_cast<FlxTweenManager>(shared_from_this()));
    // A refused tween is never added to the manager, but the caller still gets an object it can
    // query.
    if (!t->setup(target, std::move(values), duration)) {
        t->active = false;
        t->finished = true;
        return t;
    }
    t->start();
    return t;
}

std::shared_ptr<NumTween> FlxTweenManager::num(double from, double to, double duration, TweenOptions options,
                                               std::function<void(double)> apply) {
    auto t =
        std::make_shared<NumTween>(std::move(options), std::static_pointer_cast<FlxTweenManager>(shared_from_this()));
    t->setup(from, to, duration, std::move(apply));
    t->start();
    return t;
}

void FlxTweenManager::update(double elapsed) {
    if (!active) return;
    // Snapshot: callbacks may start, cancel or clear tweens while the frame runs.
    const auto snapshot = members();
    // Completion waits until every tween has moved, so an onComplete callback sees the values of
    // this frame for all of them.
    std::vector<std::shared_ptr<FlxTween>> ended;
    for (const auto& tween : snapshot) {
        // An earlier callback in this pass may have removed the tween, and a persisting one that
        // has ended stays a member but inactive.
        if (!contains(*tween) || !tween->active) continue;
        tween->update(elapsed);
        if (tween->finished && tween->active) ended.push_back(tween);
    }
    for (const auto& tween : ended) {
        // A callback of an earlier tween may have cancelled or cleared this one.
        if (!contains(*tween) || !tween->active) continue;
        tween->finish();
    }
}

void FlxTweenManager::add(const std::shared_ptr<FlxTween>& tween) {
    if (!tween || contains(*tween)) return;
    // The size before the push is the slot the tween is about to take.
    index_.emplace(tween.get(), tweens_.size());
    tweens_.push_back(tween);
}

// Empties the slot instead of shifting the list, so the other indexes stay valid. The reset may
// free the tween, so the entry is erased through the iterator and the reference is not used again.
void FlxTweenManager::remove(const FlxTween& tween) {
    auto it = index_.find(&tween);
    if (it == index_.end()) return;
    tweens_[it->second].reset();
    index_.erase(it);
    compact();
}

bool FlxTweenManager::contains(const FlxTween& tween) const { return index_.count(&tween) != 0; }

void FlxTweenManager::compact() {
    // Empty slots are dropped once they outnumber the members, so each removal costs constant time
    // on average and the list never holds more than about twice the members.
    if (tweens_.size() < 64 || tweens_.size() - index_.size() <= index_.size()) return;
    std::size_t kept = 0;
    // Packs in place and keeps the start order; kept never overtakes the slot being read. Before
    // the first gap a pointer is moved onto itself, which shared_ptr's move assignment allows.
    for (auto& t : tweens_) {
        if (!t) continue;
        index_[t.get()] = kept;
        tweens_[kept++] = std::move(t);
    }
    tweens_.resize(kept);
}

// Returns strong pointers, so a tween removed during a pass lives until that pass is over.
std::vector<std::shared_ptr<FlxTween>> FlxTweenManager::members() const {
    std::vector<std::shared_ptr<FlxTween>> out;
    out.reserve(index_.size());
    for (const auto& t : tweens_)
        if (t) out.push_back(t);
    return out;
}

void FlxTweenManager::clear() {
    // The members are taken out first, so code run by the release of a tween finds a manager that
    // is already empty.
    auto leaving = std::move(tweens_);
    tweens_.clear();
    index_.clear();
    for (const auto& tween : leaving) {
        if (!tween) continue;
        tween->active = false;
        tween->finished = true;
    }
}

// Works on a snapshot, so fn may add or remove tweens. Membership is not checked again: one
// removed midway is still passed to fn.
void FlxTweenManager::forEach(const std::function<void(FlxTween&)>& fn) const {
    const auto snapshot = members();
    for (const auto& tween : snapshot) fn(*tween);
}
