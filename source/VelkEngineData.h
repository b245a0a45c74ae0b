#pragma once
// The save-slot defaults: every engine setting the bound slot lacks gets its default, a value of the
// wrong kind or out of the range the options menu keeps is replaced by its default, and the settings
// that act at once are applied (gamepad mode, hit windows, player 1's bindings, watermarks, frame cap,
// FPS counter).
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.h"
#include "core/Value.h"

class VelkEngineData : public eng::Object {
    ECLASS(VelkEngineData, eng::Object)
public:
    // Called by the title screen each time it is created, after it bound the game's slot.
    static void initSave();

    // What a setting may hold. Bool: a Boolean, or a number (non-zero reads as on). Whole: a whole
    // number within [min, max]. Number: a finite number within [min, max].
    enum class Kind { Bool, Whole, Number };

    // One engine setting: its key, default, kind and range. The same table bounds the options menu's
    // value entries, so what the menu can store is exactly what start-up accepts.
    struct Default {
        std::string key;
        eng::Value value;
        Kind kind = Kind::Bool;
        double min = -std::numeric_limits<double>::max();
        double max = std::numeric_limits<double>::max();

        // Whether `v` (present, not null) is of this setting's kind and within its range.
        bool accepts(const eng::Value& v) const;
        // The reason `v` is refused, for the trace line ("" when accepted).
        std::string refusal(const eng::Value& v) const;
    };
    // The defaulted keys in the order they are treated (29 keys).
    static const std::vector<Default>& defaults();
    // The setting named `key`; the program stops with an error for a key not in the table, since
    // every caller names one of the table's own keys.
    static const Default& setting(std::string_view key);

    // A short description of a slot value for trace lines: the value itself when short, else its
    // kind and size, so that a huge value never floods the log.
    static std::string describe(const eng::Value& v);
};
