// Fuzzes script values written by name into a sprite's motion points and read back: any JSON value
// (records with odd members, lists, text, huge numbers) is taken or ignored, and the sprite keeps
// updating without a crash.
#include <cstdint>
#include <string>

#include "core/Json.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxSprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::TraceCapture quiet;
    quiet.clear();
    auto value = eng::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value) return 0;
    auto sprite = std::make_shared<FlxSprite>();
    for (const char* name : {"velocity", "acceleration", "drag", "maxVelocity", "scrollFactor", "scale", "offset",
                             "origin", "x", "alpha", "angularVelocity"}) {
        eng::setProperty(*sprite, name, *value);
        (void)eng::getProperty(*sprite, name);
    }
    sprite->update(1.0 / 120);
    return 0;
}
