#pragma once
// FlxText: a sprite that shows a text, rasterised with the engine's text layer (gfx/Text.h).
//
//   auto t = std::make_shared<FlxText>(5, FlxG::height - 18, 0, "v1.0", 12);
//   t->setFormat("VCR OSD Mono", 16, FlxColor::WHITE, FlxTextAlign::LEFT,
//                FlxTextBorderStyle::OUTLINE, FlxColor::BLACK);
//   t->x = FlxG::width - (t->width + 20);  // width is the measured picture, right after the call
//
// Size: with a field width of 0 or less the text sets its own width (widest line); otherwise lines
// wrap at the field width and the picture is that wide. The picture has a 2-pixel gutter on every
// side, plus the border's size where a border is drawn. Every setter re-renders at once, so `width`,
// `height`, `frameWidth` and `frameHeight` always describe the current text. `color` is the text's
// fill colour (it is not a tint here); changing it re-renders at the next draw.
// Borders: SHADOW draws a copy `borderSize` pixels right and down; OUTLINE and OUTLINE_FAST draw an
// outline `borderSize` pixels thick. `borderQuality` is kept for callers; the outline is always drawn
// at full quality. Fonts are found by registered name or path; an unknown font falls back to the
// default font with a trace line.
#include <memory>
#include <string>
#include <string_view>

#include "flixel/FlxSprite.h"

enum class FlxTextAlign { LEFT, CENTER, RIGHT, JUSTIFY };
enum class FlxTextBorderStyle { NONE, SHADOW, OUTLINE, OUTLINE_FAST };

// "left", "center", "right", "justify" (any other text gives LEFT) and back.
FlxTextAlign flxTextAlignFromName(std::string_view name);
const char* flxTextAlignName(FlxTextAlign align);

class FlxText : public FlxSprite {
    ECLASS(FlxText, FlxSprite)
public:
    // The engine's default text font.
    static constexpr const char* DEFAULT_FONT = "Nokia Cellphone FC Small";

    // embeddedFont is accepted for callers; every font here is embedded or registered.
    FlxText(double x = 0, double y = 0, double fieldWidth = 0, const std::string& text = "", int size = 8,
            bool embeddedFont = true);
    ~FlxText() override;

    const std::string& text() const { return text_; }
    FlxText& setText(const std::string& text);
    int size() const { return size_; }
    FlxText& setSize(int size);
    const std::string& font() const { return font_; }
    FlxText& setFont(const std::string& font);
    double fieldWidth() const { return fieldWidth_; }
    FlxText& setFieldWidth(double width);
    bool autoSize() const { return !(fieldWidth_ > 0); }
    FlxTextAlign alignment() const { return alignment_; }
    FlxText& setAlignment(FlxTextAlign align);

    FlxTextBorderStyle borderStyle() const { return borderStyle_; }
    FlxColor borderColor() const { return borderColor_; }
    double borderSize() const { return borderSize_; }
    double borderQuality() const { return borderQuality_; }
    FlxText& setBorderStyle(FlxTextBorderStyle style, FlxColor color = FlxColor::TRANSPARENT, double size = 1,
                            double quality = 1);
    FlxText& setBorderColor(FlxColor color);
    FlxText& setBorderSize(double size);
    FlxText& setBorderQuality(double quality);

    // Font, size, colour, alignment and border in one call; an empty font keeps the current one.
    FlxText& setFormat(const std::string& font = "", int size = 8, FlxColor color = FlxColor::WHITE,
                       FlxTextAlign alignment = FlxTextAlign::LEFT,
                       FlxTextBorderStyle borderStyle = FlxTextBorderStyle::NONE,
                       FlxColor borderColor = FlxColor::TRANSPARENT, bool embeddedFont = true);

    // Measured size of the text itself: the widest line and the height of all lines (no gutter, no
    // border).
    double textWidth() const { return textWidth_; }
    double textHeight() const { return textHeight_; }
    int numLines() const { return numLines_; }

    // Re-renders when anything changed since the last render (draw() calls it).
    void regenGraphic();

    void draw() override;
    void destroy() override;

protected:
    void drawOn(FlxCamera& camera) override;
    void markDirty();

private:
    std::string text_;
    int size_ = 8;
    std::string font_ = DEFAULT_FONT;
    double fieldWidth_ = 0;
    FlxTextAlign alignment_ = FlxTextAlign::LEFT;
    FlxTextBorderStyle borderStyle_ = FlxTextBorderStyle::NONE;
    FlxColor borderColor_ = FlxColor::TRANSPARENT;
    double borderSize_ = 1;
    double borderQuality_ = 1;

    bool dirty_ = true;
    FlxColor renderedColor_ = FlxColor::WHITE;
    double textWidth_ = 0;
    double textHeight_ = 0;
    int numLines_ = 0;
};
