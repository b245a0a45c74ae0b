/*
 * Runs the time after a death, up to a retry or a return to a menu. The constructor picks the
 * plain or pixel look from the chart, and the resulting suffix selects the sounds and music. From
 * then on update() is paced by the body's "firstDeath" animation, which triggers the camera pan
 * and the music. A retry leaves through a timer and a fade, while BACK switches at once.
 */
#include "GameOverSubstate.h"

#include "Boyfriend.h"
#include "Conductor.h"
#include "Controls.h"
#include "LoadingState.h"
#include "Paths.h"
#include "PlaySession.h"
#include "PlayState.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "core/Reflection.h"
#include "flixel/FlxAnimation.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxObject.h"
#include "flixel/FlxTimer.h"

namespace {
std::string chartPlayer1() {
    const eng::Value p1 = playSession().SONG.get("player1");
    return p1.isString() ? p1.asString() : std::string();
}

// Menus are created by registered class name, so the strings must match those names. A null or
// non-FlxState result gives null, and the caller then does not switch.
std::shared_ptr<FlxState> menuAfterDeath() {
    auto menu = eng::createInstance(playSession().isStoryMode ? "StoryMenuState" : "FreeplayState");
    return std::dynamic_pointer_cast<FlxState>(menu);
}
}  // namespace

GameOverSubstate::GameOverSubstate(double x, double y) : MusicBeatSubstate() {
    std::string daBf = "bf";
    // Must run before the first sound is loaded: "bf-pixel" turns "qzx_loss_sfx" into
    // "qzx_loss_sfx-pixel". A chart without a string "player1" keeps the plain look.
    if (chartPlayer1() == "bf-pixel") {
        stageSuffix = "-pixel";
        daBf = "bf-pixel-dead";
    }

    // The body is shown where the living character stood, on the game camera: on the play screen the
    // last camera of the list is the HUD's, which would draw it without the game camera's pan.
    if (FlxG::camera) cameras = {FlxG::camera};

    Conductor::songPosition = 0;

    bf = std::make_shared<Boyfriend>(x, y, daBf);
    add(bf);

    const FlxPoint mid = bf->getGraphicMidpoint();
    camFollow = std::make_shared<FlxObject>(mid.x, mid.y, 1, 1);
    add(camFollow);

    FlxG::sound->play(Paths::sound("qzx_loss_sfx" + stageSuffix));
    Conductor::changeBPM(100);

    if (FlxG::camera) {
        // Drops the play screen's scroll and follow target, so the view stays put until update()
        // hands it camFollow.
        FlxG::camera->scroll.set(0, 0);
        FlxG::camera->follow(nullptr);
    }

    bf->playAnim("firstDeath");
}

GameOverSubstate::~GameOverSubstate() = default;

void GameOverSubstate::update(double elapsed) {
    MusicBeatSubstate::update(elapsed);

    auto c = controls();
    if (c && c->get_ACCEPT()) endBullshit();

    if (c && c->get_BACK()) {
        if (FlxG::sound->music) FlxG::sound->music->stop();
        if (auto menu = menuAfterDeath()) FlxG::switchState(menu);
        playSession().loadRep = false;
    }

    // The curAnim() test comes first because it also guards the dereference on the next line.
    const bool firstDeath = bf->animation.curAnim() && bf->animation.name() == "firstDeath";
    if (firstDeath && bf->animation.curAnim()->curFrame() == 12 && FlxG::camera)
        FlxG::camera->follow(camFollow, FlxCameraFollowStyle::LOCKON, 0.01);

    // The name test matters as much as finished(): once another animation takes over, the music is
    // not started again.
    if (firstDeath && bf->animation.finished()) FlxG::sound->playMusic(Paths::music("gameOver" + stageSuffix));

    if (FlxG::sound->music && FlxG::sound->music->playing()) Conductor::songPosition = FlxG::sound->music->time();
}

void GameOverSubstate::beatHit() {}

void GameOverSubstate::endBullshit() {
    // A second ACCEPT during the sequence would otherwise start another timer and another fade.
    if (isEnding) return;
    isEnding = true;
    bf->playAnim("deathConfirm", true);
    if (FlxG::sound->music) FlxG::sound->music->stop();
    FlxG::sound->play(Paths::music("gameOverEnd" + stageSuffix));
    auto timer = std::make_shared<FlxTimer>();
    // The confirm animation gets 0.7 s, then the fade takes 2 s, so the new PlayState comes about
    // 2.7 s after ACCEPT. The callbacks capture nothing and so do not depend on this overlay.
    timer->start(0.7, [](FlxTimer&) {
        if (!FlxG::camera) return;
        FlxG::camera->fade(FlxColor::BLACK, 2, false,
                           [] { FlxG::switchState(LoadingState::getNextState(std::make_shared<PlayState>())); });
    });
}

ECLASS_REGISTER(GameOverSubstate, .constructor<double, double>()
                                      .field("bf", &GameOverSubstate::bf)
                                      .field("camFollow", &GameOverSubstate::camFollow)
                                      .field("stageSuffix", &GameOverSubstate::stageSuffix)
                                      .field("isEnding", &GameOverSubstate::isEnding)
                                      .method("endBullshit", &GameOverSubstate::endBullshit))
