#pragma once
// The threading rule. The scene layer (flixel: screens, sprites, sounds, caches, FlxG) runs on the main
// thread only, and checks it at its entry points with ENG_ASSERT_MAIN_THREAD. Work off that thread runs on
// an eng::Worker (core/Worker.h); whatever it produces reaches engine state only through a task posted
// to this queue, which the frame loop runs at the start of the next frame.
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace eng {

/// Whether the caller runs on the main thread: the thread that ran the program's static initialisation.
bool isMainThread();
/// A scene-layer entry point was called off the main thread: a trace line names `where`; debug builds
/// then abort, since the state it touches is unguarded.
void mainThreadViolation(const char* where);

#define ENG_ASSERT_MAIN_THREAD(where)                                  \
    do {                                                               \
        if (!::eng::isMainThread()) ::eng::mainThreadViolation(where); \
    } while (0)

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
