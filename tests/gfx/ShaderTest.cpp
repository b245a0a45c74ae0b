// Sprite shaders: uniform parsing, parameters, header functions, fallback on bad source.
#include <gtest/gtest.h>

#include <vector>

#include "GfxTestSupport.h"
#include "gfx/Shader.h"
#include "gfx/Texture.h"

using namespace eng::gfx;
using gfxtest::near;
using gfxtest::px;

namespace {

// The display list's dialect: pragma header, texture2D, gl_FragColor.
const char* kWave = R"(
#pragma header
uniform float uTime;
uniform int effectType;
uniform float uSpeed, uFrequency;   // two on one line
uniform float uWaveAmplitude;
// uniform float commentedOut;
/* uniform vec4 alsoCommented; */
const int EFFECT_TYPE_DREAMY = 0;
void main() {
  vec2 uv = openfl_TextureCoordv;
  float t = uTime * uSpeed;
  if (effectType == EFFECT_TYPE_DREAMY) uv.x += uWaveAmplitude * sin(uv.y * uFrequency + t);
  gl_FragColor = texture2D(bitmap, uv);
}
)";

}  // namespace

// Entries are compared by index, so declaration order counts: the line with two names must give
// uSpeed at 2 and uFrequency at 3. The two commented-out uniforms and the const would each push
// the count past five.
TEST(ShaderParse, UniformDeclarationsBecomeTypedParameters) {
    Shader s(kWave);
    std::vector<std::pair<std::string, ShaderParamType>> want = {{"uTime", ShaderParamType::Float},
                                                                 {"effectType", ShaderParamType::Int},
                                                                 {"uSpeed", ShaderParamType::Float},
                                                                 {"uFrequency", ShaderParamType::Float},
                                                                 {"uWaveAmplitude", ShaderParamType::Float}};
    ASSERT_EQ(s.parameters().size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(s.parameters()[i].name, want[i].first);
        EXPECT_EQ(s.parameters()[i].type, want[i].second);
        EXPECT_TRUE(s.parameters()[i].value.empty());  // never set
    }
}

// Each row pins a parsing rule. A name without brackets has array size 1, a precision word is
// skipped, and names sharing a declaration keep their own sizes. An unknown type drops only its
// own declaration, array sizes 0 and 99999999 are refused, the keyword must be a whole word, and
// source that breaks off early yields an empty list.
TEST(ShaderParse, DeclarationForms) {
    struct Case {
        const char* src;
        std::vector<UniformDecl> want;
    } cases[] = {
        {"uniform vec3 a[4];", {{"a", ShaderParamType::Vec3, 4}}},
        {"uniform highp mat4 m;", {{"m", ShaderParamType::Mat4, 1}}},
        {"uniform sampler2D extra; uniform bool on;",
         {{"extra", ShaderParamType::Sampler2D, 1}, {"on", ShaderParamType::Bool, 1}}},
        {"uniform ivec2 p, q[2];", {{"p", ShaderParamType::IVec2, 1}, {"q", ShaderParamType::IVec2, 2}}},
        {"uniform weird w; uniform float ok;", {{"ok", ShaderParamType::Float, 1}}},
        {"uniform float bad[0]; uniform float huge[99999999];", {}},
        {"myuniform float x;", {}},
        {"uniform", {}},
        {"uniform float", {}},
        {"/* unterminated", {}},
    };
    for (auto& c : cases) {
        auto got = parseUniforms(c.src);
        ASSERT_EQ(got.size(), c.want.size()) << c.src;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, c.want[i].name) << c.src;
            EXPECT_EQ(got[i].type, c.want[i].type) << c.src;
            EXPECT_EQ(got[i].arraySize, c.want[i].arraySize) << c.src;
        }
    }
}

TEST(ShaderParams, SettersCheckKinds) {
    Shader s(kWave);
    EXPECT_TRUE(s.setFloat("uTime", {1.5}));
    EXPECT_TRUE(s.setInt("effectType", {4}));
    EXPECT_FALSE(s.setInt("uTime", {1}));      // wrong kind
    EXPECT_FALSE(s.setFloat("missing", {1}));  // unknown
    EXPECT_FALSE(s.setFloat("bitmap", {1}));   // header uniforms are not parameters
    EXPECT_EQ(s.parameter("effectType")->value, std::vector<double>{4});
    // Clearing empties the value but keeps the entry, so the parameter can still be looked up and
    // dereferenced afterwards.
    EXPECT_TRUE(s.clear("uTime"));
    EXPECT_TRUE(s.parameter("uTime")->value.empty());
}

TEST(ShaderDraw, ZeroAmplitudeLeavesThePictureAndIgnoresTint) {
    GFX_REQUIRE_GL(32, 32);
    const uint8_t rgba[] = {255, 0, 0, 255, 0, 0, 255, 255};  // 2x1: red | blue
    auto tex = Texture::create(2, 1, rgba);
    Shader s(kWave);
    // 0 equals EFFECT_TYPE_DREAMY, so the branch that shifts uv.x does run; the zero amplitude is
    // what cancels the shift.
    s.setInt("effectType", {0});
    s.setFloat("uWaveAmplitude", {0});
    s.setFloat("uFrequency", {5});
    s.setFloat("uSpeed", {1});
    s.setFloat("uTime", {3});
    r.clear(0xFF000000);
    Quad q;
    q.texture = tex.get();
    q.smooth = false;
    q.shader = &s;
    q.multiplier = {0, 1, 0, 0.5f};  // plain texture2D output: tint and alpha not applied
    // Scaled by 16 and 32, the 2x1 quad fills the 32x32 target: red over columns 0 to 15, blue
    // over 16 to 31. Columns 8 and 24 lie well inside each half.
    q.place(2, 1, Affine::scaling(16, 32));
    r.draw(q);
    auto img = r.readPixels();
    EXPECT_FALSE(s.failed());
    // Had the multiplier been applied, red and blue would both be multiplied by 0 and these pixels
    // would be black.
    EXPECT_TRUE(near(px(img, 8, 16), {255, 0, 0, 255}));
    EXPECT_TRUE(near(px(img, 24, 16), {0, 0, 255, 255}));

    // A large amplitude moves the sampling point: the left half now shows blue somewhere.
    s.setFloat("uWaveAmplitude", {0.5});
    r.clear(0xFF000000);
    r.draw(q);
    img = r.readPixels();
    bool moved = false;
    // Column 8 samples at uv.x of about 0.27, so it needs a shift of about 0.23 to reach the blue
    // texel. The shift is 0.5 * sin(uv.y * 5 + 3), which passes that once uv.y is above roughly
    // 0.75 and peaks near 0.5. Only some rows turn blue, hence the scan of the whole column.
    for (int y = 0; y < 32; ++y) moved = moved || px(img, 8, y)[2] > 200;
    EXPECT_TRUE(moved);
}

TEST(ShaderDraw, FlixelTextureAppliesTheColourTransform) {
    GFX_REQUIRE_GL(16, 16);
    const uint8_t white[] = {255, 255, 255, 255};
    auto tex = Texture::create(1, 1, white);
    Shader s("#pragma header\nvoid main() { gl_FragColor = flixel_texture2D(bitmap, openfl_TextureCoordv); }\n");
    r.clear(0xFF000000);
    Quad q;
    q.texture = tex.get();
    q.shader = &s;
    q.multiplier = {1, 0, 0, 0.5f};
    q.place(16, 16, Affine{});
    r.draw(q);
    // White times the multiplier is pure red at alpha 0.5; over opaque black that gives 255 * 0.5,
    // about 128, and the target stays opaque.
    EXPECT_TRUE(near(px(r.readPixels(), 8, 8), {128, 0, 0, 255}));
}

TEST(ShaderDraw, BrokenSourceFallsBackToTheDefaultProgram) {
    GFX_REQUIRE_GL(16, 16);
    const uint8_t green[] = {0, 255, 0, 255};
    auto tex = Texture::create(1, 1, green);
    Shader s("#pragma header\nvoid main() { this is not glsl }\n");
    r.clear(0xFF000000);
    Quad q;
    q.texture = tex.get();
    q.shader = &s;
    q.place(16, 16, Affine{});
    r.draw(q);
    auto img = r.readPixels();
    EXPECT_TRUE(s.failed());
    EXPECT_FALSE(s.errorLog().empty());
    // The target was cleared to black, so green proves that the quad was still drawn and not
    // skipped.
    EXPECT_TRUE(near(px(img, 8, 8), {0, 255, 0, 255}));
}
