#pragma once
// The hit graph of the results screen: the offset of every judged note against the song time,
// over the judgement windows. Song time runs left to right, offsets from early (bottom) to late
// (top). A display-list sprite: filled through addToHistory, drawn once by update.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Value.h"
#include "gfx/DisplayObject.h"
#include "gfx/TextField.h"

namespace openfl {
class BitmapData;
}

class HitGraph : public openfl::Sprite {
    ECLASS(HitGraph, openfl::Sprite)
public:
    static constexpr uint32_t AXIS_COLOR = 0xFFFFFF;
    static constexpr double AXIS_ALPHA = 0.5;
    static constexpr int HISTORY_MAX = 30;

    HitGraph() = default;  // by name only
    HitGraph(int X, int Y, int Width, int Height);

    std::shared_ptr<openfl::TextField> minLabel, curLabel, maxLabel, avgLabel;
    double minValue = 0;
    double maxValue = 0;
    bool showInput = false;
    uint32_t graphColor = 0;
    std::string _unit, _label;
    // Points: [offset ms, judgement, song time ms].
    std::vector<eng::Value> history;
    std::shared_ptr<openfl::BitmapData> bitmap;
    std::shared_ptr<openfl::Shape> _axis;
    int _width = 0, _height = 0;
    int _labelWidth = 0;
    // Length of the song in ms, taken when the song ended; 0 when unknown (points then sit at x 0).
    double songLength = 0;
    // The two side labels ("Early" at the bottom where early points are drawn, "Late" at the top).
    std::shared_ptr<openfl::TextField> earlyLabel, lateLabel;

    void addToHistory(double diff, const std::string& judge, double time);
    void update();
    void drawGraph() { update(); }
    double fitX(double time) const;
    void drawAxes();
    void drawJudgementLine(double ms);
    double average() const;
    void destroy();

    static std::shared_ptr<openfl::TextField> createTextField(double x = 0, double y = 0, uint32_t color = 0xFFFFFFFF,
                                                              int size = 12);
    static void initTextField(openfl::TextField& tf, double x, double y, uint32_t color, int size);

    // Vertical position of an offset in ms.
    double yOf(double offset) const;
    // Scale of the judgement windows: floor(sf / 60 * 1000) / 166.
    double ts = 1;

private:
    double fitWidth_ = 0;
};
