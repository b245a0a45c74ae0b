#pragma once
// The one way to run work off the main thread: a thread that is always joined.
//
// The owner keeps the Worker declared after everything the worker touches, so destroying the owner (or
// reassigning the Worker) asks the worker to stop and waits for it before that state goes away. The one
// exception: when the last owner is let go on the worker's own thread, a thread cannot wait for itself, so
// join() traces it and detaches; the body then ends alone, on state it shares. The body polls stopRequested() between
// pieces of work (rows, chunks, files) and returns early when asked; code that does not see its Worker, such as a
// decoder, asks Worker::stopRequestedHere(). A worker's results reach engine state only through eng::MainThreadQueue.
// An exception leaving the body is reported with a trace line and ends the worker.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace eng {

class Worker {
public:
    Worker() = default;
    // Starts `body` on a new thread.
    explicit Worker(std::function<void()> body);
    // Asks the worker to stop and waits for it.
    ~Worker();
    Worker(Worker&& other) noexcept = default;
    // Stops and joins the worker held before, then takes `other`'s.
    Worker& operator=(Worker&& other) noexcept;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void requestStop();
    bool stopRequested() const;
    // Waits for the body to return; nothing when empty or already joined. Never call it from the worker.
    void join();
    // Started and not yet joined.
    bool joinable() const { return thread_.joinable(); }
    // The body has returned, so join() does not block.
    bool finished() const { return !state_ || state_->finished.load(std::memory_order_acquire); }

    // On a worker's own thread: whether its Worker was asked to stop. False on every other thread.
    static bool stopRequestedHere();

private:
    struct State {
        std::atomic<bool> finished{false};
    };
    std::shared_ptr<State> state_;
    std::jthread thread_;
};

}  // namespace eng
