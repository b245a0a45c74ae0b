#pragma once
// The play screen. Its statics are shared by every screen: the song being played, the story
// progress and the judgement counters of the current song.
#include <string>

#include "MusicBeatState.h"
#include "core/Value.h"

class PlayState : public MusicBeatState {
    ECLASS(PlayState, MusicBeatState)
public:
    // Song record (a parsed chart) of the song being or about to be played.
    static eng::Value SONG;
    static int storyWeek;
    static int storyDifficulty;
    static std::string curStage;
    static double daPixelZoom;
    static bool loadRep;
    static int misses;
    static int goods;
    static int bads;
    static int shits;
    static bool AMOGUS;
};
