/*
 * Prepares the assets of a song before play and switches to the target state when they are ready.
 * The static entry points set the level from the session's week and pass the target straight on,
 * without building this screen. When the screen itself runs, create() waits for the songs
 * manifest, then onSongsReady() registers one callback for the intro delay and one for each song
 * or library still to load. onLoad() is the joint completion that makes the switch. Songs are
 * decoded on worker threads, which are joined before the screen goes; their results are handed
 * over on the main thread.
 */
#include "LoadingState.h"

#include "MultiCallback.h"
#include "Paths.h"
#include "PlaySession.h"
#include "assets/LimeAssets.h"
#include "assets/OpenFLAssets.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "audio/SoundData.h"
#include "core/MainThreadQueue.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxAtlasFrames.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxTimer.h"

using eng::Value;

LoadingState::LoadingState(std::shared_ptr<FlxState> t, bool stop) : target(std::move(t)), stopMusic(stop) {}

// [SECTION] Level loader

namespace {

// Reads storyWeek at the time of the call, so the caller must set the session's week first; 3
// gives "week3". The checks allow for a missing sound front end or no current music.
void setLevelAndStopMusic(bool stopMusic) {
    Paths::setCurrentLevel("week" + std::to_string(playSession().storyWeek));
    if (stopMusic && FlxG::sound && FlxG::sound->music) FlxG::sound->music->stop();
}

std::string songTitle() { return playSession().SONG.get("song").toString(); }

}  // namespace

std::shared_ptr<FlxState> LoadingState::getNextState(std::shared_ptr<FlxState> target, bool stopMusic) {
    setLevelAndStopMusic(stopMusic);
    return target;
}

void LoadingState::loadAndSwitchState(std::shared_ptr<FlxState> target, bool stopMusic) {
    FlxG::switchState(getNextState(std::move(target), stopMusic));
}

// Both paths are built from the session's current song, so SONG must be set before either is asked
// for.
std::string LoadingState::getSongPath() { return Paths::inst(songTitle()); }
std::string LoadingState::getVocalPath() { return Paths::voices(songTitle()); }

// A library already registered is wrapped in a finished future, so the caller handles both cases
// through the same callbacks.
lime::Future<std::shared_ptr<lime::AssetLibrary>> LoadingState::initSongsManifest() {
    // The registry's loader follows the manifest-path rule (known path, ".bundle", plain name) and
    // settles with the library or one of the three messages.
    if (auto lib = lime::Assets::getLibrary("songs")) return lime::Assets::LibraryFuture::withValue(lib);
    return lime::Assets::loadLibrary("songs");
}

// [SECTION] Loading screen

void LoadingState::create() {
    logo = std::make_shared<FlxSprite>(-150, -100);
    logo->setFrames(Paths::getSparrowAtlas("logoBumpin"));
    logo->antialiasing = true;
    logo->animation.addByPrefix("bump", "logo bumpin", 24, true);
    logo->animation.play("bump");
    logo->updateHitbox();

    gfDance = std::make_shared<FlxSprite>(FlxG::width * 0.4, FlxG::height * 0.07);
    gfDance->setFrames(Paths::getSparrowAtlas("gfDanceTitle"));
    // The left dance is frame 30 followed by 0 to 14, the right one 15 to 29. Neither loops;
    // beatHit() starts them.
    std::vector<int> left = {30};
    for (int i = 0; i <= 14; ++i) left.push_back(i);
    std::vector<int> right;
    for (int i = 15; i <= 29; ++i) right.push_back(i);
    gfDance->animation.addByIndices("danceLeft", "gfDance", left, "", 24, false);
    gfDance->animation.addByIndices("danceRight", "gfDance", right, "", 24, false);
    gfDance->antialiasing = true;
    // Added before the logo, so the logo is drawn on top where they overlap.
    add(gfDance);
    add(logo);

    // A weak pointer, because the manifest may settle after the screen has gone; lock() then fails
    // and nothing happens. shared_from_this() needs an owning shared_ptr, so this can't move into
    // the constructor.
    std::weak_ptr<LoadingState> self = std::static_pointer_cast<LoadingState>(shared_from_this());
    initSongsManifest()
        .onComplete([self](const std::shared_ptr<lime::AssetLibrary>&) {
            if (auto s = self.lock()) s->onSongsReady();
        })
        .onError([](const std::string& message) { TRACE(message); });
}

// Starts all the loads and the intro delay. The completion handler holds the screen weakly: the
// screen owns callbacks, so a strong pointer inside it would form a cycle and neither would be
// freed.
void LoadingState::onSongsReady() {
    std::weak_ptr<LoadingState> self = std::static_pointer_cast<LoadingState>(shared_from_this());
    callbacks = std::make_shared<MultiCallback>([self] {
        if (auto s = self.lock()) s->onLoad();
    });
    // Registered before the checks, since checkLibrary() may fire its callback at once. This one
    // stays open until the timer ends, so the set can't finish while later checks are still being
    // added.
    auto introComplete = callbacks->add("introComplete");
    checkLoadSong(getSongPath());
    if (playSession().SONG.get("needsVoices").asBool()) checkLoadSong(getVocalPath());
    checkLibrary("shared");
    if (playSession().storyWeek > 0)
        checkLibrary("week" + std::to_string(playSession().storyWeek));
    else
        checkLibrary("tutorial");
    FlxG::cameras.fade(FlxG::camera ? FlxG::camera->bgColor : FlxColor(FlxColor::BLACK), 0.5, true);
    auto timer = std::make_shared<FlxTimer>();
    // The delay covers the half-second fade plus MIN_TIME, so quick loads don't cut the screen
    // short.
    timer->start(0.5 + MIN_TIME, [introComplete](FlxTimer&) { introComplete(); });
}

// Registers a callback just when there is something to load: a cached song returns first and holds
// nothing up.
void LoadingState::checkLoadSong(const std::string& path) {
    if (eng::audio::isCached(path) || !callbacks) return;
    auto cb = callbacks->add("song:" + path);
    // Read and decode on a worker; the sound enters the cache and the callback fires on the main thread.
    // A stop request (the screen goes) ends the decode between chunks and posts nothing.
    songLoaders_.emplace_back([path, cb] {
        std::shared_ptr<eng::audio::SoundData> data;
        // If reading or decoding fails, data stays null. The task is posted all the same and skips
        // the cache, so a bad song delays the switch but doesn't block it.
        if (auto bytes = openfl::Assets::getBytes(path)) {
            std::string error;
            data =
                eng::audio::SoundData::fromOgg(std::make_shared<const std::vector<uint8_t>>(std::move(*bytes)), &error);
            if (!data) TRACE("cannot decode " + path + ": " + error);
        }
        if (eng::Worker::stopRequestedHere()) return;
        // Joining the worker doesn't withdraw a task already posted. It may run after the screen
        // has gone, which is why it carries its own copies.
        eng::MainThreadQueue::instance().post([path, data, cb] {
            if (data) eng::audio::putInCache(path, data);
            cb();
        });
    });
}

// Blocks until every worker has ended. The list is cleared afterwards, so a second call, from the
// destructor after destroy(), finds nothing to do.
void LoadingState::joinSongLoaders() {
    // Ask all first, so their decodes end together between chunks.
    for (eng::Worker& w : songLoaders_) w.requestStop();
    for (eng::Worker& w : songLoaders_) w.join();
    songLoaders_.clear();
}

// Covers a screen that is dropped without destroy() having run.
LoadingState::~LoadingState() { joinSongLoaders(); }

// Waits for a library unless it is already loaded. Each way out after add() fires the callback,
// whether there is no manifest, the load succeeds or it fails; a path that forgot it would leave
// the screen waiting.
void LoadingState::checkLibrary(const std::string& library) {
    TRACE(std::string(lime::Assets::hasLibrary(library) ? "true" : "false"));
    if (lime::Assets::hasLibrary(library) || !callbacks) return;
    auto cb = callbacks->add("library:" + library);
    if (!lime::Assets::libraryPath(library)) {
        // Without a manifest there is nothing to wait for: the screen moves on.
        TRACE("Missing library: " + library);
        cb();
        return;
    }
    lime::Assets::loadLibrary(library)
        .onComplete([cb](const std::shared_ptr<lime::AssetLibrary>&) { cb(); })
        .onError([cb](const std::string& message) {
            TRACE(message);
            cb();
        });
}

void LoadingState::onLoad() {
    if (stopMusic && FlxG::sound && FlxG::sound->music) FlxG::sound->music->stop();
    FlxG::switchState(target);
}

void LoadingState::update(double elapsed) { MusicBeatState::update(elapsed); }

// Flips the flag before choosing, so the two dances alternate from beat to beat. The null checks
// allow for a beat that comes before create() has made the sprites.
void LoadingState::beatHit() {
    MusicBeatState::beatHit();
    if (logo) logo->animation.play("bump");
    danceLeft = !danceLeft;
    if (gfDance) gfDance->animation.play(danceLeft ? "danceRight" : "danceLeft");
}

// Workers are joined first, while the rest of the screen is still intact. With callbacks null,
// later calls of the two check methods return without loading.
void LoadingState::destroy() {
    joinSongLoaders();
    MusicBeatState::destroy();
    callbacks = nullptr;
}

// The constructor's second argument defaults to false when it is created by name.
ECLASS_REGISTER(LoadingState, .constructor<std::shared_ptr<FlxState>, bool>({Value(false)})
                                  .field("target", &LoadingState::target)
                                  .field("stopMusic", &LoadingState::stopMusic)
                                  .field("callbacks", &LoadingState::callbacks)
                                  .field("logo", &LoadingState::logo)
                                  .field("gfDance", &LoadingState::gfDance)
                                  .field("danceLeft", &LoadingState::danceLeft)
                                  .method("checkLibrary", &LoadingState::checkLibrary)
                                  .method("checkLoadSong", &LoadingState::checkLoadSong)
                                  .method("onLoad", &LoadingState::onLoad)
                                  .staticReadOnly("MIN_TIME", &LoadingState::MIN_TIME)
                                  .staticMethod("getNextState",
                                                [](std::vector<Value>& a) {
                                                    // These two lambdas read the argument list
                                                    // themselves so that trailing arguments may be left
                                                    // out: none gives a null target, and fewer than two
                                                    // leave stopMusic false.
                                                    auto t = a.empty() ? nullptr : a[0].asObjectOf<FlxState>();
                                                    return eng::ConvOf<std::shared_ptr<FlxState>>::to(
                                                        LoadingState::getNextState(t, a.size() > 1 && a[1].asBool()));
                                                })
                                  .staticMethod("loadAndSwitchState",
                                                [](std::vector<Value>& a) {
                                                    auto t = a.empty() ? nullptr : a[0].asObjectOf<FlxState>();
                                                    LoadingState::loadAndSwitchState(t, a.size() > 1 && a[1].asBool());
                                                    return Value();
                                                })
                                  .staticMethod("getSongPath", &LoadingState::getSongPath)
                                  .staticMethod("getVocalPath", &LoadingState::getVocalPath))
