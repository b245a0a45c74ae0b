/*
 * create builds the scene from back to front and makes one item for each entry of optionShit, so
 * an item's ID, its row and its index in optionShit are the same number. update reads input and
 * hands steps to changeItem, which moves curSelected, switches the animations and aims the camera
 * through camFollow. ACCEPT on a screen entry sets selectedSomethin, which shuts off further
 * input, and starts a one-second flicker or timer that ends in goToState. The statics firstStart
 * and finishedFunnyMove outlive the screen, so a later menu can skip the fly-in and be usable at
 * once.
 */
#include "MainMenuState.h"

#include <cstdlib>

#include "Controls.h"
#include "Discord.h"
#include "FreeplayState.h"
#include "OptionsMenu.h"
#include "Paths.h"
#include "PlayerSettings.h"
#include "StoryMenuState.h"
#include "TitleState.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxAtlasFrames.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxEase.h"
#include "flixel/FlxFlicker.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGroup.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxText.h"
#include "flixel/FlxTimer.h"
#include "flixel/FlxTween.h"
#include "input/FlxGamepad.h"
#include "input/FlxGamepadInputID.h"
#include "input/FlxGamepadManager.h"
#include "input/FlxKey.h"
#include "input/FlxKeyboard.h"

std::string MainMenuState::nightly;
// nightly has to stay defined above this line, because statics of one source file are initialised
// in order. The sum is taken once at startup, so a later change of nightly does not reach
// velkEngineVer.
std::string MainMenuState::velkEngineVer = "1.5.4" + MainMenuState::nightly;
std::string MainMenuState::gameVer = "0.2.7.1";
bool MainMenuState::firstStart = true;
bool MainMenuState::finishedFunnyMove = false;
std::string MainMenuState::storeURL = "https://vsquorvex.example/store";

MainMenuState::MainMenuState(std::shared_ptr<TransitionData> transIn, std::shared_ptr<TransitionData> transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut)) {}

namespace {
std::shared_ptr<FlxSprite> backdrop(double x, const std::string& image) {
    auto s = std::make_shared<FlxSprite>(x);
    s->loadGraphic(Paths::image(image));
    // The picture follows a tenth of the camera's vertical travel and none of the horizontal: 100
    // pixels of scroll move it by 10. The enlargement by 1.1 below gives it spare height for that.
    s->scrollFactor = {0, 0.1};
    s->setGraphicSize(static_cast<int>(s->width * 1.1));
    // Must run between the resize and screenCenter, which centres by the hitbox size.
    s->updateHitbox();
    s->screenCenter();
    s->antialiasing = true;
    return s;
}
}  // namespace

void MainMenuState::create() {
    DiscordClient::changePresence("In the Menus", std::nullopt);

    colorFilters.install();

    // Music that is already playing is left alone, so entering the menu does not restart the
    // track.
    if (!FlxG::sound->music || !FlxG::sound->music->playing()) FlxG::sound->playMusic(Paths::music("freakyMenu"));

    // Keeps this screen updating and drawing while a substate lies on top of it.
    persistentUpdate = persistentDraw = true;

    add(backdrop(-100, "menuBG"));

    camFollow = std::make_shared<FlxObject>(0, 0, 1, 1);
    add(camFollow);

    // Added after the normal background and before the items, so when the confirm flicker shows
    // it, it covers the first and stays behind the second.
    magenta = backdrop(-80, "menuDesat");
    magenta->visible = false;
    magenta->color = 0xFF37DFAF;
    add(magenta);

    menuItems = std::make_shared<FlxTypedGroup<FlxSprite>>();
    add(menuItems);

    auto tex = Paths::getSparrowAtlas("QZX_main_menu_assets");
    // The tween callbacks get a weak pointer, so they neither keep a closed menu alive nor touch a
    // destroyed one. shared_from_this needs a shared_ptr owner, which is why this cannot move into
    // the constructor.
    std::weak_ptr<MainMenuState> self = std::static_pointer_cast<MainMenuState>(shared_from_this());
    for (size_t i = 0; i < optionShit.size(); ++i) {
        const std::string& name = optionShit[i];
        auto item = std::make_shared<FlxSprite>(0, FlxG::height * 1.6);
        item->setFrames(tex);
        item->animation.addByPrefix("idle", name + " basic", 24);
        item->animation.addByPrefix("selected", name + " white", 24);
        item->animation.play("idle");
        // changeItem and update compare this ID with curSelected, so it has to remain the index in
        // optionShit.
        item->ID = static_cast<int>(i);
        item->screenCenter(FlxAxes::X);
        menuItems->add(item);
        item->scrollFactor = {0, 0};
        item->antialiasing = true;
        // Rows lie 160 pixels apart: the four items rest at y = 60, 220, 380 and 540.
        const double rowY = 60 + 160.0 * static_cast<double>(i);
        if (firstStart) {
            TweenOptions opt;
            opt.ease = FlxEase::expoInOut;
            // Every item's tween ends here, after 1, 1.25, 1.5 and 1.75 seconds. The first one
            // unlocks the selection; the later calls pass step 0 and only refresh the highlight.
            opt.onComplete = [self](FlxTween&) {
                finishedFunnyMove = true;
                if (auto s = self.lock()) s->changeItem(0);
            };
            FlxTween::tween(item, {{"y", rowY}}, 1 + 0.25 * static_cast<double>(i), opt);
        } else {
            item->y = rowY;
        }
    }

    // Cleared after the loop, since every item in it tests the flag.
    firstStart = false;

    const double cap = FlxG::save->get("fpsCap").asFloat(120);
    // The follow factor shrinks as the frame cap grows, so the camera moves at a similar pace: a
    // cap of 60 gives 0.6, 120 gives 0.3. A cap of zero or less counts as 120, which also avoids
    // dividing by zero.
    FlxG::camera->follow(camFollow, FlxCameraFollowStyle::LOCKON, 0.6 * 60 / (cap > 0 ? cap : 120));

    auto versionShit = std::make_shared<FlxText>(
        5, FlxG::height - 18, 0, gameVer + " - Programming by Tobrin - Art by Druvel - Music by Halvik", 12);
    versionShit->scrollFactor = {0, 0};
    versionShit->setFormat("VCR OSD Mono", 16, FlxColor::WHITE, FlxTextAlign::LEFT, FlxTextBorderStyle::OUTLINE,
                           FlxColor::BLACK);
    add(versionShit);

    if (auto c = controls()) {
        if (FlxG::save->get("dfjk").asBool())
            c->setKeyboardScheme(KeyboardScheme::solo(), true);
        else
            c->setKeyboardScheme(KeyboardScheme::duo(true), true);
    }

    // With finishedFunnyMove already set this highlights the first item and aims the camera;
    // before that it only puts the items in their idle pose.
    changeItem(0);

    MusicBeatState::create();
}

void MainMenuState::update(double elapsed) {
    // Fades quiet music in by 0.5 per second, so from silence it takes about 1.6 seconds to reach
    // 0.8.
    if (FlxG::sound->music && FlxG::sound->music->volume() < 0.8)
        FlxG::sound->music->setVolume(FlxG::sound->music->volume() + 0.5 * elapsed);

    colorFilters.update();

    if (!selectedSomethin) {
        auto scroll = [this](int step) {
            FlxG::sound->play(Paths::sound("scrollMenu"));
            changeItem(step);
        };
        // Both the gamepad manager and its last active pad may be null; the keyboard is read in
        // either case.
        if (auto pad = FlxG::gamepads ? FlxG::gamepads->lastActive : nullptr) {
            if (pad->justPressed(FlxGamepadInputID::DPAD_UP)) scroll(-1);
            if (pad->justPressed(FlxGamepadInputID::DPAD_DOWN)) scroll(1);
        }
        if (FlxG::keys->justPressed(FlxKey::UP)) scroll(-1);
        if (FlxG::keys->justPressed(FlxKey::DOWN)) scroll(1);

        auto c = controls();
        if (c && c->get_BACK()) FlxG::switchState(std::make_shared<TitleState>());

        if (c && c->get_ACCEPT()) {
            if (optionShit[static_cast<size_t>(curSelected)] == "donate") {
                // Works on a copy, so the environment variable replaces the address for this call
                // and storeURL keeps its value. selectedSomethin stays false here, so the menu
                // remains usable after the page opens.
                std::string url = storeURL;
                if (const char* v = std::getenv("VELK_STORE_URL")) url = v;
                fancyOpenURL(url);
            } else {
                // Set before the effects start: from the next frame on no input is read, so the
                // choice cannot move and a second ACCEPT cannot start another switch.
                selectedSomethin = true;
                FlxG::sound->play(Paths::sound("confirmMenu"));
                const bool flashing = FlxG::save->get("flashing").asBool();
                // The end visibility is false, so the tinted background is hidden again after 1.1
                // seconds.
                if (flashing) FlxFlicker::flicker(magenta, 1.1, 0.15, false);
                std::weak_ptr<MainMenuState> self = std::static_pointer_cast<MainMenuState>(shared_from_this());
                for (auto& item : menuItems->members) {
                    if (!item) continue;
                    if (item->ID != curSelected) {
                        TweenOptions opt;
                        opt.ease = FlxEase::quadOut;
                        std::weak_ptr<FlxSprite> weakItem = item;
                        opt.onComplete = [weakItem](FlxTween&) {
                            if (auto it = weakItem.lock()) it->kill();
                        };
                        // The fade lasts 1.3 seconds and the wait for goToState one second, so the
                        // other items are still fading when the switch begins.
                        FlxTween::tween(item, {{"alpha", 0.0}}, 1.3, opt);
                    } else if (flashing) {
                        // Just the chosen item carries the completion callback, so goToState runs
                        // once for the confirmation.
                        FlxFlicker::flicker(item, 1, 0.06, false, false, [self](FlxFlicker&) {
                            if (auto s = self.lock()) s->goToState();
                        });
                    } else {
                        // With flashing off, a timer stands in for the flicker and keeps the same
                        // one-second delay.
                        auto t = std::make_shared<FlxTimer>();
                        t->start(1, [self](FlxTimer&) {
                            if (auto s = self.lock()) s->goToState();
                        });
                    }
                }
            }
        }
    }

    MusicBeatState::update(elapsed);

    // The idle and selected frames can differ in width, so the items are centred again after the
    // base update has advanced their animations.
    for (auto& item : menuItems->members)
        if (item) item->screenCenter(FlxAxes::X);
}

// Step 0 refreshes the highlight without moving. While finishedFunnyMove is false the step is
// dropped and all items stay idle.
void MainMenuState::changeItem(int huh) {
    const int n = static_cast<int>(optionShit.size());
    if (finishedFunnyMove) {
        curSelected += huh;
        // The selection wraps at both ends: with four items, 3 + 1 gives 0 and 0 - 1 gives 3.
        if (curSelected >= n) curSelected = 0;
        if (curSelected < 0) curSelected = n - 1;
    }
    for (auto& item : menuItems->members) {
        if (!item) continue;
        item->animation.play("idle");
        if (item->ID == curSelected && finishedFunnyMove) {
            // Overrides the idle animation started just above, so one item at most is highlighted.
            // The camera target is then the middle of that item's graphic, which create's follow
            // call approaches smoothly.
            item->animation.play("selected");
            FlxPoint mid = item->getGraphicMidpoint();
            camFollow->setPosition(mid.x, mid.y);
        }
        // Fits the hitbox to the frame of the animation just chosen.
        item->updateHitbox();
    }
}

// Runs from the confirm flicker or timer, when curSelected can no longer be moved by input.
// "donate" has no branch because update handles it without coming here.
void MainMenuState::goToState() {
    const std::string& daChoice = optionShit[static_cast<size_t>(curSelected)];
    if (daChoice == "story mode") {
        FlxG::switchState(std::make_shared<StoryMenuState>());
        TRACE("Story Menu Selected");
    } else if (daChoice == "freeplay") {
        FlxG::switchState(std::make_shared<FreeplayState>());
        TRACE("Freeplay Menu Selected");
    } else if (daChoice == "options") {
        FlxG::switchState(std::make_shared<OptionsMenu>());
    }
}

// Makes the members reachable by name. The filter properties go through accessor templates because
// their data sits inside colorFilters; onlyonce1 to onlyonce4 map to the indexes 0 to 3.
// changeItem called by name without an argument gets step 0.
ECLASS_REGISTER(
    MainMenuState,
    .constructor<std::shared_ptr<TransitionData>, std::shared_ptr<TransitionData>>()
        .field("curSelected", &MainMenuState::curSelected)
        .propertyFn("filters", &menu_filters::getFilters<MainMenuState>, &menu_filters::setFilters<MainMenuState>)
        .field("uiCamera", &MainMenuState::uiCamera)
        .propertyFn("filterMap", &menu_filters::getFilterMap<MainMenuState>, &menu_filters::setFilterMap<MainMenuState>)
        .propertyFn("onlyonce1", &menu_filters::getOnce<MainMenuState, 0>, &menu_filters::setOnce<MainMenuState, 0>)
        .propertyFn("onlyonce2", &menu_filters::getOnce<MainMenuState, 1>, &menu_filters::setOnce<MainMenuState, 1>)
        .propertyFn("onlyonce3", &menu_filters::getOnce<MainMenuState, 2>, &menu_filters::setOnce<MainMenuState, 2>)
        .propertyFn("onlyonce4", &menu_filters::getOnce<MainMenuState, 3>, &menu_filters::setOnce<MainMenuState, 3>)
        .field("menuItems", &MainMenuState::menuItems)
        .field("optionShit", &MainMenuState::optionShit)
        .field("newGaming", &MainMenuState::newGaming)
        .field("newGaming2", &MainMenuState::newGaming2)
        .field("magenta", &MainMenuState::magenta)
        .field("camFollow", &MainMenuState::camFollow)
        .field("selectedSomethin", &MainMenuState::selectedSomethin)
        .staticField("nightly", &MainMenuState::nightly)
        .staticField("velkEngineVer", &MainMenuState::velkEngineVer)
        .staticField("gameVer", &MainMenuState::gameVer)
        .staticField("firstStart", &MainMenuState::firstStart)
        .staticField("finishedFunnyMove", &MainMenuState::finishedFunnyMove)
        .staticField("storeURL", &MainMenuState::storeURL)
        .method("changeItem", &MainMenuState::changeItem, {eng::Value(0)})
        .method("goToState", &MainMenuState::goToState))
