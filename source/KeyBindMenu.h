#pragma once
// KeyBindMenu: the overlay of the options screen on which the four direction bindings are changed, for
// the keyboard or (after TAB) the gamepad. Every change is written to the save slot at once, flushed, and
// player 1's bindings are reloaded. While it is open the options screen ignores its input.
//
// States: "select" -> ENTER (or START from the 11th update) -> "input" (one update) -> "waiting" -> a key
// or ESCAPE -> "select"; ESCAPE / BACKSPACE (left / right trigger) -> "exiting" (saves, fades out, closes).
// Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flixel/FlxSubState.h"

class FlxText;
class FlxSprite;
class FlxTween;

class KeyBindMenu : public FlxSubState {
    ECLASS(KeyBindMenu, FlxSubState)
public:
    using Slot = std::optional<std::string>;  // nullopt: an empty slot (shown as null)

    explicit KeyBindMenu(FlxColor bgColor = FlxColor::TRANSPARENT);
    ~KeyBindMenu() override;

    // Fields, in declared order. Slots are in the order left, down, up, right.
    std::shared_ptr<FlxText> keyTextDisplay;
    std::shared_ptr<FlxText> keyWarning;     // never created
    std::shared_ptr<FlxTween> warningTween;  // never created
    std::vector<std::string> keyText;
    std::vector<std::string> defaultKeys;
    std::vector<std::string> defaultGpKeys;
    int curSelected = 0;
    std::vector<Slot> keys;
    std::vector<Slot> gpKeys;
    Slot tempKey;
    std::vector<std::string> blacklist;
    std::shared_ptr<FlxSprite> blackBox;
    std::shared_ptr<FlxText> infoText;
    std::string state;
    int frames = 0;

    void create() override;
    void update(double elapsed) override;

    void changeItem(int amount = 0);
    void textUpdate();
    // Assign a name to the selected slot. A name already held by another slot swaps: that slot takes the
    // edited slot's previous name. A refused name (keyboard: ESCAPE, ENTER, BACKSPACE, SPACE, TAB, and any
    // name containing "NUMPAD"; gamepad: START and either code of a trigger) or an empty one puts the
    // previous name back and returns false (no sound, and the caller saves nothing), so one key never serves
    // two directions.
    bool addKey(const std::string& name);
    bool addKeyGamepad(const std::string& name);
    void save();
    void reset();
    void quit();

    // The help line of the current mode.
    static std::string modeLine(bool gamepadMode);

private:
    Slot* slotAt(std::vector<Slot>& list, int index);
    void playSound(const std::string& name);
    void restoreSlot(std::vector<Slot>& list);
    bool assign(std::vector<Slot>& list, const std::vector<std::string>& refused, const std::string& name,
                bool keyboard);
};
