#pragma once
// The fonts and text files built into the program. Each embedded block is found by its
// resource name; the generated font classes turn the bytes into an application-layer font and a
// display-list font, the text classes into a byte buffer. registerGameFonts() files the three
// display-list fonts in the font registry (with their asset paths as aliases).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/Object.h"
#include "gfx/Font.h"

namespace embedded {
// The block of that resource name (empty span when unknown).
std::span<const uint8_t> resource(const std::string& name);
// Registers the game's three fonts in the order petitinho, pixel, vcr. Idempotent.
void registerGameFonts();
}  // namespace embedded

// Application-layer font built from an embedded block.
class EmbeddedLimeFont : public eng::Object {
    ECLASS(EmbeddedLimeFont, eng::Object)
public:
    EmbeddedLimeFont() = default;
    // `name` is the family name read from the block's font data ("" when unreadable).
    explicit EmbeddedLimeFont(const std::string& resourceName);
    std::string name;
    std::span<const uint8_t> data;
};

#define EMBEDDED_LIME_FONT(Cls)                   \
    class Cls : public EmbeddedLimeFont {         \
        ECLASS(Cls, EmbeddedLimeFont)             \
    public:                                       \
        static std::string resourceName;          \
        Cls() : EmbeddedLimeFont(resourceName) {} \
    };
EMBEDDED_LIME_FONT(AssetFontVcr)
EMBEDDED_LIME_FONT(AssetFontPixel)
EMBEDDED_LIME_FONT(AssetFontPetitinho)
#undef EMBEDDED_LIME_FONT

// Display-list font: takes over the matching application-layer font.
template <class LimeFont>
class EmbeddedOpenFLFont : public eng::Object, public openfl::Font {
public:
    EmbeddedOpenFLFont() : EmbeddedOpenFLFont(LimeFont()) {}

private:
    explicit EmbeddedOpenFLFont(const LimeFont& f) : openfl::Font(f.data, f.name) {}
};

class OpenFLFontVcr : public EmbeddedOpenFLFont<AssetFontVcr> {
    ECLASS(OpenFLFontVcr, eng::Object)
};
class OpenFLFontPixel : public EmbeddedOpenFLFont<AssetFontPixel> {
    ECLASS(OpenFLFontPixel, eng::Object)
};
class OpenFLFontPetitinho : public EmbeddedOpenFLFont<AssetFontPetitinho> {
    ECLASS(OpenFLFontPetitinho, eng::Object)
};

// A byte buffer holding an embedded block; constructor arguments are ignored.
class EmbeddedBytes : public eng::Object {
    ECLASS(EmbeddedBytes, eng::Object)
public:
    EmbeddedBytes() = default;
    explicit EmbeddedBytes(const std::string& resourceName);
    std::vector<uint8_t> bytes;
    int length() const { return int(bytes.size()); }
};

class AssetTextPetitinho : public EmbeddedBytes {
    ECLASS(AssetTextPetitinho, EmbeddedBytes)
public:
    static std::string resourceName;
    AssetTextPetitinho() : EmbeddedBytes(resourceName) {}
};
class AssetTextFontsGoHere : public EmbeddedBytes {
    ECLASS(AssetTextFontsGoHere, EmbeddedBytes)
public:
    static std::string resourceName;
    AssetTextFontsGoHere() : EmbeddedBytes(resourceName) {}
};
