#include "KeyBinds.h"

#include <algorithm>

#include "PlayerSettings.h"
#include "VelkEngineData.h"
#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "input/FlxGamepadInputID.h"
#include "input/FlxKey.h"

bool KeyBinds::gamepad = false;

namespace {

FlxSave& slot() {
    if (!FlxG::save) FlxG::save = std::make_shared<FlxSave>();
    return *FlxG::save;
}

bool missing(const FlxSave& s, const char* key) { return s.get(key).isNull(); }

std::string asText(const eng::Value& v) { return v.isString() ? v.asString() : v.toString(); }

// The longest name in a name table: a stored name longer than that cannot name any input.
template <class Table>
size_t longestName(const Table& table) {
    size_t n = 0;
    for (const auto& [name, code] : table) n = std::max(n, name.size());
    return n;
}

// Whether a present value can be a stored name: text no longer than the longest key (or gamepad
// input) name. Unknown names of that length pass; the loader ignores them.
bool usableName(const eng::Value& v, bool gamepadName) {
    static const size_t keyMax = longestName(FlxKey::table());
    static const size_t padMax = longestName(FlxGamepadInputID::table());
    return v.isString() && v.asString().size() <= (gamepadName ? padMax : keyMax);
}

}  // namespace

const std::vector<KeyBinds::Entry>& KeyBinds::entries() {
    static const std::vector<Entry> list = {
        {"upBind", "W", "No UP"},
        {"downBind", "S", "No DOWN"},
        {"leftBind", "A", "No LEFT"},
        {"rightBind", "D", "No RIGHT"},
        {"gpupBind", "DPAD_UP", "No GUP"},
        {"gpdownBind", "DPAD_DOWN", "No GDOWN"},
        {"gpleftBind", "DPAD_LEFT", "No GLEFT"},
        {"gprightBind", "DPAD_RIGHT", "No GRIGHT"},
        {"killBind", "R", "No KILL"},
    };
    return list;
}

void KeyBinds::keyCheck() {
    FlxSave& s = slot();
    const auto& all = entries();
    for (size_t i = 0; i < all.size(); ++i) {
        const Entry& e = all[i];
        if (missing(s, e.key)) {
            s.set(e.key, eng::Value(e.defaultName));
            TRACE(e.missingTrace);
        } else if (const eng::Value v = s.get(e.key); !usableName(v, std::string_view(e.key).starts_with("gp"))) {
            // Not text, or longer than any name: it cannot bind anything and must not reach the log.
            s.set(e.key, eng::Value(e.defaultName));
            TRACE(std::string("save value ") + e.key + ": not a key name (" + VelkEngineData::describe(v) +
                  "); set to its default " + e.defaultName);
        }
        // Only the keyboard directions (the first four) refuse numeric-keypad keys.
        if (i < 4 && asText(s.get(e.key)).find("NUMPAD") != std::string::npos) s.set(e.key, eng::Value(e.defaultName));
    }
    TRACE(asText(s.get("leftBind")) + "-" + asText(s.get("downBind")) + "-" + asText(s.get("upBind")) + "-" +
          asText(s.get("rightBind")));
}

void KeyBinds::resetBinds() {
    FlxSave& s = slot();
    // Written in the order up, down, left, right, kill, then the gamepad names.
    const char* order[] = {"upBind",   "downBind",   "leftBind",   "rightBind",  "killBind",
                           "gpupBind", "gpdownBind", "gpleftBind", "gprightBind"};
    for (const char* key : order)
        for (const Entry& e : entries())
            if (std::string(e.key) == key) s.set(key, eng::Value(e.defaultName));
    if (PlayerSettings::player1 && PlayerSettings::player1->controls) PlayerSettings::player1->controls->loadKeyBinds();
}

ECLASS_REGISTER(KeyBinds, .noConstructor()
                              .staticField("gamepad", &KeyBinds::gamepad)
                              .staticMethod("keyCheck", &KeyBinds::keyCheck)
                              .staticMethod("resetBinds", &KeyBinds::resetBinds))
