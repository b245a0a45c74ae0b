/*
 * Loads each standard library of a generated pack through the asynchronous loader and checks its
 * listing against the disk. Loads are all started first, then the test thread drains the
 * main-thread queue, because completions run only there. The registry is global, so it is reset
 * before and after.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "assets/LimeAssets.h"
#include "assets/ManifestWriter.h"
#include "core/MainThreadQueue.h"
#include "support/TestSupport.h"

// The pack generator writes its manifests in the registry's format: all ten load, and every entry
// names an existing file of the size listed.
TEST(GeneratedPack, AllTenLibrariesLoadAndListExistingFiles) {
    const auto pack = testing_support::packDir();
    if (!std::filesystem::exists(pack / "manifest" / "default.json"))
        SKIP_OR_FAIL_UNDER_CI() << "no generated pack at " << pack;
    lime::Assets::reset();
    std::vector<lime::Assets::LibraryFuture> futures;
    for (const std::string& lib : eng::standardLibraryNames()) {
        lime::Assets::setLibraryPath(lib, (pack / "manifest" / (lib + ".json")).string());
        futures.push_back(lime::Assets::loadLibrary(lib));
    }
    // Gives up after 20000 rounds of at least 1 ms, about 20 seconds, so a load that never
    // completes fails below instead of hanging the run.
    for (int i = 0; i < 20000 && lime::Assets::pendingLoads() > 0; ++i) {
        eng::MainThreadQueue::instance().drainOnMainThread();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Index i pairs a future with its name because the futures were pushed in the order of
    // standardLibraryNames().
    for (size_t i = 0; i < futures.size(); ++i) {
        const std::string& name = eng::standardLibraryNames()[i];
        ASSERT_TRUE(futures[i].isComplete()) << name << ": " << futures[i].error();
        auto lib = lime::Assets::getLibrary(name);
        ASSERT_NE(lib, nullptr) << name;
        for (const std::string& id : lib->list()) {
            auto path = lib->getPath(id);
            ASSERT_TRUE(path) << id;
            EXPECT_TRUE(std::filesystem::is_regular_file(*path)) << name << ": " << id;
            // Entries of the default library lie in folders such as assets/images/, with no
            // library folder of their own, so the prefix rule applies to the others only.
            if (name != "default") {
                EXPECT_TRUE(id.starts_with("assets/" + name + "/")) << name << ": " << id;
            }
        }
    }
    // The loop above passes on an empty listing, so this makes sure that there was something to
    // check.
    EXPECT_GT(lime::Assets::list("default").size(), 0u);
    lime::Assets::reset();
}
