// The key-binding screen: four slots for the keyboard and the gamepad, the waiting state, saving.
//
// [SECTION] Slots and the save slot
// [SECTION] Display
// [SECTION] The state machine
// [SECTION] Assigning names
// [SECTION] Saving and leaving
// [SECTION] By-name access
#include "KeyBindMenu.h"

#include <algorithm>

#include "KeyBinds.h"
#include "OptionsMenu.h"
#include "Paths.h"
#include "PlayerSettings.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxEase.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxText.h"
#include "flixel/FlxTween.h"
#include "input/FlxGamepad.h"
#include "input/FlxGamepadInputID.h"
#include "input/FlxGamepadManager.h"
#include "input/FlxKey.h"
#include "input/FlxKeyboard.h"
#include "input/Input.h"

// [SECTION] Slots and the save slot

namespace {

// Save keys of the four slots (left, down, up, right), keyboard and gamepad.
const char* const kKeyNames[4] = {"leftBind", "downBind", "upBind", "rightBind"};
// The index is the direction throughout: 0 left, 1 down, 2 up, 3 right. The labels, the defaults
// and the indexes in save() follow the same order and must change together.
const char* const kGpKeyNames[4] = {"gpleftBind", "gpdownBind", "gpupBind", "gprightBind"};
// Stands in the slot being edited while the screen waits for an input. It is an ordinary string in
// the slot list, so save() has to filter it out.
const char* const kEditing = "?";

// Creates the save object when there is none yet, so callers can use the reference without a
// check.
FlxSave& saveSlot() {
    if (!FlxG::save) FlxG::save = std::make_shared<FlxSave>();
    return *FlxG::save;
}

// An absent value gives an empty slot, which create() fills with the default. An empty string is
// not absent and stays as it is; a value of another type is turned into text.
KeyBindMenu::Slot readSlot(const char* key) {
    const eng::Value v = saveSlot().get(key);
    if (v.isNull()) return std::nullopt;
    return v.isString() ? v.asString() : v.toString();
}

std::string shown(const KeyBindMenu::Slot& s) { return s ? *s : "null"; }

bool listed(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Only for the trace output: {"A", "B"} gives "[A,B]".
std::string bracketList(const std::vector<std::string>& list) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + list[i];
    return out + "]";
}

// The name of the key that went down in this frame: the first key-down event of the frame, so a key still
// held from before (ENTER that started the edit) never stands in for the key just pressed.
std::string justPressedName(const FlxKeyboard& kb) {
    for (const FlxKeyEvent& ev : kb.frameEvents())
        if (ev.down && !ev.repeat && kb.justPressed(ev.keyCode)) return FlxKey::toString(ev.keyCode).value_or("");
    // Used when no key-down event of the frame fits. A key without a name gives "", which assign()
    // refuses.
    return FlxKey::toString(kb.firstJustPressed()).value_or("");
}

// The options menu is held weakly, so nothing happens when it no longer exists.
void setOptionsInput(bool accept) {
    if (auto menu = OptionsMenu::instance.lock()) menu->acceptInput = accept;
}

}  // namespace

KeyBindMenu::KeyBindMenu(FlxColor bgColor) : FlxSubState(bgColor) {
    frames = 0;
    state = "select";
    // Keys that may not be bound to a direction; all but SPACE also steer this screen.
    blacklist = {"ESCAPE", "ENTER", "BACKSPACE", "SPACE", "TAB"};
    tempKey = "";
    // Slots may still be empty after this; create() repairs them.
    for (const char* k : kGpKeyNames) gpKeys.push_back(readSlot(k));
    for (const char* k : kKeyNames) keys.push_back(readSlot(k));
    curSelected = 0;
    defaultGpKeys = {"DPAD_LEFT", "DPAD_DOWN", "DPAD_UP", "DPAD_RIGHT"};
    defaultKeys = {"A", "S", "W", "D", "R"};
    keyText = {"LEFT", "DOWN", "UP", "RIGHT"};
}

KeyBindMenu::~KeyBindMenu() = default;

std::string KeyBindMenu::modeLine(bool gamepadMode) {
    if (gamepadMode)
        return "Current Mode: GAMEPAD. Press TAB to switch\n(LEFT Trigger to save and leave, RIGHT Trigger to reset "
               "the keyboard keys to their defaults. START To change a keybind)";
    return "Current Mode: KEYBOARD. Press TAB to switch\n(Escape to save and leave, Backspace to reset the keyboard "
           "keys to their defaults)";
}

// Null for an index outside the list. The lists and curSelected can be set by name from outside,
// so neither the four entries nor the range can be taken for granted.
KeyBindMenu::Slot* KeyBindMenu::slotAt(std::vector<Slot>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

void KeyBindMenu::playSound(const std::string& name) {
    if (FlxG::sound) FlxG::sound->play(Paths::sound(name));
}

// [SECTION] Display

void KeyBindMenu::create() {
    // Both sizes bound the loop because the lists differ in length: defaultKeys has five entries,
    // keys four. The filled-in defaults are stored only with the next save().
    for (size_t i = 0; i < keys.size() && i < defaultKeys.size(); ++i)
        if (!keys[i]) keys[i] = defaultKeys[i];
    for (size_t i = 0; i < gpKeys.size() && i < defaultGpKeys.size(); ++i)
        if (!gpKeys[i]) gpKeys[i] = defaultGpKeys[i];

    keyTextDisplay = std::make_shared<FlxText>(-10, 0, 1280, "", 72);
    keyTextDisplay->scrollFactor = FlxPoint(0, 0);
    keyTextDisplay->setFormat("VCR OSD Mono", 42, FlxColor::WHITE, FlxTextAlign::CENTER, FlxTextBorderStyle::OUTLINE,
                              FlxColor::BLACK);
    keyTextDisplay->setBorderSize(2);
    keyTextDisplay->setBorderQuality(3);

    blackBox = std::make_shared<FlxSprite>(0, 0);
    blackBox->makeGraphic(FlxG::width, FlxG::height, FlxColor::BLACK);
    // Added before the two texts so that it is drawn behind them.
    add(blackBox);

    infoText = std::make_shared<FlxText>(-10, 580, 1280, modeLine(KeyBinds::gamepad), 72);
    infoText->scrollFactor = FlxPoint(0, 0);
    infoText->setFormat("VCR OSD Mono", 24, FlxColor::WHITE, FlxTextAlign::CENTER, FlxTextBorderStyle::OUTLINE,
                        FlxColor::BLACK);
    infoText->setBorderSize(2);
    infoText->setBorderQuality(3);
    infoText->alpha = 0;
    infoText->screenCenter(FlxAxes::X);
    add(infoText);
    add(keyTextDisplay);

    // Everything starts invisible and is faded in by the tweens below.
    blackBox->alpha = 0;
    keyTextDisplay->alpha = 0;

    FlxTween::tween(keyTextDisplay, {{"alpha", 1.0}}, 1, {.ease = FlxEase::expoInOut});
    FlxTween::tween(infoText, {{"alpha", 1.0}}, 1.4, {.ease = FlxEase::expoInOut});
    // The backdrop stops at 0.7, so what lies behind the screen stays dimly visible.
    FlxTween::tween(blackBox, {{"alpha", 0.7}}, 1, {.ease = FlxEase::expoInOut});

    // Keeps the options menu from reacting to the same keys while this screen is open. quit() must
    // turn it on again.
    setOptionsInput(false);
    textUpdate();
    FlxSubState::create();
}

void KeyBindMenu::textUpdate() {
    // The method can be called by name before create() has made the text.
    if (!keyTextDisplay) return;
    std::string text = "\n\n";
    for (int i = 0; i < 4; ++i) {
        const std::string name = static_cast<size_t>(i) < keyText.size() ? keyText[static_cast<size_t>(i)] : "";
        text += (i == curSelected ? "> " : "  ") + name + ": ";
        if (KeyBinds::gamepad) {
            const Slot* gp = slotAt(gpKeys, i);
            const std::string gpName = gp ? shown(*gp) : "null";
            TRACE(gpName);
            text += gpName + "\n";
        } else {
            const Slot* k = slotAt(keys, i);
            const std::string keyName = k ? shown(*k) : "null";
            // With A on the first row the line reads "LEFT: A / LEFT ARROW". A slot bound to the
            // arrow key itself holds the row's own label, and the line is just "LEFT: LEFT ARROW"
            // instead of naming it twice.
            if (keyName != name) text += keyName + " / ";
            text += name + " ARROW\n";
        }
    }
    keyTextDisplay->setText(text);
    // Centred again after each change, since the size of the text depends on the names in it.
    keyTextDisplay->screenCenter(FlxAxes::XY);
}

// Wraps at both ends: 3 + 1 gives 0, and 0 - 1 gives 3. A larger step past an end also lands on
// the opposite end and is not counted on. The display is not refreshed here.
void KeyBindMenu::changeItem(int amount) {
    curSelected += amount;
    if (curSelected > 3)
        curSelected = 0;
    else if (curSelected < 0)
        curSelected = 3;
}

// [SECTION] The state machine

void KeyBindMenu::update(double elapsed) {
    // Null while no gamepad has been used, so each use below is guarded.
    const std::shared_ptr<FlxGamepad> gamepad = eng::input::gamepads().lastActive;
    FlxKeyboard& kb = eng::input::keyboard();
    // Counts updates and stops at 11, enough for both checks below: ENTER is accepted from the
    // second update on, START from the eleventh.
    if (frames <= 10) ++frames;

    if (state == "exiting") {
        // Fading out; the backdrop's tween closes the screen.
    } else if (state == "input") {
        // This state lasts one update. It moves the old name to tempKey and shows "?", and the
        // input is read only from the next update on, when the press that started the edit is no
        // longer new.
        std::vector<Slot>& list = KeyBinds::gamepad ? gpKeys : keys;
        if (Slot* s = slotAt(list, curSelected)) {
            tempKey = *s;
            *s = kEditing;
        }
        textUpdate();
        state = "waiting";
    } else if (state == "select") {
        // The keyboard branches need no redraw of their own: the textUpdate() at the end runs
        // after any key press.
        if (kb.justPressed(FlxKey::UP)) {
            playSound("scrollMenu");
            changeItem(-1);
        }
        if (kb.justPressed(FlxKey::DOWN)) {
            playSound("scrollMenu");
            changeItem(1);
        }
        if (kb.justPressed(FlxKey::TAB)) {
            // The mode lives outside this screen and so is kept when the screen closes. It decides
            // which list is shown and edited.
            KeyBinds::gamepad = !KeyBinds::gamepad;
            if (infoText) infoText->setText(modeLine(KeyBinds::gamepad));
            textUpdate();
        }
        // The ENTER that opened this screen (from the options menu, in the same update) starts no edit.
        if (kb.justPressed(FlxKey::ENTER) && frames > 1) {
            playSound("scrollMenu");
            state = "input";
        } else if (kb.justPressed(FlxKey::ESCAPE)) {
            quit();
        } else if (kb.justPressed(FlxKey::BACKSPACE)) {
            reset();
        }
        if (gamepad) {
            if (gamepad->justPressed(FlxGamepadInputID::DPAD_UP)) {
                playSound("scrollMenu");
                changeItem(-1);
                // Gamepad presses do not trigger the redraw at the end of update(), which looks at
                // the keyboard only.
                textUpdate();
            }
            if (gamepad->justPressed(FlxGamepadInputID::DPAD_DOWN)) {
                playSound("scrollMenu");
                changeItem(1);
                textUpdate();
            }
            if (gamepad->justPressed(FlxGamepadInputID::START) && frames > 10) {
                playSound("scrollMenu");
                state = "input";
            } else if (gamepad->justPressed(FlxGamepadInputID::LEFT_TRIGGER)) {
                quit();
            } else if (gamepad->justPressed(FlxGamepadInputID::RIGHT_TRIGGER)) {
                reset();
            }
        }
    } else if (state == "waiting") {
        if (KeyBinds::gamepad) {
            if (kb.justPressed(FlxKey::ESCAPE)) {
                // Cancelling puts the old name back and saves nothing.
                restoreSlot(gpKeys);
                state = "select";
                playSound("confirmMenu");
            }
            if (gamepad) {
                // START assigns the default of the selected direction. It has to be tested before
                // the general case, where its own name would be refused.
                if (gamepad->justPressed(FlxGamepadInputID::START)) {
                    const size_t i = static_cast<size_t>(std::clamp(curSelected, 0, 3));
                    // The default goes through the normal assignment, so a slot that already holds
                    // it is swapped. Only an accepted name is saved.
                    if (addKeyGamepad(i < defaultGpKeys.size() ? defaultGpKeys[i] : "")) save();
                    state = "select";
                    textUpdate();
                } else if (gamepad->anyJustPressed()) {
                    // A button without a name gives "", which is refused like a forbidden one; the
                    // edit ends either way and the slot gets its old name back.
                    const std::string name =
                        FlxGamepadInputID::toString(gamepad->firstJustPressedID()).value_or(std::string());
                    TRACE(name);
                    if (addKeyGamepad(name)) save();
                    state = "select";
                    textUpdate();
                }
            }
        } else {
            // ESCAPE and ENTER are tested before the general case because they have a meaning of
            // their own here: cancel, and take the default.
            if (kb.justPressed(FlxKey::ESCAPE)) {
                restoreSlot(keys);
                state = "select";
                playSound("confirmMenu");
            } else if (kb.justPressed(FlxKey::ENTER)) {
                const size_t i = static_cast<size_t>(std::clamp(curSelected, 0, 3));
                // With S, A, W, D in the slots and the first one being edited, ENTER gives it the
                // default A, and the second slot receives the old S.
                if (addKey(i < defaultKeys.size() ? defaultKeys[i] : "")) save();
                state = "select";
            } else if (kb.justPressed(FlxKey::ANY)) {
                if (addKey(justPressedName(kb))) save();
                state = "select";
            }
        }
    } else {
        // The state can be set by name; an unknown one falls back to the selection.
        state = "select";
    }

    // Runs after the state has been handled, so the text shows the result of the key press.
    if (kb.justPressed(FlxKey::ANY)) textUpdate();
    FlxSubState::update(elapsed);
}

// [SECTION] Assigning names

void KeyBindMenu::restoreSlot(std::vector<Slot>& list) {
    // tempKey must still hold the name that the "input" state put aside.
    if (Slot* s = slotAt(list, curSelected)) *s = tempKey;
}

// Gives the selected slot a new name and returns whether the caller should save. It expects an
// edit in progress, with "?" in the slot and the old name in tempKey. Example: slots A, S, W, D,
// first slot edited, S pressed: the list is ?, S, W, D and becomes S, A, W, D.
bool KeyBindMenu::assign(std::vector<Slot>& list, const std::vector<std::string>& refused, const std::string& name,
                         bool keyboard) {
    Slot* selected = slotAt(list, curSelected);
    if (!selected) return false;
    // A refused or nameless input: the slot keeps what it held, and nothing is saved.
    if (name.empty() || listed(refused, name)) {
        *selected = tempKey;
        return false;
    }
    // A numeric-keypad key is refused the same way: emptying the slot would let the repair after saving put
    // the default on it, which after an earlier swap can be a key another direction already holds.
    if (keyboard && name.find("NUMPAD") != std::string::npos) {
        *selected = tempKey;
        return false;
    }
    // One input never serves two directions: a slot that holds the name takes the edited slot's old one.
    for (size_t x = 0; x < list.size(); ++x)
        if (&list[x] != selected && list[x] == name) list[x] = tempKey;
    *selected = name;
    playSound("scrollMenu");
    return true;
}

// The list of refused names is read at each call, so a blacklist changed by name takes effect at
// once.
bool KeyBindMenu::addKey(const std::string& name) {
    const std::vector<std::string> refused = blacklist;
    TRACE(bracketList(refused));
    return assign(keys, refused, name, true);
}

bool KeyBindMenu::addKeyGamepad(const std::string& name) {
    // A trigger pull sets both of the trigger's codes, and its button code is the lower one, the name the
    // waiting state reads: both codes of a trigger are refused.
    const std::vector<std::string> refused = {"START", "RIGHT_TRIGGER", "LEFT_TRIGGER", "RIGHT_TRIGGER_BUTTON",
                                              "LEFT_TRIGGER_BUTTON"};
    // The last argument switches off the keypad check, which concerns keyboard names only.
    return assign(gpKeys, refused, name, false);
}

// [SECTION] Saving and leaving

void KeyBindMenu::save() {
    FlxSave& s = saveSlot();
    // "?" is never stored: the slot being edited stands for the name it held before, any other "?" (read
    // from the slot file) is stored as empty, which the repair then replaces by the default.
    std::vector<Slot>& edited = KeyBinds::gamepad ? gpKeys : keys;
    // Turns a slot into what is stored, with an empty or missing slot becoming a null value. The
    // addresses are compared because only the list of the current mode can hold the slot being
    // edited.
    auto value = [&](std::vector<Slot>& list, int i) {
        const Slot* slot = slotAt(list, i);
        Slot v = slot ? *slot : std::nullopt;
        if (v && *v == kEditing) v = (&list == &edited && i == curSelected) ? tempKey : std::nullopt;
        // tempKey itself can be "?" when the slot held that text before the edit, so the check is
        // made once more.
        if (v && *v == kEditing) v = std::nullopt;
        return v ? eng::Value(*v) : eng::Value();
    };
    // All eight names are written whatever the mode is, under the keys the constructor reads.
    s.set("upBind", value(keys, 2));
    s.set("downBind", value(keys, 1));
    s.set("leftBind", value(keys, 0));
    s.set("rightBind", value(keys, 3));
    s.set("gpupBind", value(gpKeys, 2));
    s.set("gpdownBind", value(gpKeys, 1));
    s.set("gpleftBind", value(gpKeys, 0));
    s.set("gprightBind", value(gpKeys, 3));
    s.flush();
    // Must come after the values are set, so that the running controls take over the new names
    // without a restart. There may be no player yet, hence the checks.
    if (PlayerSettings::player1 && PlayerSettings::player1->controls) PlayerSettings::player1->controls->loadKeyBinds();
}

// Only the keyboard names are reset, in gamepad mode too, as the info line says. quit() then saves
// them and leaves.
void KeyBindMenu::reset() {
    for (size_t i = 0; i < 4 && i < keys.size() && i < defaultKeys.size(); ++i) keys[i] = defaultKeys[i];
    quit();
}

void KeyBindMenu::quit() {
    // Set first, so that later updates take no more commands while the screen fades out.
    state = "exiting";
    save();
    // The options menu gets its input back at once, not when the fade is over.
    setOptionsInput(true);
    FlxTween::tween(keyTextDisplay, {{"alpha", 0.0}}, 1, {.ease = FlxEase::expoInOut});
    // The tween may outlive the screen. A weak pointer neither keeps the screen alive nor leaves
    // the callback with a dangling one.
    std::weak_ptr<eng::Object> self = weak_from_this();
    // Slightly longer than the fade of the two texts, so they are gone when the callback closes
    // the screen.
    FlxTween::tween(blackBox, {{"alpha", 0.0}}, 1.1,
                    {.ease = FlxEase::expoInOut, .onComplete = [self](FlxTween&) {
                         if (auto me = std::dynamic_pointer_cast<KeyBindMenu>(self.lock())) me->close();
                     }});
    FlxTween::tween(infoText, {{"alpha", 0.0}}, 1, {.ease = FlxEase::expoInOut});
}

// [SECTION] By-name access

namespace {

// Empty slots become null values, and slotsFrom() turns them back into empty slots, so a list
// survives the round trip.
eng::Value slotsValue(const std::vector<KeyBindMenu::Slot>& list) {
    eng::List out;
    for (const auto& s : list) out.push_back(s ? eng::Value(*s) : eng::Value());
    return eng::Value::list(std::move(out));
}

// Anything that is not a list gives no slots at all; slotAt() then returns null and the rows show
// "null".
std::vector<KeyBindMenu::Slot> slotsFrom(const eng::Value& v) {
    std::vector<KeyBindMenu::Slot> out;
    if (const eng::List* l = v.asList())
        for (const eng::Value& e : *l)
            out.push_back(e.isNull() ? KeyBindMenu::Slot()
                                     : KeyBindMenu::Slot(e.isString() ? e.asString() : e.toString()));
    return out;
}

}  // namespace

// Makes the class reachable by name. Slots are optional strings, so the two slot lists and tempKey
// go through conversion functions, while the other members are bound directly. Setting a slot list
// this way changes only memory until save() runs.
ECLASS_REGISTER(KeyBindMenu,
                .construct([](std::vector<eng::Value>& a) {
                    // A missing or null colour argument gives a transparent background.
                    const bool given = !a.empty() && !a[0].isNull();
                    return std::make_shared<KeyBindMenu>(given ? FlxColor(static_cast<uint32_t>(a[0].asInt(0)))
                                                               : FlxColor(FlxColor::TRANSPARENT));
                })
                    .field("keyTextDisplay", &KeyBindMenu::keyTextDisplay)
                    .field("keyWarning", &KeyBindMenu::keyWarning)
                    .field("warningTween", &KeyBindMenu::warningTween)
                    .field("keyText", &KeyBindMenu::keyText)
                    .field("defaultKeys", &KeyBindMenu::defaultKeys)
                    .field("defaultGpKeys", &KeyBindMenu::defaultGpKeys)
                    .field("curSelected", &KeyBindMenu::curSelected)
                    .propertyFn(
                        "keys", [](KeyBindMenu& m) { return slotsValue(m.keys); },
                        [](KeyBindMenu& m, const eng::Value& v) { m.keys = slotsFrom(v); })
                    .propertyFn(
                        "gpKeys", [](KeyBindMenu& m) { return slotsValue(m.gpKeys); },
                        [](KeyBindMenu& m, const eng::Value& v) { m.gpKeys = slotsFrom(v); })
                    .propertyFn(
                        "tempKey", [](KeyBindMenu& m) { return m.tempKey ? eng::Value(*m.tempKey) : eng::Value(); },
                        [](KeyBindMenu& m, const eng::Value& v) {
                            // Null means "no name" and is kept apart from an empty string.
                            m.tempKey = v.isNull() ? KeyBindMenu::Slot()
                                                   : KeyBindMenu::Slot(v.isString() ? v.asString() : v.toString());
                        })
                    .field("blacklist", &KeyBindMenu::blacklist)
                    .field("blackBox", &KeyBindMenu::blackBox)
                    .field("infoText", &KeyBindMenu::infoText)
                    .field("state", &KeyBindMenu::state)
                    .field("frames", &KeyBindMenu::frames)
                    .method("create", &KeyBindMenu::create)
                    .method("update", &KeyBindMenu::update)
                    .method("changeItem", &KeyBindMenu::changeItem, {eng::Value(0)})
                    .method("textUpdate", &KeyBindMenu::textUpdate)
                    .method("addKey", &KeyBindMenu::addKey)
                    .method("addKeyGamepad", &KeyBindMenu::addKeyGamepad)
                    .method("save", &KeyBindMenu::save)
                    .method("reset", &KeyBindMenu::reset)
                    .method("quit", &KeyBindMenu::quit))
