#include "core/MainThreadQueue.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

#include "core/Trace.h"

namespace eng {

namespace {
std::thread::id& mainThreadId() {
    static std::thread::id id = std::this_thread::get_id();
    return id;
}
// Static initialisation runs on the main thread, before any worker exists.
[[maybe_unused]] const bool gMainThreadRecorded = (mainThreadId(), true);
}  // namespace

bool isMainThread() { return std::this_thread::get_id() == mainThreadId(); }

void mainThreadViolation(const char* where) {
    TRACE(std::string(where) + " called off the main thread");
#ifndef NDEBUG
    std::fprintf(stderr, "%s called off the main thread\n", where);
    std::abort();
#endif
}

MainThreadQueue& MainThreadQueue::instance() {
    // Never destroyed: tasks still queued when the program exits are neither run nor destroyed, since
    // what they hold (screens, sounds, handles) may need objects that static destruction has taken.
    static MainThreadQueue* q = new MainThreadQueue;
    return *q;
}

void MainThreadQueue::post(Task task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

size_t MainThreadQueue::drainOnMainThread() {
    ENG_ASSERT_MAIN_THREAD("MainThreadQueue::drainOnMainThread");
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
