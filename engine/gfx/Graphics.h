#pragma once
// openfl::Graphics: the display list's vector drawing (fills, line styles, rectangles,
// circles, paths), recorded as commands and rasterised in software (scanline coverage with
// 4x4 sub-samples) into a BitmapData. Fills use the even-odd rule; strokes are centred on the
// path with square ends. Colours are 0xRRGGBB with a separate alpha 0..1.
#include <cstdint>
#include <limits>
#include <vector>

#include "gfx/BitmapData.h"

namespace openfl {

class Graphics {
public:
    void clear();
    void beginFill(uint32_t rgb = 0, double alpha = 1.0);
    void endFill();
    // thickness NaN (the default) or negative: no line. 0 is a hairline (1 pixel).
    void lineStyle(double thickness = std::numeric_limits<double>::quiet_NaN(), uint32_t rgb = 0, double alpha = 1.0);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void drawRect(double x, double y, double width, double height);
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);

    // Bounds of everything drawn (strokes included), in local coordinates; empty when nothing.
    Rectangle bounds() const;
    bool empty() const { return cmds_.empty(); }
    uint64_t version() const { return version_; }

    // Rasterises the drawing into `target` through `m`, composited source-over, clipped to
    // `clip` (null: the whole target). Non-finite coordinates are skipped.
    void render(BitmapData& target, const Matrix& m, const Rectangle* clip = nullptr,
                const ColorTransform* ct = nullptr) const;

    struct Cmd {
        enum Kind { BeginFill, EndFill, LineStyle, MoveTo, LineTo, Rect, Circle, Ellipse } kind;
        double a = 0, b = 0, c = 0, d = 0;
        uint32_t color = 0;
    };

private:
    std::vector<Cmd> cmds_;
    uint64_t version_ = 1;
};

}  // namespace openfl
