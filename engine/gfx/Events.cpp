// Event dispatch for the display list.
#include "gfx/Events.h"

#include <algorithm>

namespace openfl {

// Keeps the listeners of all event types in one vector sorted by priority, so dispatch only has to
// filter by type to get the calling order. Handles count up from 1 and are unique within a
// dispatcher, which lets dispatchEvent check before each call whether a listener is still
// registered.
uint64_t EventDispatcher::addEventListener(const std::string& type, Listener listener, int priority) {
    uint64_t h = nextHandle_++;
    // The function is shared so that a dispatch can hold it: a listener that removes itself while
    // running isn't destroyed under its own call.
    Entry e{type, h, priority, std::make_shared<Listener>(std::move(listener))};
    // Keep the list sorted by priority (higher first), stable within a priority.
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const Entry& x) { return x.priority < priority; });
    listeners_.insert(it, std::move(e));
    listenerAdded(type);
    return h;
}

void EventDispatcher::removeEventListener(const std::string& type, uint64_t handle) {
    // Handle and type must both match; otherwise nothing is removed.
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [&](const Entry& e) { return e.handle == handle && e.type == type; }),
                     listeners_.end());
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.type == type; });
}

std::size_t EventDispatcher::listenerCount(const std::string& type) const {
    if (type.empty()) return listeners_.size();
    return std::size_t(
        std::count_if(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.type == type; }));
}

bool EventDispatcher::dispatchEvent(Event& e) {
    // A target set beforehand is kept, so passing the event on to another dispatcher changes only
    // currentTarget.
    if (!e.target) e.target = this;
    e.currentTarget = this;
    // Snapshot the handles: listeners added now are not called; removed ones are skipped.
    std::vector<std::pair<uint64_t, std::shared_ptr<Listener>>> calls;
    for (auto& l : listeners_)
        if (l.type == e.type) calls.emplace_back(l.handle, l.fn);
    for (auto& call : calls) {
        const uint64_t h = call.first;
        bool still = std::any_of(listeners_.begin(), listeners_.end(), [h](const Entry& x) { return x.handle == h; });
        if (still) (*call.second)(e);
    }
    return true;
}

}  // namespace openfl
