#include "PlayState.h"

#include "core/Reflection.h"

eng::Value PlayState::SONG;
int PlayState::storyWeek = 0;
int PlayState::storyDifficulty = 1;
std::string PlayState::curStage;
double PlayState::daPixelZoom = 6;
bool PlayState::loadRep = false;
int PlayState::misses = 0;
int PlayState::goods = 0;
int PlayState::bads = 0;
int PlayState::shits = 0;
bool PlayState::AMOGUS = false;

ECLASS_REGISTER(PlayState,
    .noConstructor()
    .staticField("SONG", &PlayState::SONG)
    .staticField("storyWeek", &PlayState::storyWeek)
    .staticField("storyDifficulty", &PlayState::storyDifficulty)
    .staticField("curStage", &PlayState::curStage)
    .staticField("daPixelZoom", &PlayState::daPixelZoom)
    .staticField("loadRep", &PlayState::loadRep)
    .staticField("misses", &PlayState::misses)
    .staticField("goods", &PlayState::goods)
    .staticField("bads", &PlayState::bads)
    .staticField("shits", &PlayState::shits)
    .staticField("AMOGUS", &PlayState::AMOGUS))
