// Fuzzes the uniform-declaration parser and source expansion of sprite shaders (no GL).
#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx/Shader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string src(reinterpret_cast<const char*>(data), size);
    eng::gfx::parseUniforms(src);
    eng::gfx::Shader s(src);
    for (auto& p : s.parameters()) s.setFloat(p.name, {1.0, 2.0});
    return 0;
}
