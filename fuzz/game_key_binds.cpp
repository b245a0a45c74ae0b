// Fuzzes the readers of the saved key names: the slot file's JSON becomes the slot's data, then the repair,
// the bindings built from the names and the key-binding screen's slot lists run over it. Afterwards every
// binding key holds a value, keyboard direction names hold no keypad key, no action reads as triggered
// while nothing is pressed, and the screen's save leaves no direction name "?".
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Controls.h"
#include "KeyBindMenu.h"
#include "KeyBinds.h"
#include "core/FlxSave.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "input/FlxKeyboard.h"
#include "input/Input.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::silenceTraces();
    std::string text(reinterpret_cast<const char*>(data), size);
    eng::Value slot;
    if (!FlxSave::parseSlotText(text, slot)) return 0;
    FlxG::save = std::make_shared<FlxSave>();  // unbound: flushes write nothing
    FlxG::save->data = slot;

    KeyBindMenu menu;  // reads the slots as they are, before any repair
    Controls controls("player0");
    for (const auto& e : KeyBinds::entries())
        if (FlxG::save->get(e.key).isNull()) __builtin_trap();
    for (const char* k : {"upBind", "downBind", "leftBind", "rightBind"})
        if (FlxG::save->get(k).toString().find("NUMPAD") != std::string::npos) __builtin_trap();

    eng::input::keyboard().reset();
    eng::input::update();
    for (const auto& action : controls.digitalActions)
        if (action->check()) __builtin_trap();

    menu.state = "input";
    menu.update(0);
    menu.save();
    // The screen writes the eight direction names (the kill key is not its own).
    for (const auto& e : KeyBinds::entries())
        if (std::string(e.key) != "killBind" && FlxG::save->get(e.key).toString() == "?") __builtin_trap();
    return 0;
}
