// Text fields and the FPS counter.
#include "gfx/TextField.h"

#include <algorithm>

#include "gfx/Renderer.h"

// Rasterises a field's string and format into a cached bitmap, which render and paint draw and
// localBounds measures when the field sizes itself. The setters store a value and mark the field
// dirty; the next bitmap() call renders once and later calls share the result. The frame counter
// takes the same path, and changes its text only when the count changes.
ECLASS_REGISTER_AS(openfl::TextField, "openfl.text.TextField", )
ECLASS_REGISTER_AS(openfl::FPS, "openfl.display.FPS", .field("currentFPS", &openfl::FPS::currentFPS))

namespace openfl {

namespace {
constexpr int kGutter = 2;  // empty pixels around the text, as text fields have
}

TextField::TextField() = default;

void TextField::setText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    dirty_ = true;
}

void TextField::setTextColor(uint32_t rgb) {
    rgb &= 0xFFFFFF;
    if (rgb == format_.color) return;
    format_.color = rgb;
    dirty_ = true;
}

// There is no comparison here, so even an equal format costs a new rasterisation. The mask keeps
// the colour comparable in setTextColor.
void TextField::setDefaultTextFormat(const TextFormat& f) {
    format_ = f;
    format_.color &= 0xFFFFFF;
    dirty_ = true;
}

std::shared_ptr<BitmapData> TextField::bitmap() const {
    if (!dirty_ && cache_) return cache_;
    dirty_ = false;
    eng::gfx::TextStyle st;
    st.font = format_.font;
    st.size = format_.size;
    st.color = 0xFF000000u | format_.color;
    st.align = format_.align;
    st.padding = kGutter;
    // The gutter lies inside the box: boxWidth 100 wraps at 96, and the padding brings the image
    // back to 100. The floor of 1 matters because a wrapWidth of 0 means no wrapping.
    if (wordWrap && autoSize == TextFieldAutoSize::None) st.wrapWidth = std::max(1, int(boxWidth) - 2 * kGutter);
    auto img = eng::gfx::renderText(multiline || wordWrap ? text_ : text_, st);
    cache_ = std::make_shared<BitmapData>(img.width, img.height, true, 0);
    // The copy has no bound of its own, so it runs only when the bitmap has the image's exact
    // size.
    if (cache_->width() == img.width && cache_->height() == img.height && !img.rgba.empty())
        std::copy(img.rgba.begin(), img.rgba.end(), cache_->mutableData());
    return cache_;
}

Rectangle TextField::localBounds() const {
    if (autoSize == TextFieldAutoSize::None) return {0, 0, boxWidth, boxHeight};
    auto b = bitmap();
    return {0, 0, double(b->width()), double(b->height())};
}

void TextField::render(eng::gfx::Renderer& r, const Matrix& world, double alpha) {
    auto b = bitmap();
    if (b->width() == 0) return;
    renderBitmap(r, *b, world, alpha, false);
}

void TextField::paint(BitmapData& target, const Matrix& m, const ColorTransform* ct, const Rectangle* clip) const {
    auto b = bitmap();
    if (b->width() == 0) return;
    target.draw(*b, &m, ct, clip, false);
}

FPS::FPS(double x_, double y_, uint32_t color) {
    x = x_;
    y = y_;
    TextFormat f;
    // The condensed face keeps "FPS: 120" within 50 pixels, clear of what screens put at x 60 (the
    // chart editor's snap line).
    f.font = "DejaVuSansCondensed";
    f.size = 12;
    f.color = color & 0xFFFFFF;
    setDefaultTextFormat(f);
    autoSize = TextFieldAutoSize::Left;
    selectable = false;
    setText("FPS: 0");
}

void FPS::enterFrame(double nowMs) {
    times_.push_back(nowMs);
    while (!times_.empty() && times_.front() <= nowMs - 1000.0) times_.pop_front();
    // With nowMs 2000, a frame at 1000 has been dropped and one at 1001 still counts.
    int n = int(times_.size());
    if (n != currentFPS) {
        currentFPS = n;
        setText("FPS: " + std::to_string(n));
    }
}

}  // namespace openfl
