// Sprite fragment shaders: source expansion, uniform parsing, parameters, GL upload.
//
// [SECTION] Source helpers
// [SECTION] Parameters and uniform parsing
// [SECTION] Source expansion
// [SECTION] Shader objects and parameter setters
// [SECTION] Compiling and uploading
#include "gfx/Shader.h"

#include <epoxy/gl.h>

#include <cctype>
#include <cstring>

#include "core/Trace.h"
#include "gfx/GlUtil.h"
#include "gfx/Renderer.h"
#include "gfx/Texture.h"

namespace eng::gfx {

// [SECTION] Source helpers ------------------------------------------------------------------------------------------

namespace {

constexpr const char* kHeader = R"(in float openfl_Alphav;
in vec4 openfl_ColorMultiplierv;
in vec4 openfl_ColorOffsetv;
in vec2 openfl_TextureCoordv;
uniform bool openfl_HasColorTransform;
uniform vec2 openfl_TextureSize;
uniform sampler2D bitmap;
uniform bool hasTransform;
uniform bool hasColorTransform;
out vec4 eng_FragColor;
vec4 flixel_texture2D(sampler2D bmp, vec2 coord) {
  vec4 color = texture(bmp, coord);
  if (!hasTransform) return color;
  if (color.a == 0.0) return vec4(0.0);
  if (!hasColorTransform && !openfl_HasColorTransform) return color * openfl_Alphav;
  color = vec4(color.rgb / color.a, color.a);
  color = clamp(openfl_ColorOffsetv + color * openfl_ColorMultiplierv, 0.0, 1.0);
  return vec4(color.rgb * color.a, color.a) * openfl_Alphav;
}
)";

constexpr const char* kBody = "gl_FragColor = flixel_texture2D(bitmap, openfl_TextureCoordv);";

// Names the header declares; they are not user parameters.
bool isHeaderName(std::string_view n) {
    // Just the header's uniforms. Its `in` variables need no entry, since parseUniforms picks up
    // uniform declarations alone.
    static const char* names[] = {"openfl_HasColorTransform", "openfl_TextureSize", "bitmap", "hasTransform",
                                  "hasColorTransform"};
    for (auto* s : names)
        if (n == s) return true;
    return false;
}

struct TypeInfo {
    // The GLSL spelling, compared exactly with the word found in the source.
    const char* name;
    ShaderParamType type;
    // Scalars in one array element: 3 for vec3, 9 for mat3. uploadParameters divides the value
    // count by it.
    int components;
};
// Read in both directions: findType goes from name to type, shaderParamTypeName from type to name.
// A new parameter type needs a row here, or declarations using it are skipped by parseUniforms.
constexpr TypeInfo kTypes[] = {
    {"bool", ShaderParamType::Bool, 1},   {"int", ShaderParamType::Int, 1},
    {"float", ShaderParamType::Float, 1}, {"bvec2", ShaderParamType::BVec2, 2},
    {"bvec3", ShaderParamType::BVec3, 3}, {"bvec4", ShaderParamType::BVec4, 4},
    {"ivec2", ShaderParamType::IVec2, 2}, {"ivec3", ShaderParamType::IVec3, 3},
    {"ivec4", ShaderParamType::IVec4, 4}, {"vec2", ShaderParamType::Vec2, 2},
    {"vec3", ShaderParamType::Vec3, 3},   {"vec4", ShaderParamType::Vec4, 4},
    {"mat2", ShaderParamType::Mat2, 4},   {"mat3", ShaderParamType::Mat3, 9},
    {"mat4", ShaderParamType::Mat4, 16},  {"sampler2D", ShaderParamType::Sampler2D, 1},
};

// Null for a type not in the table. The pointer refers to static data and stays valid.
const TypeInfo* findType(std::string_view n) {
    for (auto& t : kTypes)
        if (n == t.name) return &t;
    return nullptr;
}

// The cast matters: a negative char, such as a UTF-8 byte where char is signed, is undefined input
// for std::isalpha.
bool identStart(char c) { return std::isalpha((unsigned char)c) || c == '_'; }
bool identChar(char c) { return std::isalnum((unsigned char)c) || c == '_'; }

// Source with comments blanked out (kept the same length so positions stay valid).
std::string stripComments(std::string_view s) {
    std::string out(s);
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '/' && i + 1 < out.size() && out[i + 1] == '/') {
            while (i < out.size() && out[i] != '\n') out[i++] = ' ';
        } else if (out[i] == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            out[i] = out[i + 1] = ' ';
            i += 2;
            while (i < out.size() && !(out[i] == '*' && i + 1 < out.size() && out[i + 1] == '/')) {
                // Newlines survive, so the line structure stays as it was.
                if (out[i] != '\n') out[i] = ' ';
                ++i;
            }
            if (i < out.size()) out[i] = ' ';
            if (i + 1 < out.size()) out[i + 1] = ' ';
            // Moves to the closing slash; the loop's own increment then passes it.
            ++i;
        }
    }
    return out;
}

// Replaces whole identifiers.
std::string replaceIdent(const std::string& s, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        // Starts only at the beginning of a word and then takes the whole word, so replacing
        // texture2D leaves flixel_texture2D alone.
        if (identStart(s[i]) && (i == 0 || !identChar(s[i - 1]))) {
            size_t j = i;
            while (j < s.size() && identChar(s[j])) ++j;
            std::string_view word(s.data() + i, j - i);
            out += (word == from) ? std::string(to) : std::string(word);
            i = j;
        } else {
            out += s[i++];
        }
    }
    return out;
}

}  // namespace

// [SECTION] Parameters and uniform parsing --------------------------------------------------------------------------

const char* shaderParamTypeName(ShaderParamType t) {
    for (auto& k : kTypes)
        if (k.type == t) return k.name;
    return "?";
}

// Matrices count as float types: setFloat fills them and uploadParameters sends them through its
// float branch.
bool ShaderParameter::isFloatType() const {
    switch (type) {
        case ShaderParamType::Float:
        case ShaderParamType::Vec2:
        case ShaderParamType::Vec3:
        case ShaderParamType::Vec4:
        case ShaderParamType::Mat2:
        case ShaderParamType::Mat3:
        case ShaderParamType::Mat4: return true;
        default: return false;
    }
}
bool ShaderParameter::isIntType() const {
    return type == ShaderParamType::Int || type == ShaderParamType::IVec2 || type == ShaderParamType::IVec3 ||
           type == ShaderParamType::IVec4;
}
bool ShaderParameter::isBoolType() const {
    return type == ShaderParamType::Bool || type == ShaderParamType::BVec2 || type == ShaderParamType::BVec3 ||
           type == ShaderParamType::BVec4;
}

// Scans word by word without parsing GLSL. Declarations come back in source order, duplicates
// included; the Shader constructor drops the repeats. For "uniform float a, b[4];" it returns a
// with array size 1 and b with 4.
std::vector<UniformDecl> parseUniforms(std::string_view source) {
    std::vector<UniformDecl> out;
    std::string s = stripComments(source);
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < s.size() && std::isspace((unsigned char)s[i])) ++i;
    };
    // Returns an empty string when the next non-space character can't start an identifier, and
    // leaves that character unread. The declarator loop ends on this.
    auto ident = [&]() -> std::string {
        skipSpace();
        size_t b = i;
        if (i < s.size() && identStart(s[i]))
            while (i < s.size() && identChar(s[i])) ++i;
        return s.substr(b, i - b);
    };
    while (i < s.size()) {
        // Skips letters that follow a digit, such as the e in 1e5, which are not the start of a
        // word.
        if (!identStart(s[i]) || (i > 0 && identChar(s[i - 1]))) {
            ++i;
            continue;
        }
        std::string word = ident();
        if (word != "uniform") continue;
        std::string type = ident();
        // Precision qualifiers may stand between `uniform` and the type.
        while (type == "lowp" || type == "mediump" || type == "highp") type = ident();
        // May be null. The declarators are still read, so that scanning resumes after them, but
        // none is recorded.
        const TypeInfo* ti = findType(type);
        // Declarators: name [N] (, name [N])* ;
        for (;;) {
            std::string name = ident();
            if (name.empty()) break;
            int count = 1;
            skipSpace();
            if (i < s.size() && s[i] == '[') {
                ++i;
                skipSpace();
                long n = 0;
                bool digits = false;
                while (i < s.size() && std::isdigit((unsigned char)s[i])) {
                    // Stops growing once n reaches 100000, so a long digit string can't overflow:
                    // 123456789 stays at 123456, which the limit below then rejects.
                    if (n < 100000) n = n * 10 + (s[i] - '0');
                    digits = true;
                    ++i;
                }
                skipSpace();
                if (i < s.size() && s[i] == ']') ++i;
                // Zero marks an array size that isn't a literal from 1 to 4096, for instance a
                // named constant; such a declarator is left out.
                count = (digits && n > 0 && n <= 4096) ? int(n) : 0;
            }
            if (ti && count > 0) out.push_back({name, ti->type, count});
            skipSpace();
            if (i < s.size() && s[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
    }
    return out;
}

// [SECTION] Source expansion ----------------------------------------------------------------------------------------

namespace detail {

std::string expandFragmentSource(const std::string& user) {
    std::string src = user;
    // Drop #version lines (we set our own), then expand the pragmas.
    std::string cleaned;
    bool sawHeader = false;
    size_t pos = 0;
    // The <= lets an empty source, or the empty piece after a final newline, go through once and
    // leave by the break.
    while (pos <= src.size()) {
        size_t nl = src.find('\n', pos);
        std::string line = src.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        std::string trimmed = line;
        trimmed.erase(0, trimmed.find_first_not_of(" \t\r"));
        if (trimmed.rfind("#version", 0) == 0) {
            // Blanked because GLSL wants #version ahead of everything else, and the one added at
            // the end must be the only one.
            line.clear();
        } else if (trimmed.rfind("#pragma", 0) == 0) {
            std::string rest = trimmed.substr(7);
            rest.erase(0, rest.find_first_not_of(" \t"));
            // If nothing but blanks is left, find_last_not_of gives npos, npos + 1 wraps to 0, and
            // the whole string is erased.
            rest.erase(rest.find_last_not_of(" \t\r") + 1);
            if (rest == "header") {
                line = kHeader;
                sawHeader = true;
            } else if (rest == "body") {
                line = kBody;
            }
        }
        cleaned += line;
        cleaned += '\n';
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    if (!sawHeader) cleaned = std::string(kHeader) + cleaned;
    // The display list's GLSL 1.x words in GLSL 330.
    cleaned = replaceIdent(cleaned, "gl_FragColor", "eng_FragColor");
    // Core profile 3.30 has no texture2D; the overloaded texture function takes its place.
    cleaned = replaceIdent(cleaned, "texture2D", "texture");
    cleaned = replaceIdent(cleaned, "varying", "in");
    return "#version 330 core\n" + cleaned;
}

}  // namespace detail

const char* Shader::fragmentHeader() { return kHeader; }
const char* Shader::defaultBody() { return kBody; }

// [SECTION] Shader objects and parameter setters --------------------------------------------------------------------

Shader::Shader(std::string fragmentSource) : source_(std::move(fragmentSource)) {
    // Parameters are read from the expanded text, the same text that gets compiled. The header's
    // uniforms therefore show up too and are filtered out below, along with names starting with
    // eng_.
    expanded_ = detail::expandFragmentSource(source_);
    for (auto& u : parseUniforms(expanded_)) {
        if (isHeaderName(u.name) || u.name.rfind("eng_", 0) == 0) continue;
        // The first declaration of a name wins, so lookups by name are unambiguous.
        if (parameter(u.name)) continue;
        ShaderParameter p;
        p.name = u.name;
        p.type = u.type;
        p.arraySize = u.arraySize;
        // findType can't return null here: u.type came out of the same table.
        p.components = findType(shaderParamTypeName(u.type))->components;
        params_.push_back(std::move(p));
    }
}

Shader::~Shader() {
    // Must come before the program is deleted, because queued quads may still draw with this
    // shader.
    if (auto* r = Renderer::current()) r->releasing(nullptr, this);
    // A program id means something only in the context that made it; in a later context the same
    // number could belong to another object.
    if (program_ && context_ == currentContextGeneration()) glDeleteProgram(program_);
}

// Linear search, null if absent. The pointer is writable, so a caller can change a value without
// going through the setters and their type checks.
ShaderParameter* Shader::parameter(std::string_view name) {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

// Checks the type but not the number of values; uploadParameters sorts out short and long lists. A
// refused call leaves the old value in place.
bool Shader::setFloat(std::string_view name, std::vector<double> values) {
    auto* p = parameter(name);
    if (!p || !p->isFloatType()) {
        TRACE("Shader: no float parameter " + std::string(name));
        return false;
    }
    p->value = std::move(values);
    return true;
}

bool Shader::setInt(std::string_view name, std::vector<int> values) {
    auto* p = parameter(name);
    if (!p || !p->isIntType()) {
        TRACE("Shader: no int parameter " + std::string(name));
        return false;
    }
    // Each int fits a double exactly, so one value list can serve the float, int and bool types.
    p->value.assign(values.begin(), values.end());
    return true;
}

bool Shader::setBool(std::string_view name, std::vector<bool> values) {
    auto* p = parameter(name);
    if (!p || !p->isBoolType()) {
        TRACE("Shader: no bool parameter " + std::string(name));
        return false;
    }
    p->value.clear();
    for (bool b : values) p->value.push_back(b ? 1 : 0);
    return true;
}

bool Shader::setSampler(std::string_view name, std::shared_ptr<Texture> texture) {
    auto* p = parameter(name);
    if (!p || p->type != ShaderParamType::Sampler2D) {
        TRACE("Shader: no sampler parameter " + std::string(name));
        return false;
    }
    // A shader samples its inputs anywhere: they are stored whole.
    if (texture) texture->makeDense();
    // The parameter shares ownership, keeping the texture alive while it is set. A null texture
    // empties the input.
    p->input = std::move(texture);
    return true;
}

bool Shader::clear(std::string_view name) {
    auto* p = parameter(name);
    if (!p) return false;
    // Resets both kinds of content without asking for the type.
    p->value.clear();
    p->input.reset();
    return true;
}

// [SECTION] Compiling and uploading ---------------------------------------------------------------------------------

bool Shader::ensureCompiled() {
    if (context_ != currentContextGeneration()) {  // a new context: compile again
        // Dropped without glDeleteProgram, as the id belonged to the earlier context.
        program_ = 0;
        failed_ = false;
        context_ = currentContextGeneration();
    }
    if (program_) return true;
    // A failure is remembered, so a broken shader is compiled and traced once per context and not
    // at every draw. Having no context is not recorded as a failure.
    if (failed_ || context_ == 0) return false;
    program_ = detail::compileProgram(detail::spriteVertexSource(), expanded_, &error_);
    if (!program_) {
        failed_ = true;
        TRACE("Shader: compile failed, drawing with the default program: " + error_);
        return false;
    }
    // Rebuilt in the order of params_, because uploadParameters pairs the two lists by index.
    locations_.clear();
    for (auto& p : params_) locations_.push_back(glGetUniformLocation(program_, p.name.c_str()));
    return true;
}

// Needs a successful ensureCompiled, which fills locations_, and this program in use, since
// glUniform calls act on the current program. Leaves the active texture unit on the last sampler
// bound.
void Shader::uploadParameters(int firstUnit) {
    int unit = firstUnit;
    for (size_t k = 0; k < params_.size(); ++k) {
        const auto& p = params_[k];
        GLint loc = locations_[k];
        // GL gives -1 for a uniform the linker found unused.
        if (loc < 0) continue;
        if (p.type == ShaderParamType::Sampler2D) {
            if (!p.input) continue;
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, p.input->glId());
            // Only samplers with an input use up a unit: from firstUnit 1, three samplers with the
            // middle one empty take units 1 and 2.
            glUniform1i(loc, unit++);
            continue;
        }
        // Nothing is sent, so GL keeps what the uniform already holds in this program.
        if (p.value.empty()) continue;
        // Whole elements only; a short list uploads what it covers.
        int n = int(p.value.size()) / p.components;
        // Seven values for a vec3[4] give 7 / 3 = 2 elements, the seventh being ignored; twenty
        // give 6, cut to 4. Two values give 0 and are skipped.
        n = std::min(n, p.arraySize);
        if (n <= 0) continue;
        if (p.isFloatType()) {
            std::vector<float> f(p.value.begin(), p.value.begin() + n * p.components);
            switch (p.type) {
                case ShaderParamType::Float: glUniform1fv(loc, n, f.data()); break;
                case ShaderParamType::Vec2: glUniform2fv(loc, n, f.data()); break;
                case ShaderParamType::Vec3: glUniform3fv(loc, n, f.data()); break;
                case ShaderParamType::Vec4: glUniform4fv(loc, n, f.data()); break;
                // GL_FALSE means column-major values: 1, 2, 3, 4 puts 1 and 2 in the first column.
                case ShaderParamType::Mat2: glUniformMatrix2fv(loc, n, GL_FALSE, f.data()); break;
                case ShaderParamType::Mat3: glUniformMatrix3fv(loc, n, GL_FALSE, f.data()); break;
                case ShaderParamType::Mat4: glUniformMatrix4fv(loc, n, GL_FALSE, f.data()); break;
                default: break;
            }
        } else {
            // Bools go this way too: GL accepts glUniform*iv for them and takes nonzero as true.
            std::vector<GLint> iv;
            for (int j = 0; j < n * p.components; ++j) {
                double v = p.value[size_t(j)];
                // Converting NaN or an out-of-range double to int is undefined in C++, so NaN
                // becomes 0 and the rest is held to the int range: 3e9 gives 2147483647. Fractions
                // are cut towards zero.
                iv.push_back(v != v ? 0 : v > 2147483647.0 ? 2147483647 : v < -2147483648.0 ? INT32_MIN : GLint(v));
            }
            switch (p.components) {
                case 1: glUniform1iv(loc, n, iv.data()); break;
                case 2: glUniform2iv(loc, n, iv.data()); break;
                case 3: glUniform3iv(loc, n, iv.data()); break;
                case 4: glUniform4iv(loc, n, iv.data()); break;
            }
        }
    }
}

}  // namespace eng::gfx
