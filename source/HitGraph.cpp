/*
 * Collects judged notes and draws them as coloured points over the timing windows. The constructor
 * fixes the vertical range from the safe frames and sets up the labels and axes; addToHistory then
 * stores points without drawing them. Set songLength before calling update, since the horizontal
 * scale depends on it. Each update redraws everything from the stored points and then renders the
 * sprite into a new bitmap.
 */
#include "HitGraph.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Ana.h"
#include "Analysis.h"
#include "Conductor.h"
#include "PlaySession.h"
#include "Replay.h"
#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "flixel/FlxG.h"
#include "gfx/BitmapData.h"

namespace {

// A loaded replay brings its own safe frames, so its graph uses the windows it was recorded with
// instead of the current setting.
int recordSafeFrames() { return playSession().rep ? playSession().rep->replay.sf : Conductor::safeFrames; }

std::shared_ptr<Analysis> recordPresses() { return playSession().rep ? playSession().rep->replay.ana : nullptr; }

uint32_t judgementColor(const std::string& j) {
    if (j == "sick") return 0x00FFFF;
    if (j == "good") return 0x00FF00;
    if (j == "bad") return 0xFF0000;
    if (j == "shit") return 0x8B0000;
    if (j == "miss") return 0x580000;
    return 0xFFFFFF;
}

}  // namespace

HitGraph::HitGraph(int X, int Y, int Width, int Height) {
    showInput = FlxG::save && FlxG::save->get("inputShow").asBool();
    // With 10 safe frames, 10 / 60 * 1000 is floored to 166, so the range runs from -261 to 261
    // and ts is 1. The extra 95 leaves room beyond the widest window.
    const double zone = std::floor(recordSafeFrames() / 60.0 * 1000.0);
    maxValue = zone + 95;
    minValue = -95 - zone;
    ts = zone / 166.0;

    x = X;
    y = Y;
    _width = Width;
    _height = Height;
    // At least 1 x 1, so a zero or negative size still yields a valid bitmap.
    bitmap = std::make_shared<openfl::BitmapData>(std::max(1, _width), std::max(1, _height), true, 0);
    bitmap->draw(*this);

    _axis = std::make_shared<openfl::Shape>();
    _axis->x = _labelWidth + 10;

    // Early offsets map to the bottom of the graph and late ones to the top: each label stands on
    // the side its points are drawn.
    lateLabel = createTextField(10, 10, 0xFFFFFFFF, 12);
    lateLabel->setText("Late (" + eng::formatReal(166 * ts) + "ms)");
    earlyLabel = createTextField(10, _height - 20, 0xFFFFFFFF, 12);
    earlyLabel->setText("Early (" + eng::formatReal(-166 * ts) + "ms)");

    addChild(lateLabel);
    addChild(earlyLabel);
    addChild(_axis);
    drawAxes();
}

// The colour carries its opacity in the top byte: 0xFFFFFFFF is opaque white, while 0xFFFFFF would
// give alpha 0 and invisible text. Set the text after this call so that it takes the default
// format.
void HitGraph::initTextField(openfl::TextField& tf, double x, double y, uint32_t color, int size) {
    tf.x = x;
    tf.y = y;
    tf.multiline = false;
    tf.wordWrap = false;
    tf.embedFonts = true;
    tf.selectable = false;
    openfl::TextFormat f;
    f.font = "assets/fonts/vcr.ttf";
    f.size = size;
    f.color = color & 0xFFFFFF;
    tf.setDefaultTextFormat(f);
    tf.alpha = ((color >> 24) & 0xFF) / 255.0;
    tf.autoSize = openfl::TextFieldAutoSize::Left;
}

std::shared_ptr<openfl::TextField> HitGraph::createTextField(double x, double y, uint32_t color, int size) {
    auto tf = std::make_shared<openfl::TextField>();
    initTextField(*tf, x, y, color, size);
    return tf;
}

void HitGraph::drawAxes() {
    openfl::Graphics& g = _axis->graphics;
    g.clear();
    g.lineStyle(1, AXIS_COLOR, AXIS_ALPHA);
    g.moveTo(0, 0);
    g.lineTo(0, _height);
    g.moveTo(0, _height);
    g.lineTo(_width, _height);
    // The middle line stands for offset 0, because the range is symmetric around it.
    g.moveTo(0, _height / 2.0);
    g.lineTo(_width, _height / 2.0);
}

// Larger offsets lie higher. With height 200 and a range of -261 to 261, offset 0 gives 200 - 100
// - 1 = 99 and -261 gives 199. Nothing is clamped, so an offset beyond the range lands outside the
// graph.
double HitGraph::yOf(double offset) const {
    const double range = std::max(maxValue - minValue, maxValue * 0.1);
    const double value = (offset - minValue) / range;
    return _height - value * _height - 1;
}

// Takes unscaled milliseconds and applies ts itself. The outline is faint for this line alone;
// full opacity is restored for the shapes that follow. The caller sets the fill.
void HitGraph::drawJudgementLine(double ms) {
    graphics.lineStyle(1, graphColor, 0.3);
    graphics.drawRect(_axis->x + 1, yOf(ms * ts) + _axis->y, _width, 1);
    graphics.lineStyle(1, graphColor, 1);
}

// The order offset, judgement, time is fixed: update and average read these entries by position.
void HitGraph::addToHistory(double diff, const std::string& judge, double time) {
    history.push_back(eng::Value::list({eng::Value(diff), eng::Value(judge), eng::Value(time)}));
}

double HitGraph::fitX(double time) const {
    // An unknown length would mean dividing by zero. Otherwise, at a width of 500, a note at 60000
    // of 120000 ms lands at x 250.
    if (!(songLength > 0)) return 0;
    // The width is taken once per draw, before any point is drawn, so that points drawn beyond
    // the right edge do not stretch the scale of the later ones.
    return (fitWidth_ > 0 ? fitWidth_ : width()) * time / songLength;
}

void HitGraph::update() {
    graphics.clear();
    // Measured after the clear, so points from an earlier draw do not widen the scale.
    fitWidth_ = width();
    graphics.lineStyle(1, graphColor, 1);

    static const std::pair<double, uint32_t> lines[] = {
        {45, 0x00FF00}, {90, 0xFF0000}, {135, 0x8B0000}, {166, 0x580000}};
    // Each window is drawn twice, once on the late side and once on the early side.
    for (double sign : {1.0, -1.0})
        for (const auto& [ms, color] : lines) {
            graphics.beginFill(color);
            drawJudgementLine(sign * ms);
            graphics.endFill();
        }

    if (showInput) {
        if (auto ana = recordPresses()) {
            for (const auto& a : ana->anaArray) {
                if (!a) continue;
                graphics.beginFill(a->hit ? 0xFFFF00 : 0xC2B280);
                // Presses have no offset of their own here, so each key gets a fixed row: key 2
                // sits at the height of 50 ms. Negative times are not drawn.
                if (a->hitTime >= 0) graphics.drawRect(_axis->x + 1 + fitX(a->hitTime), yOf(a->key * 25.0), 2, 2);
                graphics.endFill();
            }
        }
    }

    for (const eng::Value& h : history) {
        // Entries must be lists of three; the pointer is used without a check.
        const eng::List& e = *h.asList();
        graphics.beginFill(judgementColor(e[1].asString()));
        graphics.drawRect(fitX(e[2].asFloat()), yOf(e[0].asFloat()), 4, 4);
        graphics.endFill();
    }

    // Zero marks that no draw is running, and fitX then falls back to the live width.
    fitWidth_ = 0;
    bitmap = std::make_shared<openfl::BitmapData>(std::max(1, _width), std::max(1, _height), true, 0);
    bitmap->draw(*this);
}

// Signed offsets cancel out: -20 and 30 average to 5. The empty case returns early to avoid
// dividing by zero.
double HitGraph::average() const {
    if (history.empty()) return 0;
    double sum = 0;
    for (const eng::Value& h : history) sum += h.asList()->at(0).asFloat();
    return sum / double(history.size());
}

void HitGraph::destroy() {
    // A default-built graph has no axis, hence the test.
    if (_axis) removeChild(_axis.get());
    history.clear();
}

ECLASS_REGISTER(HitGraph, .constructor<int, int, int, int>()
                              .field("minValue", &HitGraph::minValue)
                              .field("maxValue", &HitGraph::maxValue)
                              .field("showInput", &HitGraph::showInput)
                              .field("history", &HitGraph::history)
                              .field("songLength", &HitGraph::songLength)
                              .method("update", &HitGraph::update)
                              .method("drawGraph", &HitGraph::drawGraph))
