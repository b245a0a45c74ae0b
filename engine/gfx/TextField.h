#pragma once
// openfl::TextField: a display-list text box drawn with eng::gfx text rasterisation, and
// openfl::FPS, the frames-per-second counter ("FPS: " and the frames of the last second).
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "gfx/DisplayObject.h"
#include "gfx/Text.h"

namespace openfl {

struct TextFormat {
    std::string font;  // "" = default font
    int size = 12;
    uint32_t color = 0x000000;  // 0xRRGGBB
    eng::gfx::TextAlign align = eng::gfx::TextAlign::Left;
};

enum class TextFieldAutoSize { None, Left, Center, Right };

class TextField : public DisplayObject {
    ECLASS(TextField, DisplayObject)
public:
    TextField();
    std::string text() const { return text_; }
    void setText(const std::string& t);
    uint32_t textColor() const { return format_.color; }
    void setTextColor(uint32_t rgb);  // 0xRRGGBB (the alpha byte is ignored)
    const TextFormat& defaultTextFormat() const { return format_; }
    void setDefaultTextFormat(const TextFormat& f);
    bool wordWrap = false, multiline = false, selectable = true, embedFonts = false;
    TextFieldAutoSize autoSize = TextFieldAutoSize::None;
    // Box size (used when autoSize is None; with autoSize the box follows the text).
    double boxWidth = 100, boxHeight = 100;

    Rectangle localBounds() const override;
    void render(eng::gfx::Renderer& r, const Matrix& world, double parentAlpha) override;
    void paint(BitmapData& target, const Matrix& m, const ColorTransform* ct, const Rectangle* clip) const override;
    // The rasterised text (straight RGBA), remade after a change. 2-pixel gutter on each side.
    std::shared_ptr<BitmapData> bitmap() const;

private:
    std::string text_;
    TextFormat format_;
    mutable std::shared_ptr<BitmapData> cache_;
    mutable bool dirty_ = true;
};

class FPS : public TextField {
    ECLASS(FPS, TextField)
public:
    // At (x, y) with text colour 0xRRGGBB (alpha byte ignored). Text "FPS: 0".
    FPS(double x = 10, double y = 10, uint32_t color = 0x000000);
    int currentFPS = 0;
    // Counts a frame at nowMs: currentFPS = frames in the last 1000 ms; updates the text when
    // the value changes. Called by the stage for each frame.
    void enterFrame(double nowMs) override;

private:
    std::deque<double> times_;
};

}  // namespace openfl
