#pragma once
// A drawn object: an image or one frame of an atlas, with scale, origin, offset, rotation, tint,
// alpha, flips and animations.
//
// Drawing convention (what the offset tables of the game were authored against): the frame's
// untrimmed picture (frameWidth x frameHeight) is placed with its top-left at
//   (x, y) - camera scroll * scrollFactor - offset,
// then scaled by `scale` and turned by `angle` around `origin` (a point of that picture). The hit box
// (x, y, width, height) is independent: updateHitbox() sets it to the scaled frame size and moves
// `offset` so the scaled picture stays centred on the same hit box.
#include <memory>
#include <optional>
#include <string>

#include "flixel/FlxAnimationController.h"
#include "flixel/FlxColor.h"
#include "flixel/FlxObject.h"

class FlxGraphic;
class FlxFramesCollection;
class FlxFrame;
namespace openfl {
class BitmapData;
}
namespace eng::gfx {
class Shader;
}

// Alpha held in 0..1: every write is clamped (NaN becomes 0).
class FlxAlpha {
public:
    FlxAlpha(double v = 1.0) { *this = v; }  // NOLINT
    operator double() const { return v_; }
    FlxAlpha& operator=(double v) {
        v_ = (v > 1.0) ? 1.0 : (v >= 0.0 ? v : 0.0);
        return *this;
    }
    FlxAlpha& operator+=(double d) { return *this = v_ + d; }
    FlxAlpha& operator-=(double d) { return *this = v_ - d; }
    FlxAlpha& operator*=(double d) { return *this = v_ * d; }

private:
    double v_ = 1.0;
};

enum class FlxBlendMode { NORMAL, ADD, MULTIPLY, SCREEN };

class FlxSprite : public FlxObject {
    ECLASS(FlxSprite, FlxObject)

public:
    // simpleGraphic: an asset id loaded as one still image (empty: none).
    FlxSprite(double x = 0, double y = 0, const std::string& simpleGraphic = "");
    ~FlxSprite() override;

    FlxAnimationController animation{this};

    FlxAlpha alpha = 1.0;
    // Multiplies the picture's colour (the alpha byte is ignored; alpha has its own field).
    FlxColor color = FlxColor::WHITE;
    bool antialiasing = false;
    bool flipX = false;
    bool flipY = false;
    FlxPoint scale{1, 1};
    // Subtracted from the position when drawing.
    FlxPoint offset;
    // Rotation and scaling centre, in the frame's picture coordinates.
    FlxPoint origin;
    FlxBlendMode blend = FlxBlendMode::NORMAL;
    // Area of the frame's picture (picture coordinates) that is drawn; nullopt: all of it.
    std::optional<FlxRect> clipRect;
    // Optional fragment shader used when drawing.
    std::shared_ptr<eng::gfx::Shader> shader;

    // Size of the untrimmed picture of the current frames.
    int frameWidth = 0;
    int frameHeight = 0;

    // --- images --------------------------------------------------------------------------------
    // A still image, or (animated) a grid of cells; frameWidth 0 takes a square cell of the image's
    // height when animated (clamped to the image width), else the whole width; frameHeight 0 takes
    // the cell width when animated, else the whole height. A missing image gives a trace line and
    // leaves the sprite without a graphic.
    FlxSprite& loadGraphic(const std::string& assetId, bool animated = false, int frameWidth = 0, int frameHeight = 0,
                           bool unique = false, const std::string& key = "");
    FlxSprite& loadGraphic(std::shared_ptr<FlxGraphic> graphic, bool animated = false, int frameWidth = 0,
                           int frameHeight = 0);
    FlxSprite& loadGraphic(std::shared_ptr<openfl::BitmapData> bitmap, bool animated = false, int frameWidth = 0,
                           int frameHeight = 0, bool unique = false, const std::string& key = "");
    // A solid rectangle. The image is cached under key (or a key made from size and colour) and
    // shared unless unique.
    FlxSprite& makeGraphic(int width, int height, FlxColor color = FlxColor::WHITE, bool unique = false,
                           const std::string& key = "");

    // Assigning frames drops all animations, shows the collection's first frame, and takes its size:
    // frameWidth/frameHeight, width/height (hit box) and a centred origin. Scale and offset stay.
    // frameWidth/frameHeight follow the frame shown: the animation calls this whenever the
    // current frame changes, so updateHitbox() after playing a glyph or pose takes its size.
    void resetFrameSize();
    void setFrames(std::shared_ptr<FlxFramesCollection> frames);
    const std::shared_ptr<FlxFramesCollection>& frames() const { return frames_; }
    const std::shared_ptr<FlxGraphic>& graphic() const { return graphic_; }
    int numFrames() const;
    // The frame shown now (null when the sprite has no frames).
    const FlxFrame* frame() const;
    // Pixels of the graphic (null without graphic).
    std::shared_ptr<openfl::BitmapData> pixels() const;

    // --- sizing ----------------------------------------------------------------------------------
    // width = |scale.x| * frameWidth, height = |scale.y| * frameHeight; offset centres the scaled
    // picture on that box: offset = -0.5 * (size - frame size); origin centred.
    void updateHitbox();
    // scale.x = w / frameWidth, scale.y = h / frameHeight; a size below 1 takes the other axis's
    // scale; both below 1 change nothing. The hit box is not changed.
    void setGraphicSize(double width = 0, double height = 0);
    // offset = (frame size - hit box size) / 2; adjustPosition also moves x, y by that offset.
    void centerOffsets(bool adjustPosition = false);
    void centerOrigin();
    // Centre of the drawn picture in world coordinates: position - offset + scaled frame size / 2.
    FlxPoint getGraphicMidpoint() const;

    void update(double elapsed) override;
    void draw() override;
    void destroy() override;

protected:
    virtual void updateAnimation(double elapsed);
    // Draws the current frame on one camera.
    virtual void drawOn(FlxCamera& camera);

    std::shared_ptr<FlxGraphic> graphic_;
    std::shared_ptr<FlxFramesCollection> frames_;
};
