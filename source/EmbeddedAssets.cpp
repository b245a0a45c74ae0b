#include "EmbeddedAssets.h"

#include <map>
#include <string_view>

#include "core/Reflection.h"
#include "core/Trace.h"
#include "gfx/Text.h"

namespace {

// The game's three faces are carried by the engine's embedded DejaVu faces (no third-party font
// files ship with the program); each is filed under the family name its callers ask for.
// vcr: monospaced, as the HUD font in the asset pack; pixel: bold; Petitinho: regular.
constexpr std::string_view kPetitinhoNote =
    "Petitinho (stand-in face) - credit note\r\n"
    "The Petitinho name in this build is carried by a DejaVu Sans face, part of the free DejaVu font family.\r\n"
    "DejaVu grew out of the Bitstream Vera fonts; the family used to be hosted with Vera and now lives at "
    "dejavu-fonts.github.io.\r\n"
    "The DejaVu authors have made many free faces in Sans, Serif and Mono styles covering a wide range of scripts.\r\n"
    "Thanks to them for a clean, calm face that suits this game's loading screen.\r\n"
    "\r\n"
    "About the project: https://dejavu-fonts.github.io/";

std::span<const uint8_t> bytesOf(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace

namespace embedded {

std::span<const uint8_t> resource(const std::string& name) {
    static const std::map<std::string, std::span<const uint8_t>> blocks = {
        {"LIME_font___ASSET__assets_fonts_vcr_ttf", eng::gfx::embeddedFont("DejaVuSansMono")},
        {"LIME_font___ASSET__assets_fonts_pixel_otf", eng::gfx::embeddedFont("DejaVuSans-Bold")},
        {"LIME_font___ASSET__assets_fonts_petitinho_ttf", eng::gfx::embeddedFont("DejaVuSans")},
        {"__ASSET__:file___ASSET__assets_fonts_petitinho_txt", bytesOf(kPetitinhoNote)},
        {"__ASSET__:file___ASSET__assets_fonts_fonts_go_here_txt", {}},
    };
    auto it = blocks.find(name);
    return it == blocks.end() ? std::span<const uint8_t>() : it->second;
}

void registerGameFonts() {
    static bool done = false;
    if (done) return;
    done = true;
    openfl::Font::registerFont(std::make_shared<OpenFLFontPetitinho>(),
                               {"assets/fonts/Petitinho.ttf", "assets/fonts/petitinho.ttf"});
    openfl::Font::registerFont(std::make_shared<OpenFLFontPixel>(), {"assets/fonts/pixel.otf"});
    openfl::Font::registerFont(std::make_shared<OpenFLFontVcr>(), {"assets/fonts/vcr.ttf"});
}

}  // namespace embedded

EmbeddedLimeFont::EmbeddedLimeFont(const std::string& resourceName, const std::string& familyName)
    : name(familyName), data(embedded::resource(resourceName)) {
    if (data.empty()) TRACE("no embedded font block " + resourceName);
}

std::string AssetFontVcr::resourceName = "LIME_font___ASSET__assets_fonts_vcr_ttf";
const char* const AssetFontVcr::familyName = "VCR OSD Mono";
std::string AssetFontPixel::resourceName = "LIME_font___ASSET__assets_fonts_pixel_otf";
const char* const AssetFontPixel::familyName = "Pixel Arial 11 Bold";
std::string AssetFontPetitinho::resourceName = "LIME_font___ASSET__assets_fonts_petitinho_ttf";
const char* const AssetFontPetitinho::familyName = "Petitinho";

EmbeddedBytes::EmbeddedBytes(const std::string& resourceName) {
    auto block = embedded::resource(resourceName);
    bytes.assign(block.begin(), block.end());
}

std::string AssetTextPetitinho::resourceName = "__ASSET__:file___ASSET__assets_fonts_petitinho_txt";
std::string AssetTextFontsGoHere::resourceName = "__ASSET__:file___ASSET__assets_fonts_fonts_go_here_txt";

ECLASS_REGISTER_AS(EmbeddedLimeFont, "lime.text.Font",
    .field("name", &EmbeddedLimeFont::name))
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
