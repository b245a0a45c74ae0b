#pragma once
// The title screen (stand-in): construction touches no engine service, so the caching screen's
// worker may build it; create() binds the game's save slot, applies the save defaults and shows
// the game's title.
#include <memory>

#include "MusicBeatState.h"

class FlxText;

class TitleState : public MusicBeatState {
    ECLASS(TitleState, MusicBeatState)
public:
    explicit TitleState(std::shared_ptr<TransitionData> transIn = nullptr,
                        std::shared_ptr<TransitionData> transOut = nullptr);
    std::shared_ptr<FlxText> titleText;
    void create() override;
};
