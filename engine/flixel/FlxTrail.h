#pragma once
// A trail of fading copies of a sprite: every `delay` updates the target's position (less its
// offset), angle, scale, shown frame and flips are recorded, and the copies show the last
// `length` records, the newest first. Copy i has alpha `alpha - i * diff`; copies are made while
// that stays above 0. Add the trail to the screen before the target so it draws behind it.
//
// Without a graphic of its own the copies share the target's frames (taken at construction) and
// show the target's frame of each record; with one, they show that image and no frame is copied.
// The target is held weakly: once it is gone or destroyed the trail stops recording.
#include <memory>
#include <string>
#include <vector>

#include "flixel/FlxGroup.h"
#include "flixel/FlxPoint.h"
#include "flixel/FlxSprite.h"

class FlxTrail : public FlxTypedGroup<FlxSprite> {
    ECLASS(FlxTrail, FlxBasic)

public:
    // graphic: asset id of the copies' image (empty: the target's frames). length: number of
    // copies at most. delay: updates between records (below 1 counts as 1).
    explicit FlxTrail(const std::shared_ptr<FlxSprite>& target, const std::string& graphic = "", int length = 10,
                      int delay = 3, double alpha = 0.4, double diff = 0.05);
    ~FlxTrail() override;

    std::weak_ptr<FlxSprite> target;
    int delay = 3;
    // Which recorded values the copies take (all on by default).
    bool xEnabled = true;
    bool yEnabled = true;
    bool rotationsEnabled = true;
    bool scalesEnabled = true;
    bool framesEnabled = true;

    // Copies made (the trail's length).
    int trailLength() const { return int(members.size()); }
    // Records held now (at most trailLength()).
    int recordCount() const { return int(records_.size()); }
    // Drops the records and hides every copy.
    void resetTrail();
    // Adds up to `amount` more copies, continuing the alpha steps.
    void increaseLength(int amount);

    void update(double elapsed) override;
    void destroy() override;

private:
    struct Record {
        FlxPoint position;
        double angle = 0;
        FlxPoint scale{1, 1};
        int frame = 0;
        bool flipX = false;
        bool flipY = false;
    };
    std::shared_ptr<FlxSprite> makeCopy(const FlxSprite& source) const;
    std::string graphic_;
    double nextAlpha_ = 0.4;
    double diff_ = 0.05;
    int counter_ = 0;
    std::vector<Record> records_;  // newest first
};
