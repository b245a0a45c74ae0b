#pragma once
// Helpers for the scene-layer tests: atlases made in memory and a game driven by a stepped clock.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "flixel/FlxAtlasFrames.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxGraphic.h"
#include "flixel/FlxState.h"
#include "gfx/BitmapData.h"
#include "support/TestSupport.h"
#include "support/SteppedGame.h"

namespace flixel_test {

// A Sparrow atlas over a bitmap of the given size.
inline std::shared_ptr<FlxAtlasFrames> sparrow(const std::string& xml, int w = 256, int h = 256,
                                               uint32_t fill = 0xFFFFFFFF) {
    static int counter = 0;
    auto bmp = std::make_shared<openfl::BitmapData>(w, h, true, fill);
    auto g = FlxG::bitmap.add(bmp, false, "test-atlas-" + std::to_string(++counter));
    return FlxAtlasFrames::fromSparrow(g, xml);
}

inline std::string subTexture(const std::string& name, int x, int y, int w, int h, const std::string& extra = "") {
    return "<SubTexture name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" " + extra + "/>";
}

inline std::string atlas(const std::string& body) {
    return "<TextureAtlas imagePath=\"x.png\">" + body + "</TextureAtlas>";
}

// A game on a stepped clock with its save slot in a temporary folder.
inline std::unique_ptr<FlxGame> makeGame(std::function<std::shared_ptr<FlxState>()> first, int w = 320, int h = 240,
                                         int fps = 120) {
    return testing_support::makeSteppedGame(std::move(first), w, h, fps);
}

}  // namespace flixel_test
