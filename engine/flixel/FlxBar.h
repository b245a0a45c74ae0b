#pragma once
// FlxBar: a progress bar sprite that can follow a numeric field of another object by name.
//
//   auto bar = std::make_shared<FlxBar>(x, y, FlxBarFillDirection::RIGHT_TO_LEFT, 593, 11,
//                                       playState, "health", 0, 2);
//   bar->createFilledBar(0xFFFF0000, 0xFF66FF33);
//
// Every update reads the parent's field (through reflection; the parent is held weakly and a bar
// whose parent is gone keeps its last value). The value is held in [min, max]. The filled part is
// drawn in whole divisions: numDivisions steps across the bar's length.
#include <memory>
#include <string>

#include "flixel/FlxSprite.h"

enum class FlxBarFillDirection { LEFT_TO_RIGHT, RIGHT_TO_LEFT, TOP_TO_BOTTOM, BOTTOM_TO_TOP };

class FlxBar : public FlxSprite {
    ECLASS(FlxBar, FlxSprite)
public:
    FlxBar(double x = 0, double y = 0, FlxBarFillDirection direction = FlxBarFillDirection::LEFT_TO_RIGHT,
           int width = 100, int height = 10, const std::shared_ptr<eng::Object>& parent = nullptr,
           const std::string& variable = "", double min = 0, double max = 100, bool showBorder = false);
    ~FlxBar() override;

    // Fills the empty and filled colours (and an optional 1-pixel border of the whole bar).
    FlxBar& createFilledBar(FlxColor empty, FlxColor fill, bool showBorder = false, FlxColor border = FlxColor::WHITE);

    // Binds the bar to a numeric field; an unknown or non-numeric field is refused with a trace line.
    void setParent(const std::shared_ptr<eng::Object>& parent, const std::string& variable);
    // A range whose max is not above min is refused with a trace line (the old range stays).
    void setRange(double min, double max);
    double min() const { return min_; }
    double max() const { return max_; }
    double range() const { return max_ - min_; }

    double value() const { return value_; }
    void setValue(double v);
    // Share of the range, 0 to 100.
    double percent() const;
    void setPercent(double p);

    // Steps across the bar (at least 1).
    int numDivisions() const { return numDivisions_; }
    void setNumDivisions(int n);
    FlxBarFillDirection fillDirection() const { return direction_; }
    void setFillDirection(FlxBarFillDirection d);
    // Pixels filled along the bar's length for the current value.
    int filledLength() const;

    // Reads the parent's field now (update() does this every frame).
    void updateValueFromParent();

    void update(double elapsed) override;
    void draw() override;
    void destroy() override;

private:
    void redraw();

    int barWidth_ = 100, barHeight_ = 10;
    FlxBarFillDirection direction_;
    double min_ = 0, max_ = 100, value_ = 0;
    int numDivisions_ = 100;
    FlxColor empty_ = 0xFF000000, fill_ = 0xFFFFFFFF, border_ = 0xFFFFFFFF;
    bool showBorder_ = false;
    std::weak_ptr<eng::Object> parent_;
    std::string variable_;
    bool hasParent_ = false;
    int drawnLength_ = -1;
    bool colorsDirty_ = true;
};
