#pragma once
// Shared set-up of the character tests: the generated pack's libraries registered once, and small
// helpers to read a sprite's animations.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "assets/LimeAssets.h"
#include "assets/ManifestWriter.h"
#include "core/MainThreadQueue.h"
#include "flixel/FlxFramesCollection.h"
#include "flixel/FlxSprite.h"
#include "support/TestSupport.h"

namespace character_test {

// Every character of the pack, in the order the render sheet shows them.
inline const std::vector<std::string> kIds = {"bf",
                                              "bf-car",
                                              "bf-christmas",
                                              "bf-pixel",
                                              "bf-pixel-dead",
                                              "dad",
                                              "gf",
                                              "gf-car",
                                              "gf-christmas",
                                              "gf-pixel",
                                              "mom",
                                              "mom-car",
                                              "monster",
                                              "monster-christmas",
                                              "parents-christmas",
                                              "pico",
                                              "senpai",
                                              "senpai-angry",
                                              "spirit",
                                              "spooky",
                                              "quossel",
                                              "quorvex",
                                              "quorvex2"};

// Registers the ten libraries of the generated pack (once per program).
inline bool loadPack() {
    static const bool ok = [] {
        const auto pack = testing_support::packDir();
        if (!std::filesystem::exists(pack / "manifest" / "default.json")) return false;
        for (const std::string& lib : eng::standardLibraryNames()) {
            lime::Assets::setLibraryPath(lib, (pack / "manifest" / (lib + ".json")).string());
            lime::Assets::loadLibrary(lib);
        }
        for (int i = 0; i < 20000 && lime::Assets::pendingLoads() > 0; ++i) {
            eng::MainThreadQueue::instance().drainOnMainThread();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (const std::string& lib : eng::standardLibraryNames())
            if (!lime::Assets::getLibrary(lib)) return false;
        return true;
    }();
    return ok;
}

#define REQUIRE_PACK() \
    if (!character_test::loadPack()) SKIP_OR_FAIL_UNDER_CI() << "no generated pack at " << testing_support::packDir()

// Names of the atlas frames an animation shows, in playing order.
inline std::vector<std::string> frameNames(const FlxSprite& s, const std::string& anim) {
    std::vector<std::string> out;
    FlxAnimation* a = s.animation.getByName(anim);
    if (!a || !s.frames()) return out;
    for (int i : a->frames) {
        const FlxFrame* f = s.frames()->getByIndex(i);
        out.push_back(f ? f->name : "?");
    }
    return out;
}

// prefix + the frame number in four digits, the Sparrow naming of the pack.
inline std::vector<std::string> numbered(const std::string& prefix, const std::vector<int>& idx) {
    std::vector<std::string> out;
    char buf[16];
    for (int i : idx) {
        std::snprintf(buf, sizeof buf, "%04d", i);
        out.push_back(prefix + buf);
    }
    return out;
}

inline std::vector<int> span(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

}  // namespace character_test
