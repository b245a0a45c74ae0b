#pragma once
// 32-bit ARGB colour (0xAARRGGBB) as the game writes it, with its channel helpers.
#include <cstdint>

struct FlxColor {
    uint32_t argb = 0xFFFFFFFFu;

    constexpr FlxColor() = default;
    constexpr FlxColor(uint32_t value) : argb(value) {}  // NOLINT: colours are written as integers
    constexpr operator uint32_t() const { return argb; }

    static constexpr uint32_t TRANSPARENT = 0x00000000u;
    static constexpr uint32_t WHITE = 0xFFFFFFFFu;
    static constexpr uint32_t BLACK = 0xFF000000u;
    static constexpr uint32_t GRAY = 0xFF808080u;
    static constexpr uint32_t RED = 0xFFFF0000u;
    static constexpr uint32_t GREEN = 0xFF008000u;
    static constexpr uint32_t LIME = 0xFF00FF00u;
    static constexpr uint32_t BLUE = 0xFF0000FFu;
    static constexpr uint32_t YELLOW = 0xFFFFFF00u;
    static constexpr uint32_t CYAN = 0xFF00FFFFu;
    static constexpr uint32_t MAGENTA = 0xFFFF00FFu;
    static constexpr uint32_t PURPLE = 0xFF800080u;
    static constexpr uint32_t ORANGE = 0xFFFFA500u;
    static constexpr uint32_t PINK = 0xFFFFC0CBu;

    constexpr int alpha() const { return int((argb >> 24) & 0xFF); }
    constexpr int red() const { return int((argb >> 16) & 0xFF); }
    constexpr int green() const { return int((argb >> 8) & 0xFF); }
    constexpr int blue() const { return int(argb & 0xFF); }
    constexpr double alphaFloat() const { return alpha() / 255.0; }
    constexpr double redFloat() const { return red() / 255.0; }
    constexpr double greenFloat() const { return green() / 255.0; }
    constexpr double blueFloat() const { return blue() / 255.0; }

    static constexpr FlxColor fromRGB(int r, int g, int b, int a = 255) {
        return FlxColor((uint32_t(clampByte(a)) << 24) | (uint32_t(clampByte(r)) << 16) |
                        (uint32_t(clampByte(g)) << 8) | uint32_t(clampByte(b)));
    }
    static constexpr FlxColor fromRGBFloat(double r, double g, double b, double a = 1.0) {
        return fromRGB(int(r * 255 + 0.5), int(g * 255 + 0.5), int(b * 255 + 0.5), int(a * 255 + 0.5));
    }
    constexpr FlxColor withAlpha(int a) const {
        return FlxColor((argb & 0x00FFFFFFu) | (uint32_t(clampByte(a)) << 24));
    }

private:
    static constexpr int clampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
};
