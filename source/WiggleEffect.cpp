/*
 * Keeps the wave settings in step with a shader's uniforms. Each setter stores its value first and
 * then writes the uniform, if there is a shader and a handle to write through; update advances the
 * time, which is held only in the shader. The effect type also exists as a registered enum, so
 * that code working by name can pass it, and conversions between the two forms go by index.
 */
#include "WiggleEffect.h"

#include "core/Enum.h"
#include "core/Reflection.h"
#include "core/Trace.h"

namespace {

const eng::EnumInfo& effectTypes() {
    // The order must match WiggleEffectType, since makeByIndex and the cast back both rely on it.
    // The function-local static registers the enum once, on first use, even if that happens during
    // another file's static initialisation.
    static const eng::EnumInfo& info = eng::registerEnum(
        "WiggleEffectType", {{"DREAMY"}, {"WAVY"}, {"HEAT_WAVE_HORIZONTAL"}, {"HEAT_WAVE_VERTICAL"}, {"FLAG"}});
    return info;
}
// Forces the registration at start-up, before a lookup by name could need it.
[[maybe_unused]] const eng::EnumInfo& gRegistered = effectTypes();

// A uniform written through the shader's handle; a handle replaced by null (by name) is skipped.
void write(const std::shared_ptr<FlxShaderParameter>& p, double v) {
    if (p) p->setValue({v});
}

}  // namespace

eng::Value wiggleEffectTypeValue(WiggleEffectType t) { return effectTypes().makeByIndex(int(t)); }

std::optional<WiggleEffectType> wiggleEffectTypeFrom(const eng::Value& v) {
    const eng::EnumValue* e = v.asEnum();
    // Comparing the type as well as the index matters: a value of another enum with index 1 would
    // otherwise pass as WAVY.
    if (!e || e->type != &effectTypes()) return std::nullopt;
    return WiggleEffectType(e->index);
}

const char* wiggleEffectTypeName(WiggleEffectType t) { return effectTypes().constructors[size_t(t)].name.c_str(); }

WiggleEffect::WiggleEffect() : shader(std::make_shared<WiggleShader>()) {
    // Only the time is given to the shader; the other settings wait for their setters.
    write(shader->uTime, 0.0);
}

WiggleEffectType WiggleEffect::set_effectType(WiggleEffectType v) {
    effectType = v;
    // The index is found through the constructor's name: WAVY gives 1, written as 1.0 because
    // parameters take doubles.
    if (shader) write(shader->effectType, double(effectTypes().indexOf(wiggleEffectTypeName(v))));
    return v;
}

double WiggleEffect::set_waveSpeed(double v) {
    // The field is stored even without a shader. A shader assigned later does not receive it until
    // the setter runs again.
    waveSpeed = v;
    if (shader) write(shader->uSpeed, v);
    return v;
}

double WiggleEffect::set_waveFrequency(double v) {
    waveFrequency = v;
    if (shader) write(shader->uFrequency, v);
    return v;
}

double WiggleEffect::set_waveAmplitude(double v) {
    waveAmplitude = v;
    if (shader) write(shader->uWaveAmplitude, v);
    return v;
}

void WiggleEffect::update(double elapsed) {
    if (!shader || !shader->uTime) return;
    // Works on a local list and writes it back: a time of 1.5 with elapsed 0.25 becomes 1.75. An
    // empty list counts as time zero.
    std::vector<double> t = shader->uTime->value();
    if (t.empty())
        t = {elapsed};
    else
        t[0] += elapsed;
    shader->uTime->setValue(std::move(t));
}

namespace {

// By-name writes of effectType take only WiggleEffectType values; anything else is refused.
std::optional<WiggleEffectType> typeArg(const eng::Value& v) {
    auto t = wiggleEffectTypeFrom(v);
    if (!t) TRACE("WiggleEffect: not a WiggleEffectType value: " + v.toString());
    return t;
}

}  // namespace

ECLASS_REGISTER(
    WiggleEffect,
    .propertyFn(
        "shader", [](WiggleEffect& e) { return eng::ConvOf<std::shared_ptr<WiggleShader>>::to(e.shader); },
        [](WiggleEffect& e, const eng::Value& v) { e.shader = v.asObjectOf<WiggleShader>(); })
        // Property writes run the setters, so the shader follows; plain field writes change the field alone.
        .propertyFn(
            "effectType", [](WiggleEffect& e) { return wiggleEffectTypeValue(e.effectType); },
            [](WiggleEffect& e, const eng::Value& v) {
                if (auto t = typeArg(v)) e.set_effectType(*t);
            },
            [](WiggleEffect& e, const eng::Value& v) {
                // This is the plain field write: the shader keeps its former type until the setter
                // runs.
                if (auto t = typeArg(v)) e.effectType = *t;
            })
        .fieldWithSetter("waveSpeed", &WiggleEffect::waveSpeed, &WiggleEffect::set_waveSpeed)
        .fieldWithSetter("waveFrequency", &WiggleEffect::waveFrequency, &WiggleEffect::set_waveFrequency)
        .fieldWithSetter("waveAmplitude", &WiggleEffect::waveAmplitude, &WiggleEffect::set_waveAmplitude)
        .method("update", &WiggleEffect::update)
        .method("set_effectType",
                [](WiggleEffect& e, std::vector<eng::Value>& a) -> eng::Value {
                    // A call without arguments becomes a null value, which typeArg refuses with a
                    // trace line; the caller then gets null back and nothing changes.
                    eng::Value v = a.empty() ? eng::Value() : a[0];
                    if (auto t = typeArg(v)) return wiggleEffectTypeValue(e.set_effectType(*t));
                    return eng::Value();
                })
        .method("set_waveSpeed", &WiggleEffect::set_waveSpeed)
        .method("set_waveFrequency", &WiggleEffect::set_waveFrequency)
        .method("set_waveAmplitude", &WiggleEffect::set_waveAmplitude))
