#pragma once
// Internal to the scene layer: a camera's render target and the quads queued for it this frame.
#include <memory>
#include <vector>

#include "flixel/FlxCamera.h"
#include "gfx/Renderer.h"
#include "gfx/Texture.h"

struct FlxCamera::Impl {
    std::shared_ptr<eng::gfx::RenderTarget> target;
    std::vector<eng::gfx::Quad> quads;
    // Textures referenced by `quads`, kept alive until the camera has been rendered.
    std::vector<std::shared_ptr<eng::gfx::Texture>> textures;
    void clearQueue() {
        quads.clear();
        textures.clear();
    }
};

namespace flxdetail {

// View coordinates (before zoom) -> the camera picture's pixels: zoom around the view's centre.
inline eng::gfx::Affine viewTransform(const FlxCamera& cam) {
    float z = float(cam.zoom() > 0 ? cam.zoom() : 1.0);
    float cx = float(cam.width) * 0.5f, cy = float(cam.height) * 0.5f;
    return eng::gfx::Affine::translation(cx, cy) * eng::gfx::Affine::scaling(z, z) *
           eng::gfx::Affine::translation(-cx, -cy);
}

// The camera picture's pixels -> game-area pixels: position, shake and angle around the centre.
inline eng::gfx::Affine compositeTransform(const FlxCamera& cam) {
    float cx = float(cam.width) * 0.5f, cy = float(cam.height) * 0.5f;
    FlxPoint s = cam.shakeOffset();
    constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
    return eng::gfx::Affine::translation(float(cam.x + s.x) + cx, float(cam.y + s.y) + cy) *
           eng::gfx::Affine::rotation(float(cam.angle) * kDegToRad) * eng::gfx::Affine::translation(-cx, -cy);
}

}  // namespace flxdetail
