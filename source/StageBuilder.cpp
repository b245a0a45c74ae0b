/*
 * Walks a stage's prop rows in order, builds a sprite, group or sound for each, and adds the shown
 * ones to the screen, so row order is drawing order. Sprites are also remembered by row name,
 * which lets later rows position themselves from earlier ones. Every built prop is offered to
 * place, which stores it in the returned Members when its row names one. Sizes that depend on the
 * stage's base width wait until all rows exist.
 */
#include "StageBuilder.h"

#include <cmath>
#include <utility>
#include <vector>

#include "BackgroundDancer.h"
#include "BackgroundGirls.h"
#include "Paths.h"
#include "flixel/FlxAtlasFrames.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "flixel/FlxSprite.h"

namespace {

using Kind = StageData::Kind;
using Member = StageData::Member;
using Prop = StageData::Prop;
using SizeFrom = StageData::SizeFrom;

// Sizes a sprite to `width` pixels wide keeping its ratio; a sprite without a picture stays as it is.
void sizeToWidth(FlxSprite& s, double width) {
    // Written as a negated test so that NaN is refused too; a width below 1 would be floored to 0.
    if (s.frameWidth <= 0 || !(width >= 1)) return;
    s.setGraphicSize(std::floor(width));
}

void load(FlxSprite& s, Kind kind, const std::string& key, const Paths::Lib& lib) {
    if (kind == Kind::sparrow)
        s.setFrames(Paths::getSparrowAtlas(key, lib));
    else if (kind == Kind::packer)
        s.setFrames(Paths::getPackerAtlas(key, lib));
    else
        s.loadGraphic(Paths::image(key, lib));
}

// Puts a built prop where the play screen finds it.
void place(StageBuilder::Members& m, Member member, const std::shared_ptr<FlxBasic>& built) {
    // The casts are dynamic, so a row whose built type does not fit its member leaves that pointer
    // null. If two rows name the same member, the later one wins.
    switch (member) {
        case Member::none: break;
        case Member::halloweenBG: m.halloweenBG = std::dynamic_pointer_cast<FlxSprite>(built); break;
        case Member::phillyCityLights:
            m.phillyCityLights = std::dynamic_pointer_cast<FlxTypedGroup<FlxSprite>>(built);
            break;
        case Member::phillyTrain: m.phillyTrain = std::dynamic_pointer_cast<FlxSprite>(built); break;
        case Member::trainSound: m.trainSound = std::dynamic_pointer_cast<FlxSound>(built); break;
        case Member::limo: m.limo = std::dynamic_pointer_cast<FlxSprite>(built); break;
        case Member::grpLimoDancers:
            m.grpLimoDancers = std::dynamic_pointer_cast<FlxTypedGroup<BackgroundDancer>>(built);
            break;
        case Member::fastCar: m.fastCar = std::dynamic_pointer_cast<FlxSprite>(built); break;
        case Member::upperBoppers: m.upperBoppers = std::dynamic_pointer_cast<FlxSprite>(built); break;
        case Member::bottomBoppers: m.bottomBoppers = std::dynamic_pointer_cast<FlxSprite>(built); break;
        case Member::santa: m.santa = std::dynamic_pointer_cast<FlxSprite>(built); break;
        case Member::bgGirls: m.bgGirls = std::dynamic_pointer_cast<BackgroundGirls>(built); break;
    }
}

}  // namespace

StageBuilder::StageBuilder(bool distractions, std::string songFolder, double pixelZoom)
    : distractions_(distractions), songFolder_(std::move(songFolder)), pixelZoom_(pixelZoom) {}

StageBuilder::Members StageBuilder::build(const StageData& stage, FlxGroup& screen) const {
    const Paths::Lib lib = stage.library ? Paths::Lib(stage.library) : Paths::Lib();
    Members out;
    // Sprites built so far, by row name: later rows place themselves from them.
    std::vector<std::pair<std::string, std::shared_ptr<FlxSprite>>> named;
    // Returns the first sprite with that name, or null when no such row has been built yet. Groups
    // and sounds are not recorded, so rows cannot refer to them.
    auto row = [&](const char* name) -> const FlxSprite* {
        for (auto& [n, s] : named)
            if (n == name) return s.get();
        return nullptr;
    };
    // A value of 50 from a row standing at x = -200 gives -150. With an unknown or later row name
    // the value counts as an absolute position.
    auto coord = [&](const StageData::Coord& c, bool xAxis) {
        const FlxSprite* from = c.from ? row(c.from) : nullptr;
        return c.value + (from ? (xAxis ? from->x : from->y) : 0);
    };
    // Sprites sized from the stage's base width once every row is built.
    std::vector<std::pair<std::shared_ptr<FlxSprite>, double>> stageSized;
    // Applies the row's settings to one sprite, for groups to each member in turn. Animations must
    // be registered before one is played, and sizing needs the picture already loaded.
    auto dress = [&](const std::shared_ptr<FlxSprite>& s, const Prop& p) {
        for (const auto& a : p.animations) {
            if (a.prefix) {
                s->animation.addByPrefix(a.name, a.prefix, a.fps, a.looped);
            } else {
                // A lastFrame of 3 gives frames 0, 1, 2, 3; the default of -1 gives an empty list.
                std::vector<int> frames;
                for (int i = 0; i <= a.lastFrame; ++i) frames.push_back(i);
                s->animation.add(a.name, frames, a.fps, a.looped);
            }
        }
        if (p.play) s->animation.play(p.play);
        s->scrollFactor.set(p.scrollX, p.scrollY);
        if (p.antialiasing) s->antialiasing = true;
        if (p.still) s->active = false;
        if (p.hidden) s->visible = false;
        switch (p.size.from) {
            case SizeFrom::none: break;
            case SizeFrom::frameWidth:
                // A frame width of 1366 with factor 0.8 gives 1092.8, cut to 1092.
                sizeToWidth(*s, std::floor(s->frameWidth * p.size.factor));
                s->updateHitbox();
                break;
            case SizeFrom::pixelZoom:
                sizeToWidth(*s, std::floor(s->width * pixelZoom_));
                s->updateHitbox();
                break;
            // Deferred because the base row may come later in the list or may not have its final
            // width yet.
            case SizeFrom::stageWidth: stageSized.emplace_back(s, p.size.factor); break;
        }
        // Comes after updateHitbox so that the hitbox keeps the size it had before this scale.
        if (p.scale != 1) s->scale.set(p.scale, p.scale);
    };
    // Decides on adding alone: a prop that is not shown is still built, named and placed in its
    // member.
    auto shown = [&](const Prop& p) { return p.added && (!p.distractions || distractions_); };

    for (const Prop& p : stage.props) {
        const double x = coord(p.x, true), y = coord(p.y, false);
        std::shared_ptr<FlxBasic> built;
        switch (p.kind) {
            case Kind::picture:
            case Kind::sparrow:
            case Kind::packer: {
                auto s = std::make_shared<FlxSprite>(x, y);
                load(*s, p.kind, p.asset, lib);
                dress(s, p);
                if (shown(p)) screen.add(s);
                named.emplace_back(p.name, s);
                built = s;
                break;
            }
            case Kind::lights: {
                auto group = std::make_shared<FlxTypedGroup<FlxSprite>>();
                // The group joins the screen while still empty; the screen shares the pointer, so
                // members added below appear at this place in the drawing order.
                if (shown(p)) screen.add(group);
                for (int i = 0; i < p.count; ++i) {
                    auto s = std::make_shared<FlxSprite>(x + p.stepX * i, y);
                    // With a count of 3 and a stepX of 100, the keys end in 0, 1, 2 and the
                    // sprites stand at x, x + 100 and x + 200.
                    load(*s, Kind::picture, p.asset + std::to_string(i), lib);
                    dress(s, p);
                    group->add(s);
                }
                built = group;
                break;
            }
            case Kind::dancers: {
                auto group = std::make_shared<FlxTypedGroup<BackgroundDancer>>();
                if (shown(p)) screen.add(group);
                for (int i = 0; i < p.count; ++i) {
                    auto dancer = std::make_shared<BackgroundDancer>(x + p.stepX * i, y);
                    dress(dancer, p);
                    group->add(dancer);
                }
                built = group;
                break;
            }
            case Kind::girls: {
                auto girls = std::make_shared<BackgroundGirls>(x, y);
                // The null test must come first, since comparing a std::string with a null pointer
                // is undefined.
                if (p.scaredOnSong && songFolder_ == p.scaredOnSong && distractions_) girls->getScared();
                dress(girls, p);
                if (shown(p)) screen.add(girls);
                named.emplace_back(p.name, girls);
                built = girls;
                break;
            }
            case Kind::sound: {
                auto sound = std::make_shared<FlxSound>();
                sound->loadEmbedded(Paths::sound(p.asset, lib));
                // Sounds go to the engine's list whatever the row's added and distractions flags
                // say.
                FlxG::sound->list.push_back(sound);
                built = sound;
                break;
            }
        }
        place(out, p.member, built);
    }

    if (!stageSized.empty()) {
        const FlxSprite* base = stage.baseFrom ? row(stage.baseFrom) : nullptr;
        // The base width is read once, after its own immediate sizing. A base 1000 wide with
        // baseFactor 6 gives 6000, and a sprite factor of 0.8 then gives 4800. Without a base row
        // w is 0, which sizeToWidth refuses, so those sprites keep their size.
        const double w = base ? std::floor(base->width * stage.baseFactor) : 0;
        for (auto& [s, factor] : stageSized) sizeToWidth(*s, std::floor(w * factor));
        for (auto& [s, factor] : stageSized) s->updateHitbox();
    }
    return out;
}
