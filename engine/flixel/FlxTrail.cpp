/*
 * Keeps a row of faded sprite copies and a list of past target states, and ties the two by index:
 * record i is written onto member i. The copies are made hidden at construction or by
 * increaseLength. Each update counts up, and when the delay is reached it puts a new record at the
 * front and writes the whole list back, so every state moves one copy along. A copy becomes
 * visible once a record reaches it.
 */
#include "flixel/FlxTrail.h"

#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxFramesCollection.h"

FlxTrail::FlxTrail(const std::shared_ptr<FlxSprite>& target, const std::string& graphic, int length, int delay,
                   double alpha, double diff)
    : target(target), delay(delay), graphic_(graphic), nextAlpha_(alpha), diff_(diff) {
    if (!target) TRACE("FlxTrail: no target; the trail stays empty");
    increaseLength(length);
}

FlxTrail::~FlxTrail() = default;

std::shared_ptr<FlxSprite> FlxTrail::makeCopy(const FlxSprite& source) const {
    auto copy = std::make_shared<FlxSprite>();
    if (graphic_.empty()) {
        if (source.frames()) copy->setFrames(source.frames());
    } else {
        copy->loadGraphic(graphic_);
    }
    copy->antialiasing = source.antialiasing;
    // Hidden until update has a record for it; otherwise it would show at a place the target never
    // was.
    copy->exists = false;
    copy->active = false;
    return copy;
}

// The next alpha is kept between calls, so later copies carry on the fade. With alpha 0.4 and diff
// 0.3 the copies get 0.4 and 0.1; the next would be negative, so the loop ends whatever the
// amount.
void FlxTrail::increaseLength(int amount) {
    auto t = target.lock();
    if (!t || t->isDestroyed()) return;
    // Copies fade by diff each; one whose alpha would not be above 0 is not made (it would never show).
    for (int i = 0; i < amount && nextAlpha_ > 0; ++i) {
        auto copy = makeCopy(*t);
        copy->alpha = nextAlpha_;
        nextAlpha_ -= diff_;
        members.push_back(copy);
        ++mutations_;
    }
}

void FlxTrail::resetTrail() {
    records_.clear();
    counter_ = 0;
    for (auto& m : members)
        if (m) m->exists = false;
}

void FlxTrail::update(double elapsed) {
    ++counter_;
    auto t = target.lock();
    // With delay 3 the third update records. While there are no copies the counter keeps rising,
    // so the first record comes on the first update after some are added.
    if (t && !t->isDestroyed() && counter_ >= (delay < 1 ? 1 : delay) && !members.empty()) {
        counter_ = 0;
        Record r;
        r.position = {t->x - t->offset.x, t->y - t->offset.y};
        r.angle = t->angle;
        r.scale = t->scale;
        r.frame = t->animation.frameIndex();
        r.flipX = t->flipX;
        r.flipY = t->flipY;
        records_.insert(records_.begin(), r);
        // Drops the oldest record once there are more records than copies, which keeps the index
        // into members below in range.
        if (records_.size() > members.size()) records_.resize(members.size());

        for (size_t i = 0; i < records_.size(); ++i) {
            auto& copy = members[i];
            if (!copy) continue;
            const Record& rec = records_[i];
            if (xEnabled) copy->x = rec.position.x;
            if (yEnabled) copy->y = rec.position.y;
            if (rotationsEnabled) copy->angle = rec.angle;
            if (scalesEnabled) copy->scale = rec.scale;
            // Frames only when the copies share the target's frames; an own image has its own cells.
            if (framesEnabled && graphic_.empty() && copy->frames() == t->frames())
                copy->animation.setFrameIndex(rec.frame);
            copy->flipX = rec.flipX;
            copy->flipY = rec.flipY;
            // Origin and scroll factor are not recorded: all shown copies take the target's
            // present values.
            copy->origin = t->origin;
            copy->scrollFactor = t->scrollFactor;
            copy->exists = true;
        }
    }
    FlxTypedGroup<FlxSprite>::update(elapsed);
}

void FlxTrail::destroy() {
    records_.clear();
    target.reset();
    FlxTypedGroup<FlxSprite>::destroy();
}

ECLASS_REGISTER(FlxTrail, .field("delay", &FlxTrail::delay)
                              .field("xEnabled", &FlxTrail::xEnabled)
                              .field("yEnabled", &FlxTrail::yEnabled)
                              .field("rotationsEnabled", &FlxTrail::rotationsEnabled)
                              .field("scalesEnabled", &FlxTrail::scalesEnabled)
                              .field("framesEnabled", &FlxTrail::framesEnabled)
                              .method("resetTrail", &FlxTrail::resetTrail)
                              .noConstructor())
