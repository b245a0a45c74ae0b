// FlxKeyboard: key states from key events.
#include "input/FlxKeyboard.h"

#include "input/FlxKey.h"
#include "input/Input.h"

namespace {
// Turns a stream of key events into per-frame key states. onKeyEvent() queues the event and calls
// the listeners at once; update() later plays the queue into keys_, which the status queries read,
// so a query made inside a listener still sees the previous frame. inState() decides what the
// flags mean: a key tapped within one frame counts as pressed, just pressed, just released and
// released together. update() has to run once per frame, since it clears the "just" flags and
// advances the shared frame counter.
bool inState(bool down, bool wentDown, bool wentUp, FlxInputState s) {
    switch (s) {
        case FlxInputState::PRESSED: return down || wentDown;
        case FlxInputState::JUST_PRESSED: return wentDown;
        case FlxInputState::JUST_RELEASED: return wentUp;
        case FlxInputState::RELEASED: return !down || wentUp;
    }
    return false;
}
}  // namespace

bool FlxKeyboard::checkStatus(int key, FlxInputState state) const {
    // While disabled even RELEASED is false. Events are still queued, applied and passed to
    // listeners, so the states are current when it is enabled again.
    if (!enabled) return false;
    if (key == FlxKey::ANY) {
        for (int k = 0; k < kMaxCode; ++k) {
            // A code without a name, such as 0, normally rests at released and would make this
            // test true whatever is held. For the other states unnamed codes do count, for example
            // 111 from the number pad's divide key.
            if (!FlxKey::toString(k) && state == FlxInputState::RELEASED) continue;
            const auto& s = keys_[k];
            if (state == FlxInputState::RELEASED) {
                if (inState(s.down, s.wentDown, s.wentUp, state)) return true;
            } else if (inState(s.down, s.wentDown, s.wentUp, state)) {
                return true;
            }
        }
        return false;
    }
    if (key < 0 || key >= kMaxCode) return false;  // NONE and unknown codes never are in a state
    const auto& s = keys_[key];
    return inState(s.down, s.wentDown, s.wentUp, state);
}

bool FlxKeyboard::anyPressed(const std::vector<int>& keys) const {
    for (int k : keys)
        if (pressed(k)) return true;
    return false;
}
bool FlxKeyboard::anyJustPressed(const std::vector<int>& keys) const {
    for (int k : keys)
        if (justPressed(k)) return true;
    return false;
}
bool FlxKeyboard::anyJustReleased(const std::vector<int>& keys) const {
    for (int k : keys)
        if (justReleased(k)) return true;
    return false;
}

int FlxKeyboard::firstPressed() const {
    for (int k = 0; k < kMaxCode; ++k)
        if (checkStatus(k, FlxInputState::PRESSED)) return k;
    return FlxKey::NONE;
}
int FlxKeyboard::firstJustPressed() const {
    for (int k = 0; k < kMaxCode; ++k)
        if (checkStatus(k, FlxInputState::JUST_PRESSED)) return k;
    return FlxKey::NONE;
}
int FlxKeyboard::firstJustReleased() const {
    for (int k = 0; k < kMaxCode; ++k)
        if (checkStatus(k, FlxInputState::JUST_RELEASED)) return k;
    return FlxKey::NONE;
}
std::string FlxKeyboard::firstPressedName() const {
    int k = firstPressed();
    return k < 0 ? std::string() : FlxKey::toString(k).value_or(std::string());
}

int FlxKeyboard::addKeyListener(Listener fn) {
    // Key and text listeners share one counter, so a handle is never valid in both lists.
    int h = nextHandle_++;
    listeners_.emplace_back(h, std::move(fn));
    return h;
}
void FlxKeyboard::removeKeyListener(int handle) {
    for (auto& l : listeners_)
        if (l.first == handle) l.second = nullptr;  // cleared, not erased: a dispatch may be walking the list
}
int FlxKeyboard::addTextListener(TextListener fn) {
    int h = nextHandle_++;
    textListeners_.emplace_back(h, std::move(fn));
    return h;
}
void FlxKeyboard::removeTextListener(int handle) {
    for (auto& l : textListeners_)
        if (l.first == handle) l.second = nullptr;
}

void FlxKeyboard::onKeyEvent(const FlxKeyEvent& ev) {
    pending_.push_back(ev);
    size_t n = listeners_.size();  // listeners added by a listener wait for the next event
    for (size_t i = 0; i < n; ++i) {
        // Called through a copy: a listener may remove itself, which clears the slot, or add
        // another, which may reallocate the vector. Either would destroy the function while it
        // runs.
        auto fn = listeners_[i].second;
        if (fn) fn(ev);
    }
}

void FlxKeyboard::onText(const std::string& utf8) {
    size_t n = textListeners_.size();
    for (size_t i = 0; i < n; ++i) {
        auto fn = textListeners_[i].second;
        if (fn) fn(utf8);
    }
}

FlxKeyboard::FlxKeyboard() { eng::input::install(); }

void FlxKeyboard::update() {
    ++eng::input::detail::frameCounter();
    // Slots cleared by the remove methods are erased here, not during a dispatch, where erasing
    // would shift the indices being walked.
    std::erase_if(listeners_, [](auto& l) { return !l.second; });
    std::erase_if(textListeners_, [](auto& l) { return !l.second; });
    for (auto& s : keys_) s.wentDown = s.wentUp = false;
    frameEvents_.swap(pending_);
    pending_.clear();
    for (const auto& ev : frameEvents_) {
        // Such an event stays in frameEvents_ but has no state to change. The highest valid code
        // is 301, PRINTSCREEN.
        if (ev.keyCode < 0 || ev.keyCode >= kMaxCode) continue;
        auto& s = keys_[ev.keyCode];
        if (ev.down) {
            if (!s.down) s.wentDown = true;  // auto-repeat is not a new press
            s.down = true;
        } else if (s.down || s.wentDown) {
            // A release of a key not held is ignored, such as the key-up that arrives after
            // releaseSeen() has already cleared the key.
            s.down = false;
            s.wentUp = true;
        }
    }
}

void FlxKeyboard::reset() {
    keys_ = {};
    pending_.clear();
    frameEvents_.clear();
}

void FlxKeyboard::releaseSeen() {
    keys_ = {};
    frameEvents_.clear();
}
