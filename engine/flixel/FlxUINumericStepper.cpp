/*
 * Keeps one number in step with an editable text field and two buttons. Button clicks go through
 * stepBy and setValue, which clamp the value and rewrite the field; typing goes through onTyped,
 * which stores the clamped value but leaves the field's text alone. Both paths end in changed(),
 * which runs the callback and then sends the UI event. update() watches the field's focus and
 * rewrites the text once focus is lost.
 */
#include "flixel/FlxUINumericStepper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/Reflection.h"
#include "flixel/FlxUI.h"
#include "flixel/FlxUIButton.h"
#include "flixel/FlxUIInputText.h"

namespace {
constexpr double kFieldWidth = 30;
constexpr double kButtonSize = 16;

// Leading decimal number of a text (blanks before it allowed, text after it ignored).
bool leadingNumber(const std::string& s, double* out) {
    size_t i = s.find_first_not_of(" \t");
    if (i == std::string::npos) return false;
    if (s[i] == '+') ++i;
    double v = 0;
    // from_chars takes neither leading blanks nor a plus sign, hence the skipping above. It stops
    // at the first character that does not fit, so "12abc" gives 12, and it accepts "inf" and
    // "nan", which the finite check rejects.
    auto r = std::from_chars(s.data() + i, s.data() + s.size(), v);
    if (r.ec != std::errc() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}
}  // namespace

FlxUINumericStepper::FlxUINumericStepper(double px, double py, double step, double defaultValue, double mn, double mx,
                                         int decimals)
    : FlxUIGroup(px, py),
      stepSize(std::isfinite(step) ? step : 1),
      min(std::isfinite(mn) ? mn : -999),
      max(std::isfinite(mx) ? mx : 999) {
    decimals_ = std::clamp(decimals, 0, 15);
    text_ = std::make_shared<FlxUIInputText>(0, 0, kFieldWidth, "", 8);
    // The inner widgets stay silent on the UI event channel; listeners hear only the stepper's own
    // events.
    text_->broadcastToFlxUI = false;
    text_->callback = [this](const std::string& t, const std::string& action) {
        // ENTER changes no text, so it must not count as an edit.
        if (action != "enter") onTyped(t);
    };
    plus_ = std::make_shared<FlxUIButton>(kFieldWidth, 0, "+", [this] { stepBy(stepSize); });
    minus_ = std::make_shared<FlxUIButton>(kFieldWidth + kButtonSize, 0, "-", [this] { stepBy(-stepSize); });
    for (auto* b : {&plus_, &minus_}) {
        (*b)->broadcastToFlxUI = false;
        (*b)->resize(kButtonSize, kButtonSize);
    }
    add(text_);
    add(plus_);
    add(minus_);
    value_ = std::isfinite(defaultValue) ? defaultValue : 0;
    setValue(value_);
}

std::string FlxUINumericStepper::decimalize(double v, int decimals) {
    if (!std::isfinite(v)) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 15), v);
    std::string s = buf;
    // No "-0" / "-0.00" for values that round to zero.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

void FlxUINumericStepper::setValue(double v) {
    if (!std::isfinite(v)) return;
    // std::clamp is undefined when the lower bound exceeds the upper, so a reversed range means no
    // clamping.
    if (min <= max) v = std::clamp(v, min, max);
    value_ = v;
    showValue();
}

void FlxUINumericStepper::setDecimals(int d) {
    decimals_ = std::clamp(d, 0, 15);
    showValue();
}

void FlxUINumericStepper::showValue() {
    // The field's setText runs no callback, so showing a value does not come back through onTyped.
    if (text_) text_->setText(decimalize(value_, decimals_));
}

void FlxUINumericStepper::stepBy(double delta) {
    double v = value_ + delta;
    // Sums of steps such as 0.1 drift by a few ulps; snap them back so truncating the value is safe.
    if (std::fabs(v) < 1e6) v = std::round(v * 1e9) / 1e9;
    setValue(v);
    changed(CHANGE_EVENT);
}

void FlxUINumericStepper::onTyped(const std::string& t) {
    double v = 0;
    if (t.empty())
        v = min;
    else if (!leadingNumber(t, &v))
        return;
    if (min <= max) v = std::clamp(v, min, max);
    value_ = v;  // the field keeps what is being typed; it shows the value again when focus leaves
    changed(EDIT_EVENT);
}

void FlxUINumericStepper::changed(const char* eventName) {
    // Keeps the stepper alive, and the copy below keeps the function alive, in case the callback
    // releases, destroys or rewires this widget.
    auto self = weak_from_this().lock();
    auto fn = callback;
    if (fn) fn(value_);
    if (broadcastToFlxUI && !isDestroyed()) FlxUI::event(eventName, this, eng::Value(value_), params);
}

void FlxUINumericStepper::update(double elapsed) {
    FlxUIGroup::update(elapsed);
    if (!text_) return;
    // Acts only on the frame where focus goes away. With max 5, typing 7 stores 5 while the field
    // still reads 7; here it turns into 5.
    if (fieldFocused_ && !text_->hasFocus) showValue();
    fieldFocused_ = text_->hasFocus;
}

ECLASS_REGISTER(FlxUINumericStepper,
                .construct([](std::vector<eng::Value>&) { return std::make_shared<FlxUINumericStepper>(); })
                    .property("value", &FlxUINumericStepper::value, &FlxUINumericStepper::setValue)
                    .field("stepSize", &FlxUINumericStepper::stepSize)
                    .field("min", &FlxUINumericStepper::min)
                    .field("max", &FlxUINumericStepper::max))
