#pragma once
// Controller of a WiggleShader: typed settings that write the shader's uniforms, and the wave's time.
//
//   auto wiggle = std::make_shared<WiggleEffect>();
//   wiggle->set_effectType(WiggleEffectType::DREAMY);
//   wiggle->set_waveAmplitude(0.1); wiggle->set_waveFrequency(5); wiggle->set_waveSpeed(2.25);
//   sprite->shader = wiggle->shader;
//   wiggle->update(elapsed);     // the holder advances the time
#include <memory>

#include "WiggleShader.h"
#include "core/Object.h"
#include "core/Value.h"

// The five kinds of wave; the index order is binding (it is the shader's effectType value).
enum class WiggleEffectType { DREAMY = 0, WAVY = 1, HEAT_WAVE_HORIZONTAL = 2, HEAT_WAVE_VERTICAL = 3, FLAG = 4 };

// The enum's by-name form ("WiggleEffectType", constructors in index order).
eng::Value wiggleEffectTypeValue(WiggleEffectType t);
// nullopt when v is not a value of the registered "WiggleEffectType" enum.
std::optional<WiggleEffectType> wiggleEffectTypeFrom(const eng::Value& v);
const char* wiggleEffectTypeName(WiggleEffectType t);

class WiggleEffect : public eng::Object {
    ECLASS(WiggleEffect, eng::Object)
public:
    WiggleEffect();

    std::shared_ptr<WiggleShader> shader;
    WiggleEffectType effectType = WiggleEffectType::DREAMY;
    double waveSpeed = 0;
    double waveFrequency = 0;
    double waveAmplitude = 0;

    // Each stores the value, writes its uniform as a one-value list and returns the value.
    WiggleEffectType set_effectType(WiggleEffectType v);
    double set_waveSpeed(double v);
    double set_waveFrequency(double v);
    double set_waveAmplitude(double v);

    // Adds elapsed to the shader's time (any unit the holder chooses; negative moves it back).
    void update(double elapsed);
};
