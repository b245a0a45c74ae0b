// eng::Worker: always joined, stop requests reach the body, failures stay inside; the main-thread check.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "core/MainThreadQueue.h"
#include "core/Trace.h"
#include "core/Worker.h"

namespace {

using namespace std::chrono_literals;

// A body that runs until asked to stop, then records that it saw the request.
void untilStopped(std::atomic<bool>& started, std::atomic<bool>& sawStop) {
    // Tells the test that the body is running, so the stop reaches a live loop and not a thread
    // still starting up.
    started = true;
    while (!eng::Worker::stopRequestedHere()) std::this_thread::sleep_for(1ms);
    sawStop = true;
}

TEST(Worker, DestroyingOrReplacingItStopsAndJoinsTheBody) {
    // Declared outside the inner scope because the body writes to the flags through references
    // until the worker is joined.
    std::atomic<bool> started{false}, sawStop{false};
    {
        eng::Worker w([&] { untilStopped(started, sawStop); });
        while (!started) std::this_thread::sleep_for(1ms);
        // The body cannot have ended yet, since nothing has asked it to stop.
        EXPECT_FALSE(w.finished());
    }
    EXPECT_TRUE(sawStop) << "the destructor returned before the body ended";

    std::atomic<bool> started2{false}, sawStop2{false};
    eng::Worker w([&] { untilStopped(started2, sawStop2); });
    while (!started2) std::this_thread::sleep_for(1ms);
    // Assignment has to stop and join the old body before taking over the new one. The flag is set
    // only after the loop ends, so finding it true right after this line proves the wait.
    w = eng::Worker([] {});
    EXPECT_TRUE(sawStop2) << "assigning over a running worker did not join it";
    w.join();
    EXPECT_TRUE(w.finished());
    EXPECT_FALSE(w.joinable());
}

TEST(Worker, StopFlagBelongsToItsOwnWorkerOnly) {
    EXPECT_FALSE(eng::Worker::stopRequestedHere()) << "the main thread is no worker";
    // Starts as true so that the test passes only if the second worker really writes false.
    std::atomic<bool> otherSaw{true};
    std::atomic<bool> started{false}, sawStop{false};
    eng::Worker a([&] { untilStopped(started, sawStop); });
    while (!started) std::this_thread::sleep_for(1ms);
    // The request is made before the second worker starts, so a flag shared between workers would
    // already be set when that body reads it.
    a.requestStop();
    EXPECT_TRUE(a.stopRequested());
    eng::Worker b([&] { otherSaw = eng::Worker::stopRequestedHere(); });
    b.join();
    EXPECT_FALSE(otherSaw) << "a stop request leaked to another worker";
    a.join();
    EXPECT_TRUE(sawStop);
}

// An exception leaving a plain std::thread body would end the whole program; here it must become a
// trace line, and the worker must still count as finished.
TEST(Worker, AnExceptionEndsTheBodyWithATraceLine) {
    // Set up before the worker starts so the line cannot be missed; the join then makes sure it
    // has been written before the search.
    eng::TraceCapture trace;
    eng::Worker w([] { throw std::runtime_error("disk gone"); });
    w.join();
    EXPECT_TRUE(w.finished());
    EXPECT_TRUE(trace.contains("worker failed: disk gone"));
}

TEST(MainThread, TheTestThreadIsMainAndAWorkerIsNot) {
    EXPECT_TRUE(eng::isMainThread());
    std::atomic<bool> onMain{true};
    eng::Worker w([&] { onMain = eng::isMainThread(); });
    w.join();
    EXPECT_FALSE(onMain);
}
}  // namespace
