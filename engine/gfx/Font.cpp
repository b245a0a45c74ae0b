// The display list's font registry on top of eng::gfx's.
#include "gfx/Font.h"

#include "core/Trace.h"
#include "gfx/Text.h"

namespace openfl {

namespace {
std::vector<std::shared_ptr<Font>>& fonts() {
    static std::vector<std::shared_ptr<Font>> list;
    return list;
}
}  // namespace

Font::Font(std::span<const uint8_t> data, std::string name) : data_(data), name_(std::move(name)) {
    // Empty data leaves the name empty too, and registerFont() then refuses the font.
    if (name_.empty() && !data_.empty()) name_ = eng::gfx::fontFamilyName(data_);
}

void Font::registerFont(const std::shared_ptr<Font>& font, const std::vector<std::string>& aliases) {
    if (!font || font->data().empty() || font->fontName().empty()) {
        TRACE("Font::registerFont: a font without data or name was refused");
        return;
    }
    eng::gfx::registerFontData(font->fontName(), font->data());
    for (auto& a : aliases) eng::gfx::registerFontAlias(a, font->fontName());
    // Holds a reference to the font object for the rest of the program; registering the same font
    // twice lists it twice.
    fonts().push_back(font);
}

// Returns a copy, so callers may change it without touching the registry.
std::vector<std::shared_ptr<Font>> Font::enumerateFonts() { return fonts(); }

}  // namespace openfl
