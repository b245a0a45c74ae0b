#pragma once
// The stop request of the worker running on the current thread. A worker that must be joined
// promptly (a caching or loading screen that is left, a game that quits) installs its stop flag
// with a StopScope; long reads and decodes on that thread call stopRequested() between rows or
// chunks and give up when it is set. Threads without a scope never see a request.
#include <atomic>

namespace eng {

namespace stop_detail {
inline thread_local const std::atomic<bool>* current = nullptr;
}

inline bool stopRequested() {
    const std::atomic<bool>* f = stop_detail::current;
    return f && f->load(std::memory_order_relaxed);
}

class StopScope {
public:
    explicit StopScope(const std::atomic<bool>* flag) : previous_(stop_detail::current) { stop_detail::current = flag; }
    ~StopScope() { stop_detail::current = previous_; }
    StopScope(const StopScope&) = delete;
    StopScope& operator=(const StopScope&) = delete;

private:
    const std::atomic<bool>* previous_;
};

}  // namespace eng
