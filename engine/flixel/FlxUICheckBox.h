#pragma once
// FlxUICheckBox: a square box with a mark and a text label to its right.
//
//   auto check = std::make_shared<FlxUICheckBox>(10, 25, nullptr, nullptr, "Has voice track", 100);
//   check->setChecked(song.needsVoices);
//   check->callback = [&, c = check.get()] { song.needsVoices = c->checked(); };
//
// A click on the box or the label (press and release over it, as FlxButton) flips `checked`, runs
// `callback`, then sends the UI event "click_check_box" with data = the new checked state (a Bool).
// setChecked() changes the state quietly (no callback, no event). The box is 12 by 12; the label
// starts 4 pixels right of it, `labelWidth` wide. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Value.h"
#include "flixel/FlxUIGroup.h"

class FlxUIText;

class FlxUICheckBox : public FlxUIGroup {
    ECLASS(FlxUICheckBox, FlxUIGroup)
public:
    static constexpr const char* CLICK_EVENT = "click_check_box";
    static constexpr int BOX_SIZE = 12;

    // `box` / `check`: pictures for the box and the mark; null gives the engine's own look.
    FlxUICheckBox(double x = 0, double y = 0, std::shared_ptr<FlxSprite> box = nullptr,
                  std::shared_ptr<FlxSprite> check = nullptr, const std::string& label = "", int labelWidth = 100,
                  std::vector<eng::Value> params = {}, std::function<void()> callback = {});

    std::function<void()> callback;
    std::vector<eng::Value> params;

    bool checked() const { return checked_; }
    void setChecked(bool value);
    // The label widget and its text.
    const std::shared_ptr<FlxUIText>& getLabel() const { return label_; }
    const std::string& text() const;
    void setText(const std::string& text);

    const std::shared_ptr<FlxSprite>& box() const { return box_; }
    const std::shared_ptr<FlxSprite>& mark() const { return mark_; }

    void update(double elapsed) override;

private:
    bool mouseOver() const;
    std::shared_ptr<FlxSprite> box_, mark_;
    std::shared_ptr<FlxUIText> label_;
    bool checked_ = false;
    bool pressedOnMe_ = false;
};
