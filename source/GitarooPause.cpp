/*
 * Shows two buttons and acts on the highlighted one. create() stops the music, builds the picture
 * and uses changeThing() to set the first highlight. After that update() flips the choice or
 * leaves the screen, with replaySelect as the only state deciding where to.
 */
#include "GitarooPause.h"

#include "Controls.h"
#include "Paths.h"
#include "PlayState.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "core/Reflection.h"
#include "flixel/FlxAnimation.h"
#include "flixel/FlxAtlasFrames.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"

GitarooPause::GitarooPause() : MusicBeatState() {}

void GitarooPause::create() {
    if (FlxG::sound && FlxG::sound->music && FlxG::sound->music->playing()) FlxG::sound->music->stop();

    auto bg = std::make_shared<FlxSprite>(0, 0);
    bg->loadGraphic(Paths::image("pauseAlt/pauseBG"));
    add(bg);

    auto bf = std::make_shared<FlxSprite>(0, 30);
    bf->setFrames(Paths::getSparrowAtlas("pauseAlt/bfLol"));
    bf->animation.addByPrefix("lol", "funnyThing", 13);
    bf->animation.play("lol");
    add(bf);
    // Centring needs the sprite's width, so it comes after the frames are set.
    bf->screenCenter(FlxAxes::X);

    // Both buttons share one atlas; frame 0 of "selected" is the blue look, frame 1 the yellow one.
    replayButton = std::make_shared<FlxSprite>(FlxG::width * 0.28, FlxG::height * 0.7);
    replayButton->setFrames(Paths::getSparrowAtlas("pauseAlt/pauseUI"));
    // A rate of 0 keeps the animation from advancing, so its frames serve as still pictures that
    // changeThing() picks. Add and append order fixes their numbers.
    replayButton->animation.addByPrefix("selected", "bluereplay", 0, false);
    replayButton->animation.appendByPrefix("selected", "yellowreplay");
    replayButton->animation.play("selected");
    add(replayButton);

    cancelButton = std::make_shared<FlxSprite>(FlxG::width * 0.58, replayButton->y);
    cancelButton->setFrames(Paths::getSparrowAtlas("pauseAlt/pauseUI"));
    cancelButton->animation.addByPrefix("selected", "bluecancel", 0, false);
    cancelButton->animation.appendByPrefix("selected", "cancelyellow");
    cancelButton->animation.play("selected");
    add(cancelButton);

    // replaySelect starts false, so this first flip selects replay. Both buttons must already be
    // playing "selected", or show() would skip them.
    changeThing();

    MusicBeatState::create();
}

void GitarooPause::update(double elapsed) {
    if (auto c = controls()) {
        // With two entries, left and right do the same. A flip comes before the ACCEPT test, so
        // pressing both in one frame acts on the new choice.
        if (c->get_LEFT_P() || c->get_RIGHT_P()) changeThing();
        if (c->get_ACCEPT()) {
            if (replaySelect) {
                FlxG::switchState(std::make_shared<PlayState>());
            } else if (auto menu = eng::createInstance("MainMenuState")) {
                FlxG::switchState(std::dynamic_pointer_cast<FlxState>(menu));
            }
        }
    }
    MusicBeatState::update(elapsed);
}

void GitarooPause::changeThing() {
    replaySelect = !replaySelect;
    auto show = [](const std::shared_ptr<FlxSprite>& button, int frame) {
        // A frame can only be set on a current animation, hence both tests.
        if (button && button->animation.curAnim()) button->animation.curAnim()->setCurFrame(frame);
    };
    show(replayButton, replaySelect ? 1 : 0);
    show(cancelButton, replaySelect ? 0 : 1);
}

ECLASS_REGISTER(GitarooPause, .field("replayButton", &GitarooPause::replayButton)
                                  .field("cancelButton", &GitarooPause::cancelButton)
                                  .field("replaySelect", &GitarooPause::replaySelect)
                                  .method("changeThing", &GitarooPause::changeThing))
