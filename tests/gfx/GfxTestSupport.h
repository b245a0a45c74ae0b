#pragma once
// Shared helpers of the graphics tests: one headless window per test program.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <string>

#include "assets/Image.h"
#include "gfx/Renderer.h"
#include "gfx/Window.h"
#include "support/TestSupport.h"

namespace gfxtest {

// The window (created once); null when GL is unavailable.
inline lime::Window* window(int w = 128, int h = 128) {
    auto win = eng::gfx::createHeadlessWindow(w, h);
    return win.get() ? win.get() : lime::Application::current().window();
}

#define GFX_REQUIRE_GL(w, h)                                             \
    lime::Window* win = gfxtest::window(w, h);                           \
    if (!win) SKIP_OR_FAIL_UNDER_CI() << "no GL context (headless EGL)"; \
    eng::gfx::Renderer& r = win->renderer();                             \
    r.beginFrame(win->drawableWidth(), win->drawableHeight())

inline std::array<int, 4> px(const eng::Image& img, int x, int y) {
    const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

inline ::testing::AssertionResult near(const std::array<int, 4>& got, const std::array<int, 4>& want, int tol = 2) {
    for (int k = 0; k < 4; ++k)
        if (std::abs(got[k] - want[k]) > tol)
            return ::testing::AssertionFailure()
                   << "got (" << got[0] << "," << got[1] << "," << got[2] << "," << got[3] << ") want (" << want[0]
                   << "," << want[1] << "," << want[2] << "," << want[3] << ")";
    return ::testing::AssertionSuccess();
}

// A test name for a parameterised case: the case's `name` with anything but letters and digits as '_'.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string n;
    for (const char* p = info.param.name; *p; ++p) n += std::isalnum((unsigned char)*p) ? *p : '_';
    return n;
}

}  // namespace gfxtest
