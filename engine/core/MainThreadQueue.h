#pragma once
// Hand-off from worker threads to the main thread. A worker may decode files while the main thread
// draws; whatever it produces reaches engine state only through a task posted here, which the frame
// loop runs at the start of the next frame.
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace eng {

class MainThreadQueue {
public:
    using Task = std::function<void()>;

    // The process-wide queue that the frame loop drains.
    static MainThreadQueue& instance();

    // Any thread. Tasks run in the order posted.
    void post(Task task);
    // Main thread, at frame start. Runs the tasks posted before this call; tasks they post run at
    // the next drain. A task that throws is reported with a trace line; the rest still run.
    // Returns the number of tasks run.
    size_t drainOnMainThread();
    bool empty() const;
    size_t size() const;

private:
    mutable std::mutex mutex_;
    std::deque<Task> tasks_;
};

}  // namespace eng
