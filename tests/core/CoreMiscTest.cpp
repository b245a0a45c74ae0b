/*
 * Checks three small services of the core: trace lines, the queue that carries work from other
 * threads to the main thread, and the file helpers. The trace tests read lines back through a
 * TraceCapture or the captured standard output. The queue tests post closures and compare what ran
 * with the count drainOnMainThread returns. The file tests work in a folder from tempDir and look
 * at both return values and the contents read back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/FileSystem.h"
#include "core/MainThreadQueue.h"
#include "core/Trace.h"
#include "support/TestSupport.h"

namespace {

TEST(Trace, PositionedAndUnpositionedLines) {
    eng::TraceCapture trace;
    eng::trace("/some/dir/PlayState.cpp", 42, "hello");
    eng::trace("no position");
    TRACE("macro");
    ASSERT_EQ(trace.lines().size(), 3u);
    EXPECT_EQ(trace.lines()[0], "PlayState.cpp:42: hello");
    EXPECT_EQ(trace.lines()[1], "?? no position");
    // The position holds the line of the TRACE call, which moves with every edit above it, so the
    // text is compared as far as the colon. rfind with position 0 is a starts-with test.
    EXPECT_EQ(trace.lines()[2].rfind("CoreMiscTest.cpp:", 0), 0u) << trace.lines()[2];
    EXPECT_TRUE(trace.contains(": macro"));
}

TEST(Trace, DefaultSinkWritesStandardOutput) {
    testing::internal::CaptureStdout();
    eng::trace("a.cpp", 7, "msg");
    eng::trace("plain");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "a.cpp:7: msg\n?? plain\n");
}

TEST(MainThreadQueue, WorkerResultsArriveOnlyWhenDrained) {
    eng::MainThreadQueue q;
    std::vector<int> applied;  // engine state: touched by the main thread only
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) q.post([&applied, i] { applied.push_back(i); });
    });
    // Joining first gives the next check its meaning: all 100 posts have happened by now, yet no
    // task has run.
    worker.join();
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(q.size(), 100u);
    EXPECT_EQ(q.drainOnMainThread(), 100u);
    ASSERT_EQ(applied.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(applied[i], i);
    EXPECT_TRUE(q.empty());
}

TEST(MainThreadQueue, TasksPostedWhileDrainingWaitForTheNextFrame) {
    eng::MainThreadQueue q;
    int ran = 0;
    q.post([&] {
        ++ran;
        // Posted from inside a running drain. The first drain must return 1 and leave this task
        // queued, or a task that reposts itself could keep one drain going without end.
        q.post([&] { ++ran; });
    });
    EXPECT_EQ(q.drainOnMainThread(), 1u);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(q.drainOnMainThread(), 1u);
    EXPECT_EQ(ran, 2);
}

TEST(MainThreadQueue, AThrowingTaskIsReportedAndTheRestRun) {
    eng::MainThreadQueue q;
    int ran = 0;
    q.post([] { throw std::runtime_error("decode failed"); });
    q.post([&] { ++ran; });
    eng::TraceCapture trace;
    q.drainOnMainThread();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(trace.contains("decode failed"));
}

TEST(MainThreadQueue, ManyProducersLoseNothing) {
    eng::MainThreadQueue q;
    std::atomic<int> posted{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                q.post([] {});
                ++posted;
            }
        });
    size_t drained = 0;
    while (posted.load() < 2000) drained += q.drainOnMainThread();
    // A worker counts after its post, so once the count is 2000 the loop may end with tasks still
    // queued. The drain after the joins collects those, and both parts together must give 4 * 500.
    for (auto& t : workers) t.join();
    drained += q.drainOnMainThread();
    EXPECT_EQ(drained, 2000u);
}

TEST(FileSystem, ListsSortedAndReportsFailure) {
    auto dir = testing_support::tempDir("fs-list");
    for (const char* n : {"b.txt", "a.txt", "C.txt"}) ASSERT_TRUE(eng::fs::writeText(dir / n, n));
    ASSERT_TRUE(eng::fs::createFolders(dir / "sub" / "deeper"));
    eng::fs::Listing l = eng::fs::listFolder(dir);
    ASSERT_TRUE(l.ok);
    // Names sort by byte value, so the capital C comes before a. Folders are listed beside files,
    // and "deeper" is absent because the listing does not descend.
    EXPECT_EQ(l.names, (std::vector<std::string>{"C.txt", "a.txt", "b.txt", "sub"}));

    eng::fs::Listing missing = eng::fs::listFolder(dir / "nope");
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.empty());
    EXPECT_FALSE(eng::fs::listFolder(dir / "a.txt").ok);
}

TEST(FileSystem, ReadWriteAndAtomicReplace) {
    auto dir = testing_support::tempDir("fs-rw");
    // The explicit length of 5 keeps the zero byte and what follows it; without it the string
    // would end after "a".
    std::string bytes("a\0b\r\n", 5);
    ASSERT_TRUE(eng::fs::writeText(dir / "f", bytes));
    EXPECT_EQ(eng::fs::readText(dir / "f"), bytes);
    ASSERT_TRUE(eng::fs::writeTextAtomic(dir / "f", "new"));
    EXPECT_EQ(eng::fs::readText(dir / "f"), "new");
    EXPECT_FALSE(eng::fs::exists(dir / "f.tmp"));
    EXPECT_EQ(eng::fs::readText(dir / "missing"), std::nullopt);
    EXPECT_EQ(eng::fs::readText(dir), std::nullopt);
    EXPECT_FALSE(eng::fs::writeTextAtomic(dir / "no" / "such" / "f", "x"));
    EXPECT_TRUE(eng::fs::isFile(dir / "f"));
    EXPECT_TRUE(eng::fs::isFolder(dir));
}

}  // namespace
