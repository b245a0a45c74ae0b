/*
 * Counts frame time and calls back once per elapsed interval. start registers a timer with its
 * manager, whose update advances the timers it holds; finishing or cancelling takes the timer off
 * that list. The manager owns its running timers, while a timer refers back only weakly, so each
 * can outlive the other's interest in it. Callbacks may change timers at will, which is why state
 * is settled before a callback and read again after it.
 */
#include "flixel/FlxTimer.h"

#include <algorithm>
#include <cmath>

#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxBasic.h"

std::shared_ptr<FlxTimerManager> FlxTimer::globalManager = std::make_shared<FlxTimerManager>();

ECLASS_REGISTER(FlxTimer, .field("time", &FlxTimer::time)
                              .field("loops", &FlxTimer::loops)
                              .field("active", &FlxTimer::active)
                              .field("finished", &FlxTimer::finished)
                              .property("timeLeft", &FlxTimer::timeLeft, nullptr)
                              .property("elapsedTime", &FlxTimer::elapsedTime, nullptr)
                              .property("loopsLeft", &FlxTimer::loopsLeft, nullptr)
                              .property("elapsedLoops", &FlxTimer::elapsedLoops, nullptr)
                              .property("progress", &FlxTimer::progress, nullptr)
                              .method("reset",
                                      [](FlxTimer& t, std::vector<eng::Value>& args) {
                                          // A missing or null argument becomes -1, which reset
                                          // takes as "keep the current time".
                                          t.reset(args.empty() || args[0].isNull() ? -1.0 : args[0].asFloat(-1.0));
                                          return eng::Value();
                                      })
                              .method("cancel", &FlxTimer::cancel)
                              .method("destroy", &FlxTimer::destroy))

FlxTimer::FlxTimer(std::shared_ptr<FlxTimerManager> manager) : manager_(manager ? manager : globalManager) {}

FlxTimer::~FlxTimer() = default;

FlxTimer& FlxTimer::start(double newTime, Callback callback, int newLoops) {
    // NaN becomes 0 and a negative time loses its sign; loop counts are treated likewise, with 0
    // meaning endless.
    time = std::isnan(newTime) ? 0.0 : std::fabs(newTime);
    loops = newLoops < 0 ? -newLoops : newLoops;
    onComplete = std::move(callback);
    active = true;
    finished = false;
    counter_ = 0;
    loopsCounter_ = 0;
    auto m = manager_.lock();
    if (!m) {
        TRACE("FlxTimer.start: the timer's manager is gone");
        finished = true;
        active = false;
        return *this;
    }
    // A restarted timer may still be listed, and must not be listed twice. shared_from_this
    // requires the timer to be held by a shared_ptr.
    if (!m->contains(*this)) m->add(std::static_pointer_cast<FlxTimer>(shared_from_this()));
    return *this;
}

FlxTimer& FlxTimer::reset(double newTime) {
    if (newTime < 0) newTime = time;
    Callback callback = onComplete;
    return start(newTime, std::move(callback), loops);
}

void FlxTimer::cancel() {
    finished = true;
    active = false;
    if (auto m = manager_.lock()) m->remove(*this);
}

void FlxTimer::destroy() {
    cancel();
    onComplete = nullptr;
}

// An owner that was never set and one that has expired both lock to null. The ordering comparison
// tells them apart, so a timer without an owner keeps running.
bool FlxTimer::ownerGone() const {
    const std::weak_ptr<eng::Object> none;
    const bool hasOwner = owner.owner_before(none) || none.owner_before(owner);
    if (!hasOwner) return false;
    auto o = owner.lock();
    if (!o) return true;
    auto* basic = dynamic_cast<FlxBasic*>(o.get());
    return basic && basic->isDestroyed();
}

void FlxTimer::update(double elapsed) {
    if (!active || finished) return;
    if (std::isfinite(elapsed) && elapsed > 0) counter_ += elapsed;
    // Each elapsed interval is one loop with its own call; the callback may change `time`, pause,
    // cancel or restart the timer, or destroy its owner, so everything is re-read after it.
    while (active && !finished && counter_ >= time) {
        if (ownerGone()) {
            cancel();
            return;
        }
        const bool zeroTime = !(time > 0);
        // The remainder carries over: with time 0.25 and 0.6 elapsed, the callback runs twice and
        // 0.1 stays for the next frame.
        counter_ = zeroTime ? 0 : counter_ - time;
        ++loopsCounter_;
        if (loops > 0 && loopsCounter_ >= loops) {
            // Finished and removed before the callback, so a restart from inside it registers the
            // timer again and is not undone afterwards.
            finished = true;
            active = false;
            if (auto m = manager_.lock()) m->remove(*this);
        }
        // At least 1 here, while start sets the counter to 0, so a smaller value after the
        // callback reveals a restart.
        const int runBefore = loopsCounter_;
        if (onComplete) {
            // Keep the callback alive while it runs: it may replace or clear onComplete.
            Callback callback = onComplete;
            callback(*this);
        }
        // A zero interval fires once per frame; a restart from the callback starts counting afresh.
        if (zeroTime || loopsCounter_ < runBefore) break;
    }
}

// Concerns the current loop only: time 2 with counter_ at 0.5 gives 1.5.
double FlxTimer::timeLeft() const { return std::max(0.0, time - counter_); }

// Endless timers report 0, the same as a timer with no loops left.
int FlxTimer::loopsLeft() const { return loops == 0 ? 0 : std::max(0, loops - loopsCounter_); }

double FlxTimer::progress() const { return time > 0 ? std::clamp(counter_ / time, 0.0, 1.0) : 0.0; }

// FlxTimerManager

FlxTimerManager::~FlxTimerManager() { clear(); }

void FlxTimerManager::destroy() {
    clear();
    FlxBasic::destroy();
}

void FlxTimerManager::update(double elapsed) {
    if (!active) return;
    // Snapshot: callbacks may add, remove or clear timers while the frame runs.
    const auto snapshot = timers_;
    for (const auto& timer : snapshot) {
        // Skips timers that an earlier callback removed this frame; timers added meanwhile wait
        // for the next one.
        if (!contains(*timer)) continue;
        timer->update(elapsed);
    }
}

void FlxTimerManager::add(const std::shared_ptr<FlxTimer>& timer) {
    if (!timer || contains(*timer)) return;
    timers_.push_back(timer);
}

void FlxTimerManager::remove(const FlxTimer& timer) {
    auto it = std::find_if(timers_.begin(), timers_.end(), [&](const auto& t) { return t.get() == &timer; });
    if (it != timers_.end()) timers_.erase(it);
}

bool FlxTimerManager::contains(const FlxTimer& timer) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& t) { return t.get() == &timer; });
}

void FlxTimerManager::clear() {
    // The list is emptied before the timers are marked as finished; their callbacks are not run.
    auto leaving = std::move(timers_);
    timers_.clear();
    for (const auto& timer : leaving) {
        timer->active = false;
        timer->finished = true;
    }
}

void FlxTimerManager::forEach(const std::function<void(FlxTimer&)>& fn) const {
    // The copy lets fn cancel or start timers without disturbing the loop.
    const auto snapshot = timers_;
    for (const auto& timer : snapshot) fn(*timer);
}
