#pragma once
// Tweens: values that move from a start to an end over a duration with an easing curve.
//
//   FlxTween::tween(sprite, {{"alpha", 1.0}, {"y", 20.0}}, 0.4,
//                   {.ease = FlxEase::quartInOut, .startDelay = 0.3});
//   FlxTween::num(0, 1, 0.5, {.onUpdate = [](FlxTween& t) { graph->alpha = t.percent(); }});
//
// FlxTween::globalManager is the engine's manager: the frame loop updates it before the state and
// clears it when the state switches, so a tween belongs to the screen that started it.
//
// Semantics:
// - A property tween reads its start values when its start delay has passed (not when it is made),
//   then writes start + (end - start) * eased progress on every update, by name through the object's
//   reflection (eng::setProperty, so setters run).
// - The target is held weakly: once it is gone or destroyed (FlxBasic::destroy) the tween cancels
//   itself and never calls back. A target that is null or lacks a named numeric property starts no
//   tween (a trace line says why); the returned tween is then finished and inactive.
// - onStart runs once when the delay has passed, onUpdate after every update that moved the values,
//   onComplete once at the end (after the end values are written). A tween whose duration is 0 or less
//   ends on its first update after the delay.
// - ONESHOT tweens leave their manager when they end; PERSIST tweens stay (inactive) and can be started
//   again with start().
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Object.h"
#include "flixel/FlxBasic.h"
#include "flixel/FlxEase.h"

class FlxTweenManager;
class FlxTween;
class VarTween;
class NumTween;

enum class FlxTweenType : int { PERSIST = 1, ONESHOT = 8 };

using TweenCallback = std::function<void(FlxTween&)>;

struct TweenOptions {
    FlxTweenType type = FlxTweenType::ONESHOT;
    FlxEase::EaseFunction ease = nullptr;  // null: linear
    TweenCallback onStart{};
    TweenCallback onUpdate{};
    TweenCallback onComplete{};
    double startDelay = 0;
};

class FlxTween : public eng::Object {
    ECLASS(FlxTween, eng::Object)
public:
    // The engine's manager (never null).
    static std::shared_ptr<FlxTweenManager> globalManager;

    // Moves the named numeric properties of `target` to the given end values over `duration`
    // seconds, on the global manager.
    static std::shared_ptr<VarTween> tween(const std::shared_ptr<eng::Object>& target,
                                           std::vector<std::pair<std::string, double>> values, double duration = 1.0,
                                           TweenOptions options = {});
    // A number from `from` to `to`; `apply` receives the current value on every update.
    static std::shared_ptr<NumTween> num(double from, double to, double duration = 1.0, TweenOptions options = {},
                                         std::function<void(double)> apply = {});

    FlxTween(TweenOptions options, std::shared_ptr<FlxTweenManager> manager);
    ~FlxTween() override;

    double duration = 0;
    FlxEase::EaseFunction ease = nullptr;
    FlxTweenType type = FlxTweenType::ONESHOT;
    double startDelay = 0;
    TweenCallback onStart;
    TweenCallback onUpdate;
    TweenCallback onComplete;
    bool active = false;
    bool finished = false;
    // Eased progress, 0 to 1 (elastic eases overshoot).
    double scale = 0;
    // How many times the tween has completed.
    int executions = 0;

    // Share of the duration elapsed after the delay, 0 to 1, before easing.
    double percent() const;
    void setPercent(double p);

    // (Re)starts from the beginning and puts the tween in its manager.
    FlxTween& start();
    // Stops without calls and leaves the manager.
    void cancel();
    // cancel() and drop the callbacks.
    virtual void destroy();

    // Advances the tween (its manager calls this).
    virtual void update(double elapsed);

    std::shared_ptr<FlxTweenManager> manager() const { return manager_.lock(); }

protected:
    // Called when the delay has passed, before the first values are written; false cancels the tween.
    virtual bool begin() { return true; }
    // Writes the values for the current scale; false when the target is gone (the tween then cancels).
    virtual bool apply() { return true; }

    // Weak: the manager owns its running tweens, not the other way round.
    std::weak_ptr<FlxTweenManager> manager_;
    double secondsSinceStart_ = 0;
    bool running_ = false;

private:
    void finish();
    friend class FlxTweenManager;
};

class VarTween : public FlxTween {
    ECLASS(VarTween, FlxTween)
public:
    VarTween(TweenOptions options, std::shared_ptr<FlxTweenManager> manager);

    // Sets the target and the end values; false (with a trace line) when it cannot be tweened.
    bool setup(const std::shared_ptr<eng::Object>& target, std::vector<std::pair<std::string, double>> values,
               double duration);
    std::shared_ptr<eng::Object> target() const { return target_.lock(); }
    void destroy() override;

protected:
    bool begin() override;
    bool apply() override;

private:
    struct Property {
        std::string name;
        double end = 0;
        double start = 0;
    };
    bool targetUsable(std::shared_ptr<eng::Object>& out) const;

    std::weak_ptr<eng::Object> target_;
    std::vector<Property> properties_;
};

class NumTween : public FlxTween {
    ECLASS(NumTween, FlxTween)
public:
    NumTween(TweenOptions options, std::shared_ptr<FlxTweenManager> manager);
    void setup(double from, double to, double duration, std::function<void(double)> apply);
    // The current value.
    double value = 0;
    void destroy() override;

protected:
    bool apply() override;

private:
    double from_ = 0;
    double range_ = 0;
    std::function<void(double)> apply_;
};

class FlxTweenManager : public FlxBasic {
public:
    FlxTweenManager() = default;
    ~FlxTweenManager() override;
    FlxTweenManager(const FlxTweenManager&) = delete;
    FlxTweenManager& operator=(const FlxTweenManager&) = delete;

    // Advances every active tween, in the order they were started; then completes the ones that ended,
    // in the same order. Tweens started from a callback begin from the next update. Adding, removing
    // and the membership test take constant time, so a frame costs time linear in the tweens.
    void update(double elapsed) override;
    // Clears, like a screen switch does.
    void destroy() override;
    void add(const std::shared_ptr<FlxTween>& tween);
    void remove(const FlxTween& tween);
    bool contains(const FlxTween& tween) const;
    // Cancels every tween without calls (the screen that made them is leaving).
    void clear();
    void forEach(const std::function<void(FlxTween&)>& fn) const;
    std::size_t size() const { return index_.size(); }

    std::shared_ptr<VarTween> tween(const std::shared_ptr<eng::Object>& target,
                                    std::vector<std::pair<std::string, double>> values, double duration = 1.0,
                                    TweenOptions options = {});
    std::shared_ptr<NumTween> num(double from, double to, double duration = 1.0, TweenOptions options = {},
                                  std::function<void(double)> apply = {});

private:
    // The tweens in start order; a removed tween leaves an empty slot until the list is compacted.
    std::vector<std::shared_ptr<FlxTween>> tweens_;
    // Each member's slot in tweens_.
    std::unordered_map<const FlxTween*, std::size_t> index_;
    std::vector<std::shared_ptr<FlxTween>> members() const;
    void compact();
};
