/*
 * Writes asset pack files and turns their manifests into registered libraries; the registrations
 * are global and last until resetEngine.
 */
#include "StartupSupport.h"

#include <fstream>

#include <gtest/gtest.h>

#include "assets/AssetLibrary.h"
#include "assets/AssetManifest.h"
#include "assets/LimeAssets.h"
#include "assets/ManifestWriter.h"
#include "audio/SoundData.h"
#include "core/MainThreadQueue.h"
#include "flixel/FlxG.h"
#include "gfx/Stage.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace startup_test {

void writeFile(const fs::path& root, const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    // Binary mode keeps line ends as given, and the temporary stream closes with this statement,
    // so the file can be read on return.
    std::ofstream(root / rel, std::ios::binary) << text;
}

namespace {
// A failed assertion returns from this function only; the callers' loops go on to the next
// library.
void registerFrom(const fs::path& root, const std::string& lib) {
    lime::AssetManifest manifest;
    std::string error;
    ASSERT_EQ(lime::AssetManifest::fromFile(root / "manifest" / (lib + ".json"), manifest, &error),
              lime::AssetManifest::Status::Ok)
        << error;
    auto library = lime::AssetLibrary::fromManifest(manifest, lib, &error);
    ASSERT_NE(library, nullptr) << error;
    lime::Assets::registerLibrary(lib, library);
}
}  // namespace

void registerLibraries(const fs::path& root, const std::vector<std::string>& libraries) {
    for (const std::string& lib : libraries) {
        std::string error;
        // Must come before registerFrom, which reads the manifest from disk; a failure here ends
        // the loop.
        ASSERT_TRUE(eng::writeManifest(root, lib, &error)) << error;
        registerFrom(root, lib);
    }
}

void registerDefaultPack() {
    for (const std::string& lib : eng::standardLibraryNames()) registerFrom(testing_support::packDir(), lib);
}

void resetEngine() {
    // Pending tasks run first, so what they add to the stage or caches is cleared below.
    eng::MainThreadQueue::instance().drainOnMainThread();
    openfl::Lib::current()->removeChildren();
    lime::Assets::reset();
    eng::audio::clearCache();
    FlxG::bitmap.reset();
}

// The old folder is saved before the process-wide change, so nested objects restore correctly in
// reverse order.
WorkingDir::WorkingDir(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
WorkingDir::~WorkingDir() { fs::current_path(old_); }

}  // namespace startup_test
