#include "TitleState.h"

#include "Highscore.h"
#include "VelkEngineData.h"
#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "flixel/FlxText.h"

namespace {
const char* const kTitle = "Mirtol Night Brevok' Vs Quorvex";
}

TitleState::TitleState(std::shared_ptr<TransitionData> transIn, std::shared_ptr<TransitionData> transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut)) {}

void TitleState::create() {
    // Player 1's actions first, then the game's own save slot and its defaults, then the scores.
    if (auto init = eng::getStatic("PlayerSettings", "init"); init && init->isFunction()) init->call({});
    if (!FlxG::save) FlxG::save = std::make_shared<FlxSave>();
    FlxG::save->bind("brevok");
    VelkEngineData::initSave();
    Highscore::load();

    titleText = std::make_shared<FlxText>(0, 0, FlxG::width, kTitle, 48);
    titleText->setFont("VCR OSD Mono");
    titleText->setAlignment(FlxTextAlign::CENTER);
    titleText->screenCenter();
    add(titleText);

    MusicBeatState::create();
}

ECLASS_REGISTER(TitleState,
    .constructor<std::shared_ptr<TransitionData>, std::shared_ptr<TransitionData>>()
    .field("titleText", &TitleState::titleText))
