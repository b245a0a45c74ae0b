#include "PlayState.h"

#include <utility>

#include "Analysis.h"
#include "BackgroundDancer.h"
#include "BackgroundGirls.h"
#include "Boyfriend.h"
#include "Character.h"
#include "Conductor.h"
#include "HealthIcon.h"
#include "ModchartState.h"
#include "Note.h"
#include "Replay.h"
#include "WebmHandler.h"
#include "WiggleEffect.h"
#include "flixel/FlxSound.h"
#include "core/Reflection.h"
#include "flixel/FlxG.h"
#include "flixel/FlxBar.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxObject.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxSubState.h"
#include "flixel/FlxText.h"
#include "flixel/FlxTimer.h"
#include "gfx/Events.h"
#include "gfx/Filters.h"

// [SECTION] Statics

std::shared_ptr<PlayState> PlayState::instance;
std::string PlayState::curStage;
eng::Value PlayState::SONG;
bool PlayState::isStoryMode = false;
int PlayState::storyWeek = 0;
std::vector<std::string> PlayState::storyPlaylist;
int PlayState::storyDifficulty = 1;
int PlayState::weekSong = 0;
int PlayState::weekScore = 0;
int PlayState::shits = 0;
int PlayState::bads = 0;
int PlayState::goods = 0;
int PlayState::sicks = 0;
bool PlayState::songEnd = false;
std::shared_ptr<FlxSprite> PlayState::songPosBG;
std::shared_ptr<FlxBar> PlayState::songPosBar;
std::shared_ptr<Replay> PlayState::rep;
bool PlayState::loadRep = false;
std::vector<bool> PlayState::noteBools = {false, false, false, false};
std::shared_ptr<Character> PlayState::dad;
std::shared_ptr<Character> PlayState::gf;
std::shared_ptr<Boyfriend> PlayState::boyfriend;
std::shared_ptr<FlxObject> PlayState::prevCamFollow;
std::shared_ptr<FlxTypedGroup<FlxSprite>> PlayState::strumLineNotes;
std::shared_ptr<FlxTypedGroup<FlxSprite>> PlayState::playerStrums;
std::shared_ptr<FlxTypedGroup<FlxSprite>> PlayState::cpuStrums;
std::string PlayState::curSong;
int PlayState::misses = 0;
int PlayState::campaignMisses = 0;
bool PlayState::offsetTesting = false;
int PlayState::campaignScore = 0;
double PlayState::daPixelZoom = 6;
bool PlayState::theFunne = true;
int PlayState::repPresses = 0;
int PlayState::repReleases = 0;
double PlayState::timeCurrently = 0;
double PlayState::timeCurrentlyR = 0;
double PlayState::songOffset = 0;
bool PlayState::AMOGUS = false;
bool PlayState::ppSpeed = false;
bool PlayState::testChal = false;
bool PlayState::rrFast = false;
bool PlayState::perArr = false;
bool PlayState::badDegen = false;
bool PlayState::noArr = false;
bool PlayState::contFuck = false;
bool PlayState::contShake = false;
bool PlayState::doubleTap = false;
bool PlayState::loopsong = false;
bool PlayState::doesnothing = false;
int PlayState::highestCombo = 0;
std::shared_ptr<ModchartState> PlayState::luaModchart;
double PlayState::songRate = 1.5;
std::shared_ptr<WebmHandler> PlayState::webmHandler;

// [SECTION] Set-up: construction, sub-state hooks, script objects, stage, chart, receptors, countdown

PlayState::PlayState(std::shared_ptr<TransitionData> transIn, std::shared_ptr<TransitionData> transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut)),
      wiggleShit(std::make_shared<WiggleEffect>()),
      replayAna(std::make_shared<Analysis>()),
      filters(std::make_shared<std::vector<std::shared_ptr<openfl::BitmapFilter>>>()),
      fuzzy(std::make_shared<FlxSprite>(400, 130)) {}

PlayState::~PlayState() = default;

void PlayState::addObject(std::shared_ptr<FlxBasic> object) { add(std::move(object)); }

void PlayState::removeObject(std::shared_ptr<FlxBasic> object) { remove(object); }

void PlayState::create() {
    instance = std::static_pointer_cast<PlayState>(shared_from_this());
    MusicBeatState::create();
}

void PlayState::startCountdown() {}

void PlayState::startSong() {}

void PlayState::generateSong(const std::string&) {}

int PlayState::sortByShit(const std::shared_ptr<Note>& a, const std::shared_ptr<Note>& b) {
    if (a->strumTime < b->strumTime) return -1;
    if (a->strumTime > b->strumTime) return 1;
    return 0;
}

void PlayState::generateStaticArrows(int) {}

void PlayState::tweenCamIn() {}

void PlayState::openSubState(std::shared_ptr<FlxSubState> subState) { MusicBeatState::openSubState(std::move(subState)); }

void PlayState::closeSubState() { MusicBeatState::closeSubState(); }

void PlayState::resyncVocals() {}

void PlayState::focusOut() {}

void PlayState::focusIn() {}

void PlayState::backgroundVideo(const std::string&) {}

void PlayState::resetFastCar() {}

void PlayState::onComplete() {}

void PlayState::generatePiss(int) {}

void PlayState::destroy() {
    removeKeyListener();
    removeFocusListeners();
    // Whichever way the screen is left, its script ends with it.
    if (luaModchart) {
        luaModchart->die();
        luaModchart = nullptr;
    }
    MusicBeatState::destroy();
}

void PlayState::removeKeyListener() {}

void PlayState::addFocusListeners() {}

void PlayState::removeFocusListeners() {}

std::string PlayState::songFolderName(const std::string& title) { return title; }

// [SECTION] By-name access

namespace {

using FilterPtr = std::shared_ptr<openfl::BitmapFilter>;

// A colour filter reads as its matrix (a list of numbers); a list of numbers makes one.
eng::Value filterToValue(const FilterPtr& f) {
    auto* cm = dynamic_cast<openfl::ColorMatrixFilter*>(f.get());
    if (!cm) return eng::Value();
    eng::List out;
    for (double v : cm->matrix) out.push_back(eng::Value(v));
    return eng::Value::list(std::move(out));
}

FilterPtr filterFromValue(const eng::Value& v) {
    const eng::List* l = v.asList();
    if (!l) return nullptr;
    std::vector<double> m;
    for (const eng::Value& e : *l) m.push_back(e.asFloat(0.0));
    return std::make_shared<openfl::ColorMatrixFilter>(std::move(m));
}

eng::Value laneFlagsGet(const std::optional<std::vector<bool>>& flags) {
    return flags ? eng::ValueConv<std::vector<bool>>::to(*flags) : eng::Value();
}

std::optional<std::vector<bool>> laneFlagsFrom(const eng::Value& v) {
    if (!v.asList()) return std::nullopt;
    return eng::ValueConv<std::vector<bool>>::from(v);
}

eng::Value oneGet(PlayState& s) { return laneFlagsGet(s.one); }
void oneSet(PlayState& s, const eng::Value& v) { s.one = laneFlagsFrom(v); }
eng::Value twoGet(PlayState& s) { return laneFlagsGet(s.two); }
void twoSet(PlayState& s, const eng::Value& v) { s.two = laneFlagsFrom(v); }
eng::Value threeGet(PlayState& s) { return laneFlagsGet(s.three); }
void threeSet(PlayState& s, const eng::Value& v) { s.three = laneFlagsFrom(v); }

eng::Value filtersGet(PlayState& s) {
    if (!s.filters) return eng::Value();
    eng::List out;
    for (const FilterPtr& f : *s.filters) out.push_back(filterToValue(f));
    return eng::Value::list(std::move(out));
}
// The list keeps its identity (the cameras share it); its contents are replaced. Like every
// list field it never becomes null: a value that is no list empties it.
void filtersSet(PlayState& s, const eng::Value& v) {
    if (!s.filters) s.filters = std::make_shared<std::vector<FilterPtr>>();
    s.filters->clear();
    if (const eng::List* l = v.asList())
        for (const eng::Value& e : *l) s.filters->push_back(filterFromValue(e));
}

eng::Value filterMapGet(PlayState& s) {
    if (!s.filterMap) return eng::Value();
    eng::Value out = eng::Value::record();
    for (const auto& [name, f] : *s.filterMap) out.set(name, filterToValue(f));
    return out;
}
void filterMapSet(PlayState& s, const eng::Value& v) {
    const eng::Record* r = v.asRecord();
    if (!r) {
        s.filterMap = nullptr;
        return;
    }
    auto map = std::make_shared<std::map<std::string, FilterPtr>>();
    for (const std::string& k : r->keys()) (*map)[k] = filterFromValue(r->get(k));
    s.filterMap = std::move(map);
}

std::shared_ptr<DialogueBox> dialogueBoxArg(std::vector<eng::Value>&) { return nullptr; }

// handleInput by name takes a key code.
eng::Value keyEventCall(PlayState& s, std::vector<eng::Value>& a) {
    openfl::KeyboardEvent evt(openfl::KeyboardEvent::KEY_DOWN, a.empty() ? 0 : int(a[0].asInt(0)));
    s.handleInput(evt);
    return eng::Value();
}

}  // namespace

ECLASS_REGISTER(PlayState,
    .constructor<std::shared_ptr<TransitionData>, std::shared_ptr<TransitionData>>()
    .field("IconAni", &PlayState::IconAni)
    .field("addbruh", &PlayState::addbruh)
    .field("halloweenLevel", &PlayState::halloweenLevel)
    .field("songLength", &PlayState::songLength)
    .field("velkEngineWatermark", &PlayState::velkEngineWatermark)
    .field("storyDifficultyText", &PlayState::storyDifficultyText)
    .field("iconRPC", &PlayState::iconRPC)
    .field("detailsText", &PlayState::detailsText)
    .field("detailsPausedText", &PlayState::detailsPausedText)
    .field("vocals", &PlayState::vocals)
    .field("originalX", &PlayState::originalX)
    .field("notes", &PlayState::notes)
    .field("unspawnNotes", &PlayState::unspawnNotes)
    .field("strumLine", &PlayState::strumLine)
    .field("curSection", &PlayState::curSection)
    .field("camFollow", &PlayState::camFollow)
    .field("camZooming", &PlayState::camZooming)
    .field("gfSpeed", &PlayState::gfSpeed)
    .field("health", &PlayState::health)
    .field("combo", &PlayState::combo)
    .field("accuracy", &PlayState::accuracy)
    .field("accuracyDefault", &PlayState::accuracyDefault)
    .field("totalNotesHit", &PlayState::totalNotesHit)
    .field("totalNotesHitDefault", &PlayState::totalNotesHitDefault)
    .field("totalPlayed", &PlayState::totalPlayed)
    .field("ss", &PlayState::ss)
    .field("healthBarBG", &PlayState::healthBarBG)
    .field("healthBar", &PlayState::healthBar)
    .field("songPositionBar", &PlayState::songPositionBar)
    .field("generatedMusic", &PlayState::generatedMusic)
    .field("startingSong", &PlayState::startingSong)
    .field("iconP1", &PlayState::iconP1)
    .field("iconP2", &PlayState::iconP2)
    .field("camHUD", &PlayState::camHUD)
    .field("camGame", &PlayState::camGame)
    .field("notesHitArray", &PlayState::notesHitArray)
    .field("currentFrames", &PlayState::currentFrames)
    .field("dialogue", &PlayState::dialogue)
    .field("halloweenBG", &PlayState::halloweenBG)
    .field("isHalloween", &PlayState::isHalloween)
    .field("phillyCityLights", &PlayState::phillyCityLights)
    .field("phillyTrain", &PlayState::phillyTrain)
    .field("trainSound", &PlayState::trainSound)
    .field("limo", &PlayState::limo)
    .field("grpLimoDancers", &PlayState::grpLimoDancers)
    .field("fastCar", &PlayState::fastCar)
    .field("songName", &PlayState::songName)
    .field("upperBoppers", &PlayState::upperBoppers)
    .field("bottomBoppers", &PlayState::bottomBoppers)
    .field("santa", &PlayState::santa)
    .field("fc", &PlayState::fc)
    .field("bgGirls", &PlayState::bgGirls)
    .field("wiggleShit", &PlayState::wiggleShit)
    .field("talking", &PlayState::talking)
    .field("songScore", &PlayState::songScore)
    .field("songScoreDef", &PlayState::songScoreDef)
    .field("scoreTxt", &PlayState::scoreTxt)
    .field("replayTxt", &PlayState::replayTxt)
    .field("defaultCamZoom", &PlayState::defaultCamZoom)
    .field("funneEffect", &PlayState::funneEffect)
    .field("inCutscene", &PlayState::inCutscene)
    .field("triggeredAlready", &PlayState::triggeredAlready)
    .field("allowedToHeadbang", &PlayState::allowedToHeadbang)
    .field("botPlayState", &PlayState::botPlayState)
    .field("saveNotes", &PlayState::saveNotes)
    .field("saveJudge", &PlayState::saveJudge)
    .field("replayAna", &PlayState::replayAna)
    .propertyFn("filters", &filtersGet, &filtersSet)
    .field("uiCamera", &PlayState::uiCamera)
    .propertyFn("filterMap", &filterMapGet, &filterMapSet)
    .field("onlyonce1", &PlayState::onlyonce1)
    .field("onlyonce2", &PlayState::onlyonce2)
    .field("onlyonce3", &PlayState::onlyonce3)
    .field("onlyonce4", &PlayState::onlyonce4)
    .field("svY", &PlayState::svY)
    .field("addSpeed", &PlayState::addSpeed)
    .field("lastnoteRating", &PlayState::lastnoteRating)
    .field("bffirstnote", &PlayState::bffirstnote)
    .propertyFn("one", &oneGet, &oneSet)
    .propertyFn("two", &twoGet, &twoSet)
    .propertyFn("three", &threeGet, &threeSet)
    .field("contCycle", &PlayState::contCycle)
    .field("executeModchart", &PlayState::executeModchart)
    .field("fuzzy", &PlayState::fuzzy)
    .field("startTimer", &PlayState::startTimer)
    .field("CBTimer", &PlayState::CBTimer)
    .field("perfectMode", &PlayState::perfectMode)
    .field("luaWiggles", &PlayState::luaWiggles)
    .field("previousFrameTime", &PlayState::previousFrameTime)
    .field("lastReportedPlayheadPosition", &PlayState::lastReportedPlayheadPosition)
    .field("songTime", &PlayState::songTime)
    .field("songStarted", &PlayState::songStarted)
    .field("debugNum", &PlayState::debugNum)
    .field("paused", &PlayState::paused)
    .field("startedCountdown", &PlayState::startedCountdown)
    .field("canPause", &PlayState::canPause)
    .field("nps", &PlayState::nps)
    .field("maxNPS", &PlayState::maxNPS)
    .field("stopUpdate", &PlayState::stopUpdate)
    .field("removedVideo", &PlayState::removedVideo)
    .field("endingSong", &PlayState::endingSong)
    .field("hits", &PlayState::hits)
    .field("offsetTest", &PlayState::offsetTest)
    .field("timeShown", &PlayState::timeShown)
    .field("currentTimingShown", &PlayState::currentTimingShown)
    .field("upHold", &PlayState::upHold)
    .field("downHold", &PlayState::downHold)
    .field("rightHold", &PlayState::rightHold)
    .field("leftHold", &PlayState::leftHold)
    .field("fuckingVolume", &PlayState::fuckingVolume)
    .field("useVideo", &PlayState::useVideo)
    .field("playingDathing", &PlayState::playingDathing)
    .field("videoSprite", &PlayState::videoSprite)
    .field("mashing", &PlayState::mashing)
    .field("mashViolations", &PlayState::mashViolations)
    .field("etternaModeScore", &PlayState::etternaModeScore)
    .field("fastCarCanDrive", &PlayState::fastCarCanDrive)
    .field("trainMoving", &PlayState::trainMoving)
    .field("trainFrameTiming", &PlayState::trainFrameTiming)
    .field("trainCars", &PlayState::trainCars)
    .field("trainFinishing", &PlayState::trainFinishing)
    .field("trainCooldown", &PlayState::trainCooldown)
    .field("startedMoving", &PlayState::startedMoving)
    .field("danced", &PlayState::danced)
    .field("lightningStrikeBeat", &PlayState::lightningStrikeBeat)
    .field("lightningOffset", &PlayState::lightningOffset)
    .field("rewindT", &PlayState::rewindT)
    .field("takeY", &PlayState::takeY)
    .field("rewindR", &PlayState::rewindR)
    .field("acTime", &PlayState::acTime)
    .field("finishR", &PlayState::finishR)
    .field("curLight", &PlayState::curLight)
    .method("addObject", &PlayState::addObject)
    .method("removeObject", &PlayState::removeObject)
    .method("create", &PlayState::create)
    .method("schoolIntro", [](PlayState& s, std::vector<eng::Value>& a) { s.schoolIntro(dialogueBoxArg(a)); return eng::Value(); })
    .method("startCountdown", &PlayState::startCountdown)
    .method("getKey", &PlayState::getKey)
    .method("handleInput", [](PlayState& s, std::vector<eng::Value>& a) { return keyEventCall(s, a); })
    .method("startSong", &PlayState::startSong)
    .method("generateSong", &PlayState::generateSong)
    .method("sortByShit", &PlayState::sortByShit)
    .method("generateStaticArrows", &PlayState::generateStaticArrows)
    .method("tweenCamIn", &PlayState::tweenCamIn)
    .method("openSubState", &PlayState::openSubState)
    .method("closeSubState", &PlayState::closeSubState)
    .method("resyncVocals", &PlayState::resyncVocals)
    .method("update", &PlayState::update)
    .method("endSong", &PlayState::endSong)
    .method("popUpScore", &PlayState::popUpScore)
    .method("keyShit", &PlayState::keyShit)
    .method("findByTime", &PlayState::findByTime)
    .method("findByTimeIndex", &PlayState::findByTimeIndex)
    .method("focusOut", &PlayState::focusOut)
    .method("focusIn", &PlayState::focusIn)
    .method("backgroundVideo", &PlayState::backgroundVideo)
    .method("noteMiss", &PlayState::noteMiss, {eng::Value(1), eng::Value()})
    .method("updateAccuracy", &PlayState::updateAccuracy)
    .method("getKeyPresses", &PlayState::getKeyPresses)
    .method("goodNoteHit", &PlayState::goodNoteHit, {eng::Value(true)})
    .method("resetFastCar", &PlayState::resetFastCar)
    .method("fastCarDrive", &PlayState::fastCarDrive)
    .method("trainStart", &PlayState::trainStart)
    .method("updateTrainPos", &PlayState::updateTrainPos)
    .method("trainReset", &PlayState::trainReset)
    .method("lightningStrikeShit", &PlayState::lightningStrikeShit)
    .method("stepHit", &PlayState::stepHit)
    .method("beatHit", &PlayState::beatHit)
    .method("onComplete", &PlayState::onComplete)
    .method("generatePiss", &PlayState::generatePiss)
    .staticField("instance", &PlayState::instance)
    .staticField("curStage", &PlayState::curStage)
    .staticField("SONG", &PlayState::SONG)
    .staticField("isStoryMode", &PlayState::isStoryMode)
    .staticField("storyWeek", &PlayState::storyWeek)
    .staticField("storyPlaylist", &PlayState::storyPlaylist)
    .staticField("storyDifficulty", &PlayState::storyDifficulty)
    .staticField("weekSong", &PlayState::weekSong)
    .staticField("weekScore", &PlayState::weekScore)
    .staticField("shits", &PlayState::shits)
    .staticField("bads", &PlayState::bads)
    .staticField("goods", &PlayState::goods)
    .staticField("sicks", &PlayState::sicks)
    .staticField("songEnd", &PlayState::songEnd)
    .staticField("songPosBG", &PlayState::songPosBG)
    .staticField("songPosBar", &PlayState::songPosBar)
    .staticField("rep", &PlayState::rep)
    .staticField("loadRep", &PlayState::loadRep)
    .staticField("noteBools", &PlayState::noteBools)
    .staticField("dad", &PlayState::dad)
    .staticField("gf", &PlayState::gf)
    .staticField("boyfriend", &PlayState::boyfriend)
    .staticField("prevCamFollow", &PlayState::prevCamFollow)
    .staticField("strumLineNotes", &PlayState::strumLineNotes)
    .staticField("playerStrums", &PlayState::playerStrums)
    .staticField("cpuStrums", &PlayState::cpuStrums)
    .staticField("curSong", &PlayState::curSong)
    .staticField("misses", &PlayState::misses)
    .staticField("campaignMisses", &PlayState::campaignMisses)
    .staticField("offsetTesting", &PlayState::offsetTesting)
    .staticField("campaignScore", &PlayState::campaignScore)
    .staticField("daPixelZoom", &PlayState::daPixelZoom)
    .staticField("theFunne", &PlayState::theFunne)
    .staticField("repPresses", &PlayState::repPresses)
    .staticField("repReleases", &PlayState::repReleases)
    .staticField("timeCurrently", &PlayState::timeCurrently)
    .staticField("timeCurrentlyR", &PlayState::timeCurrentlyR)
    .staticField("songOffset", &PlayState::songOffset)
    .staticField("AMOGUS", &PlayState::AMOGUS)
    .staticField("ppSpeed", &PlayState::ppSpeed)
    .staticField("testChal", &PlayState::testChal)
    .staticField("rrFast", &PlayState::rrFast)
    .staticField("perArr", &PlayState::perArr)
    .staticField("badDegen", &PlayState::badDegen)
    .staticField("noArr", &PlayState::noArr)
    .staticField("contFuck", &PlayState::contFuck)
    .staticField("contShake", &PlayState::contShake)
    .staticField("doubleTap", &PlayState::doubleTap)
    .staticField("loopsong", &PlayState::loopsong)
    .staticField("doesnothing", &PlayState::doesnothing)
    .staticField("highestCombo", &PlayState::highestCombo)
    .staticField("luaModchart", &PlayState::luaModchart)
    .staticField("songRate", &PlayState::songRate)
    .staticField("webmHandler", &PlayState::webmHandler))

// [SECTION] School intro (dialogue box)

// Kept with the intro so the section stands on its own.
#include "DialogueBox.h"
#include "Paths.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "core/Text.h"
#include "flixel/FlxAtlasFrames.h"
#include "flixel/FlxG.h"

void PlayState::schoolIntro(std::shared_ptr<DialogueBox> dialogueBox) {
    const eng::Value title = SONG.get("song");
    const std::string song =
        eng::text::replace(eng::text::toLower(title.isNull() ? std::string() : title.toString()), " ", "-");

    auto black = std::make_shared<FlxSprite>(-100, -100);
    black->makeGraphic(FlxG::width * 2, FlxG::height * 2, FlxColor::BLACK);
    black->scrollFactor.set(0, 0);
    add(black);

    auto red = std::make_shared<FlxSprite>(-100, -100);
    red->makeGraphic(FlxG::width * 2, FlxG::height * 2, FlxColor(0xFFFF1B31u));
    red->scrollFactor.set(0, 0);

    auto senpaiEvil = std::make_shared<FlxSprite>();
    senpaiEvil->setFrames(Paths::getSparrowAtlas("weeb/senpaiCrazy"));
    senpaiEvil->animation.addByPrefix("idle", "Senpai Pre Explosion", 24, false);
    senpaiEvil->setGraphicSize(int(senpaiEvil->width * 6));
    senpaiEvil->scrollFactor.set(0, 0);
    senpaiEvil->updateHitbox();
    senpaiEvil->screenCenter();

    if (song == "roses" || song == "thorns") {
        remove(black);
        if (song == "thorns") add(red);
    }

    // Callbacks hold the screen weakly: a switch away clears the timers, but not a playing sound.
    std::weak_ptr<PlayState> self = std::static_pointer_cast<PlayState>(shared_from_this());
    auto cover = std::make_shared<FlxTimer>();
    cover->start(0.3, [self, black, red, senpaiEvil, dialogueBox, song](FlxTimer& tmr) {
        auto ps = self.lock();
        if (!ps) return;
        black->alpha -= 0.15;
        if (black->alpha > 0) {
            tmr.reset(0.3);
            return;
        }
        if (dialogueBox) {
            ps->inCutscene = true;
            if (song == "thorns") {
                ps->add(senpaiEvil);
                senpaiEvil->alpha = 0;
                auto rise = std::make_shared<FlxTimer>();
                rise->start(0.3, [self, red, senpaiEvil, dialogueBox](FlxTimer& swagTimer) {
                    auto ps = self.lock();
                    if (!ps) return;
                    senpaiEvil->alpha += 0.15;
                    if (senpaiEvil->alpha < 1) {
                        swagTimer.reset();
                        return;
                    }
                    senpaiEvil->animation.play("idle");
                    FlxG::sound->play(Paths::sound("Senpai_Dies"), 1, false, [self, red, senpaiEvil, dialogueBox] {
                        auto ps = self.lock();
                        if (!ps) return;
                        ps->remove(senpaiEvil);
                        ps->remove(red);
                        if (FlxG::camera)
                            FlxG::camera->fade(FlxColor::WHITE, 0.01, true, [self, dialogueBox] {
                                if (auto ps = self.lock()) ps->add(dialogueBox);
                            }, true);
                    });
                    auto flash = std::make_shared<FlxTimer>();
                    flash->start(3.2, [](FlxTimer&) {
                        if (FlxG::camera) FlxG::camera->fade(FlxColor::WHITE, 1.6, false);
                    });
                });
            } else {
                ps->add(dialogueBox);
            }
        } else {
            ps->startCountdown();
        }
        ps->remove(black);
    });
}

// [SECTION] Frame update, note scrolling, input, judgement and scoring, beat and step events, song end

void PlayState::update(double elapsed) {
    // The song clock runs up through the countdown and starts the song at 0.
    if (startingSong && startedCountdown) {
        Conductor::songPosition += FlxG::elapsed * 1000;
        if (Conductor::songPosition >= 0) startSong();
    }
    MusicBeatState::update(elapsed);
}

std::string PlayState::getKey(int) { return ""; }

void PlayState::handleInput(openfl::KeyboardEvent&) {}

void PlayState::keyShit() {}

eng::Value PlayState::findByTime(double) { return eng::Value(); }

int PlayState::findByTimeIndex(double) { return -1; }

void PlayState::popUpScore(std::shared_ptr<Note>) {}

void PlayState::noteMiss(int, std::shared_ptr<Note>) {}

void PlayState::updateAccuracy() {}

int PlayState::getKeyPresses(std::shared_ptr<Note>) { return 0; }

void PlayState::goodNoteHit(std::shared_ptr<Note>, bool) {}

void PlayState::fastCarDrive() {}

void PlayState::trainStart() {}

void PlayState::updateTrainPos() {}

void PlayState::trainReset() {}

void PlayState::lightningStrikeShit() {}

void PlayState::stepHit() { MusicBeatState::stepHit(); }

void PlayState::beatHit() { MusicBeatState::beatHit(); }

void PlayState::endSong() {}
