/*
 * Runs a body on its own std::jthread, turns an exception leaving it into a trace line, then
 * raises a finished flag shared with the owner. Destruction and move assignment both request a
 * stop before joining, while a join from the worker's own thread detaches instead.
 */
#include "core/Worker.h"

#include <exception>
#include <stop_token>
#include <string>

#include "core/Trace.h"

namespace eng {

namespace {
thread_local std::stop_token tStop;
}

Worker::Worker(std::function<void()> body) : state_(std::make_shared<State>()) {
    thread_ = std::jthread([body = std::move(body), state = state_](std::stop_token stop) {
        tStop = stop;
        try {
            body();
        } catch (const std::exception& e) {
            TRACE(std::string("worker failed: ") + e.what());
        } catch (...) {
            TRACE("worker failed");
        }
        // Reached after an exception too. The release store pairs with the acquire load in
        // finished(), so a reader that sees true also sees the body's writes.
        state->finished.store(true, std::memory_order_release);
    });
}

Worker::~Worker() {
    requestStop();
    join();
}

Worker& Worker::operator=(Worker&& other) noexcept {
    if (this != &other) {
        requestStop();
        join();
        thread_ = std::move(other.thread_);
        state_ = std::move(other.state_);
    }
    return *this;
}

void Worker::requestStop() {
    if (thread_.joinable()) thread_.request_stop();
}

bool Worker::stopRequested() const { return thread_.get_stop_token().stop_requested(); }

void Worker::join() {
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id()) {
        // A worker that owns its own Worker would wait for itself forever.
        TRACE("a worker cannot join itself; it ends on its own");
        thread_.detach();
        return;
    }
    thread_.join();
}

bool Worker::stopRequestedHere() { return tStop.stop_requested(); }

}  // namespace eng
