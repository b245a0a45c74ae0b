/*
 * Exposes a shader's uniforms as shared handles that scripts can read and write by property name.
 * Reads and writes go through target() to the shader's own parameter while there is one, and to
 * the handle's detached_ list otherwise. The shader owns its handles and each handle points back
 * with a raw pointer, so the shader's destructor must cut that link.
 */
#include "flixel/FlxGraphicsShader.h"

#include <cmath>

#include "core/Reflection.h"
#include "core/Trace.h"

using eng::gfx::ShaderParamType;

// --- parameter handles ----------------------------------------------------------------------

FlxShaderParameter::FlxShaderParameter(FlxGraphicsShader* owner, std::string name, ShaderParamType type)
    : owner_(owner), name_(std::move(name)), type_(type) {}

FlxShaderParameter::~FlxShaderParameter() = default;

// A throwaway parameter carries the type, so the classification stays in ShaderParameter alone.
bool FlxShaderParameter::isFloat() const {
    eng::gfx::ShaderParameter p;
    p.type = type_;
    return p.isFloatType();
}

bool FlxShaderParameter::isInt() const {
    eng::gfx::ShaderParameter p;
    p.type = type_;
    return p.isIntType();
}

// Looked up by name on each call, so no pointer into the shader's parameters is kept between
// calls. Null sends value() and setValue() to detached_.
eng::gfx::ShaderParameter* FlxShaderParameter::target() const { return owner_ ? owner_->parameter(name_) : nullptr; }

std::vector<double> FlxShaderParameter::value() const {
    if (auto* p = target()) return p->value;
    return detached_;
}

void FlxShaderParameter::setValue(std::vector<double> values) {
    // Integer kinds are cut toward zero before storing: {2.9, -2.9} becomes {2, -2}, and NaN or
    // infinity becomes 0. Other kinds are stored as given.
    if (isInt())
        for (double& v : values) v = std::isfinite(v) ? std::trunc(v) : 0.0;
    if (auto* p = target())
        p->value = std::move(values);
    else
        detached_ = std::move(values);
}

eng::Value FlxShaderParameter::valueList() const {
    std::vector<double> v = value();
    if (v.empty()) return eng::Value();
    eng::List out;
    out.reserve(v.size());
    for (double d : v) {
        // The uniform's type picks the element type, not what the script passed in: an int uniform
        // set to 3.7 reads back as Int 3, and a bool one set to 2 reads back as true.
        if (isFloat())
            out.emplace_back(d);
        else if (isInt())
            out.emplace_back(int64_t(d));
        else
            out.emplace_back(d != 0.0);
    }
    return eng::Value::list(std::move(out));
}

void FlxShaderParameter::setValueList(const eng::Value& v) {
    if (v.isNull()) {
        setValue({});
        return;
    }
    const eng::List* list = v.asList();
    if (!list) {
        TRACE("shader parameter " + name_ + ": value must be a list, got " + v.toString());
        return;
    }
    // Values gather in a separate list and are stored only once the whole input has passed, so a
    // list such as [1, "a"] leaves the old value untouched.
    std::vector<double> out;
    out.reserve(list->size());
    for (const eng::Value& e : *list) {
        if (!e.isNumber() && !e.isBool()) {
            TRACE("shader parameter " + name_ + ": list holds a non-number " + e.toString());
            return;
        }
        out.push_back(e.isBool() ? (e.asBool() ? 1.0 : 0.0) : e.asFloat(0.0));
    }
    setValue(std::move(out));
}

ECLASS_REGISTER(FlxShaderParameter,
                .propertyFn("name", [](FlxShaderParameter& p) { return eng::Value(p.name()); })
                    .propertyFn("type",
                                [](FlxShaderParameter& p) {
                                    return eng::Value(std::string(eng::gfx::shaderParamTypeName(p.type())));
                                })
                    .propertyFn(
                        "value", [](FlxShaderParameter& p) { return p.valueList(); },
                        [](FlxShaderParameter& p, const eng::Value& v) { p.setValueList(v); }))

// --- shader ---------------------------------------------------------------------------------

FlxGraphicsShader::FlxGraphicsShader(std::string fragmentSource) : eng::gfx::Shader(std::move(fragmentSource)) {}

FlxGraphicsShader::~FlxGraphicsShader() {
    // Handles that outlive the shader keep their last values and stop pointing at it.
    for (auto& h : handles_) {
        // Copy first, then cut: value() reads through owner_, and the base that holds the
        // parameters is still alive while this body runs.
        h->detached_ = h->value();
        h->owner_ = nullptr;
    }
}

std::shared_ptr<FlxShaderParameter> FlxGraphicsShader::parameterHandle(const std::string& name) {
    // Returning the existing handle matters because the destructor detaches just those in
    // handles_. The search is linear.
    for (auto& h : handles_)
        if (h->name() == name) return h;
    eng::gfx::ShaderParameter* p = parameter(name);
    if (!p || p->type == ShaderParamType::Sampler2D) return nullptr;
    auto h = std::make_shared<FlxShaderParameter>(this, name, p->type);
    handles_.push_back(h);
    return h;
}

ECLASS_REGISTER(FlxGraphicsShader, .propertyFn("glFragmentSource", [](FlxGraphicsShader& s) {
                                       return eng::Value(s.source());
                                   }).noConstructor())
