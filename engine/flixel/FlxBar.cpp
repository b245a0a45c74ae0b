/*
 * Paints a progress bar into a bitmap of its own and repaints it only when the picture would
 * differ. Setters for value, range and divisions just change numbers; redraw() turns them into a
 * pixel length and compares it with the one last painted. update() reads the bound field before
 * redrawing, and draw() redraws once more to catch changes made after the update.
 */
#include "flixel/FlxBar.h"

#include <algorithm>
#include <cmath>

#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxGraphic.h"
#include "gfx/BitmapData.h"

ECLASS_REGISTER(FlxBar, .property("min", &FlxBar::min, nullptr)
                            .property("max", &FlxBar::max, nullptr)
                            .property("range", &FlxBar::range, nullptr)
                            .property("value", &FlxBar::value, &FlxBar::setValue)
                            .property("percent", &FlxBar::percent, &FlxBar::setPercent)
                            .property("numDivisions", &FlxBar::numDivisions, &FlxBar::setNumDivisions)
                            .method("setRange", &FlxBar::setRange)
                            .method("createFilledBar", [](FlxBar& b, std::vector<eng::Value>& a) {
                                // A missing or null script argument takes the default colour d.
                                auto col = [&](size_t i, uint32_t d) {
                                    return i < a.size() && !a[i].isNull() ? uint32_t(a[i].asInt(d)) : d;
                                };
                                b.createFilledBar(col(0, 0xFF000000), col(1, 0xFFFFFFFF), a.size() > 2 && a[2].asBool(),
                                                  col(3, 0xFFFFFFFF));
                                return eng::Value();
                            }))

FlxBar::FlxBar(double px, double py, FlxBarFillDirection direction, int w, int h,
               const std::shared_ptr<eng::Object>& parent, const std::string& variable, double min, double max,
               bool showBorder)
    : FlxSprite(px, py), direction_(direction), showBorder_(showBorder) {
    barWidth_ = std::clamp(w, 1, 16384);
    barHeight_ = std::clamp(h, 1, 16384);
    if (w < 1 || h < 1) TRACE("FlxBar: a bar needs a size of at least 1 by 1");
    // The order matters: the range comes first so that value_ starts at its lower end, and the
    // parent is bound last so that its value is clamped to this range. If the range is refused,
    // the 0 to 100 defaults stay.
    setRange(min, max);
    value_ = min_;
    auto bitmap = std::make_shared<openfl::BitmapData>(barWidth_, barHeight_, true, 0);
    loadGraphic(std::make_shared<FlxGraphic>("FlxBar_" + std::to_string(ID), bitmap));
    if (parent) setParent(parent, variable);
    redraw();
}

FlxBar::~FlxBar() = default;

FlxBar& FlxBar::createFilledBar(FlxColor empty, FlxColor fill, bool showBorder, FlxColor border) {
    empty_ = empty;
    fill_ = fill;
    showBorder_ = showBorder;
    border_ = border;
    colorsDirty_ = true;
    redraw();
    return *this;
}

void FlxBar::setParent(const std::shared_ptr<eng::Object>& parent, const std::string& variable) {
    // The old binding is dropped before the new one is checked, so a refused parent leaves the bar
    // unbound, with its value unchanged.
    hasParent_ = false;
    parent_.reset();
    variable_.clear();
    if (!parent) return;
    if (!eng::getProperty(*parent, variable).isNumber()) {
        TRACE("FlxBar: the object " + parent->classInfo().name() + " has no numeric field \"" + variable + "\"");
        return;
    }
    parent_ = parent;
    variable_ = variable;
    hasParent_ = true;
    updateValueFromParent();
}

void FlxBar::setRange(double min, double max) {
    // Written as !(max > min) to refuse equal ends as well: percent() and filledLength() divide by
    // max_ - min_.
    if (!std::isfinite(min) || !std::isfinite(max) || !(max > min)) {
        TRACE("FlxBar: the range " + eng::formatReal(min) + " to " + eng::formatReal(max) +
              " is not usable (max must be above min)");
        return;
    }
    min_ = min;
    max_ = max;
    // Clamps the current value to the new range: 80 becomes 50 when the range changes to 0 to 50.
    setValue(value_);
}

void FlxBar::setValue(double v) {
    // clamp would let NaN through, and it would then reach the pixel rounding. Infinities are fine
    // and end up at min_ or max_.
    if (std::isnan(v)) return;
    value_ = std::clamp(v, min_, max_);
}

double FlxBar::percent() const { return (value_ - min_) / (max_ - min_) * 100.0; }

void FlxBar::setPercent(double p) {
    if (std::isnan(p)) return;
    setValue(min_ + std::clamp(p, 0.0, 100.0) / 100.0 * (max_ - min_));
}

void FlxBar::setNumDivisions(int n) { numDivisions_ = std::max(1, n); }

void FlxBar::setFillDirection(FlxBarFillDirection d) {
    direction_ = d;
    // Turning the bar round can leave the length the same, so redraw() would not notice without
    // this flag.
    colorsDirty_ = true;
}

// With length 593, 100 divisions and range 0 to 2, a value of 1 gives 50 steps, 296.5 pixels,
// rounded to 297. A value of 0.999 gives 49.95, so 49 steps and 291 pixels.
int FlxBar::filledLength() const {
    const bool horizontal =
        direction_ == FlxBarFillDirection::LEFT_TO_RIGHT || direction_ == FlxBarFillDirection::RIGHT_TO_LEFT;
    const int length = horizontal ? barWidth_ : barHeight_;
    const double fraction = (value_ - min_) / (max_ - min_);
    // Whole divisions only; a tiny epsilon keeps exact fractions (0.3 * 10) from dropping a step.
    const double steps = std::floor(fraction * numDivisions_ + 1e-9);
    return std::clamp(int(std::lround(steps * double(length) / numDivisions_)), 0, length);
}

void FlxBar::updateValueFromParent() {
    if (!hasParent_) return;
    auto p = parent_.lock();
    if (!p) return;  // keeps the last value
    const eng::Value v = eng::getProperty(*p, variable_);
    // A field that no longer holds a number leaves the last value in place.
    if (v.isNumber()) setValue(v.asFloat(value_));
}

void FlxBar::update(double elapsed) {
    updateValueFromParent();
    FlxSprite::update(elapsed);
    redraw();
}

void FlxBar::draw() {
    redraw();
    FlxSprite::draw();
}

void FlxBar::redraw() {
    const int len = filledLength();
    // drawnLength_ starts at -1, which no real length equals, so the first call paints.
    if (len == drawnLength_ && !colorsDirty_) return;
    auto bitmap = graphic_ ? graphic_->bitmap() : nullptr;
    // Leaves before the two markers below are updated, so the repaint stays due until there is a
    // bitmap.
    if (!bitmap) return;
    drawnLength_ = len;
    colorsDirty_ = false;
    const double w = barWidth_, h = barHeight_;
    // Painted back to front: empty colour over everything, then the filled part, then the border,
    // which covers the outermost pixels of both.
    bitmap->fillRect({0, 0, w, h}, empty_);
    openfl::Rectangle filled{0, 0, w, h};
    switch (direction_) {
        case FlxBarFillDirection::LEFT_TO_RIGHT: filled = {0, 0, double(len), h}; break;
        case FlxBarFillDirection::RIGHT_TO_LEFT: filled = {w - len, 0, double(len), h}; break;
        case FlxBarFillDirection::TOP_TO_BOTTOM: filled = {0, 0, w, double(len)}; break;
        case FlxBarFillDirection::BOTTOM_TO_TOP: filled = {0, h - len, w, double(len)}; break;
    }
    if (len > 0) bitmap->fillRect(filled, fill_);
    if (showBorder_) {
        bitmap->fillRect({0, 0, w, 1}, border_);
        bitmap->fillRect({0, h - 1, w, 1}, border_);
        bitmap->fillRect({0, 0, 1, h}, border_);
        bitmap->fillRect({w - 1, 0, 1, h}, border_);
    }
    bitmap->markDirty();
}

void FlxBar::destroy() {
    // Unbinds first, so a later updateValueFromParent() returns at once.
    parent_.reset();
    hasParent_ = false;
    FlxSprite::destroy();
}
