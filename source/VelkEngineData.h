#pragma once
// The save-slot defaults: every engine setting the bound slot lacks gets its default, an
// out-of-range frame cap is reset, and the settings that act at once are applied (gamepad mode,
// hit windows, player 1's bindings, watermarks, frame cap, FPS counter).
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Value.h"

class VelkEngineData : public eng::Object {
    ECLASS(VelkEngineData, eng::Object)
public:
    // Called by the title screen each time it is created, after it bound the game's slot.
    static void initSave();

    struct Default {
        std::string key;
        eng::Value value;
    };
    // The defaulted keys in the order they are treated (29 keys).
    static const std::vector<Default>& defaults();
};
