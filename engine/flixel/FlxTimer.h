#pragma once
// FlxTimer: calls a function after an interval, once or a given number of times (loops, 0 = endless).
// FlxTimerManager: advances its timers once per frame; it is a plugin of the game (FlxG::plugins).
// FlxTimer::globalManager is the engine's manager: the frame loop updates it before the state and clears it when the
// state switches, so a timer belongs to the screen that started it.
//
//   auto t = std::make_shared<FlxTimer>();
//   t->start(0.05, [](FlxTimer& tmr) { ...; tmr.time = 0.07; }, 10);
//
// Semantics:
// - Every elapsed interval is one loop and calls onComplete once, also when one frame covers several
//   intervals (a long frame never loses ticks). A timer with a time of 0 fires once per frame.
// - `time` may be changed from inside the callback: the next interval uses the new value.
// - After the last loop the timer is finished and leaves its manager before its callback runs, so the
//   callback may call reset() or start() to run it again.
// - cancel() stops it without a call; active = false pauses it.
// - With an owner set, the timer cancels itself, without a call, once the owner is gone or destroyed.
// Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "core/Object.h"
#include "flixel/FlxBasic.h"

class FlxTimerManager;

class FlxTimer : public eng::Object {
    ECLASS(FlxTimer, eng::Object)
public:
    using Callback = std::function<void(FlxTimer&)>;

    // The engine's manager (never null).
    static std::shared_ptr<FlxTimerManager> globalManager;

    // manager null: the global manager, taken when start() runs.
    explicit FlxTimer(std::shared_ptr<FlxTimerManager> manager = nullptr);
    ~FlxTimer() override;

    double time = 0;        // seconds per loop
    int loops = 0;          // loops to run; 0 = endless
    bool active = false;    // counts time only while true
    bool finished = false;  // all loops done (or cancelled)
    Callback onComplete;    // called at the end of every loop
    std::weak_ptr<eng::Object> owner;

    // Starts (or restarts) the timer and puts it in its manager. A negative time or loop count is
    // taken by its absolute value; a NaN time as 0. Returns this timer.
    FlxTimer& start(double time = 1.0, Callback onComplete = {}, int loops = 1);
    // Restarts with the same callback and loops; newTime < 0 keeps the current time.
    FlxTimer& reset(double newTime = -1.0);
    // Stops without calling onComplete and leaves the manager.
    void cancel();
    // cancel() and drop the callback (releases what it captured).
    void destroy();

    // Advances the timer (its manager calls this); fires the loops that elapsed.
    void update(double elapsed);

    double timeLeft() const;
    double elapsedTime() const { return counter_; }
    int loopsLeft() const;
    int elapsedLoops() const { return loopsCounter_; }
    // Share of the current loop done, 0 to 1.
    double progress() const;

    std::shared_ptr<FlxTimerManager> manager() const { return manager_.lock(); }

private:
    bool ownerGone() const;

    // Weak: the manager owns its running timers, not the other way round.
    std::weak_ptr<FlxTimerManager> manager_;
    double counter_ = 0;
    int loopsCounter_ = 0;
    friend class FlxTimerManager;
};

class FlxTimerManager : public FlxBasic {
public:
    FlxTimerManager() = default;
    ~FlxTimerManager() override;
    FlxTimerManager(const FlxTimerManager&) = delete;
    FlxTimerManager& operator=(const FlxTimerManager&) = delete;

    // Advances every active timer by `elapsed` seconds, in the order they were started. Timers started
    // from a callback during the update begin counting from the next update.
    void update(double elapsed) override;
    // Clears, like a screen switch does.
    void destroy() override;
    void add(const std::shared_ptr<FlxTimer>& timer);
    void remove(const FlxTimer& timer);
    bool contains(const FlxTimer& timer) const;
    // Cancels every timer without calls (the screen that made them is leaving).
    void clear();
    void forEach(const std::function<void(FlxTimer&)>& fn) const;
    std::size_t size() const { return timers_.size(); }

private:
    std::vector<std::shared_ptr<FlxTimer>> timers_;
};
