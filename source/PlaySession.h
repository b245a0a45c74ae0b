#pragma once
// The play session: the song being played, the story progress, the judgement counters, the
// challenge flags, the replay and the handles of the play screen's shared sprites. It outlives
// every play screen and is read by the menus, the results screen, the script host and the helpers
// that only need to know what is being played; none of them needs the play screen itself.
// The play screen registers these fields as its by-name statics ("PlayState.SONG", ...).
#include <memory>
#include <string>
#include <vector>

#include "core/Value.h"
#include "flixel/FlxGroup.h"

class Boyfriend;
class Character;
class FlxBar;
class FlxObject;
class FlxSprite;
class ModchartState;
class PlayState;
class Replay;
class WebmHandler;

class PlaySession {
public:
    std::shared_ptr<PlayState> instance;
    std::string curStage;
    // Song record (a parsed chart) of the song being or about to be played; null before any.
    eng::Value SONG;
    bool isStoryMode = false;
    int storyWeek = 0;
    std::vector<std::string> storyPlaylist;
    int storyDifficulty = 1;
    int weekSong = 0;
    int weekScore = 0;
    int shits = 0;
    int bads = 0;
    int goods = 0;
    int sicks = 0;
    bool songEnd = false;
    std::shared_ptr<FlxSprite> songPosBG;
    std::shared_ptr<FlxBar> songPosBar;
    std::shared_ptr<Replay> rep;
    bool loadRep = false;
    std::vector<bool> noteBools = {false, false, false, false};
    std::shared_ptr<Character> dad;
    std::shared_ptr<Character> gf;
    std::shared_ptr<Boyfriend> boyfriend;
    std::shared_ptr<FlxObject> prevCamFollow;
    std::shared_ptr<FlxTypedGroup<FlxSprite>> strumLineNotes;
    std::shared_ptr<FlxTypedGroup<FlxSprite>> playerStrums;
    std::shared_ptr<FlxTypedGroup<FlxSprite>> cpuStrums;
    std::string curSong;
    int misses = 0;
    int campaignMisses = 0;
    bool offsetTesting = false;
    int campaignScore = 0;
    double daPixelZoom = 6;
    bool theFunne = true;
    int repPresses = 0;
    int repReleases = 0;
    double timeCurrently = 0;
    double timeCurrentlyR = 0;
    double songOffset = 0;
    bool AMOGUS = false;
    bool ppSpeed = false;
    bool testChal = false;
    bool rrFast = false;
    bool perArr = false;
    bool badDegen = false;
    bool noArr = false;
    bool contFuck = false;
    bool contShake = false;
    bool doubleTap = false;
    bool loopsong = false;
    bool doesnothing = false;
    int highestCombo = 0;
    std::shared_ptr<ModchartState> luaModchart;
    double songRate = 1.5;
    std::shared_ptr<WebmHandler> webmHandler;
};

// The program's one play session (made on first use, lives until the program ends).
PlaySession& playSession();
