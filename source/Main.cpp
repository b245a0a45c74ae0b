/*
 * Starts the program: puts a Main on the display list, and once a stage is there sizes the game to
 * it, creates the FlxGame and lays a frame counter over it. The constructor either runs init() at
 * once or waits for the event that says Main was added, and init() leads to setupGame().
 * Afterwards the object serves as the place to show or colour the counter and to change the frame
 * cap. The registrations at the end expose the same members by name through reflection.
 */
#include "Main.h"

#include <cmath>

#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "flixel/FlxState.h"
#include "gfx/Stage.h"
#include "gfx/TextField.h"

bool Main::watermarks = true;
eng::Value Main::webmHandler;
// setupGame() copies steppedClock, headless and saveName from here, so they must be set before it
// runs; the other options come from Main's own fields.
FlxGame::Options Main::gameOptions;

int GameDimensions::width = 1280;
int GameDimensions::height = 720;

// The first screens are found by name: the program shell sits below every screen and includes none.
Main::Main() : initialState(eng::findClass("TitleState")) {
    // The stage is null until this object has been added to the display list, and the game's size
    // depends on it.
    if (stage()) {
        init();
    } else {
        addedListener_ = addEventListener(openfl::Event::ADDED_TO_STAGE, [this](openfl::Event&) { init(); });
    }
}

Main::~Main() = default;

// Main has to be the first child of the root, because current() looks for it at index 0.
void Main::main() { openfl::Lib::current()->addChild(std::make_shared<Main>()); }

std::shared_ptr<Main> Main::current() {
    auto child = openfl::Lib::current()->getChildAt(0);
    // The result is null when the first child is some other object.
    return std::dynamic_pointer_cast<Main>(child);
}

void Main::init() {
    // Zero means that no listener is registered. Removing it keeps a later re-adding to the stage
    // from building a second game.
    if (addedListener_ != 0) {
        removeEventListener(openfl::Event::ADDED_TO_STAGE, addedListener_);
        addedListener_ = 0;
    }
    setupGame();
}

Main::Fit Main::fitToStage(int stageW, int stageH, int gameW, int gameH) {
    // Covers a stage that is absent or has no size yet, and keeps the divisions below away from
    // zero.
    if (stageW <= 0 || stageH <= 0 || gameW <= 0 || gameH <= 0) return {1, 1280, 720};
    double ratioX = double(stageW) / gameW;
    double ratioY = double(stageH) / gameH;
    double z = ratioY <= ratioX ? ratioY : ratioX;
    // Rounding up avoids a gap of part of a pixel at the right or bottom edge.
    return {z, int(std::ceil(stageW / z)), int(std::ceil(stageH / z))};
}

void Main::setupGame() {
    openfl::Stage* st = stage() ? stage() : openfl::Lib::stage();
    int w = st ? st->stageWidth() : 0;
    int h = st ? st->stageHeight() : 0;
    // A zoom of -1 asks for a fit to the stage; any other value keeps the configured zoom and game
    // size.
    if (zoom == -1) {
        Fit fit = fitToStage(w, h, gameWidth, gameHeight);
        zoom = fit.zoom;
        gameWidth = fit.width;
        gameHeight = fit.height;
    }
    // Replaces the class chosen in the constructor, so this is the one the game starts with.
    initialState = eng::findClass("Caching");
    // The factory captures this copy rather than `this`, so it does not depend on Main's lifetime
    // or on later changes to initialState.
    const eng::ClassInfo* first = initialState;
    FlxGame::StateFactory factory = [first]() -> std::shared_ptr<FlxState> {
        if (!first) {
            TRACE("cannot create the first screen: no screen class is registered under its name");
            return nullptr;
        }
        try {
            // The cast gives null if the class registered under that name is not an FlxState.
            return std::dynamic_pointer_cast<FlxState>(first->create());
        } catch (const std::exception& e) {
            TRACE(std::string("cannot create the first screen: ") + e.what());
            return nullptr;
        }
    };
    // No splash screen is built, so skipSplash changes nothing.
    game = std::make_shared<FlxGame>(FlxGame::Options{.gameWidth = gameWidth,
                                                      .gameHeight = gameHeight,
                                                      .initialState = factory,
                                                      .zoom = zoom,
                                                      .updateFramerate = framerate,
                                                      .drawFramerate = framerate,
                                                      .startFullscreen = startFullscreen,
                                                      .steppedClock = gameOptions.steppedClock,
                                                      .headless = gameOptions.headless,
                                                      .saveName = gameOptions.saveName});
    addChild(game);

    // Added after the game so that it is drawn on top of it.
    fpsCounter = std::make_shared<openfl::FPS>(10, 3, 0xFFFFFF);
    addChild(fpsCounter);
    // Without a save object the counter starts hidden.
    toggleFPS(FlxG::save && FlxG::save->data.get("fps").asBool());
}

void Main::toggleFPS(bool fpsEnabled) {
    if (fpsCounter) fpsCounter->visible = fpsEnabled;
}

void Main::changeFPSColor(uint32_t color) {
    if (fpsCounter) fpsCounter->setTextColor(color);
}

void Main::setFPSCap(double cap) {
    // Infinity and NaN are refused as well as values below 1; the cap in force stays as it was.
    if (!std::isfinite(cap) || cap < 1) {
        // The screens reapply the stored cap every frame: a bad value is traced once, not per frame.
        const bool same = refusedCap_ && (*refusedCap_ == cap || (std::isnan(*refusedCap_) && std::isnan(cap)));
        // NaN does not equal itself, so without the isnan pair above a stored NaN would be traced
        // on every call.
        if (!same) TRACE("frame cap " + eng::Value(cap).toString() + " ignored");
        refusedCap_ = cap;
        return;
    }
    // Once a good cap has been accepted, the same bad value is reported again if it returns.
    refusedCap_.reset();
    // The game takes the cap once it exists; before that it goes straight to the stage.
    if (game) {
        game->setFrameCap(cap);
        return;
    }
    openfl::Stage* st = stage() ? stage() : openfl::Lib::stage();
    if (st) st->setFrameRate(cap);
}

// The stage's rate comes first and the game's own cap is the fallback; with neither the result is
// 0.
double Main::getFPSCap() const {
    openfl::Stage* st = stage() ? stage() : openfl::Lib::stage();
    if (st) return st->frameRate();
    return game ? game->frameCap() : 0;
}

double Main::getFPS() const { return fpsCounter ? double(fpsCounter->currentFPS) : 0; }

namespace {

// Reflection sees a class as its registered name, or null when none is set.
eng::Value classValue(const eng::ClassInfo* c) { return c ? eng::Value(c->name()) : eng::Value(); }

}  // namespace

// Exposes Main by name to code that does not include its header. Pointer members go through
// propertyFn so that null and the conversion to eng::Object are handled explicitly.
ECLASS_REGISTER(Main, .field("gameWidth", &Main::gameWidth)
                          .field("gameHeight", &Main::gameHeight)
                          .propertyFn(
                              "initialState", [](Main& m) { return classValue(m.initialState); },
                              [](Main& m, const eng::Value& v) {
                                  if (v.isNull()) {
                                      m.initialState = nullptr;
                                      return;
                                  }
                                  // The class is given by name; an unknown name is traced and the
                                  // current choice stays.
                                  const eng::ClassInfo* c = eng::findClass(v.asString());
                                  if (c)
                                      m.initialState = c;
                                  else
                                      TRACE("no screen class " + v.asString());
                              })
                          .field("zoom", &Main::zoom)
                          .field("framerate", &Main::framerate)
                          .field("skipSplash", &Main::skipSplash)
                          .field("startFullscreen", &Main::startFullscreen)
                          .propertyFn(
                              "game",
                              [](Main& m) {
                                  return m.game ? eng::Value(std::static_pointer_cast<eng::Object>(m.game))
                                                : eng::Value();
                              },
                              [](Main& m, const eng::Value& v) { m.game = v.asObjectOf<FlxGame>(); })
                          .propertyFn(
                              "fpsCounter",
                              [](Main& m) {
                                  return m.fpsCounter ? eng::Value(std::static_pointer_cast<eng::Object>(m.fpsCounter))
                                                      : eng::Value();
                              },
                              [](Main& m, const eng::Value& v) { m.fpsCounter = v.asObjectOf<openfl::FPS>(); })
                          .method("init",
                                  [](Main& m, std::vector<eng::Value>&) {
                                      m.init();
                                      return eng::Value();
                                  })
                          .method("setupGame", &Main::setupGame)
                          .method("toggleFPS", &Main::toggleFPS)
                          .method("changeFPSColor",
                                  [](Main& m, std::vector<eng::Value>& a) {
                                      // A call without arguments uses colour 0 instead of reading
                                      // past the end of the list.
                                      m.changeFPSColor(uint32_t(a.empty() ? 0 : a[0].asInt()));
                                      return eng::Value();
                                  })
                          .method("setFPSCap", &Main::setFPSCap)
                          .method("getFPSCap", &Main::getFPSCap)
                          .method("getFPS", &Main::getFPS)
                          .staticMethod("main",
                                        [](std::vector<eng::Value>&) {
                                            Main::main();
                                            return eng::Value();
                                        })
                          .staticField("watermarks", &Main::watermarks)
                          .staticField("webmHandler", &Main::webmHandler))

ECLASS_REGISTER(
    GameDimensions,
    .noConstructor().staticField("width", &GameDimensions::width).staticField("height", &GameDimensions::height))
