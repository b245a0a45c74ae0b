// Fuzzes the save-slot loader: any slot file text either loads as a record or is refused; a loaded
// slot writes back to text that loads to the same record, so a flush never produces a slot that the
// next start would have to throw away.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/FlxSave.h"
#include "core/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::Value slot;
    std::string error;
    if (!FlxSave::parseSlotText(text, slot, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (!slot.isRecord()) std::abort();
    // Typical reads of the game: by key, with tolerant conversions.
    for (const auto& [key, value] : *slot.asRecord()) {
        (void)value.asBool();
        (void)value.asInt();
        (void)value.asFloat();
        (void)value.asString();
        if (value.isRecord())
            for (const auto& [k, inner] : *value.asRecord()) (void)inner.asInt();
    }
    eng::Value again;
    if (!FlxSave::parseSlotText(eng::toJson(slot), again) || !eng::Value::deepEquals(slot, again)) std::abort();
    return 0;
}
