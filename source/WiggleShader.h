#pragma once
// Fragment shader that samples its texture at coordinates pushed by a moving sine wave. Its five
// uniforms are parameter handles; WiggleEffect drives them.
//
//   uTime (float), effectType (int, a WiggleEffectType index), uSpeed, uFrequency,
//   uWaveAmplitude (float). With t = uTime * uSpeed, f = uFrequency, a = uWaveAmplitude:
//     0 DREAMY                x += a sin(y f + t)
//     1 WAVY                  y += a sin(x f + t)
//     2 HEAT_WAVE_HORIZONTAL  x += a sin(x f + t)
//     3 HEAT_WAVE_VERTICAL    y += a sin(y f + t)
//     4 FLAG                  x += a sin(x f + 5 y + t), y += a sin(y f + 10 x + t)
//   The output is the plain texture sample: the sprite's alpha and colour transform are not applied.
#include <memory>

#include "flixel/FlxGraphicsShader.h"

class WiggleShader : public FlxGraphicsShader {
    ECLASS(WiggleShader, FlxGraphicsShader)
public:
    WiggleShader();

    static const char* fragmentSource();

    // Handles on the uniforms; a by-name write of the wrong kind stores null here.
    std::shared_ptr<FlxShaderParameter> uTime;
    std::shared_ptr<FlxShaderParameter> effectType;
    std::shared_ptr<FlxShaderParameter> uSpeed;
    std::shared_ptr<FlxShaderParameter> uFrequency;
    std::shared_ptr<FlxShaderParameter> uWaveAmplitude;
};
