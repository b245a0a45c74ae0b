/*
 * Lets the player place the judgement sprite and keeps the result in the save slot. create()
 * builds the stage on the game camera and the movable parts on a separate HUD camera, then
 * restores the stored place. update() turns mouse input into a new place and writes it back on
 * release, while beatHit() adds small zoom kicks that update() lets fade. The flag "changedHit"
 * decides whether the stored coordinates or the defaults count on the next visit.
 */
#include "GameplayCustomizeState.h"

#include "Boyfriend.h"
#include "Character.h"
#include "Conductor.h"
#include "Controls.h"
#include "Discord.h"
#include "Note.h"
#include "OptionsMenu.h"
#include "Paths.h"
#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxAtlasFrames.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxEase.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxText.h"
#include "flixel/FlxTween.h"
#include "input/FlxKey.h"
#include "input/FlxKeyboard.h"
#include "input/FlxMouse.h"

namespace {

// Creates the save object on first use, so callers can always dereference the result.
FlxSave& slot() {
    if (!FlxG::save) FlxG::save = std::make_shared<FlxSave>();
    return *FlxG::save;
}

std::shared_ptr<FlxSprite> sharedImage(double x, double y, const std::string& key) {
    auto s = std::make_shared<FlxSprite>(x, y);
    s->loadGraphic(Paths::image(key, std::string("shared")));
    return s;
}

}  // namespace

GameplayCustomizeState::GameplayCustomizeState(std::shared_ptr<TransitionData> transIn,
                                               std::shared_ptr<TransitionData> transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut)) {
    // Set here because create() and the R key both need them. On a 1280 by 720 game this gives 704
    // - 135 = 569 and 360 - 50 = 310.
    defaultX = FlxG::width * 0.55 - 135;
    defaultY = FlxG::height * 0.5 - 50;
}

void GameplayCustomizeState::create() {
    DiscordClient::changePresence("Customizing Gameplay", std::nullopt);

    sick = sharedImage(0, 0, "sick");
    background = sharedImage(-600, -200, "stageback");
    curt = sharedImage(-500, -300, "stagecurtains");
    front = sharedImage(-650, 600, "stagefront");
    // Without scrolling, the sprite's x and y are plain view coordinates, which the drag code and
    // the stored values rely on.
    sick->scrollFactor = {0, 0};

    Conductor::changeBPM(102);
    // Keeps the screen updating while a substate is open on top of it.
    persistentUpdate = true;
    MusicBeatState::create();

    // Drawn over the game camera; objects without cameras of their own stay on the game camera only.
    camHUD = std::make_shared<FlxCamera>();
    // An opaque background would hide the game camera's picture beneath this one.
    camHUD->bgColor = FlxColor::TRANSPARENT;
    FlxG::cameras.add(camHUD, false);

    // The scenery moves 90 pixels for every 100 the camera moves, which gives a slight depth
    // against the characters.
    for (auto& s : {background, curt, front}) s->scrollFactor = {0.9, 0.9};
    // The order of adding is the drawing order: backdrop, floor, curtains, then the characters
    // over them.
    add(background);
    add(front);
    add(curt);

    auto camFollow = std::make_shared<FlxObject>(0, 0, 1, 1);
    dad = std::make_shared<Character>(100, 100, "dad");
    bf = std::make_shared<Boyfriend>(770, 450, "bf");
    const FlxPoint mid = dad->getGraphicMidpoint();
    // Aims 400 pixels right of dad's middle, towards bf, so that both characters fit in the view.
    camFollow->setPosition(mid.x + 400, mid.y);
    add(bf);
    add(dad);
    add(sick);
    add(camFollow);

    FlxG::camera->follow(camFollow, FlxCameraFollowStyle::LOCKON, 0.01);
    FlxG::camera->setZoom(0.9);
    // Jumps straight to the target. With a follow factor of 0.01 alone, the screen would open with
    // a long, slow drift.
    FlxG::camera->focusOn(FlxPoint(camFollow->x, camFollow->y));

    strumLine = std::make_shared<FlxSprite>(0, slot().get("strumline").asFloat(0));
    strumLine->makeGraphic(FlxG::width, 14, FlxColor::WHITE);
    strumLine->scrollFactor = {0, 0};
    strumLine->alpha = 0.4;
    add(strumLine);
    // Downscroll overrides the stored height: on a 720 pixel high game the bar sits at 555. This
    // has to come before the receptors are made, as they copy the bar's y.
    if (slot().get("downscroll").asBool()) strumLine->y = FlxG::height - 165;

    strumLineNotes = std::make_shared<FlxTypedGroup<FlxSprite>>();
    add(strumLineNotes);
    // Not added to the state itself: it only groups the player's receptors, which are drawn
    // through strumLineNotes.
    playerStrums = std::make_shared<FlxTypedGroup<FlxSprite>>();
    sick->cameras = {camHUD};
    strumLine->cameras = {camHUD};
    playerStrums->cameras = {camHUD};

    generateStaticArrows(0);
    generateStaticArrows(1);

    text = std::make_shared<FlxText>(5, FlxG::height + 40, 0,
                                     "Drag around gameplay elements, R to reset, Escape to go back.", 12);
    text->scrollFactor = {0, 0};
    text->setFormat("VCR OSD Mono", 16, FlxColor::WHITE, FlxTextAlign::LEFT, FlxTextBorderStyle::OUTLINE,
                    FlxColor::BLACK);

    blackBorder = std::make_shared<FlxSprite>(-30, FlxG::height + 40);
    // The size comes from the text, so the text must have its final format by now.
    blackBorder->makeGraphic(static_cast<int>(text->width + 900), static_cast<int>(text->height + 600),
                             FlxColor::BLACK);
    blackBorder->alpha = 0.5;
    add(blackBorder);
    add(text);

    TweenOptions ease;
    ease.ease = FlxEase::elasticInOut;
    // Both slide up from 40 pixels below the bottom edge to 18 above it, for example from 760 to
    // 702 on a 720 pixel high game.
    FlxTween::tween(text, {{"y", double(FlxG::height - 18)}}, 2, ease);
    FlxTween::tween(blackBorder, {{"y", double(FlxG::height - 18)}}, 2, ease);

    // With no place chosen yet, or after a reset, the defaults are stored first, so the two reads
    // below serve both cases.
    if (!slot().get("changedHit").asBool()) {
        slot().set("changedHitX", defaultX);
        slot().set("changedHitY", defaultY);
    }
    sick->x = slot().get("changedHitX").asFloat(0);
    sick->y = slot().get("changedHitY").asFloat(0);

    if (FlxG::mouse) FlxG::mouse->show();
}

void GameplayCustomizeState::update(double elapsed) {
    // Written before the base update, so whatever that runs sees this frame's music time.
    if (FlxG::sound->music) Conductor::songPosition = FlxG::sound->music->time();
    MusicBeatState::update(elapsed);

    // Each update keeps 95% of the zoom beyond the resting value: after a beat 0.915 becomes
    // 0.91425, then moves on towards 0.9. The HUD does the same around 1.
    FlxG::camera->setZoom(0.9 + (FlxG::camera->zoom() - 0.9) * 0.95);
    camHUD->setZoom(1 + (camHUD->zoom() - 1) * 0.95);

    FlxMouse* mouse = FlxG::mouse.get();
    // A drag holds the sprite until the button goes up: the sprite sits with its bottom edge on the
    // pointer, so the pointer alone would leave it at the first move downwards and a drop would
    // never count.
    const bool held = mouse && (pointerOver() || dragging_);
    if (held && mouse->pressed()) {
        dragging_ = true;
        // The sprite does not scroll, so its place is the pointer in the HUD camera's view.
        const FlxPoint p = camHUD->gameToView(FlxPoint(mouse->screenX, mouse->screenY));
        // Centres the sprite on the pointer and puts its bottom edge there: a 400 by 150 sprite
        // with the pointer at (640, 360) goes to (440, 210).
        sick->x = p.x - sick->width * 0.5;
        sick->y = p.y - sick->height;
    }

    for (auto& s : playerStrums->members)
        if (s) s->y = strumLine->y;
    for (auto& s : strumLineNotes->members)
        if (s) s->y = strumLine->y;

    // The release frame still counts as held, because `held` was worked out before dragging_ is
    // cleared below. The stored place is the one from the last frame with the button down.
    if (held && mouse->justReleased()) {
        slot().set("changedHitX", sick->x);
        slot().set("changedHitY", sick->y);
        slot().set("changedHit", true);
    }
    if (!mouse || !mouse->pressed()) dragging_ = false;

    // Comes after the drag code, so R wins when both happen in one frame.
    if (FlxG::keys && FlxG::keys->justPressed(FlxKey::R)) {
        sick->x = defaultX;
        sick->y = defaultY;
        slot().set("changedHitX", defaultX);
        slot().set("changedHitY", defaultY);
        slot().set("changedHit", false);
    }

    auto c = controls();
    if (c && c->get_BACK()) {
        if (mouse) mouse->hide();
        FlxG::sound->play(Paths::sound("cancelMenu"));
        FlxG::switchState(std::make_shared<OptionsMenu>());
    }
}

// Tests against the HUD camera, where the sprite is drawn; the game camera's scroll and zoom would
// give a different spot.
bool GameplayCustomizeState::pointerOver() const { return FlxG::mouseOverlaps(*sick, camHUD.get()); }

void GameplayCustomizeState::beatHit() {
    MusicBeatState::beatHit();
    bf->playAnim("idle");
    dad->dance();
    FlxG::camera->setZoom(FlxG::camera->zoom() + 0.015);
    camHUD->setZoom(camHUD->zoom() + 0.01);
    TRACE("beat");
}

// Adds four receptors to strumLineNotes, and for player 1 to playerStrums as well. strumLine and
// both groups must exist before the call.
void GameplayCustomizeState::generateStaticArrows(int player) {
    struct Lane {
        const char* still;
        const char* pressed;
        const char* confirm;
    };
    // The index is the lane, from left to right, and also becomes the sprite's ID.
    static const Lane lanes[4] = {{"arrowLEFT", "left press", "left confirm"},
                                  {"arrowDOWN", "down press", "down confirm"},
                                  {"arrowUP", "up press", "up confirm"},
                                  {"arrowRIGHT", "right press", "right confirm"}};
    auto frames = Paths::getSparrowAtlas("NOTE_assets", std::string("shared"));
    for (int i = 0; i < 4; ++i) {
        auto arrow = std::make_shared<FlxSprite>(0, strumLine->y);
        arrow->setFrames(frames);
        arrow->animation.addByPrefix("green", "arrowUP");
        arrow->animation.addByPrefix("blue", "arrowDOWN");
        arrow->animation.addByPrefix("purple", "arrowLEFT");
        arrow->animation.addByPrefix("red", "arrowRIGHT");
        arrow->antialiasing = true;
        arrow->setGraphicSize(static_cast<int>(arrow->width * 0.7));

        const Lane& lane = lanes[i];
        arrow->x += Note::swagWidth * i;
        arrow->animation.addByPrefix("static", lane.still);
        // Press and confirm run once at 24 frames a second instead of looping.
        arrow->animation.addByPrefix("pressed", lane.pressed, 24, false);
        arrow->animation.addByPrefix("confirm", lane.confirm, 24, false);

        // Must follow the scaling, so that the hitbox matches the 70% size rather than the full
        // frame.
        arrow->updateHitbox();
        arrow->scrollFactor = {0, 0};
        arrow->ID = i;
        if (player == 1) playerStrums->add(arrow);

        arrow->animation.play("static");
        arrow->x += 50;
        // Side 0 starts at x = 50 and side 1 half a screen further, at 690 on a 1280 pixel wide
        // game. Lane spacing was added above.
        arrow->x += FlxG::width / 2.0 * player;
        strumLineNotes->add(arrow);
    }
}

ECLASS_REGISTER(GameplayCustomizeState,
                .constructor<std::shared_ptr<TransitionData>, std::shared_ptr<TransitionData>>()
                    .field("defaultX", &GameplayCustomizeState::defaultX)
                    .field("defaultY", &GameplayCustomizeState::defaultY)
                    .field("background", &GameplayCustomizeState::background)
                    .field("curt", &GameplayCustomizeState::curt)
                    .field("front", &GameplayCustomizeState::front)
                    .field("sick", &GameplayCustomizeState::sick)
                    .field("text", &GameplayCustomizeState::text)
                    .field("blackBorder", &GameplayCustomizeState::blackBorder)
                    .field("bf", &GameplayCustomizeState::bf)
                    .field("dad", &GameplayCustomizeState::dad)
                    .field("strumLine", &GameplayCustomizeState::strumLine)
                    .field("strumLineNotes", &GameplayCustomizeState::strumLineNotes)
                    .field("playerStrums", &GameplayCustomizeState::playerStrums)
                    .field("camHUD", &GameplayCustomizeState::camHUD)
                    .method("generateStaticArrows", &GameplayCustomizeState::generateStaticArrows))
