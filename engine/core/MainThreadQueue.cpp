#include "core/MainThreadQueue.h"

#include <exception>

#include "core/Trace.h"

namespace eng {

MainThreadQueue& MainThreadQueue::instance() {
    // Never destroyed: a worker that finishes while the program exits may still post here.
    static MainThreadQueue* q = new MainThreadQueue;
    return *q;
}

void MainThreadQueue::post(Task task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

size_t MainThreadQueue::drainOnMainThread() {
    // Take the current batch under the lock and run it outside, so tasks may post again.
    std::deque<Task> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(tasks_);
    }
    for (Task& t : batch) {
        try {
            t();
        } catch (const std::exception& e) {
            TRACE(std::string("main-thread task failed: ") + e.what());
        } catch (...) {
            TRACE("main-thread task failed");
        }
    }
    return batch.size();
}

bool MainThreadQueue::empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.empty();
}

size_t MainThreadQueue::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

}  // namespace eng
