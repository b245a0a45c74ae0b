#pragma once
// The rare alternate pause screen: a screen of its own in place of the play screen, offering only
// "replay" (start the song again) and "cancel" (main menu). LEFT / RIGHT flip the choice, ACCEPT
// leaves in either state. Main thread only.
#include <memory>

#include "MusicBeatState.h"

class FlxSprite;

class GitarooPause : public MusicBeatState {
    ECLASS(GitarooPause, MusicBeatState)
public:
    GitarooPause();

    std::shared_ptr<FlxSprite> replayButton;
    std::shared_ptr<FlxSprite> cancelButton;
    bool replaySelect = false;

    void create() override;
    void update(double elapsed) override;
    // Flips the chosen entry; the chosen button shows its yellow frame (1), the other its blue one (0).
    void changeThing();
};
