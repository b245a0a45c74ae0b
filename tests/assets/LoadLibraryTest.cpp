/*
 * Exercises library loading from request to registration, and the Future that reports the result.
 * A worker reads the manifest and posts to the main-thread queue; draining that queue on the test
 * thread registers the library and runs the handlers. A test therefore has to keep draining while
 * it waits, or its future never settles. The registry is global state, which the fixture clears
 * around each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "AssetsTestPack.h"
#include "assets/LimeAssets.h"
#include "assets/OpenFLAssets.h"
#include "core/MainThreadQueue.h"
#include "core/Trace.h"
#include "support/TestSupport.h"

namespace {

using Library = std::shared_ptr<lime::AssetLibrary>;

// Drains the main-thread queue until the future settles (bounded, so a lost completion fails).
bool settle(const lime::Assets::LibraryFuture& future) {
    for (int i = 0; i < 20000 && !future.isSettled(); ++i) {
        eng::MainThreadQueue::instance().drainOnMainThread();
        if (!future.isSettled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // False means that the rounds ran out, so callers assert on it before they look at the result.
    return future.isSettled();
}

class LoadLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        lime::Assets::reset();
        dir_ = testing_support::tempDir("load");
    }
    void TearDown() override {
        while (lime::Assets::pendingLoads() > 0) eng::MainThreadQueue::instance().drainOnMainThread();
        // Reset comes after the drain loop, so no load started by this test is still pending when
        // the registry is cleared and the next test begins.
        lime::Assets::reset();
    }
    std::filesystem::path dir_;
};

}  // namespace

TEST_F(LoadLibrary, LoadsOnAWorkerAndCompletesOnTheMainThread) {
    auto pack = assets_test::makePack("load-ok");
    lime::Assets::setLibraryPath("week1", (pack / "manifest/week1.json").string());
    const auto mainThread = std::this_thread::get_id();

    Library got;
    std::thread::id handlerThread;
    auto future = openfl::Assets::loadLibrary("week1");
    future.onComplete([&](const Library& lib) {
        got = lib;
        handlerThread = std::this_thread::get_id();
    });
    future.onError([](const std::string& e) { ADD_FAILURE() << e; });
    // Nothing is registered until the main thread drains the queue.
    while (eng::MainThreadQueue::instance().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The worker has already posted its result at this point, so these two checks show that
    // posting alone neither settles the future nor registers the library; the drain inside
    // settle() does both.
    EXPECT_FALSE(future.isSettled());
    EXPECT_FALSE(lime::Assets::hasLibrary("week1"));
    ASSERT_TRUE(settle(future));

    ASSERT_NE(got, nullptr);
    // Handlers run on the thread that drains, so they may touch main-thread state without a lock.
    EXPECT_EQ(handlerThread, mainThread);
    EXPECT_EQ(lime::Assets::getLibrary("week1"), got);
    EXPECT_EQ(got->name(), "week1");
    EXPECT_TRUE(lime::Assets::exists("week1:assets/week1/data/introText.txt", eng::AssetType::TEXT));
    EXPECT_EQ(lime::Assets::pendingLoads(), 0);

    // A registered library completes at once, with the same object.
    Library again;
    // There is no drain here: the handler has to run inside onComplete() itself, or the variable
    // would still be null at the next check.
    lime::Assets::loadLibrary("week1").onComplete([&](const Library& lib) { again = lib; });
    EXPECT_EQ(again, got);
}

TEST_F(LoadLibrary, FailuresGiveTheirErrorText) {
    // Three different faults: JSON cut off in the middle, valid JSON that is an array instead of a
    // manifest object, and a proper manifest whose root folder was never created. The first two
    // share one message, while the third fails later, when the library is opened.
    assets_test::writeFile(dir_, "manifest/broken.json", "{\"assets\": [");
    assets_test::writeFile(dir_, "manifest/notmanifest.json", "[1, 2, 3]");
    assets_test::writeFile(dir_, "manifest/nobase.json", "{\"rootPath\": \"../missing/\", \"assets\": []}");
    struct Case {
        const char* name;
        const char* manifest;  // relative to dir_, nullptr: no path registered
        const char* error;
    };
    // The "songs" row registers a path to a file that is never written, and "unknownlib" registers
    // none. Both report the same unknown library text, so callers need not tell the two apart.
    const Case cases[] = {
        {"songs", "manifest/songs.json", "There is no asset library with an ID of \"songs\""},
        {"unknownlib", nullptr, "There is no asset library with an ID of \"unknownlib\""},
        {"broken", "manifest/broken.json", "Cannot parse asset manifest for library \"broken\""},
        {"notmanifest", "manifest/notmanifest.json", "Cannot parse asset manifest for library \"notmanifest\""},
        {"nobase", "manifest/nobase.json", "Cannot open library \"nobase\""},
    };
    for (const Case& c : cases) {
        if (c.manifest) lime::Assets::setLibraryPath(c.name, (dir_ / c.manifest).string());
        // Created before the load starts, so that the error line falls inside the capture
        // whichever step of the load writes it.
        eng::TraceCapture trace;
        std::string error;
        bool completed = false;
        auto future = lime::Assets::loadLibrary(c.name);
        // Both handlers are attached so that the test can tell a failure from a completion that
        // also reports an error.
        future.onComplete([&](const Library&) { completed = true; }).onError([&](const std::string& e) { error = e; });
        ASSERT_TRUE(settle(future)) << c.name;
        EXPECT_FALSE(completed) << c.name;
        EXPECT_TRUE(future.isError()) << c.name;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(future.error(), c.error);
        EXPECT_TRUE(trace.contains(c.error)) << c.name;
        // A failed load must leave no entry behind, or later lookups would find a library that
        // cannot serve assets.
        EXPECT_FALSE(lime::Assets::hasLibrary(c.name)) << c.name;
    }
}

TEST_F(LoadLibrary, NameIsThePathWhenNoManifestPathIsKnown) {
    // "<x>.bundle" reads "<x>.bundle/library.json" with the bundle as its root.
    const auto bundle = dir_ / "extra.bundle";
    assets_test::writeFile(bundle, "data/a.txt", "bundled");
    // The identifier and the path differ on purpose: lookups use "assets/data/a.txt", while the
    // file is found at "data/a.txt" under the bundle.
    assets_test::writeFile(bundle, "library.json",
                           R"({"assets":[{"id":"assets/data/a.txt","path":"data/a.txt","type":"TEXT"}]})");
    auto future = lime::Assets::loadLibrary(bundle.string());
    ASSERT_TRUE(settle(future));
    ASSERT_TRUE(future.isComplete()) << future.error();
    // The library is registered under the very name it was loaded by, so the full bundle path is
    // the prefix before the colon.
    EXPECT_EQ(lime::Assets::getText(bundle.string() + ":assets/data/a.txt"), "bundled");
    // The value is an optional holding a shared pointer, hence the two dereferences; it is filled
    // only after a successful load, which the check above ensures.
    EXPECT_EQ((*future.value())->getText("assets/data/a.txt"), "bundled");

    // Any other name is the manifest file itself, rooted at its folder.
    assets_test::writeFile(dir_, "plain/b.txt", "plain");
    // Here "b.txt" is resolved against the folder "plain" that holds the manifest, not against the
    // working directory.
    assets_test::writeFile(dir_, "plain/lib.json",
                           R"({"assets":[{"id":"assets/b.txt","path":"b.txt","type":"TEXT"}]})");
    auto plain = lime::Assets::loadLibrary((dir_ / "plain/lib.json").string());
    ASSERT_TRUE(settle(plain));
    ASSERT_TRUE(plain.isComplete()) << plain.error();
    EXPECT_EQ((*plain.value())->getText("assets/b.txt"), "plain");
}

TEST(Future, SettlesOnceAndRunsLateHandlersAtOnce) {
    lime::Future<int> f;
    std::vector<std::string> events;
    f.onComplete([&](const int& v) { events.push_back("complete " + std::to_string(v)); });
    f.onError([&](const std::string& e) { events.push_back("error " + e); });
    f.complete(3);
    // The first result wins: the second value and the later failure are both ignored, without
    // running a handler again.
    f.complete(4);
    f.fail("late");
    f.onComplete([&](const int& v) { events.push_back("late complete " + std::to_string(v)); });
    f.onError([&](const std::string& e) { events.push_back("late error " + e); });
    // "complete 3" comes from the handler waiting at the first complete(), and "late complete 3"
    // from the one added afterwards, which runs at once with the stored 3 and not with 4. Neither
    // error handler leaves an entry.
    EXPECT_EQ(events, (std::vector<std::string>{"complete 3", "late complete 3"}));
    EXPECT_EQ(f.value(), 3);
    EXPECT_FALSE(f.isError());

    // The future is born settled, so the handler attached below runs immediately with the stored
    // text.
    auto failed = lime::Future<int>::withError("boom");
    std::string seen;
    failed.onError([&](const std::string& e) { seen = e; });
    EXPECT_EQ(seen, "boom");
    // A failed future holds no value, so callers must test it before dereferencing.
    EXPECT_FALSE(failed.value());
}
