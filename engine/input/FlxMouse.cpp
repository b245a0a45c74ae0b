// FlxMouse: pointer position and buttons from mouse events.
#include "input/FlxMouse.h"

#include <SDL.h>

#include <cmath>

// Collects pointer, button and wheel events as they arrive and publishes them once per frame in
// update(). The event methods write the raw position, the p-prefixed button fields and
// pendingWheel_; the queries read what the last update() made of them. Coordinates go from window
// to game to world, the last step through cameraTransform when it is set.
void FlxMouse::screenToWorld(double sx, double sy, double camX, double camY, double camW, double camH, double zoom,
                             double scrollX, double scrollY, double* wx, double* wy) {
    // Written as a negated test so that NaN also falls back to 1. With camX 0, camW 640, scrollX
    // 100 and zoom 2, sx 480 gives 100 + 320 + 160 / 2 = 500.
    if (!(zoom > 0) || !std::isfinite(zoom)) zoom = 1;
    // The camera zooms about its centre: a screen point at the centre maps to the view's centre.
    double cx = camX + camW / 2, cy = camY + camH / 2;
    *wx = scrollX + camW / 2 + (sx - cx) / zoom;
    *wy = scrollY + camH / 2 + (sy - cy) / zoom;
}

void FlxMouse::setVisible(bool v) {
    visible_ = v;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(v ? SDL_ENABLE : SDL_DISABLE);
}

void FlxMouse::onMove(double windowX, double windowY) {
    rawX_ = windowX;
    rawY_ = windowY;
}

void FlxMouse::onButton(int button, bool down) {
    Btn* b = button == 1 ? &left_ : button == 2 ? &middle_ : button == 3 ? &right_ : nullptr;
    // Repeated events in the same direction are dropped, so a seen flag stands for a real change.
    if (!b || b->pDown == down) return;
    b->pDown = down;
    (down ? b->pSeenDown : b->pSeenUp) = true;
}

void FlxMouse::onWheel(int amount) { pendingWheel_ += amount; }

void FlxMouse::update() {
    for (Btn* b : {&left_, &middle_, &right_}) {
        // A held button that goes up and down again within one frame ends held, yet reports both
        // just released and just pressed.
        b->wentDown = b->pSeenDown && (!b->down || b->pSeenUp);
        b->wentUp = b->pSeenUp && (b->down || b->pSeenDown);
        b->down = b->pDown;
        b->pSeenDown = b->pSeenUp = false;
    }
    wheel = pendingWheel_;
    pendingWheel_ = 0;
    double gx = windowScaleX != 0 ? (rawX_ - windowOffsetX) / windowScaleX : rawX_;
    double gy = windowScaleY != 0 ? (rawY_ - windowOffsetY) / windowScaleY : rawY_;
    // floor, not a plain cast, so that -0.5 becomes -1 and not 0.
    screenX = static_cast<int>(std::floor(gx));
    screenY = static_cast<int>(std::floor(gy));
    if (cameraTransform) {
        cameraTransform(gx, gy, &x, &y);
    } else {
        x = gx;
        y = gy;
    }
}

void FlxMouse::reset() {
    left_ = middle_ = right_ = Btn{};
    pendingWheel_ = wheel = 0;
}

void FlxMouse::releaseSeen() {
    for (Btn* b : {&left_, &middle_, &right_}) {
        b->down = b->wentDown = b->wentUp = false;
        // Without a new press the button is forgotten entirely; its later release then matches
        // pDown and onButton() ignores it.
        if (!b->pSeenDown) b->pDown = b->pSeenUp = false;
    }
    wheel = 0;
}
