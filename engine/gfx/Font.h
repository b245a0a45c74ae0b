#pragma once
// openfl::Font: a font object made from font bytes, filed in the display list's font registry
// under its name (registerFont). Text fields then find it by that name or by an alias path.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace openfl {

class Font {
public:
    // Font bytes (kept by reference; embedded data lives for the program). `name` empty: the
    // family name read from the data.
    explicit Font(std::span<const uint8_t> data, std::string name = "");
    virtual ~Font() = default;

    const std::string& fontName() const { return name_; }
    std::span<const uint8_t> data() const { return data_; }

    // Files the font under its name (and each alias, e.g. an asset path). A font without data
    // is refused with a trace line.
    static void registerFont(const std::shared_ptr<Font>& font, const std::vector<std::string>& aliases = {});
    // Registered fonts in registration order.
    static std::vector<std::shared_ptr<Font>> enumerateFonts();

private:
    std::span<const uint8_t> data_;
    std::string name_;
};

}  // namespace openfl
