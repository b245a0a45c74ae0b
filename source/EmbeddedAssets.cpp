/*
 * Looks up built-in fonts and texts by resource name and turns them into font and buffer objects.
 * A static table maps each name to a byte span; the constructors pass their class's resourceName
 * to it, and the display-list fonts are built in turn from the font objects. Fonts keep a view of
 * the block, while text buffers take their own copy. The registrations at the end make the classes
 * reachable by name.
 */
#include "EmbeddedAssets.h"

#include <map>
#include <string_view>

#include "core/Reflection.h"
#include "core/Trace.h"
#include "gfx/Text.h"

namespace {

// The game's three fonts are copies of free faces that the engine embeds (their licences are in
// licenses/), renamed by the build to the family names their callers ask for: vcr is the monospaced
// screen face IBM 3270, pixel the pixel face DotGothic16, Petitinho Comic Neue.
constexpr std::string_view kPetitinhoNote =
    "Petitinho (stand-in face) - credit note\r\n"
    "The Petitinho name in this build is carried by Comic Neue Regular, from Craig Rozynski's collection of free "
    "fonts.\r\n"
    "Comic Neue was shared at first as a remake of a well-known face; it now lives at comicneue.com under the SIL "
    "OFL.\r\n"
    "Craig Rozynski has made it as a free family of six faces, from Light to Bold, each with its own italic.\r\n"
    "Thanks to him for a friendly, playful face that suits this game's own loading screen.\r\n"
    "\r\n"
    "About the designer: https://comicneue.com/about";

// Makes a view, not a copy: the bytes must outlive the span, which holds here because the note is
// a string literal. The literal's closing zero is not part of the size.
std::span<const uint8_t> bytesOf(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

}  // namespace

namespace embedded {

std::span<const uint8_t> resource(const std::string& name) {
    // Built on the first call and only read afterwards.
    static const std::map<std::string, std::span<const uint8_t>> blocks = {
        {"LIME_font___ASSET__assets_fonts_vcr_ttf", eng::gfx::embeddedFont("VcrOsdMono")},
        {"LIME_font___ASSET__assets_fonts_pixel_otf", eng::gfx::embeddedFont("PixelArial11Bold")},
        {"LIME_font___ASSET__assets_fonts_petitinho_ttf", eng::gfx::embeddedFont("Petitinho")},
        {"__ASSET__:file___ASSET__assets_fonts_petitinho_txt", bytesOf(kPetitinhoNote)},
        {"__ASSET__:file___ASSET__assets_fonts_fonts_go_here_txt", {}},
    };
    // An unknown name and the "fonts_go_here" entry look the same to the caller, since that block
    // is registered as empty.
    auto it = blocks.find(name);
    return it == blocks.end() ? std::span<const uint8_t>() : it->second;
}

void registerGameFonts() {
    static bool done = false;
    if (done) return;
    // Set before the first registration, so any later call returns at once.
    done = true;
    // Each default constructor first builds the matching AssetFont object, which fetches its block
    // and reads the family name, then hands both to openfl::Font. Petitinho gets two aliases that
    // differ only in case.
    openfl::Font::registerFont(std::make_shared<OpenFLFontPetitinho>(),
                               {"assets/fonts/Petitinho.ttf", "assets/fonts/petitinho.ttf"});
    openfl::Font::registerFont(std::make_shared<OpenFLFontPixel>(), {"assets/fonts/pixel.otf"});
    openfl::Font::registerFont(std::make_shared<OpenFLFontVcr>(), {"assets/fonts/vcr.ttf"});
}

}  // namespace embedded

// The name is the family name the font data carries, as the font loader reads it.
EmbeddedLimeFont::EmbeddedLimeFont(const std::string& resourceName) : data(embedded::resource(resourceName)) {
    // An empty block is not an error: the font is still constructed, with no data and an empty
    // name.
    if (data.empty())
        TRACE("no embedded font block " + resourceName);
    else
        name = eng::gfx::fontFamilyName(data);
}

// These must match the table's keys exactly. A mismatch still compiles and shows up only as the
// trace above and a font without data.
std::string AssetFontVcr::resourceName = "LIME_font___ASSET__assets_fonts_vcr_ttf";
std::string AssetFontPixel::resourceName = "LIME_font___ASSET__assets_fonts_pixel_otf";
std::string AssetFontPetitinho::resourceName = "LIME_font___ASSET__assets_fonts_petitinho_ttf";

EmbeddedBytes::EmbeddedBytes(const std::string& resourceName) {
    // Copied into the object, so changing the buffer leaves the embedded block alone. An empty
    // block gives length 0, without a trace.
    auto block = embedded::resource(resourceName);
    bytes.assign(block.begin(), block.end());
}

// The key is the registered class name with a prefix: "__ASSET__:file_" for texts, "LIME_font_"
// for fonts.
std::string AssetTextPetitinho::resourceName = "__ASSET__:file___ASSET__assets_fonts_petitinho_txt";
std::string AssetTextFontsGoHere::resourceName = "__ASSET__:file___ASSET__assets_fonts_fonts_go_here_txt";

// The string is the name used for by-name access and need not match the C++ class name. Properties
// given one function, such as fontName and length, have a getter only.
ECLASS_REGISTER_AS(EmbeddedLimeFont, "lime.text.Font", .field("name", &EmbeddedLimeFont::name))
ECLASS_REGISTER_AS(AssetFontVcr, "__ASSET__assets_fonts_vcr_ttf",
                   .staticField("resourceName", &AssetFontVcr::resourceName))
ECLASS_REGISTER_AS(AssetFontPixel, "__ASSET__assets_fonts_pixel_otf",
                   .staticField("resourceName", &AssetFontPixel::resourceName))
ECLASS_REGISTER_AS(AssetFontPetitinho, "__ASSET__assets_fonts_petitinho_ttf",
                   .staticField("resourceName", &AssetFontPetitinho::resourceName))
ECLASS_REGISTER_AS(OpenFLFontVcr, "__ASSET__OPENFL__assets_fonts_vcr_ttf",
                   .propertyFn("fontName", [](OpenFLFontVcr& f) { return eng::Value(f.fontName()); }))
ECLASS_REGISTER_AS(OpenFLFontPixel, "__ASSET__OPENFL__assets_fonts_pixel_otf",
                   .propertyFn("fontName", [](OpenFLFontPixel& f) { return eng::Value(f.fontName()); }))
ECLASS_REGISTER_AS(OpenFLFontPetitinho, "__ASSET__OPENFL__assets_fonts_petitinho_ttf",
                   .propertyFn("fontName", [](OpenFLFontPetitinho& f) { return eng::Value(f.fontName()); }))
ECLASS_REGISTER_AS(EmbeddedBytes, "haxe.io.Bytes",
                   .propertyFn("length", [](EmbeddedBytes& b) { return eng::Value(b.length()); }))
ECLASS_REGISTER_AS(AssetTextPetitinho, "__ASSET__assets_fonts_petitinho_txt",
                   .staticField("resourceName", &AssetTextPetitinho::resourceName))
ECLASS_REGISTER_AS(AssetTextFontsGoHere, "__ASSET__assets_fonts_fonts_go_here_txt",
                   .staticField("resourceName", &AssetTextFontsGoHere::resourceName))
