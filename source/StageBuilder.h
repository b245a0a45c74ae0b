#pragma once
// Builds one stage from its StageData row: its sprites added to the screen in drawing order, and
// the props that beat, step and frame events move handed back under the play screen's names.
#include <memory>
#include <string>

#include "StageData.h"
#include "flixel/FlxGroup.h"

class BackgroundDancer;
class BackgroundGirls;
class FlxSound;
class FlxSprite;

class StageBuilder {
public:
    // The props the play screen keeps; those the stage has not stay null.
    struct Members {
        std::shared_ptr<FlxSprite> halloweenBG;
        std::shared_ptr<FlxTypedGroup<FlxSprite>> phillyCityLights;
        std::shared_ptr<FlxSprite> phillyTrain;
        std::shared_ptr<FlxSound> trainSound;
        std::shared_ptr<FlxSprite> limo;
        std::shared_ptr<FlxTypedGroup<BackgroundDancer>> grpLimoDancers;
        std::shared_ptr<FlxSprite> fastCar;
        std::shared_ptr<FlxSprite> upperBoppers;
        std::shared_ptr<FlxSprite> bottomBoppers;
        std::shared_ptr<FlxSprite> santa;
        std::shared_ptr<BackgroundGirls> bgGirls;
    };

    // `distractions`: the setting of that name; `songFolder`: the song's folder name; `pixelZoom`: the
    // pixel stages' zoom.
    StageBuilder(bool distractions, std::string songFolder, double pixelZoom);

    // Builds `stage`'s props, adding to `screen` those its rows add.
    Members build(const StageData& stage, FlxGroup& screen) const;

private:
    bool distractions_;
    std::string songFolder_;
    double pixelZoom_;
};
