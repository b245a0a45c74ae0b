// A play-screen-like frame at 1280x720: 2,000 sprites from one 512x512 atlas (64x64 cells,
// rotated, scaled, tinted, moving every frame) on a game camera, a HUD camera with a score
// text that changes every frame, both cameras composited to the screen (the game camera
// through a colour-matrix filter). Reports median and p90 frame time over 120 frames after
// 10 warm-up frames, measured to glFinish.
//
//   SDL_VIDEODRIVER=offscreen ./bench_render [frames]
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/BitmapData.h"
#include "gfx/Renderer.h"
#include "gfx/Text.h"
#include "gfx/Texture.h"
#include "gfx/Window.h"

using namespace eng::gfx;

// Times a repeatable scene: the atlas, filter and sprites are built once from constants, then each
// frame moves the sprites, draws them into one off-screen target and the text into another, and
// composites both to the window. Frame times are collected in a list that is sorted at the end for
// the percentiles. Without a GL context it exits with code 1.
int main(int argc, char** argv) {
    // atoi yields 0 for text that is not a number; the floor of 1 keeps the list of times from
    // being empty, which the median lookup relies on.
    int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 120;
    auto win = createHeadlessWindow(1280, 720);
    if (!win) {
        std::fprintf(stderr, "no GL context\n");
        return 1;
    }
    Renderer& r = win->renderer();

    // Atlas: 8x8 cells of 64x64, each a soft disc of its own colour.
    std::vector<uint8_t> atlas(512 * 512 * 4);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            // Offsets run from -32 to 31 around the cell's centre. Pixel (70, 130) has cx -26, cy
            // -30 and lies in cell 2 * 8 + 1 = 17.
            int cx = x % 64 - 32, cy = y % 64 - 32, cell = (y / 64) * 8 + x / 64;
            double d = std::sqrt(double(cx * cx + cy * cy)) / 32.0;
            uint8_t* p = &atlas[(size_t(y) * 512 + x) * 4];
            p[0] = uint8_t(cell * 37);
            // Goes negative from cell 12 on and wraps modulo 256: 255 - 276 = -21 is stored as
            // 235.
            p[1] = uint8_t(255 - cell * 23);
            p[2] = uint8_t(cell * 91);
            p[3] = uint8_t(d >= 1 ? 0 : 255 * (1 - d * d));
        }
    auto tex = Texture::create(512, 512, atlas.data());
    auto camGame = RenderTarget::create(1280, 720), camHud = RenderTarget::create(1280, 720);
    ColorMatrix deuter{{0.43f, 0.72f, -0.15f, 0, 0, 0.34f, 0.57f, 0.09f, 0, 0, -0.02f, 0.03f, 1, 0, 0, 0, 0, 0, 1, 0}};
    std::vector<ColorMatrix> filters{deuter};

    struct Sprite {
        float x, y, vx, vy, angle, spin, scale;
        int cell;
        uint32_t tint;
    };
    std::vector<Sprite> sprites(2000);
    uint32_t seed = 12345;
    auto rnd = [&] { return (seed = seed * 1664525u + 1013904223u) / 4294967296.0f; };
    // Braced initialisers are evaluated left to right, so with the constant seed each run gets the
    // same sprites.
    for (auto& s : sprites)
        s = {rnd() * 1280,  rnd() * 720,     rnd() * 4 - 2,
             rnd() * 4 - 2, rnd() * 6.28f,   rnd() * 0.1f - 0.05f,
             0.5f + rnd(),  int(rnd() * 64), 0xFF000000u | uint32_t(rnd() * 0xFFFFFF)};

    std::vector<double> times;
    TextStyle scoreStyle;
    scoreStyle.size = 20;
    scoreStyle.border = TextBorder::Outline;
    scoreStyle.borderSize = 2;
    std::shared_ptr<Texture> textTex;
    for (int f = 0; f < frames + 10; ++f) {
        auto t0 = std::chrono::steady_clock::now();
        r.beginFrame(win->drawableWidth(), win->drawableHeight());
        r.setTarget(camGame.get());
        r.clear(0xFF202030);
        for (auto& s : sprites) {
            // fmod keeps the sign of its first argument, so the added width lets a sprite leaving
            // on the left return on the right: 1 - 2 + 1280 stays 1279.
            s.x = std::fmod(s.x + s.vx + 1280, 1280);
            s.y = std::fmod(s.y + s.vy + 720, 720);
            s.angle += s.spin;
            Quad q;
            q.texture = tex.get();
            // The integer division has to come before the scaling: cell 17 gives column 1, row 2,
            // so the source starts at (64, 128).
            q.source = {float(s.cell % 8 * 64), float(s.cell / 8 * 64), 64, 64};
            q.multiplier = {((s.tint >> 16) & 255) / 255.f, ((s.tint >> 8) & 255) / 255.f, (s.tint & 255) / 255.f,
                            0.9f};
            // The shift by -32 puts the quad's middle on the origin, so it turns and scales about
            // its centre instead of a corner.
            q.place(64, 64,
                    Affine::translation(s.x, s.y) * Affine::rotation(s.angle) * Affine::scaling(s.scale, s.scale) *
                        Affine::translation(-32, -32));
            r.draw(q);
        }
        r.setTarget(camHud.get());
        // Cleared to transparent, so the game picture shows through where the HUD draws nothing.
        r.clear(0x00000000);
        auto text =
            renderText("Score:" + std::to_string(f * 350) + " | Misses:0 | Accuracy:100 % | (MFC) S+", scoreStyle);
        // The text's size can change as the score gains digits (700 to 1050), and the texture is
        // uploaded in place only while both dimensions match.
        if (!textTex || textTex->width() != text.width || textTex->height() != text.height)
            textTex = Texture::create(text.width, text.height, text.rgba.data());
        else
            textTex->update(text.rgba.data());
        r.draw(Quad::at(textTex.get(), 400, 680));
        r.fillRect({100, 650, 1080, 20}, 0xFF00FF00);
        r.setTarget(nullptr);
        r.clear(0xFF000000);
        Quad game = Quad::at(&camGame->texture(), 0, 0);
        r.drawFiltered(game, filters);
        r.draw(Quad::at(&camHud->texture(), 0, 0));
        r.endFrame();
        win->swap();
        // Waits for the GL work to complete, so the time covers the rendering and not just the
        // submission of commands.
        glFinish();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (f >= 10) times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    // With 120 times the median is entry 60, the upper of the two middle ones, and p90 is entry
    // 108.
    double median = times[times.size() / 2], p90 = times[std::min(times.size() - 1, times.size() * 9 / 10)];
    std::printf(
        "render: %d frames of 2000 sprites + 2 cameras + text: median %.2f ms, p90 %.2f ms, %d draw calls, %d quads\n",
        int(times.size()), median, p90, r.stats().drawCalls, r.stats().quads);
    return 0;
}
