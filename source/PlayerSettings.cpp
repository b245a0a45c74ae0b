/*
 * Keeps up to two player slots, each pairing an id with its own Controls, and connects active
 * gamepads to them. init() fills the empty slots and reset() clears them, and both adjust
 * numPlayers to match. Slots, counters and signals are static, so C++ callers and by-name access
 * share one set.
 */
#include "PlayerSettings.h"

#include "ControlsReflection.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSignalHandle.h"
#include "input/FlxGamepadManager.h"
#include "input/Input.h"

std::shared_ptr<PlayerSettings> PlayerSettings::player1;
std::shared_ptr<PlayerSettings> PlayerSettings::player2;
int PlayerSettings::numPlayers = 0;
int PlayerSettings::numAvatars = 0;
// Both signals exist from static initialisation on, before init() runs, and reset() leaves them in
// place.
std::shared_ptr<PlayerSettings::AvatarSignal> PlayerSettings::onAvatarAdd = std::make_shared<AvatarSignal>();
std::shared_ptr<PlayerSettings::AvatarSignal> PlayerSettings::onAvatarRemove = std::make_shared<AvatarSignal>();

// The name of the controls comes from the zero-based id: player1 has id 0 and so gets "player0",
// player2 gets "player1".
PlayerSettings::PlayerSettings(int id, KeyboardScheme scheme)
    : id(id), controls(std::make_shared<Controls>("player" + std::to_string(id), scheme)) {}

namespace {

// Adds the default buttons of gamepad `id` to the player's actions. A gamepad that the manager counts but
// cannot return (unplugged a moment ago) is reported and skipped, so the other players are still set up.
void addDefaultGamepadOf(const std::shared_ptr<PlayerSettings>& player, int id) {
    if (!eng::input::gamepads().getByID(id)) {
        TRACE("Unexpected null gamepad. id:" + std::to_string(id));
        return;
    }
    if (player && player->controls) player->controls->addDefaultGamepad(id);
}

}  // namespace

// A repeated call keeps a filled slot and doesn't count it twice. From empty slots, no gamepad or
// one gives numPlayers 1, and two or more give 2.
void PlayerSettings::init() {
    if (!player1) {
        player1 = std::make_shared<PlayerSettings>(0, KeyboardScheme::solo());
        ++numPlayers;
    }
    const int n = eng::input::gamepads().numActiveGamepads();
    if (n >= 1) addDefaultGamepadOf(player1, 0);
    if (n >= 2) {
        if (!player2) {
            player2 = std::make_shared<PlayerSettings>(1, KeyboardScheme::none());
            ++numPlayers;
        }
        addDefaultGamepadOf(player2, 1);
    }
}

// Drops only the static references, so settings held elsewhere live on. The count must return to
// zero here because init() adds to it when it refills the slots.
void PlayerSettings::reset() {
    player1 = nullptr;
    player2 = nullptr;
    numPlayers = 0;
}

// Does nothing when controls is null, which is possible because the field can also be written by
// name.
void PlayerSettings::setKeyboardScheme(KeyboardScheme scheme) {
    if (controls) controls->setKeyboardScheme(scheme, true);
}

ECLASS_REGISTER(PlayerSettings,
                .constructor<int, KeyboardScheme>()
                    .field("id", &PlayerSettings::id)
                    .field("controls", &PlayerSettings::controls)
                    .method("setKeyboardScheme", &PlayerSettings::setKeyboardScheme)
                    .staticField("player1", &PlayerSettings::player1)
                    .staticField("player2", &PlayerSettings::player2)
                    .staticField("numPlayers", &PlayerSettings::numPlayers)
                    .staticField("numAvatars", &PlayerSettings::numAvatars)
                    .staticProperty(
                        "onAvatarAdd", [] { return FlxSignalHandle::value(PlayerSettings::onAvatarAdd); },
                        [](const eng::Value& v) {
                            // Repoints the static itself; a copy of the earlier pointer held
                            // elsewhere is not redirected.
                            PlayerSettings::onAvatarAdd =
                                FlxSignalHandle::signalFrom<std::shared_ptr<PlayerSettings>>(v);
                        })
                    .staticProperty(
                        "onAvatarRemove", [] { return FlxSignalHandle::value(PlayerSettings::onAvatarRemove); },
                        [](const eng::Value& v) {
                            PlayerSettings::onAvatarRemove =
                                FlxSignalHandle::signalFrom<std::shared_ptr<PlayerSettings>>(v);
                        })
                    .staticMethod("init", &PlayerSettings::init)
                    .staticMethod("reset", &PlayerSettings::reset))
