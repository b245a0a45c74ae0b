/*
 * Bends a texture by moving the point at which each pixel samples it along a sine wave. The
 * constructor compiles nothing itself: it passes the source to the base class and then keeps one
 * handle per uniform, through which values are written. Code working by name can read or replace
 * those handles, subject to a check of their kind.
 */
#include "WiggleShader.h"

#include "core/Reflection.h"

namespace {

// The phase is the whole time multiplied by the speed, so changing the speed midway makes the wave
// jump: at time 10, going from 2 to 3 moves the phase from 20 to 30. Offsets are in texture
// coordinates. With DREAMY, amplitude 0.1, speed 2.25 and time 1, the row at y 0 samples about
// 0.078 further along x.
const char* const kSource = R"(#pragma header
uniform float uTime;
uniform int effectType;
uniform float uSpeed;
uniform float uFrequency;
uniform float uWaveAmplitude;

const int EFFECT_TYPE_DREAMY = 0;
const int EFFECT_TYPE_WAVY = 1;
const int EFFECT_TYPE_HEAT_WAVE_HORIZONTAL = 2;
const int EFFECT_TYPE_HEAT_WAVE_VERTICAL = 3;
const int EFFECT_TYPE_FLAG = 4;

vec2 sineWave(vec2 pt) {
    float t = uTime * uSpeed;
    float x = 0.0;
    float y = 0.0;
    if (effectType == EFFECT_TYPE_DREAMY) {
        x = uWaveAmplitude * sin(pt.y * uFrequency + t);
    } else if (effectType == EFFECT_TYPE_WAVY) {
        y = uWaveAmplitude * sin(pt.x * uFrequency + t);
    } else if (effectType == EFFECT_TYPE_HEAT_WAVE_HORIZONTAL) {
        x = uWaveAmplitude * sin(pt.x * uFrequency + t);
    } else if (effectType == EFFECT_TYPE_HEAT_WAVE_VERTICAL) {
        y = uWaveAmplitude * sin(pt.y * uFrequency + t);
    } else if (effectType == EFFECT_TYPE_FLAG) {
        // Both offsets come from the unshifted point.
        x = uWaveAmplitude * sin(pt.x * uFrequency + 5.0 * pt.y + t);
        y = uWaveAmplitude * sin(pt.y * uFrequency + 10.0 * pt.x + t);
    }
    return vec2(pt.x + x, pt.y + y);
}

void main() {
    gl_FragColor = texture2D(bitmap, sineWave(openfl_TextureCoordv));
}
)";

// A by-name write keeps a parameter handle only when it is of the uniform's kind.
std::shared_ptr<FlxShaderParameter> ofKind(const eng::Value& v, bool wantInt) {
    auto p = v.asObjectOf<FlxShaderParameter>();
    if (!p) return nullptr;
    // An int handle offered for a float uniform, or the reverse, gives null just like a value that
    // is no handle.
    return (wantInt ? p->isInt() : p->isFloat()) ? p : nullptr;
}

// The member pointer is a template argument, so one getter and one setter serve all five handles.
template <std::shared_ptr<FlxShaderParameter> WiggleShader::*M>
std::function<eng::Value(WiggleShader&)> getParam() {
    return [](WiggleShader& s) { return eng::ConvOf<std::shared_ptr<FlxShaderParameter>>::to(s.*M); };
}
template <std::shared_ptr<FlxShaderParameter> WiggleShader::*M>
std::function<void(WiggleShader&, const eng::Value&)> setParam(bool wantInt) {
    // A refused value clears the handle instead of keeping the old one; WiggleEffect then skips
    // that uniform.
    return [wantInt](WiggleShader& s, const eng::Value& v) { s.*M = ofKind(v, wantInt); };
}

}  // namespace

const char* WiggleShader::fragmentSource() { return kSource; }

// The base class is constructed first, so the source is in place before the handles are requested.
// Each name must match a uniform declared in kSource.
WiggleShader::WiggleShader()
    : FlxGraphicsShader(kSource),
      uTime(parameterHandle("uTime")),
      effectType(parameterHandle("effectType")),
      uSpeed(parameterHandle("uSpeed")),
      uFrequency(parameterHandle("uFrequency")),
      uWaveAmplitude(parameterHandle("uWaveAmplitude")) {}

// Only effectType passes true, because it is the one int uniform.
ECLASS_REGISTER(WiggleShader,
                .propertyFn("uTime", getParam<&WiggleShader::uTime>(), setParam<&WiggleShader::uTime>(false))
                    .propertyFn("effectType", getParam<&WiggleShader::effectType>(),
                                setParam<&WiggleShader::effectType>(true))
                    .propertyFn("uSpeed", getParam<&WiggleShader::uSpeed>(), setParam<&WiggleShader::uSpeed>(false))
                    .propertyFn("uFrequency", getParam<&WiggleShader::uFrequency>(),
                                setParam<&WiggleShader::uFrequency>(false))
                    .propertyFn("uWaveAmplitude", getParam<&WiggleShader::uWaveAmplitude>(),
                                setParam<&WiggleShader::uWaveAmplitude>(false)))
