#pragma once
// Internal GL helpers shared by the renderer, textures and shaders (not a public header).
#include <cstddef>
#include <cstdint>
#include <string>

namespace eng::gfx::detail {

// The vertex program of every sprite program (attributes: position, uv, multiplier, offset).
const char* spriteVertexSource();
// Compiles and links a program; 0 and the log in *error on failure.
unsigned compileProgram(const std::string& vertex, const std::string& fragment, std::string* error);
// Marks a new context current (returns its generation) or the context gone.
uint64_t beginContext();
void endContext();
// Premultiplies straight RGBA into out (same size).
void premultiply(const unsigned char* in, unsigned char* out, size_t pixels);
// Turns user GLSL (display-list dialect) into GLSL 330 text with the standard header.
std::string expandFragmentSource(const std::string& user);

}  // namespace eng::gfx::detail
