#pragma once
// Screen transitions: what a transition looks like (TransitionData), the engine's diamond tile
// graphic, and the overlay that plays one (Transition, opened by FlxTransitionableState).
//
// Effects:
// - FADE with direction (0, 0): the colour fades in (covering) or out (revealing) over the region.
// - FADE with a direction: a band of the colour with a soft gradient edge sweeps across the region
//   along the direction (the larger axis of the direction is used).
// - TILES: the region is covered by a grid of tiles that grow (covering) or shrink (revealing),
//   each starting a little later along the direction.
#include <functional>
#include <memory>
#include <vector>

#include "core/Object.h"
#include "flixel/FlxColor.h"
#include "flixel/FlxPoint.h"
#include "flixel/FlxSubState.h"

class FlxGraphic;
class FlxSprite;

enum class TransitionType { NONE, TILES, FADE };

// What the effect is doing: covering the screen (IN), revealing it (OUT), or standing full/empty.
enum class TransitionStatus { IN, OUT, EMPTY, FULL, NONE };

struct TransitionTileData {
    std::shared_ptr<FlxGraphic> asset;  // a horizontal strip of square frames, smallest first
    int width = 32;
    int height = 32;
};

class TransitionData : public eng::Object {
    ECLASS(TransitionData, eng::Object)
public:
    TransitionData(TransitionType type = TransitionType::FADE, FlxColor color = FlxColor::WHITE, double duration = 1.0,
                   FlxPoint direction = {0, 0}, TransitionTileData tileData = {}, FlxRect region = {0, 0, 0, 0});

    TransitionType type;
    FlxColor color;
    double duration;
    FlxPoint direction;
    TransitionTileData tileData;
    // Area covered; a region of size 0 means the whole game area.
    FlxRect region;
};

// The engine's diamond tile strip: 16 frames of 32 by 32 pixels, a white diamond growing from the
// tile's centre to cover the whole tile. Cached in FlxG::bitmap under "GraphicTransTileDiamond".
struct GraphicTransTileDiamond {
    static constexpr int FRAME_SIZE = 32;
    static constexpr int FRAMES = 16;
    static std::shared_ptr<FlxGraphic> graphic();
};

// The overlay that plays a transition. It draws above its screen, on the last camera.
class Transition : public FlxSubState {
    ECLASS(Transition, FlxSubState)
public:
    explicit Transition(std::shared_ptr<TransitionData> data);
    ~Transition() override;

    // Runs once when the effect has covered (IN) or revealed (OUT) the region.
    std::function<void()> finishCallback;

    // Shows the effect fully covering (FULL) or not at all (EMPTY).
    void setStatus(TransitionStatus status);
    // Starts covering (IN) or revealing (OUT).
    void start(TransitionStatus status);
    TransitionStatus status() const { return status_; }
    // 0 to 1 over the transition's duration.
    double progress() const;

    void update(double elapsed) override;
    void destroy() override;

private:
    void build();
    void apply();
    void finish();

    std::shared_ptr<TransitionData> data_;
    FlxRect region_;
    TransitionStatus status_ = TransitionStatus::NONE;
    double elapsed_ = 0;
    bool running_ = false;
    std::shared_ptr<FlxSprite> band_;                // FADE
    std::vector<std::shared_ptr<FlxSprite>> tiles_;  // TILES
    std::vector<double> tileOrder_;                  // 0..1 along the direction
    int gradientDrawn_ = -1;                         // which band edge holds the gradient
};
