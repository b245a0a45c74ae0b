#pragma once
// FlxUIInputText: a one-line text field that takes keyboard text.
//
//   auto title = std::make_shared<FlxUIInputText>(10, 10, 70, song.song, 8);
//   panel->add(title);
//   ...  song.song = title->text();   if (!title->hasFocus) { ...keys... }
//
// Focus: a left click on the field gives it focus and puts the caret at the nearest character
// boundary; a left click anywhere else takes focus away. While focused, text-entry events (UTF-8) are
// inserted at the caret; BACKSPACE and DELETE remove the character before / after it; LEFT, RIGHT,
// HOME and END move it; ENTER reports "enter". Key repeats count. Keys still reach FlxG::keys as usual.
// Each edit runs `callback(text, action)` (action "input", "backspace", "delete" or "enter") and sends
// the UI event "change_input_text" (or "enter_input_text" for ENTER) with data = the text.
// A field takes text only while its update runs (a hidden tab's field is not typed into).
// The caret is a byte index into the UTF-8 text, always on a character boundary. Drawn as a white box
// with a dark frame, dark text and, while focused, a caret bar. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Value.h"
#include "flixel/FlxText.h"

struct FlxKeyEvent;
class FlxKeyboard;

class FlxUIInputText : public FlxText {
    ECLASS(FlxUIInputText, FlxText)
public:
    static constexpr const char* CHANGE_EVENT = "change_input_text";
    static constexpr const char* ENTER_EVENT = "enter_input_text";

    FlxUIInputText(double x = 0, double y = 0, double width = 150, const std::string& text = "", int size = 8,
                   FlxColor textColor = FlxColor::BLACK, FlxColor backgroundColor = FlxColor::WHITE);
    ~FlxUIInputText() override;

    std::string name;
    std::vector<eng::Value> params;
    bool broadcastToFlxUI = true;
    bool hasFocus = false;
    // The modal dialog this field belongs to (null: none). While a modal dialog is open, only its own
    // fields take text and keys.
    const void* modalOwner = nullptr;
    FlxColor backgroundColor = FlxColor::WHITE;
    std::function<void(const std::string& text, const std::string& action)> callback;

    // Replaces the text (no callback, no event); the caret stays put, held inside the new text.
    void setText(const std::string& text);
    int caretIndex() const;
    void setCaretIndex(int index);  // clamped and moved back to a character boundary

    void update(double elapsed) override;
    void draw() override;
    void destroy() override;

    // Editing entry points (the keyboard listeners call these; they act only while focused).
    void typeText(const std::string& utf8);
    void pressKey(int flxKeyCode);

private:
    void listen();
    void unlisten();
    void edited(const std::string& action);
    int caretFromX(double localX) const;
    double caretX() const;
    void fitBox();
    double fieldW_ = 150;
    int caret_ = 0;
    int keyHandle_ = 0, textHandle_ = 0;
    std::weak_ptr<FlxKeyboard> keyboard_;
    long long lastUpdateFrame_ = -100;
    std::shared_ptr<FlxSprite> back_, caretBar_;
};
