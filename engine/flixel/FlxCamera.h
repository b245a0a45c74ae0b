#pragma once
// A view on the world drawn into its own picture and then onto the game area at (x, y):
// scroll, zoom and angle around the view's centre, follow with lerp, flash, fade, shake,
// background colour and colour-matrix filters.
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "flixel/FlxBasic.h"
#include "flixel/FlxColor.h"
#include "flixel/FlxPoint.h"

class FlxObject;
namespace openfl {
class BitmapFilter;
}
namespace eng::gfx {
class Renderer;
}

// A list of filters shared by whoever installs it (a camera and/or the game). Changing the list
// shows at once everywhere it is installed; when the game and a camera hold the same list it is
// applied once, to the whole picture.
using FlxFilterList = std::vector<std::shared_ptr<openfl::BitmapFilter>>;  // = openfl::FilterList

enum class FlxCameraFollowStyle { LOCKON, PLATFORMER, TOPDOWN, TOPDOWN_TIGHT, SCREEN_BY_SCREEN, NO_DEAD_ZONE };
enum class FlxShakeAxes { X, Y, XY };

class FlxCamera : public FlxBasic {
    ECLASS(FlxCamera, FlxBasic)

public:
    // width/height 0: the game's size. zoom 0: defaultZoom.
    FlxCamera(double x = 0, double y = 0, int width = 0, int height = 0, double zoom = 0);
    ~FlxCamera() override;

    static double defaultZoom;  // 1

    // Position of the view on the game area (game pixels).
    double x = 0;
    double y = 0;
    int width = 0;
    int height = 0;
    // Degrees, around the view's centre.
    double angle = 0;
    double alpha = 1;
    // World position shown at the view's top-left (before zoom, which works around the centre).
    FlxPoint scroll;
    // Filled before anything is drawn; alpha 0 leaves the picture transparent.
    FlxColor bgColor = FlxColor::BLACK;
    bool antialiasing = false;

    double zoom() const { return zoom_; }
    // 0 (or not a finite positive number) sets defaultZoom.
    void setZoom(double z);

    // --- follow -----------------------------------------------------------------------------------
    std::weak_ptr<FlxObject> target;
    FlxCameraFollowStyle style = FlxCameraFollowStyle::LOCKON;
    // Share of the way to the target covered per update at 60 updates a second (scaled by the update
    // rate); at or above 60 / FlxG::updateFramerate() (or not a number) the view jumps to the
    // target; below 0 it stays where it is.
    double followLerp = 1;
    FlxPoint targetOffset;
    // lerp left out (NaN): 60 / FlxG::updateFramerate() at the call, so the view keeps up with the
    // target at once. A null target stops following.
    void follow(std::shared_ptr<FlxObject> target, FlxCameraFollowStyle style = FlxCameraFollowStyle::LOCKON,
                double lerp = std::numeric_limits<double>::quiet_NaN());
    // Centres the view on a world point at once.
    void focusOn(const FlxPoint& point);
    // World point shown at the view's centre.
    FlxPoint viewCenter() const;

    // --- effects ----------------------------------------------------------------------------------
    // Full-view colour that fades out over duration seconds. force=false leaves a running flash alone.
    // Flash and fade colours without an alpha byte (alpha 0) are drawn opaque.
    void flash(FlxColor color = FlxColor::WHITE, double duration = 1, std::function<void()> onComplete = {},
               bool force = false);
    // Fades to (or, fadeIn, from) a colour over duration; onComplete when done.
    void fade(FlxColor color = FlxColor::BLACK, double duration = 1, bool fadeIn = false,
              std::function<void()> onComplete = {}, bool force = false);
    // Shakes the view by up to intensity * view size, for duration seconds.
    void shake(double intensity = 0.05, double duration = 0.5, std::function<void()> onComplete = {}, bool force = true,
               FlxShakeAxes axes = FlxShakeAxes::XY);
    // Sets the running flash's strength now (held in 0..1); it keeps fading at the rate its duration
    // set (1 per duration). No effect when no flash runs.
    void setFlashAlpha(double a);
    void stopFX();
    double flashAlpha() const { return flashAlpha_; }
    double fadeAlpha() const { return fadeAlpha_; }
    FlxColor flashColorForDraw() const { return flashColor_; }
    FlxColor fadeColorForDraw() const { return fadeColor_; }
    bool isShaking() const { return shakeDuration_ > 0; }
    FlxPoint shakeOffset() const { return shakeOffset_; }

    // --- filters ----------------------------------------------------------------------------------
    void setFilters(std::shared_ptr<FlxFilterList> filters);
    const std::shared_ptr<FlxFilterList>& filters() const { return filters_; }
    bool filtersEnabled = true;

    // --- coordinates ------------------------------------------------------------------------------
    // Game-area point (e.g. the mouse) -> the camera's view coordinates before zoom (what
    // FlxObject::getScreenPosition gives), undoing position, angle and zoom.
    FlxPoint gameToView(const FlxPoint& gamePoint) const;
    // Game-area point -> world point for an object with scroll factor 1.
    FlxPoint gameToWorld(const FlxPoint& gamePoint) const;
    // View coordinates -> game-area point.
    FlxPoint viewToGame(const FlxPoint& viewPoint) const;

    void update(double elapsed) override;
    void destroy() override;

    // Internal (frame loop): the camera's render target and its draw list.
    struct Impl;
    Impl& impl() { return *impl_; }
    // Drops the quads queued for this frame without drawing them.
    void clearQueue();

private:
    void updateFollow(double elapsed);
    void updateFX(double elapsed);
    double zoom_ = 1;
    std::shared_ptr<FlxFilterList> filters_;
    FlxColor flashColor_ = FlxColor::WHITE;
    double flashDuration_ = 0, flashAlpha_ = 0;
    std::function<void()> flashComplete_;
    FlxColor fadeColor_ = FlxColor::BLACK;
    double fadeDuration_ = 0, fadeAlpha_ = 0;
    bool fadeIn_ = false, fadeActive_ = false;
    std::function<void()> fadeComplete_;
    double shakeIntensity_ = 0, shakeDuration_ = 0;
    FlxShakeAxes shakeAxes_ = FlxShakeAxes::XY;
    std::function<void()> shakeComplete_;
    FlxPoint shakeOffset_;
    unsigned shakeSeed_ = 12345u;
    std::unique_ptr<Impl> impl_;
};
