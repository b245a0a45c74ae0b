/*
 * Covers or reveals a region of the screen with either one stretched band or a grid of tiles. The
 * constructor fixes the region and builds the sprites; from then on start() begins a run, update()
 * adds time to it, and finish() settles it as full or empty and hands control to the callback.
 * These steps share the status, the elapsed time and the running flag, which apply() turns into
 * one coverage number that sets the sprites' alpha, position or frame. The callback has to be set
 * before start(), because a run without duration ends inside that call.
 */
#include "flixel/TransitionData.h"

#include <algorithm>
#include <cmath>

#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGraphic.h"
#include "flixel/FlxSprite.h"
#include "gfx/BitmapData.h"

// The colour is read out as an unsigned 32-bit number, so an opaque colour does not come out
// negative.
ECLASS_REGISTER(TransitionData,
                .field("duration", &TransitionData::duration)
                    .propertyFn(
                        "type", [](TransitionData& d) { return eng::Value(int(d.type)); },
                        [](TransitionData& d, const eng::Value& v) {
                            const auto i = v.asInt(0);
                            // Numbers follow the enum's order, 0 NONE, 1 TILES, 2 FADE; one
                            // outside that range, such as 7, becomes NONE instead of an invalid
                            // enum value.
                            d.type = i >= 0 && i <= 2 ? TransitionType(i) : TransitionType::NONE;
                        })
                    .propertyFn(
                        "color", [](TransitionData& d) { return eng::Value(int64_t(uint32_t(d.color))); },
                        [](TransitionData& d, const eng::Value& v) { d.color = FlxColor(uint32_t(v.asInt(0))); }))

TransitionData::TransitionData(TransitionType type, FlxColor color, double duration, FlxPoint direction,
                               TransitionTileData tileData, FlxRect region)
    : type(type),
      color(color),
      duration(std::isfinite(duration) ? std::max(0.0, duration) : 0.0),
      direction(direction),
      tileData(std::move(tileData)),
      region(region) {}

// GraphicTransTileDiamond

std::shared_ptr<FlxGraphic> GraphicTransTileDiamond::graphic() {
    static const std::string key = "GraphicTransTileDiamond";
    if (auto cached = FlxG::bitmap.get(key)) return cached;
    const int s = FRAME_SIZE;
    auto bitmap = std::make_shared<openfl::BitmapData>(s * FRAMES, s, true, 0);
    // With 32-pixel frames the centre is 15.5 and the radius grows by 2 a frame. Frame 0 lights
    // the 12 pixels within distance 2; the last frame has radius 32, while a corner pixel lies at
    // distance 31.
    const double centre = (s - 1) / 2.0;
    for (int f = 0; f < FRAMES; ++f) {
        // The last frame's radius reaches the tile's corners, so a full grid covers everything.
        const double radius = (f + 1) * (2.0 * centre + 1.0) / FRAMES;
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x)
                if (std::fabs(x - centre) + std::fabs(y - centre) <= radius)
                    bitmap->setPixel32(f * s + x, y, 0xFFFFFFFF);
    }
    return FlxG::bitmap.add(bitmap, false, key);
}

// Transition

ECLASS_REGISTER(Transition, .noConstructor())

Transition::Transition(std::shared_ptr<TransitionData> data)
    : data_(data ? std::move(data) : std::make_shared<TransitionData>(TransitionType::NONE)) {
    region_ = data_->region;
    // The negated tests also catch a NaN size. One bad side replaces the whole region, position
    // included.
    if (!(region_.width > 0) || !(region_.height > 0)) region_ = FlxRect(0, 0, FlxG::width, FlxG::height);
    build();
}

Transition::~Transition() = default;

void Transition::build() {
    std::shared_ptr<FlxCamera> top = FlxG::cameras.list.empty() ? nullptr : FlxG::cameras.list.back();
    auto place = [&](const std::shared_ptr<FlxSprite>& s) {
        s->scrollFactor = {0, 0};
        if (top) s->setCamera(top);
        add(s);
    };
    const FlxColor colour = data_->color;
    if (data_->type == TransitionType::TILES) {
        auto asset = data_->tileData.asset ? data_->tileData.asset : GraphicTransTileDiamond::graphic();
        const int tw = std::max(1, data_->tileData.width), th = std::max(1, data_->tileData.height);
        // One column and one row more than the region needs: a height of 720 with 32-pixel tiles
        // gives 23 + 1 rows.
        const int cols = int(std::ceil(region_.width / tw)) + 1, rows = int(std::ceil(region_.height / th)) + 1;
        const double dx = data_->direction.x, dy = data_->direction.y;
        double lo = 1e300, hi = -1e300;
        std::vector<double> along;
        for (int r = 0; r < rows && r < 512; ++r)
            for (int c = 0; c < cols && c < 512; ++c) {
                auto tile = std::make_shared<FlxSprite>(region_.x + c * tw, region_.y + r * th);
                tile->loadGraphic(asset, true, asset ? std::min(asset->height(), asset->width()) : tw);
                tile->setGraphicSize(tw, th);
                tile->updateHitbox();
                tile->x = region_.x + c * tw;
                tile->y = region_.y + r * th;
                tile->color = colour;
                place(tile);
                tiles_.push_back(tile);
                const double a = c * dx + r * dy;
                along.push_back(a);
                lo = std::min(lo, a);
                hi = std::max(hi, a);
            }
        // Scales the distances to 0..1: with direction (1, 0) and three columns, 0, 1 and 2 become
        // 0, 0.5 and 1. Direction (0, 0) makes them equal; using 0 then avoids a division by zero
        // and lets the grid change as one.
        for (double a : along) tileOrder_.push_back(hi > lo ? (a - lo) / (hi - lo) : 0.0);
    } else if (data_->type == TransitionType::FADE) {
        const bool moving = data_->direction.x != 0 || data_->direction.y != 0;
        const bool vertical = std::fabs(data_->direction.y) >= std::fabs(data_->direction.x);
        const int w = int(std::ceil(region_.width)), h = int(std::ceil(region_.height));
        // A moving band is twice as long as the region, half solid and half gradient. For a region
        // of 1280 by 720 and direction down it is 1280 by 1440, made from a 1 by 1440 bitmap
        // scaled by (1280, 1).
        const int bw = moving && !vertical ? 2 * w : w, bh = moving && vertical ? 2 * h : h;
        // The band changes only along its axis: one texel across (none at all for a still fade),
        // stretched over the region from the top left.
        const int texW = moving && !vertical ? bw : 1, texH = moving && vertical ? bh : 1;
        auto bitmap = std::make_shared<openfl::BitmapData>(std::max(1, texW), std::max(1, texH), true,
                                                           uint32_t(colour) | 0xFF000000u);
        band_ = std::make_shared<FlxSprite>(region_.x, region_.y);
        band_->loadGraphic(std::make_shared<FlxGraphic>("Transition_band", bitmap));
        band_->origin = {0, 0};
        band_->scale = {double(std::max(1, bw)) / std::max(1, texW), double(std::max(1, bh)) / std::max(1, texH)};
        place(band_);
    }
    // Comes last because it calls apply(), which needs the finished sprites in order to hide them.
    setStatus(TransitionStatus::EMPTY);
}

// Ends a running effect without calling finishCallback, which stays set for a later run.
void Transition::setStatus(TransitionStatus status) {
    status_ = status;
    running_ = false;
    elapsed_ = 0;
    apply();
}

void Transition::start(TransitionStatus status) {
    if (status != TransitionStatus::IN && status != TransitionStatus::OUT) {
        setStatus(status);
        return;
    }
    status_ = status;
    elapsed_ = 0;
    running_ = true;
    apply();
    if (data_->type == TransitionType::NONE || !(data_->duration > 0)) finish();
}

double Transition::progress() const {
    if (!running_) return status_ == TransitionStatus::FULL || status_ == TransitionStatus::EMPTY ? 1.0 : 0.0;
    return data_->duration > 0 ? std::clamp(elapsed_ / data_->duration, 0.0, 1.0) : 1.0;
}

// Coverage c in [0, 1]: 0 shows the screen, 1 hides it.
void Transition::apply() {
    double c = 0;
    switch (status_) {
        case TransitionStatus::FULL: c = 1; break;
        case TransitionStatus::IN: c = progress(); break;
        case TransitionStatus::OUT: c = 1 - progress(); break;
        default: c = 0; break;
    }
    if (band_) {
        const bool moving = data_->direction.x != 0 || data_->direction.y != 0;
        if (!moving) {
            band_->alpha = c;
        } else {
            const bool vertical = std::fabs(data_->direction.y) >= std::fabs(data_->direction.x);
            const double sign = vertical ? (data_->direction.y > 0 ? 1 : -1) : (data_->direction.x > 0 ? 1 : -1);
            // With len 720 and direction down, covering takes the offset below from -1440 to 0,
            // and revealing takes it from -720 to 720.
            const double len = vertical ? region_.height : region_.width;
            // Covering moves the band in along the direction; revealing moves it on and out.
            const bool covering = status_ == TransitionStatus::IN || status_ == TransitionStatus::FULL ||
                                  (status_ == TransitionStatus::EMPTY && sign > 0);
            // The band is 2 * len long: the half away from the moving edge is solid, the other a gradient.
            // It travels its whole length, so the solid half lies exactly over the region at c = 1 and
            // the band is wholly outside at c = 0. Offset: band origin relative to the region.
            const double offset = covering == (sign > 0) ? -2 * len + c * 2 * len : len - c * 2 * len;
            auto bitmap = band_->graphic() ? band_->graphic()->bitmap() : nullptr;
            const bool gradientAtEnd = covering ? sign > 0 : sign < 0;
            // The pixels depend on which end is soft, so they are redrawn when that end changes,
            // not on every update. The initial -1 matches neither end and makes the first call
            // draw.
            if (bitmap && gradientDrawn_ != int(gradientAtEnd)) {
                gradientDrawn_ = int(gradientAtEnd);
                const int n = vertical ? bitmap->height() : bitmap->width();
                const int other = vertical ? bitmap->width() : bitmap->height();
                const uint32_t rgb = uint32_t(data_->color) & 0xFFFFFFu;
                for (int i = 0; i < n; ++i) {
                    const double t = double(i) / std::max(1, n - 1);  // 0..1 along the band
                    double a = 1.0;
                    // With the soft end last, t = 0.75 gives a = 0.5 and an alpha byte of 128.
                    if (gradientAtEnd && t > 0.5) a = (1.0 - t) * 2.0;
                    if (!gradientAtEnd && t < 0.5) a = t * 2.0;
                    const uint32_t argb = (uint32_t(std::lround(a * 255)) << 24) | rgb;
                    if (vertical)
                        bitmap->fillRect({0, double(i), double(other), 1}, argb);
                    else
                        bitmap->fillRect({double(i), 0, 1, double(other)}, argb);
                }
                bitmap->markDirty();
            }
            band_->alpha = status_ == TransitionStatus::EMPTY ? 0.0 : 1.0;
            if (vertical)
                band_->y = region_.y + offset;
            else
                band_->x = region_.x + offset;
        }
    }
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        // Each tile animates over half the duration, starting later the further it is along the direction.
        const double start = tileOrder_[i] * 0.5;
        // A tile with order 0.5 starts at c = 0.25 and is done at 0.75; at c = 0.5 local is 0.5,
        // which picks frame index 7 of 16.
        const double local = std::clamp((c - start) / 0.5, 0.0, 1.0);
        const int frames = std::max(1, tiles_[i]->numFrames());
        tiles_[i]->visible = local > 0;
        tiles_[i]->animation.setFrameIndex(std::clamp(int(std::ceil(local * frames)) - 1, 0, frames - 1));
    }
}

void Transition::update(double elapsed) {
    if (running_) {
        // A NaN step is ignored because it would stay in elapsed_, and the comparison below would
        // then not end the run.
        if (std::isfinite(elapsed) && elapsed > 0) elapsed_ += elapsed;
        apply();
        if (elapsed_ >= data_->duration) finish();
    }
    FlxSubState::update(elapsed);
}

void Transition::finish() {
    if (!running_) return;
    running_ = false;
    status_ = status_ == TransitionStatus::IN ? TransitionStatus::FULL : TransitionStatus::EMPTY;
    apply();
    if (finishCallback) {
        // The callback is taken out and cleared before the call, so it runs once and may itself
        // set a new finishCallback or start another run.
        auto cb = std::move(finishCallback);
        finishCallback = nullptr;
        cb();
    }
}

// Dropping the callback also releases what it captured. tileOrder_ can stay, since apply() reads
// it only by the index of a tile in tiles_.
void Transition::destroy() {
    finishCallback = nullptr;
    band_.reset();
    tiles_.clear();
    FlxSubState::destroy();
}
