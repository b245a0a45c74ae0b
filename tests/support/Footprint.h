#pragma once
// Where an object shows in a stepped game's picture: the frame is drawn again without updating,
// with the object, without it and with it again; the pixels that differ without it, and are the
// same in both pictures with it (a flicker drawn anew each time, such as a shake, is left out),
// are its footprint.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "flixel/FlxBasic.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"

namespace testing_support {

struct Footprint {
    int width = 0, height = 0;
    std::vector<uint8_t> on;  // 1 where the object changed the pixel
    int count = 0;
    int left = 0, top = 0, right = -1, bottom = -1;  // bounding box, inclusive; empty when right < left

    bool empty() const { return count == 0; }
    bool at(int x, int y) const { return on[size_t(y) * width + x] != 0; }
    // Pixels that both footprints hold.
    int overlap(const Footprint& o) const {
        int n = 0;
        for (size_t i = 0; i < on.size() && i < o.on.size(); ++i) n += on[i] && o.on[i];
        return n;
    }
};

// `hidden` are made invisible for both pictures (objects drawn over the target that would hide it),
// and shown again afterwards. A pixel counts when a channel differs by more than `threshold`.
inline Footprint footprint(FlxGame& game, FlxBasic& target, std::initializer_list<FlxBasic*> hidden = {},
                           int threshold = 24) {
    std::vector<bool> was;
    for (FlxBasic* h : hidden) {
        was.push_back(h->visible);
        h->visible = false;
    }
    const bool shown = target.visible;
    target.visible = true;
    game.step(0);
    const std::vector<uint8_t> with = game.readPixels();
    target.visible = false;
    game.step(0);
    const std::vector<uint8_t> without = game.readPixels();
    target.visible = true;
    game.step(0);
    const std::vector<uint8_t> again = game.readPixels();
    target.visible = shown;
    size_t k = 0;
    for (FlxBasic* h : hidden) h->visible = was[k++];

    Footprint f;
    f.width = FlxG::width;
    f.height = FlxG::height;
    f.on.assign(size_t(f.width) * f.height, 0);
    f.left = f.width;
    f.top = f.height;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const size_t p = (size_t(y) * f.width + x) * 4;
            bool d = false, same = true;
            for (int c = 0; c < 3 && p + c < with.size() && p + c < without.size() && p + c < again.size(); ++c) {
                d = d || std::abs(int(with[p + c]) - int(without[p + c])) > threshold;
                same = same && std::abs(int(with[p + c]) - int(again[p + c])) <= threshold;
            }
            if (!d || !same) continue;
            f.on[size_t(y) * f.width + x] = 1;
            ++f.count;
            f.left = std::min(f.left, x);
            f.right = std::max(f.right, x);
            f.top = std::min(f.top, y);
            f.bottom = std::max(f.bottom, y);
        }
    return f;
}

}  // namespace testing_support
