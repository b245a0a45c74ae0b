// The scene layer checks its entry points: called from a worker, each one aborts with its name
// (debug builds; release builds write the trace line only).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/Worker.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "flixel/FlxState.h"

namespace {

struct EntryPoint {
    const char* name;
    std::function<void()> call;
};

#ifndef NDEBUG
TEST(MainThreadDeathTest, SceneEntryPointsAbortOffTheMainThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const EntryPoint cases[] = {
        {"FlxG.switchState", [] { FlxG::switchState(std::make_shared<FlxState>()); }},
        {"FlxG.bitmap", [] { FlxG::bitmap.get("anything"); }},
        {"FlxG.sound.play", [] { FlxSoundFrontEnd().play("assets/sounds/none.ogg"); }},
    };
    for (const EntryPoint& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(eng::Worker(c.call).join(), std::string(c.name) + " called off the main thread");
    }
}
#endif

}  // namespace
