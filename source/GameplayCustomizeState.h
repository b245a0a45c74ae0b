#pragma once
// GameplayCustomizeState: the screen on which the player drags the judgement sprite ("sick") to the
// place where the play screen shows its judgements, over a still stage with both characters dancing
// at 102 BPM, the strum-line bar and the eight receptors. A press over the sprite grabs it; it
// follows the pointer (bottom-middle on the pointer) until the button goes up, which stores its place in
// `changedHitX`/`changedHitY` and sets `changedHit`; R puts it back to the default place and clears
// `changedHit`; BACK returns to the options menu. The slot is written, never flushed, here.
// Main thread only.
#include <memory>

#include "MusicBeatState.h"
#include "flixel/FlxGroup.h"

class Boyfriend;
class Character;
class FlxCamera;
class FlxSprite;
class FlxText;

class GameplayCustomizeState : public MusicBeatState {
    ECLASS(GameplayCustomizeState, MusicBeatState)
public:
    explicit GameplayCustomizeState(std::shared_ptr<TransitionData> transIn = nullptr,
                                    std::shared_ptr<TransitionData> transOut = nullptr);

    double defaultX = 0;
    double defaultY = 0;
    std::shared_ptr<FlxSprite> background;
    std::shared_ptr<FlxSprite> curt;
    std::shared_ptr<FlxSprite> front;
    std::shared_ptr<FlxSprite> sick;
    std::shared_ptr<FlxText> text;
    std::shared_ptr<FlxSprite> blackBorder;
    std::shared_ptr<Boyfriend> bf;
    std::shared_ptr<Character> dad;
    std::shared_ptr<FlxSprite> strumLine;
    std::shared_ptr<FlxTypedGroup<FlxSprite>> strumLineNotes;
    std::shared_ptr<FlxTypedGroup<FlxSprite>> playerStrums;
    std::shared_ptr<FlxCamera> camHUD;

    void create() override;
    void update(double elapsed) override;
    void beatHit() override;
    // The four receptors of one side: 0 the opponent's, 1 the player's.
    void generateStaticArrows(int player);

private:
    bool pointerOver() const;
    bool dragging_ = false;
};
