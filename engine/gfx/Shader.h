#pragma once
// Fragment shaders for sprites.
//
// A sprite shader is GLSL fragment source in the display list's dialect: it may start with
// "#pragma header", which is replaced by the engine's standard header:
//   varyings  openfl_Alphav (float), openfl_ColorMultiplierv (vec4), openfl_ColorOffsetv (vec4),
//             openfl_TextureCoordv (vec2, 0..1 across the texture);
//   uniforms  bitmap (sampler2D, the sprite's texture), openfl_HasColorTransform, hasTransform,
//             hasColorTransform (bool), openfl_TextureSize (vec2, pixels);
//   function  vec4 flixel_texture2D(sampler2D, vec2): samples premultiplied colour and applies
//             the sprite's alpha and colour transform.
// "#pragma body" becomes the default body (gl_FragColor = flixel_texture2D(bitmap, ...)).
// gl_FragColor, texture2D and `varying` work as in GLSL 1.x; the source is compiled as GLSL 330.
// Output is premultiplied colour.
//
// Every uniform the source declares after the header becomes a typed parameter. A parameter
// whose value list is empty has never been set and is not uploaded (GL's default, zero).
// Parameters are parsed from the source text, so they exist without a GL context; the program
// itself is compiled on first use. A program that fails to compile is reported once with a
// trace line and the sprite is drawn with the default program instead.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng::gfx {

class Texture;

enum class ShaderParamType {
    Bool,
    Int,
    Float,
    BVec2,
    BVec3,
    BVec4,
    IVec2,
    IVec3,
    IVec4,
    Vec2,
    Vec3,
    Vec4,
    Mat2,
    Mat3,
    Mat4,
    Sampler2D,
};

// GLSL spelling of a type ("float", "vec3", "sampler2D", ...).
const char* shaderParamTypeName(ShaderParamType t);

struct ShaderParameter {
    std::string name;
    ShaderParamType type = ShaderParamType::Float;
    int components = 1;  // values per element: 1 for scalars, 2..4 for vectors, 4/9/16 for matrices
    int arraySize = 1;   // elements (uniform float x[3] gives 3)
    // The value list (Bool as 0/1). Empty: never set. Samplers use `input` instead.
    std::vector<double> value;
    std::shared_ptr<Texture> input;
    bool isFloatType() const;  // float, vecN, matN
    bool isIntType() const;    // int, ivecN
    bool isBoolType() const;   // bool, bvecN
};

// One uniform declaration found in GLSL source (exposed for tests and the fuzz target).
struct UniformDecl {
    std::string name;
    ShaderParamType type;
    int arraySize = 1;
};
// Finds the `uniform` declarations of GLSL source (comments skipped, several names per line,
// arrays with literal sizes). Unknown types are skipped. Never throws.
std::vector<UniformDecl> parseUniforms(std::string_view source);

class Shader {
public:
    // The standard header and the default body text, as inserted for the pragmas.
    static const char* fragmentHeader();
    static const char* defaultBody();

    explicit Shader(std::string fragmentSource);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& source() const { return source_; }
    // The full GLSL 330 text handed to the compiler.
    const std::string& compiledSource() const { return expanded_; }

    std::vector<ShaderParameter>& parameters() { return params_; }
    const std::vector<ShaderParameter>& parameters() const { return params_; }
    ShaderParameter* parameter(std::string_view name);

    // Setters: false (with a trace line) when no parameter of that name and kind exists.
    bool setFloat(std::string_view name, std::vector<double> values);
    bool setInt(std::string_view name, std::vector<int> values);
    bool setBool(std::string_view name, std::vector<bool> values);
    bool setSampler(std::string_view name, std::shared_ptr<Texture> texture);
    // Empties the value list again (the uniform is no longer uploaded).
    bool clear(std::string_view name);

    // GL side (renderer). `ensureCompiled` compiles on first call; false if it failed.
    bool ensureCompiled();
    bool failed() const { return failed_; }
    const std::string& errorLog() const { return error_; }
    unsigned glProgram() const { return program_; }
    // Uploads the parameters that have values; texture units from `firstUnit` for samplers.
    void uploadParameters(int firstUnit);

private:
    std::string source_, expanded_, error_;
    std::vector<ShaderParameter> params_;
    std::vector<int> locations_;
    unsigned program_ = 0;
    bool failed_ = false;
    uint64_t context_ = 0;
};

}  // namespace eng::gfx
