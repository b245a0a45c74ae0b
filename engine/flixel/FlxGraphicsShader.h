#pragma once
// A sprite shader whose uniforms are reachable by name as parameter objects, for game shader classes
// that expose each uniform as a field:
//
//   class WaveShader : public FlxGraphicsShader {
//       ECLASS(WaveShader, FlxGraphicsShader)
//   public:
//       WaveShader() : FlxGraphicsShader(kSource), uTime(parameterHandle("uTime")) {}
//       std::shared_ptr<FlxShaderParameter> uTime;
//   };
//   shader->uTime->setValue({0.5});       // the uniform's value list
//   sprite->shader = shader;              // drawn through eng::gfx::Shader
//
// A parameter handle names one uniform of its shader. Its value list is the shader's own (what the
// renderer uploads); once the shader is gone the handle keeps a copy of the last values, so a handle
// kept by a script never touches a destroyed shader.
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Value.h"
#include "gfx/Shader.h"

class FlxGraphicsShader;

class FlxShaderParameter : public eng::Object {
    ECLASS(FlxShaderParameter, eng::Object)

public:
    FlxShaderParameter() = default;
    FlxShaderParameter(FlxGraphicsShader* owner, std::string name, eng::gfx::ShaderParamType type);
    ~FlxShaderParameter() override;

    const std::string& name() const { return name_; }
    eng::gfx::ShaderParamType type() const { return type_; }
    bool isFloat() const;  // float, vecN, matN
    bool isInt() const;    // int, ivecN

    // The value list; empty when never set.
    std::vector<double> value() const;
    void setValue(std::vector<double> values);
    // By-name form: a list of Float (float kinds), Int (int kinds) or Bool; null when never set.
    eng::Value valueList() const;
    // Accepts a list of numbers (or null, which empties it); anything else is refused with a trace line.
    void setValueList(const eng::Value& v);

private:
    friend class FlxGraphicsShader;
    eng::gfx::ShaderParameter* target() const;
    FlxGraphicsShader* owner_ = nullptr;
    std::string name_;
    eng::gfx::ShaderParamType type_ = eng::gfx::ShaderParamType::Float;
    std::vector<double> detached_;
};

class FlxGraphicsShader : public eng::Object, public eng::gfx::Shader {
    ECLASS(FlxGraphicsShader, eng::Object)

public:
    // fragmentSource: GLSL in the display-list dialect ("#pragma header" etc., see gfx/Shader.h).
    explicit FlxGraphicsShader(std::string fragmentSource);
    ~FlxGraphicsShader() override;

    // The handle of a uniform (one per uniform, made on first request); null when the source declares
    // no uniform of that name (or it is a sampler).
    std::shared_ptr<FlxShaderParameter> parameterHandle(const std::string& name);

private:
    std::vector<std::shared_ptr<FlxShaderParameter>> handles_;
};
