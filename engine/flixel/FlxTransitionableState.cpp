#include "flixel/FlxTransitionableState.h"

#include "core/Reflection.h"
#include "flixel/FlxG.h"

std::shared_ptr<TransitionData> FlxTransitionableState::defaultTransIn;
std::shared_ptr<TransitionData> FlxTransitionableState::defaultTransOut;
bool FlxTransitionableState::skipNextTransIn = false;
bool FlxTransitionableState::skipNextTransOut = false;

ECLASS_REGISTER(FlxTransitionableState,
                .field("transIn", &FlxTransitionableState::transIn)
                    .field("transOut", &FlxTransitionableState::transOut)
                    .property("hasTransIn", &FlxTransitionableState::hasTransIn, nullptr)
                    .property("hasTransOut", &FlxTransitionableState::hasTransOut, nullptr)
                    .staticField("defaultTransIn", &FlxTransitionableState::defaultTransIn)
                    .staticField("defaultTransOut", &FlxTransitionableState::defaultTransOut)
                    .staticField("skipNextTransIn", &FlxTransitionableState::skipNextTransIn)
                    .staticField("skipNextTransOut", &FlxTransitionableState::skipNextTransOut)
                    .constructor<std::shared_ptr<TransitionData>, std::shared_ptr<TransitionData>>())

FlxTransitionableState::FlxTransitionableState(std::shared_ptr<TransitionData> in, std::shared_ptr<TransitionData> out)
    : transIn(in ? std::move(in) : defaultTransIn), transOut(out ? std::move(out) : defaultTransOut) {}

FlxTransitionableState::~FlxTransitionableState() = default;

void FlxTransitionableState::create() {
    FlxState::create();
    transitionIn();
}

bool FlxTransitionableState::switchTo(const std::shared_ptr<FlxState>& nextState) {
    if (!hasTransOut() || transOutFinished_) return true;
    if (skipNextTransOut) {
        skipNextTransOut = false;
        transOutFinished_ = true;
        return true;
    }
    if (!exiting_) {
        // The requested screen is held here until the out-transition ends: the caller usually
        // passes a screen nobody else keeps.
        std::shared_ptr<FlxState> next = nextState;
        transitionOut([next] { FlxG::switchState(next); });
    }
    return transOutFinished_;
}

void FlxTransitionableState::transitionIn() {
    if (!hasTransIn()) return;
    // A screen that asked to leave while it was being made (a script that failed at its start,
    // say) is already running its out-transition: an in-transition opened now would replace that
    // overlay, its end would never come, and the screen could not be left at all.
    if (exiting_) return;
    if (skipNextTransIn) {
        skipNextTransIn = false;
        return;
    }
    auto trans = std::make_shared<Transition>(transIn);
    trans->setStatus(TransitionStatus::FULL);
    trans->finishCallback = [this] { finishTransIn(); };
    current_ = trans;
    openSubState(trans);
    trans->start(TransitionStatus::OUT);
}

void FlxTransitionableState::transitionOut(std::function<void()> onExit) {
    onExit_ = std::move(onExit);
    if (!hasTransOut()) {
        finishTransOut();
        return;
    }
    exiting_ = true;
    auto trans = std::make_shared<Transition>(transOut);
    trans->setStatus(TransitionStatus::EMPTY);
    trans->finishCallback = [this] { finishTransOut(); };
    current_ = trans;
    openSubState(trans);
    trans->start(TransitionStatus::IN);
}

void FlxTransitionableState::finishTransIn() {
    // The overlay may still be pending (a zero-length transition ends before it opens).
    if (current_ && (!subState || subState == current_)) closeSubState();
    current_.reset();
}

void FlxTransitionableState::finishTransOut() {
    transOutFinished_ = true;
    exiting_ = true;
    if (onExit_) {
        auto cb = std::move(onExit_);
        onExit_ = nullptr;
        cb();
    }
}

void FlxTransitionableState::destroy() {
    if (current_) current_->finishCallback = nullptr;
    current_.reset();
    onExit_ = nullptr;
    FlxState::destroy();
}
