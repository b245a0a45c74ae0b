#pragma once
// PlayerSettings: a player number and that player's game actions. player1 is created by the first init()
// and read by every screen; player2 exists only once two gamepads were active. Main thread only.
#include <memory>

#include "Controls.h"
#include "flixel/FlxSignal.h"

class PlayerSettings : public eng::Object {
    ECLASS(PlayerSettings, eng::Object)
public:
    PlayerSettings() = default;
    // controls: a new Controls named "player" + id.
    PlayerSettings(int id, KeyboardScheme scheme);

    int id = 0;
    std::shared_ptr<Controls> controls;

    static std::shared_ptr<PlayerSettings> player1;
    static std::shared_ptr<PlayerSettings> player2;
    static int numPlayers;
    static int numAvatars;
    // Created empty at start-up; nothing in the game subscribes or dispatches. Written by name, they may
    // share a signal or be null.
    using AvatarSignal = FlxTypedSignal<std::shared_ptr<PlayerSettings>>;
    static std::shared_ptr<AvatarSignal> onAvatarAdd;
    static std::shared_ptr<AvatarSignal> onAvatarRemove;

    // Creates player1 (once), adds gamepad 0's default buttons when a gamepad is active; with two active
    // gamepads also player2 and gamepad 1's defaults. A gamepad the manager counts but cannot return gets
    // the trace line "Unexpected null gamepad. id:<id>" and is skipped.
    static void init();
    // Forgets both players; numPlayers back to 0.
    static void reset();
    void setKeyboardScheme(KeyboardScheme scheme);
};
