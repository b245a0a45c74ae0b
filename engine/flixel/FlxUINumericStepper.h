#pragma once
// FlxUINumericStepper: a number in a text field with a "+" and a "-" button.
//
//   auto bpm = std::make_shared<FlxUINumericStepper>(10, 65, 0.1, 1, 1, 5000, 1);
//   bpm->setValue(150);
//   bpm->name = "song_bpm";
//
// Value rules: setValue() keeps the value inside [min, max] (when min <= max) and ignores a value that is
// not a finite number; it shows the value with `decimals` digits after the point (rounded, padded with
// zeros) and sends nothing. "+" / "-" add / take `step`, clamp, run `callback` with the new value and send
// the UI event "change_numeric_stepper" (data: the value as a Float). A step result is cleaned of
// floating-point noise (rounded to 1e-9), so ten steps of 0.1 from 1 give exactly 2.
// Typing in the field: every change that reads as a number (leading number; "" reads as min) sets the
// value, runs `callback` and sends "edit_numeric_stepper"; text that holds no number changes nothing.
// When the field loses focus it shows the value again. Layout: field 30 wide, then "+" and "-" boxes
// of 16 by 16, about 64 pixels in all. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Value.h"
#include "flixel/FlxUIGroup.h"

class FlxUIInputText;
class FlxUIButton;

class FlxUINumericStepper : public FlxUIGroup {
    ECLASS(FlxUINumericStepper, FlxUIGroup)
public:
    static constexpr const char* CHANGE_EVENT = "change_numeric_stepper";
    static constexpr const char* EDIT_EVENT = "edit_numeric_stepper";

    FlxUINumericStepper(double x = 0, double y = 0, double stepSize = 1, double defaultValue = 0, double min = -999,
                        double max = 999, int decimals = 0);

    double stepSize = 1;
    double min = -999;
    double max = 999;
    std::vector<eng::Value> params;
    // Runs at every change made through the widget (buttons, typing), before the UI event.
    std::function<void(double)> callback;

    double value() const { return value_; }
    void setValue(double v);
    int decimals() const { return decimals_; }
    void setDecimals(int d);  // held in 0..15

    // `value` as the field shows it.
    static std::string decimalize(double value, int decimals);

    const std::shared_ptr<FlxUIInputText>& textField() const { return text_; }
    const std::shared_ptr<FlxUIButton>& buttonPlus() const { return plus_; }
    const std::shared_ptr<FlxUIButton>& buttonMinus() const { return minus_; }

    void update(double elapsed) override;

private:
    void stepBy(double delta);
    void onTyped(const std::string& text);
    void changed(const char* eventName);
    void showValue();
    double value_ = 0;
    int decimals_ = 0;
    bool fieldFocused_ = false;
    std::shared_ptr<FlxUIInputText> text_;
    std::shared_ptr<FlxUIButton> plus_, minus_;
};
