#pragma once
// Display-list events: typed event records and a dispatcher with listener handles.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace openfl {

class EventDispatcher;

class Event {
public:
    // Types the platform layer sends.
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* ACTIVATE = "activate";      // window focus gained
    static constexpr const char* DEACTIVATE = "deactivate";  // window focus lost
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* COMPLETE = "complete";  // an operation (such as a file save) finished
    static constexpr const char* CANCEL = "cancel";      // the user dismissed a dialog

    explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
        : type(std::move(type)), bubbles(bubbles), cancelable(cancelable) {}
    virtual ~Event() = default;

    std::string type;
    bool bubbles = false;
    bool cancelable = false;
    EventDispatcher* target = nullptr;         // set by dispatchEvent
    EventDispatcher* currentTarget = nullptr;  // set by dispatchEvent
};

class FullScreenEvent : public Event {
public:
    static constexpr const char* FULL_SCREEN = "fullScreen";
    FullScreenEvent(std::string type, bool bubbles, bool cancelable, bool fullScreen, bool interactive)
        : Event(std::move(type), bubbles, cancelable), fullScreen(fullScreen), interactive(interactive) {}
    bool fullScreen = false;
    bool interactive = false;
};

class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";
    KeyboardEvent(std::string type, int keyCode = 0, uint32_t charCode = 0, int keyLocation = 0)
        : Event(std::move(type), true, false), keyCode(keyCode), charCode(charCode), keyLocation(keyLocation) {}
    int keyCode = 0;        // the display list's key code (FlxKey codes)
    uint32_t charCode = 0;  // Unicode code point of the key's character, 0 if none
    int keyLocation = 0;    // 0 standard, 1 left, 2 right, 3 numpad
    bool ctrlKey = false, altKey = false, shiftKey = false;
    double timeMs = 0;  // high-resolution time the event was polled (steady clock, ms)
};

class UncaughtErrorEvent : public Event {
public:
    static constexpr const char* UNCAUGHT_ERROR = "uncaughtError";
    explicit UncaughtErrorEvent(std::string message) : Event(UNCAUGHT_ERROR, true, true), message(std::move(message)) {}
    std::string message;
    bool defaultPrevented = false;  // a listener that handled the error sets this
};

// Listeners are called in priority order (higher first), then in order of registration.
// A listener added during a dispatch is not called by that dispatch; one removed during a
// dispatch is no longer called. Exceptions thrown by listeners propagate to the caller.
class EventDispatcher {
public:
    using Listener = std::function<void(Event&)>;
    virtual ~EventDispatcher() = default;

    // Returns a handle for removal (never 0).
    uint64_t addEventListener(const std::string& type, Listener listener, int priority = 0);
    void removeEventListener(const std::string& type, uint64_t handle);
    bool hasEventListener(const std::string& type) const;
    // Listeners registered now: of `type`, or of every type when `type` is empty.
    std::size_t listenerCount(const std::string& type = "") const;
    // Calls the listeners of e.type on this object. Returns false when a cancelable event was
    // cancelled (not used by the platform events), true otherwise.
    virtual bool dispatchEvent(Event& e);

protected:
    // Called after a listener of `type` was added (display objects use it to join the frame broadcast).
    virtual void listenerAdded(const std::string& type) {}

private:
    struct Entry {
        std::string type;
        uint64_t handle;
        int priority;
        std::shared_ptr<Listener> fn;
    };
    std::vector<Entry> listeners_;
    uint64_t nextHandle_ = 1;
};

}  // namespace openfl
