#pragma once
// Text rasterisation (SDL_ttf / FreeType) and the font registry.
//
// Fonts are found by registered name or path ("VCR OSD Mono", "assets/fonts/vcr.ttf", ...);
// an unknown name falls back to the default font with one trace line per name. The engine
// embeds DejaVu faces (see embeddedFont) that the game files under its own font names.
//
// Layout: the text is split at "\n" (a "\r\n" counts as one break); with a wrap width each
// paragraph is broken at spaces so that lines fit (a word wider than the line is broken
// between characters). Lines are laid out by the fill font; the outline pass reuses the same
// lines, so fill and outline always break identically (wrap + 2 * outline for the outline).
// Images are at most 16384 pixels wide and tall, and what lies past that is not laid out either:
// lines below it are dropped, and a line without a wrap width keeps what fits 16384 pixels. So the
// work of a layout is bounded by what can be drawn, whatever the length of the text.
// Output is straight-alpha RGBA.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng::gfx {

enum class TextAlign { Left, Center, Right, Justify };
enum class TextBorder { None, Shadow, Outline, OutlineFast };

struct TextStyle {
    std::string font;             // registered name or path; "" = the default font
    int size = 8;                 // pixel size (points at 72 dpi); clamped to 1..512
    uint32_t color = 0xFFFFFFFF;  // ARGB
    TextAlign align = TextAlign::Left;
    int wrapWidth = 0;  // > 0: break lines to this width and make the image this wide
    TextBorder border = TextBorder::None;
    uint32_t borderColor = 0xFF000000;  // ARGB
    float borderSize = 1;               // outline thickness / shadow distance in pixels
    int lineSpacing = 0;                // extra pixels between lines
    int padding = 0;                    // empty pixels on every side of the image
};

struct TextLayout {
    std::vector<std::string> lines;
    std::vector<int> lineWidths;  // fill widths in pixels
    int lineHeight = 0;           // font line skip + lineSpacing
    int width = 0;                // image width (wrapWidth if set, else widest line), + border + padding
    int height = 0;               // lines * lineHeight, + border + padding
};

struct TextImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // straight RGBA, width * height * 4
    TextLayout layout;
};

// Breaks and measures without drawing.
TextLayout measureText(std::string_view utf8, const TextStyle& style);
// Renders the text. Invalid UTF-8 is drawn with replacement characters; empty text gives an
// image of the padding/border size with one empty line's height. Never throws.
TextImage renderText(std::string_view utf8, const TextStyle& style);

// Bytes of text laid out so far by measureText and renderText, in all threads (a work count for
// tests and benchmarks).
std::uint64_t laidOutBytes();
// Bytes of text measured by the font so far (a line is measured several times while it is broken
// to a wrap width), in all threads: a work count for tests and benchmarks.
std::uint64_t measuredBytes();

// Font registry. Font data must stay alive as long as the registry (embedded data does).
// Registering a name again replaces it. Names are exact, case-sensitive strings.
void registerFontData(const std::string& name, std::span<const uint8_t> data);
// `alias` now resolves to whatever `target` resolves to.
void registerFontAlias(const std::string& alias, const std::string& target);
bool hasFont(const std::string& nameOrPath);
// The bytes of a registered font (empty when unknown); family name read from the font file.
std::span<const uint8_t> fontData(const std::string& nameOrPath);
std::string fontFamilyName(std::span<const uint8_t> data);  // "" when unreadable
// The default font used for "" and unknown names (DejaVu Sans).
const std::string& defaultFontName();

// Embedded faces: "DejaVuSans", "DejaVuSans-Bold", "DejaVuSansMono", "DejaVuSerif",
// "DejaVuSansCondensed", and the game's three faces, copies whose family names the build rewrote:
// "VcrOsdMono" (family "VCR OSD Mono", the monospaced screen face IBM 3270), "PixelArial11Bold"
// ("Pixel Arial 11 Bold", the pixel face DotGothic16), "Petitinho" ("Petitinho", Comic Neue).
// Empty span for other names.
std::span<const uint8_t> embeddedFont(std::string_view face);
// Registers the embedded faces under their face names, the engine's own two fonts
// ("Nokia Cellphone FC Small" / "flixel/fonts/nokiafc22.ttf" and "Monsterrat" /
// "flixel/fonts/monsterrat.ttf") and the default font. Idempotent.
void registerEngineFonts();

// Drops cached SDL_ttf fonts (for tests; fonts are otherwise kept until exit).
void clearFontCache();

}  // namespace eng::gfx
