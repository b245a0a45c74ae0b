#include "PlayerSettings.h"

#include "ControlsReflection.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "input/FlxGamepadManager.h"
#include "input/Input.h"

std::shared_ptr<PlayerSettings> PlayerSettings::player1;
std::shared_ptr<PlayerSettings> PlayerSettings::player2;
int PlayerSettings::numPlayers = 0;
int PlayerSettings::numAvatars = 0;
FlxTypedSignal<std::shared_ptr<PlayerSettings>> PlayerSettings::onAvatarAdd;
FlxTypedSignal<std::shared_ptr<PlayerSettings>> PlayerSettings::onAvatarRemove;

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

void PlayerSettings::reset() {
    player1 = nullptr;
    player2 = nullptr;
    numPlayers = 0;
}

void PlayerSettings::setKeyboardScheme(KeyboardScheme scheme) {
    if (controls) controls->setKeyboardScheme(scheme, true);
}

namespace {

// A signal as a script sees it: add(listener), remove(handle), removeAll(), dispatch(player).
eng::Value signalValue(FlxTypedSignal<std::shared_ptr<PlayerSettings>>& s) {
    eng::Value r = eng::Value::record();
    r.set("add", eng::Value::function([&s](std::vector<eng::Value>& a) -> eng::Value {
        const eng::Function* fn = a.empty() ? nullptr : a[0].asFunction();
        if (!fn) return eng::Value();
        eng::Function f = *fn;
        return eng::Value(int64_t(s.add([f](std::shared_ptr<PlayerSettings> p) {
            std::vector<eng::Value> args = {p ? eng::Value(std::static_pointer_cast<eng::Object>(p)) : eng::Value()};
            f(args);
        })));
    }));
    r.set("remove", eng::Value::function([&s](std::vector<eng::Value>& a) -> eng::Value {
        if (!a.empty()) s.remove(static_cast<size_t>(a[0].asInt(0)));
        return eng::Value();
    }));
    r.set("removeAll", eng::Value::function([&s](std::vector<eng::Value>&) -> eng::Value {
        s.removeAll();
        return eng::Value();
    }));
    r.set("dispatch", eng::Value::function([&s](std::vector<eng::Value>& a) -> eng::Value {
        s.dispatch(a.empty() ? nullptr : a[0].asObjectOf<PlayerSettings>());
        return eng::Value();
    }));
    return r;
}

}  // namespace


ECLASS_REGISTER(PlayerSettings,
    .constructor<int, KeyboardScheme>()
    .field("id", &PlayerSettings::id)
    .field("controls", &PlayerSettings::controls)
    .method("setKeyboardScheme", &PlayerSettings::setKeyboardScheme)
    .staticField("player1", &PlayerSettings::player1)
    .staticField("player2", &PlayerSettings::player2)
    .staticField("numPlayers", &PlayerSettings::numPlayers)
    .staticField("numAvatars", &PlayerSettings::numAvatars)
    .staticProperty("onAvatarAdd", [] { return signalValue(PlayerSettings::onAvatarAdd); })
    .staticProperty("onAvatarRemove", [] { return signalValue(PlayerSettings::onAvatarRemove); })
    .staticMethod("init", &PlayerSettings::init)
    .staticMethod("reset", &PlayerSettings::reset))
