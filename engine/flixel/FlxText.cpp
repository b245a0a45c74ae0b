/*
 * Turns a string and its style into a bitmap that the sprite then draws like any other picture.
 * Setters store a value and go through markDirty, which renders straight away so the measured
 * sizes are current on return. The fill colour is a plain inherited field with no setter here, so
 * draw calls regenGraphic again to catch a changed colour. Because the colour is baked into the
 * pixels, drawOn hides it from the base class while drawing.
 */
#include "flixel/FlxText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Reflection.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxGraphic.h"
#include "gfx/BitmapData.h"
#include "gfx/Text.h"

namespace {

constexpr int kGutter = 2;

eng::gfx::TextAlign toGfx(FlxTextAlign a) {
    switch (a) {
        case FlxTextAlign::CENTER: return eng::gfx::TextAlign::Center;
        case FlxTextAlign::RIGHT: return eng::gfx::TextAlign::Right;
        case FlxTextAlign::JUSTIFY: return eng::gfx::TextAlign::Justify;
        default: return eng::gfx::TextAlign::Left;
    }
}

eng::gfx::TextBorder toGfx(FlxTextBorderStyle b) {
    switch (b) {
        case FlxTextBorderStyle::SHADOW: return eng::gfx::TextBorder::Shadow;
        case FlxTextBorderStyle::OUTLINE: return eng::gfx::TextBorder::Outline;
        case FlxTextBorderStyle::OUTLINE_FAST: return eng::gfx::TextBorder::OutlineFast;
        default: return eng::gfx::TextBorder::None;
    }
}

// Replaces NaN and infinity, which std::clamp and std::lround could not turn into a usable size.
double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

FlxTextAlign flxTextAlignFromName(std::string_view name) {
    if (name == "center") return FlxTextAlign::CENTER;
    if (name == "right") return FlxTextAlign::RIGHT;
    if (name == "justify") return FlxTextAlign::JUSTIFY;
    return FlxTextAlign::LEFT;
}

const char* flxTextAlignName(FlxTextAlign align) {
    switch (align) {
        case FlxTextAlign::CENTER: return "center";
        case FlxTextAlign::RIGHT: return "right";
        case FlxTextAlign::JUSTIFY: return "justify";
        default: return "left";
    }
}

// Colours leave as unsigned values widened to 64 bits, so opaque black reads as 4278190080 rather
// than a negative number. Properties with a null setter are read-only to callers.
ECLASS_REGISTER(FlxText,
                .property("text", &FlxText::text, &FlxText::setText)
                    .property("size", &FlxText::size, &FlxText::setSize)
                    .property("font", &FlxText::font, &FlxText::setFont)
                    .property("fieldWidth", &FlxText::fieldWidth, &FlxText::setFieldWidth)
                    .property("autoSize", &FlxText::autoSize, nullptr)
                    .propertyFn(
                        "alignment", [](FlxText& t) { return eng::Value(flxTextAlignName(t.alignment())); },
                        [](FlxText& t, const eng::Value& v) { t.setAlignment(flxTextAlignFromName(v.asString())); })
                    .propertyFn(
                        "borderStyle", [](FlxText& t) { return eng::Value(int(t.borderStyle())); },
                        [](FlxText& t, const eng::Value& v) {
                            const auto i = v.asInt(0);
                            // The number is checked before the cast, so 7 or -1 selects NONE
                            // instead of an enum value that does not exist. The other border
                            // settings are passed back unchanged.
                            t.setBorderStyle(i >= 0 && i <= 3 ? FlxTextBorderStyle(i) : FlxTextBorderStyle::NONE,
                                             t.borderColor(), t.borderSize(), t.borderQuality());
                        })
                    .propertyFn(
                        "borderColor", [](FlxText& t) { return eng::Value(int64_t(uint32_t(t.borderColor()))); },
                        [](FlxText& t, const eng::Value& v) { t.setBorderColor(FlxColor(uint32_t(v.asInt(0)))); })
                    .property("borderSize", &FlxText::borderSize, &FlxText::setBorderSize)
                    .property("borderQuality", &FlxText::borderQuality, &FlxText::setBorderQuality)
                    .property("textWidth", &FlxText::textWidth, nullptr)
                    .property("textHeight", &FlxText::textHeight, nullptr)
                    .constructor<double, double, double, std::string, int, bool>({eng::Value(0.0), eng::Value(0.0),
                                                                                  eng::Value(0.0), eng::Value(""),
                                                                                  eng::Value(8), eng::Value(true)}))

FlxText::FlxText(double px, double py, double fieldWidth, const std::string& text, int size, bool)
    : FlxSprite(px, py), text_(text), size_(std::clamp(size, 1, 512)), fieldWidth_(finiteOr(fieldWidth, 0)) {
    // dirty_ starts out true, so this first call always renders and the sprite has a picture and a
    // size as soon as it is built.
    regenGraphic();
}

FlxText::~FlxText() = default;

void FlxText::markDirty() {
    // Without the flag regenGraphic would return early, as it only notices colour changes by
    // itself.
    dirty_ = true;
    regenGraphic();
}

FlxText& FlxText::setText(const std::string& text) {
    // Rendering is costly, so setting the same text every frame does no work.
    if (text != text_) {
        text_ = text;
        markDirty();
    }
    return *this;
}

FlxText& FlxText::setSize(int size) {
    size = std::clamp(size, 1, 512);
    if (size != size_) {
        size_ = size;
        markDirty();
    }
    return *this;
}

FlxText& FlxText::setFont(const std::string& font) {
    // An empty name selects the default font here, whereas setFormat keeps the current one.
    const std::string f = font.empty() ? DEFAULT_FONT : font;
    if (f != font_) {
        font_ = f;
        markDirty();
    }
    return *this;
}

FlxText& FlxText::setFieldWidth(double width) {
    width = finiteOr(width, 0);
    if (width != fieldWidth_) {
        fieldWidth_ = width;
        markDirty();
    }
    return *this;
}

FlxText& FlxText::setAlignment(FlxTextAlign align) {
    if (align != alignment_) {
        alignment_ = align;
        markDirty();
    }
    return *this;
}

FlxText& FlxText::setBorderStyle(FlxTextBorderStyle style, FlxColor color, double size, double quality) {
    borderStyle_ = style;
    borderColor_ = color;
    borderSize_ = std::clamp(finiteOr(size, 1), 0.0, 64.0);
    borderQuality_ = finiteOr(quality, 1);
    // Renders even when nothing changed, unlike the single-value setters.
    markDirty();
    return *this;
}

FlxText& FlxText::setBorderColor(FlxColor color) {
    if (uint32_t(color) != uint32_t(borderColor_)) {
        borderColor_ = color;
        markDirty();
    }
    return *this;
}

FlxText& FlxText::setBorderSize(double size) {
    size = std::clamp(finiteOr(size, 1), 0.0, 64.0);
    if (size != borderSize_) {
        borderSize_ = size;
        markDirty();
    }
    return *this;
}

FlxText& FlxText::setBorderQuality(double quality) {
    // Rendering does not read this value, so no new picture is needed.
    borderQuality_ = finiteOr(quality, 1);
    return *this;
}

FlxText& FlxText::setFormat(const std::string& font, int size, FlxColor fillColor, FlxTextAlign align,
                            FlxTextBorderStyle style, FlxColor bColor, bool) {
    // The fields are written directly so that the whole format costs one render instead of one per
    // setter. borderSize_ and borderQuality_ keep their earlier values.
    if (!font.empty()) font_ = font;
    size_ = std::clamp(size, 1, 512);
    color = fillColor;
    alignment_ = align;
    borderStyle_ = style;
    borderColor_ = bColor;
    markDirty();
    return *this;
}

void FlxText::regenGraphic() {
    // Comparing with the colour of the last render catches direct writes to the color field.
    if (!dirty_ && uint32_t(renderedColor_) == uint32_t(color)) return;
    dirty_ = false;
    renderedColor_ = color;

    eng::gfx::TextStyle style;
    style.font = font_;
    style.size = size_;
    // Forcing full opacity keeps a colour's alpha out of the glyphs: 0x80FF0000 is rendered as
    // 0xFFFF0000.
    style.color = uint32_t(color) | 0xFF000000u;  // alpha is the sprite's own
    style.align = toGfx(alignment_);
    style.padding = kGutter;
    // The gutter on both sides comes out of the field width: 200 leaves 196 for the lines, and a
    // field of 3 is held at 1 instead of going negative. Without a positive width wrapWidth keeps
    // its default.
    if (fieldWidth_ > 0) style.wrapWidth = std::max(1, int(std::lround(fieldWidth_)) - 2 * kGutter);
    style.border = borderSize_ > 0 ? toGfx(borderStyle_) : eng::gfx::TextBorder::None;
    style.borderColor = uint32_t(borderColor_);
    style.borderSize = float(borderSize_);

    eng::gfx::TextImage image = eng::gfx::renderText(text_, style);
    numLines_ = int(image.layout.lines.size());
    textWidth_ = 0;
    for (int w : image.layout.lineWidths) textWidth_ = std::max(textWidth_, double(w));
    textHeight_ = double(image.layout.lineHeight) * numLines_;

    // A render without pixels still gets a 1x1 bitmap, which the memset below leaves transparent.
    const int w = std::max(1, image.width), h = std::max(1, image.height);
    // The byte count must match the dimensions exactly, since the memcpy below writes that many
    // bytes into a bitmap of w x h.
    const bool usable =
        image.width > 0 && image.height > 0 && image.rgba.size() == size_t(image.width) * size_t(image.height) * 4;
    auto bitmap = graphic_ ? graphic_->bitmap() : nullptr;
    // A picture of the same size is overwritten in place; a new bitmap and graphic are made only
    // when the dimensions change.
    if (!bitmap || bitmap->width() != w || bitmap->height() != h) {
        // Each text owns its picture; it is not shared through the image cache.
        bitmap = std::make_shared<openfl::BitmapData>(w, h, true, 0);
        loadGraphic(std::make_shared<FlxGraphic>("FlxText_" + std::to_string(ID), bitmap));
    }
    uint8_t* dst = bitmap->mutableData();
    if (usable)
        std::memcpy(dst, image.rgba.data(), image.rgba.size());
    else
        std::memset(dst, 0, size_t(w) * size_t(h) * 4);
    // The pixels were changed through a raw pointer, so the bitmap has to be told.
    bitmap->markDirty();
}

void FlxText::draw() {
    regenGraphic();
    FlxSprite::draw();
}

void FlxText::drawOn(FlxCamera& camera) {
    // The colour is already in the pixels; draw them untinted.
    const FlxColor fill = color;
    // Must be put back after drawing, or the next regenGraphic would see white as a new fill
    // colour and render the text in it.
    color = FlxColor::WHITE;
    // Glyph strokes are one or two pixels wide: drawn smaller than the picture (a zoomed-out camera,
    // a scale below 1) or turned, nearest sampling skips whole columns or rows and strokes vanish,
    // so the picture is then sampled smoothly. At full size or larger it stays pixel-exact.
    const bool smooth = antialiasing;
    const double zoom = camera.zoom();
    // Quarter turns keep pixels on the grid: 90 and -180 leave no remainder, 45 does.
    const bool turned = std::fmod(std::abs(angle), 90.0) != 0;
    // Scale and zoom count together: scale 1 at zoom 0.5 gives 0.5 and is smoothed, scale 2 at
    // zoom 0.5 gives 1 and is not.
    if (std::abs(scale.x * zoom) < 1 || std::abs(scale.y * zoom) < 1 || turned) antialiasing = true;
    FlxSprite::drawOn(camera);
    antialiasing = smooth;
    color = fill;
}

void FlxText::destroy() {
    FlxSprite::destroy();
    // Cleared directly, because setText would render a new picture for a destroyed sprite.
    text_.clear();
}
