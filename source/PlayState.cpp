#include "PlayState.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <utility>

#include "Analysis.h"
#include "BackgroundDancer.h"
#include "BackgroundGirls.h"
#include "Boyfriend.h"
#include "Character.h"
#include "Conductor.h"
#include "Controls.h"
#include "CoolUtil.h"
#include "DialogueBox.h"
#include "Discord.h"
#include "GlobalVideo.h"
#include "HealthIcon.h"
#include "HelperFunctions.h"
#include "Main.h"
#include "MainMenuState.h"
#include "ModchartState.h"
#include "Note.h"
#include "Paths.h"
#include "PauseSubState.h"
#include "PlayStateChangeables.h"
#include "PlayerSettings.h"
#include "Ratings.h"
#include "Replay.h"
#include "Song.h"
#include "WebmHandler.h"
#include "WiggleEffect.h"
#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "core/Text.h"
#include "core/Trace.h"
#include "flixel/FlxAtlasFrames.h"
#include "flixel/FlxBar.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxEase.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxObject.h"
#include "flixel/FlxRandom.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxSubState.h"
#include "flixel/FlxText.h"
#include "flixel/FlxTimer.h"
#include "flixel/FlxTrail.h"
#include "flixel/FlxTween.h"
#include "gfx/Events.h"
#include "gfx/Filters.h"
#include "gfx/Stage.h"
#include "webm/WebmPlayer.h"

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

namespace {

constexpr double kDefaultTempo = 100;
// Sustains longer than this many pieces are cut short (a chart could otherwise ask for billions).
constexpr int kMaxSustainPieces = 10000;
// Chart times beyond this (about 11.5 days) are not a song's.
constexpr double kMaxChartTime = 1e9;

// Chart members are outside input: each read checks the member's kind.
std::string chartText(const char* key) {
    eng::Value v = PlayState::SONG.get(key);
    return v.isString() ? v.asString() : std::string();
}

std::optional<std::string> chartTextOrNull(const char* key) {
    eng::Value v = PlayState::SONG.get(key);
    if (v.isString()) return v.asString();
    return std::nullopt;
}

bool chartFlag(const eng::Value& record, const char* key) {
    eng::Value v = record.get(key);
    return v.isBool() ? v.asBool() : false;
}

// The chart's tempo; a tempo that is not a finite positive number plays at 100 with a trace line.
double chartTempo() {
    eng::Value v = PlayState::SONG.get("bpm");
    double bpm = v.isNumber() ? v.asFloat(0.0) : 0.0;
    if (!(std::isfinite(bpm) && bpm > 0)) {
        TRACE("song tempo " + v.toString() + " is not a positive number; playing at 100");
        return kDefaultTempo;
    }
    return bpm;
}

bool saveFlag(const char* key) { return FlxG::save && FlxG::save->get(key).asBool(); }

eng::Value saveValue(const char* key) { return FlxG::save ? FlxG::save->get(key) : eng::Value(); }

std::string folderOfSong() { return PlayState::songFolderName(chartText("song")); }

// The measured frame rate, or the frame-rate cap while the counter still reads 0.
double frameRateForLerp() {
    double fps = 0;
    auto main = Main::current();
    if (main) fps = main->getFPS();
    if (!(fps > 0) && main) fps = main->getFPSCap();
    if (!(fps > 0)) fps = FlxG::updateFramerate();
    if (!(fps > 0)) fps = 60;
    return fps;
}

// Sizes a sprite to `width` pixels wide keeping its ratio; a sprite without a picture stays as it is.
void sizeToWidth(FlxSprite& s, double width) {
    if (s.frameWidth <= 0 || !(width >= 1)) return;
    s.setGraphicSize(std::floor(width));
}

void sizeBy(FlxSprite& s, double factor) {
    sizeToWidth(s, std::floor(s.frameWidth * factor));
    s.updateHitbox();
}

std::shared_ptr<FlxSprite> picture(double x, double y, const std::string& key, const Paths::Lib& lib = {}) {
    auto s = std::make_shared<FlxSprite>(x, y);
    s->loadGraphic(Paths::image(key, lib));
    return s;
}

std::shared_ptr<FlxSprite> sparrow(double x, double y, const std::string& key, const Paths::Lib& lib = {}) {
    auto s = std::make_shared<FlxSprite>(x, y);
    s->setFrames(Paths::getSparrowAtlas(key, lib));
    return s;
}

void still(FlxSprite& s) { s.active = false; }

std::string percentText(double accuracy) { return eng::formatReal(HelperFunctions::truncateFloat(accuracy, 2)); }

// Receptor prefixes of the normal style, by lane.
const char* const kStaticPrefix[4] = {"arrow static instance 1", "arrow static instance 2", "arrow static instance 4",
                                      "arrow static instance 3"};
const char* const kLaneName[4] = {"left", "down", "up", "right"};

}  // namespace

PlayState::PlayState(std::shared_ptr<TransitionData> transIn, std::shared_ptr<TransitionData> transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut)),
      wiggleShit(std::make_shared<WiggleEffect>()),
      replayAna(std::make_shared<Analysis>()),
      filters(std::make_shared<std::vector<std::shared_ptr<openfl::BitmapFilter>>>()),
      fuzzy(std::make_shared<FlxSprite>(400, 130)) {}

PlayState::~PlayState() = default;

std::string PlayState::songFolderName(const std::string& title) {
    std::string folder = Paths::chartFolder(title);
    if (folder.empty() || folder == "." || folder == "..") return "";
    for (unsigned char c : folder)
        if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7f) return "";
    return folder;
}

void PlayState::addObject(std::shared_ptr<FlxBasic> object) { add(std::move(object)); }

void PlayState::removeObject(std::shared_ptr<FlxBasic> object) { remove(object); }

void PlayState::closeStaleScriptHost() {
    if (!luaModchart) return;
    TRACE("closing the script host of an earlier song");
    luaModchart->die();
    luaModchart = nullptr;
}

void PlayState::create() {
    closeStaleScriptHost();
    instance = std::static_pointer_cast<PlayState>(shared_from_this());

    // Colour filters: every entry is built; the frame update switches them on from the settings.
    filterMap = std::make_shared<std::map<std::string, std::shared_ptr<openfl::BitmapFilter>>>();
    for (const auto& [name, matrix] : colorFilterTable())
        (*filterMap)[name] = std::make_shared<openfl::ColorMatrixFilter>(matrix);
    if (FlxG::game) {
        FlxG::game->setFilters(filters);
        FlxG::game->filtersEnabled = true;
    }

    if (SONG.isNull()) SONG = Song::loadFromJson("tutorial", "tutorial");
    if (!SONG.isRecord()) {
        TRACE("no song record to play; playing an empty song");
        SONG = eng::Value::record();
    }

    if (FlxG::sound && FlxG::sound->music) FlxG::sound->music->stop();

    misses = 0;
    repPresses = 0;
    repReleases = 0;
    if (!isStoryMode) sicks = goods = bads = shits = 0;

    takeLaneFlags();

    PlayStateChangeables::useDownscroll = saveFlag("downscroll");
    PlayStateChangeables::safeFrames = int(saveValue("frames").asInt(0));
    PlayStateChangeables::scrollSpeed = saveValue("scrollSpeed").asFloat(0.0);
    PlayStateChangeables::botPlay = saveFlag("botplay");
    PlayStateChangeables::Optimize = saveFlag("optimize");

    const std::string title = chartText("song");
    const std::string folder = songFolderName(title);
    removedVideo = false;

    // A title that is no plain folder name reaches no file: no script, no offset marker.
    executeModchart = false;
    if (folder.empty()) {
        TRACE("song title \"" + title + "\" is not a plain folder name: no script and no offset marker");
    } else {
        const std::string scriptPath = Paths::lua(folder + "/modchart");
        std::error_code ec;
        executeModchart = std::filesystem::is_regular_file(scriptPath, ec);
        if (executeModchart) PlayStateChangeables::Optimize = false;
        TRACE(std::string("Mod chart: ") + (executeModchart ? "true" : "false") + " - " + scriptPath);
    }

    storyDifficultyText = CoolUtil::difficultyFromInt(storyDifficulty).value_or("");
    iconRPC = chartText("player2");
    if (iconRPC == "mom-car") iconRPC = "mom";
    else if (iconRPC == "monster-christmas") iconRPC = "monster";
    else if (iconRPC == "senpai-angry") iconRPC = "senpai";
    if (!isStoryMode) detailsText = "Freeplay";
    else if (storyWeek < 7) detailsText = "Story Mode: Week " + std::to_string(storyWeek);
    else detailsText = "Story Mode: Vs Quorvex - Pellodine";
    detailsPausedText = "Paused - " + detailsText;

    DiscordClient::changePresence(detailsText + " " + title + " (" + storyDifficultyText + ") " +
                                      Ratings::GenerateLetterRank(accuracy),
                                  "\nAcc: " + percentText(accuracy) + "% | Score: " + std::to_string(songScore) +
                                      " | Misses: " + std::to_string(misses),
                                  iconRPC);

    camGame = std::make_shared<FlxCamera>();
    camHUD = std::make_shared<FlxCamera>();
    camHUD->bgColor = FlxColor(camHUD->bgColor & 0x00FFFFFFu);
    FlxG::cameras.reset(camGame);
    FlxG::cameras.add(camHUD, false);
    persistentUpdate = true;
    persistentDraw = true;

    Conductor::mapBPMChanges(SONG);
    Conductor::changeBPM(chartTempo());

    TRACE("INFORMATION ABOUT WHAT U PLAYIN WIT:\nFRAMES: " + std::to_string(PlayStateChangeables::safeFrames) +
          "\nZONE: " + eng::formatReal(Conductor::safeZoneOffset) + "\nTS: " + eng::formatReal(Conductor::timeScale) +
          "\nBotPlay : " + (PlayStateChangeables::botPlay ? "true" : "false"));

    const std::string chartSong = Paths::chartFolder(title);
    if (chartSong == "tutorial") {
        dialogue = {"Hey you're pretty cute.", "Use the arrow keys to keep up \nwith me singing."};
    } else if (chartSong == "bopeebo") {
        dialogue = {"HEY!", "You think you can just sing\nwith my daughter like that?", "If you want to date her...",
                    "You're going to have to go \nthrough ME first!"};
    } else if (chartSong == "fresh") {
        dialogue = {"Not too shabby boy.", ""};
    } else if (chartSong == "dadbattle") {
        dialogue = {"gah you think you're hot stuff?", "If you can beat me here...",
                    "Only then I will even CONSIDER letting you\ndate my daughter!"};
    } else if (chartSong == "senpai" || chartSong == "roses" || chartSong == "thorns") {
        dialogue = CoolUtil::coolTextFile(Paths::txt(chartSong + "/" + chartSong + "Dialogue"));
    }

    std::string stageId;
    if (auto s = chartTextOrNull("stage")) {
        stageId = *s;
    } else {
        switch (storyWeek) {
            case 2: stageId = "halloween"; break;
            case 3: stageId = "philly"; break;
            case 4: stageId = "limo"; break;
            case 5: stageId = folder == "winter-horrorland" ? "mallEvil" : "mall"; break;
            case 6: stageId = folder == "thorns" ? "schoolEvil" : "school"; break;
            case 7:
            case 8: stageId = "lab"; break;
            default: stageId = "stage"; break;
        }
    }

    fuzzy->setFrames(Paths::getSparrowAtlas("Quorvex/game/static"));
    fuzzy->visible = false;
    sizeToWidth(*fuzzy, fuzzy->frameWidth * 3);
    fuzzy->animation.addByPrefix("crazyShit", "static", 24, true);
    fuzzy->animation.play("crazyShit");

    if (!PlayStateChangeables::Optimize) buildStage(stageId);
    add(fuzzy);

    std::string gfVersion;
    if (auto v = chartTextOrNull("gfVersion")) {
        gfVersion = *v;
    } else {
        switch (storyWeek) {
            case 4: gfVersion = "gf-car"; break;
            case 5: gfVersion = "gf-christmas"; break;
            case 6: gfVersion = "gf-pixel"; break;
            default: gfVersion = "gf"; break;
        }
    }
    if (gfVersion != "gf-car" && gfVersion != "gf-christmas" && gfVersion != "gf-pixel") gfVersion = "gf";
    gf = std::make_shared<Character>(400, 130, gfVersion);
    gf->scrollFactor.set(0.95, 0.95);

    const std::string player2 = chartText("player2");
    dad = std::make_shared<Character>(100, 100, player2);
    FlxPoint camPos = dad->getGraphicMidpoint();
    if (player2 == "dad") {
        camPos.x += 400;
    } else if (player2 == "gf") {
        dad->setPosition(gf->x, gf->y);
        gf->visible = false;
        if (isStoryMode) {
            camPos.x += 600;
            tweenCamIn();
        }
    } else if (player2 == "monster") {
        dad->y += 100;
    } else if (player2 == "monster-christmas") {
        dad->y += 130;
    } else if (player2 == "parents-christmas") {
        dad->x -= 500;
    } else if (player2 == "pico") {
        camPos.x += 600;
        dad->y += 300;
    } else if (player2 == "senpai" || player2 == "senpai-angry") {
        dad->x += 150;
        dad->y += 360;
        FlxPoint mid = dad->getGraphicMidpoint();
        camPos = {mid.x + 300, mid.y};
    } else if (player2 == "spirit") {
        dad->x -= 150;
        dad->y += 100;
        FlxPoint mid = dad->getGraphicMidpoint();
        camPos = {mid.x + 300, mid.y};
    } else if (player2 == "spooky") {
        dad->y += 200;
    }

    boyfriend = std::make_shared<Boyfriend>(770, 450, chartText("player1"));

    const bool distractions = saveFlag("distractions");
    if (curStage == "lab") {
        boyfriend->x += 400;
        dad->x -= 60;
        dad->y += 70;
    } else if (curStage == "limo") {
        boyfriend->y -= 220;
        boyfriend->x += 260;
        if (distractions && fastCar) {
            resetFastCar();
            add(fastCar);
        }
    } else if (curStage == "mall") {
        boyfriend->x += 200;
    } else if (curStage == "mallEvil") {
        boyfriend->x += 320;
        dad->y -= 80;
    } else if (curStage == "school" || curStage == "schoolEvil") {
        if (curStage == "schoolEvil" && distractions)
            add(std::make_shared<FlxTrail>(dad, "", 4, 24, 0.3, 0.069));
        boyfriend->x += 200;
        boyfriend->y += 220;
        gf->x += 180;
        gf->y += 300;
    }

    if (!PlayStateChangeables::Optimize) {
        add(gf);
        if (curStage == "limo" && limo) add(limo);
        add(dad);
        add(boyfriend);
    }

    if (loadRep && rep) {
        PlayStateChangeables::useDownscroll = rep->replay.isDownscroll;
        PlayStateChangeables::safeFrames = rep->replay.sf;
        PlayStateChangeables::botPlay = true;
    }

    TRACE("uh " + std::to_string(PlayStateChangeables::safeFrames));
    TRACE("SF CALC: " + eng::formatReal(std::floor(PlayStateChangeables::safeFrames / 60.0 * 1000)));

    dialogueBox_ = std::make_shared<DialogueBox>(false, dialogue);
    dialogueBox_->scrollFactor.set(0, 0);
    std::weak_ptr<PlayState> self = std::static_pointer_cast<PlayState>(shared_from_this());
    dialogueBox_->finishThing = [self] {
        if (auto s = self.lock()) s->startCountdown();
    };

    Conductor::songPosition = -5000;

    strumLine = std::make_shared<FlxSprite>(0, 50);
    strumLine->makeGraphic(FlxG::width, 10);
    strumLine->scrollFactor.set(0, 0);
    if (PlayStateChangeables::useDownscroll) strumLine->y = FlxG::height - 165;

    strumLineNotes = std::make_shared<FlxTypedGroup<FlxSprite>>();
    add(strumLineNotes);
    playerStrums = std::make_shared<FlxTypedGroup<FlxSprite>>();
    cpuStrums = std::make_shared<FlxTypedGroup<FlxSprite>>();

    TRACE(SONG.get("song").isNull() ? "song is null???" : "song looks gucci");
    generateSong(title);
    TRACE("generated");

    camFollow = std::make_shared<FlxObject>(0, 0, 1, 1);
    camFollow->setPosition(camPos.x, camPos.y);
    if (prevCamFollow) {
        camFollow = prevCamFollow;
        prevCamFollow = nullptr;
    }
    add(camFollow);
    camGame->follow(camFollow, FlxCameraFollowStyle::LOCKON, 0.04 * 30 / frameRateForLerp());
    camGame->setZoom(defaultCamZoom);
    camGame->focusOn(FlxPoint{camFollow->x, camFollow->y});
    FlxG::worldBounds = {0, 0, double(FlxG::width), double(FlxG::height)};
    FlxG::fixedTimestep = false;

    buildHud();

    const std::vector<std::shared_ptr<FlxCamera>> hud = {camHUD};
    strumLineNotes->cameras = hud;
    notes->cameras = hud;
    healthBar->cameras = hud;
    healthBarBG->cameras = hud;
    iconP1->cameras = hud;
    iconP2->cameras = hud;
    scoreTxt->cameras = hud;
    dialogueBox_->cameras = hud;
    if (saveFlag("songPosition") && songPosBG && songPosBar) {
        songPosBG->cameras = hud;
        songPosBar->cameras = hud;
    }
    velkEngineWatermark->cameras = hud;
    if (loadRep) replayTxt->cameras = hud;

    startingSong = true;
    TRACE("starting");

    if (isStoryMode) {
        const std::string opening = eng::text::toLower(eng::text::replace(curSong, " ", "-"));
        if (opening == "winter-horrorland") {
            lightsOnIntro();
        } else if (opening == "senpai" || opening == "thorns") {
            schoolIntro(dialogueBox_);
        } else if (opening == "roses") {
            FlxG::sound->play(Paths::sound("ANGRY"));
            schoolIntro(dialogueBox_);
        } else {
            startCountdown();
        }
    } else {
        startCountdown();
    }

    if (!loadRep) rep = std::make_shared<Replay>("na");

    if (openfl::Stage* st = openfl::Lib::stage()) {
        keyStage_ = st;
        std::weak_ptr<PlayState> weak = std::static_pointer_cast<PlayState>(shared_from_this());
        keyDownHandle_ = st->addEventListener(openfl::KeyboardEvent::KEY_DOWN, [weak](openfl::Event& e) {
            auto s = weak.lock();
            auto* k = dynamic_cast<openfl::KeyboardEvent*>(&e);
            if (s && k) s->handleInput(*k);
        });
    }

    MusicBeatState::create();
}

const std::vector<std::pair<std::string, std::vector<double>>>& PlayState::colorFilterTable() {
    static const std::vector<std::pair<std::string, std::vector<double>>> table = {
        {"Grayscale", {0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0, 0, 0, 1, 0}},
        {"Invert", {-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0}},
        {"Deuteranopia", {0.43, 0.72, -0.15, 0, 0, 0.34, 0.57, 0.09, 0, 0, -0.02, 0.03, 1, 0, 0, 0, 0, 0, 1, 0}},
        {"Protanopia", {0.2, 0.99, -0.19, 0, 0, 0.16, 0.79, 0.04, 0, 0, 0.01, -0.01, 1, 0, 0, 0, 0, 0, 1, 0}},
        {"Tritanopia", {0.97, 0.11, -0.08, 0, 0, 0.02, 0.82, 0.16, 0, 0, 0.06, 0.88, 0.18, 0, 0, 0, 0, 0, 1, 0}},
    };
    return table;
}

void PlayState::takeLaneFlags() {
    auto p = PlayerSettings::player1;
    auto c = p ? p->controls : nullptr;
    if (!c) {
        one = two = three = std::vector<bool>(4, false);
        return;
    }
    one = std::vector<bool>{c->get_LEFT(), c->get_DOWN(), c->get_UP(), c->get_RIGHT()};
    two = std::vector<bool>{c->get_LEFT_P(), c->get_DOWN_P(), c->get_UP_P(), c->get_RIGHT_P()};
    three = std::vector<bool>{c->get_LEFT_R(), c->get_DOWN_R(), c->get_UP_R(), c->get_RIGHT_R()};
}

void PlayState::buildHud() {
    const bool down = PlayStateChangeables::useDownscroll;
    const std::string title = chartText("song");
    const std::string font = Paths::font("vcr.ttf");

    if (saveFlag("songPosition")) {
        songPosBG = picture(0, 10, "healthBar");
        if (down) songPosBG->y = FlxG::height * 0.9 + 45;
        songPosBG->screenCenter(FlxAxes::X);
        songPosBG->scrollFactor.set(0, 0);
        add(songPosBG);

        songPosBar = std::make_shared<FlxBar>(songPosBG->x + 4, songPosBG->y + 4, FlxBarFillDirection::LEFT_TO_RIGHT,
                                              int(songPosBG->width - 8), int(songPosBG->height - 8),
                                              shared_from_this(), "songPositionBar", 0, 90000);
        songPosBar->scrollFactor.set(0, 0);
        songPosBar->createFilledBar(0xFF808080, 0xFF00FF00);
        add(songPosBar);

        songName = std::make_shared<FlxText>(songPosBG->x + songPosBG->width / 2 - title.size() * 5,
                                             songPosBG->y - (down ? 3 : 0), 0, title, 16);
        songName->setFormat(font, 16, FlxColor::WHITE, FlxTextAlign::RIGHT, FlxTextBorderStyle::OUTLINE,
                            FlxColor::BLACK);
        songName->scrollFactor.set(0, 0);
        add(songName);
        songName->cameras = {camHUD};
    }

    healthBarBG = picture(0, FlxG::height * 0.9, "healthBar");
    if (down) healthBarBG->y = 50;
    healthBarBG->screenCenter(FlxAxes::X);
    healthBarBG->scrollFactor.set(0, 0);
    add(healthBarBG);

    healthBar = std::make_shared<FlxBar>(healthBarBG->x + 4, healthBarBG->y + 4, FlxBarFillDirection::RIGHT_TO_LEFT,
                                         int(healthBarBG->width - 8), int(healthBarBG->height - 8), shared_from_this(),
                                         "health", 0, 2);
    healthBar->scrollFactor.set(0, 0);
    if (storyWeek == 7) healthBar->createFilledBar(0xFF9867C5, 0xFF0082B3);
    else healthBar->createFilledBar(0xFFFF0000, 0xFF66FF33);
    add(healthBar);

    std::string mark = title + " - " + CoolUtil::difficultyFromInt(storyDifficulty).value_or("");
    if (Main::watermarks) mark += " | VE " + MainMenuState::velkEngineVer;
    velkEngineWatermark = std::make_shared<FlxText>(4, healthBarBG->y + 50, 0, mark, 16);
    if (down) velkEngineWatermark->y = FlxG::height * 0.9 + 45;
    velkEngineWatermark->setFormat(font, 16, FlxColor::WHITE, FlxTextAlign::RIGHT, FlxTextBorderStyle::OUTLINE,
                                   FlxColor::BLACK);
    velkEngineWatermark->scrollFactor.set(0, 0);
    add(velkEngineWatermark);

    scoreTxt = std::make_shared<FlxText>(FlxG::width / 2.0 - 235, healthBarBG->y + 50, 0, "", 20);
    scoreTxt->screenCenter(FlxAxes::X);
    originalX = scoreTxt->x;
    scoreTxt->scrollFactor.set(0, 0);
    scoreTxt->setFormat(font, 16, FlxColor::WHITE, FlxTextAlign::CENTER, FlxTextBorderStyle::OUTLINE, FlxColor::BLACK);
    add(scoreTxt);

    const double labelX = healthBarBG->x + healthBarBG->width / 2 - 75;
    const double labelY = down ? healthBarBG->y + 100 : healthBarBG->y - 100;
    replayTxt = std::make_shared<FlxText>(labelX, labelY, 0, "REPLAY", 20);
    replayTxt->setFormat(font, 42, FlxColor::WHITE, FlxTextAlign::RIGHT, FlxTextBorderStyle::OUTLINE, FlxColor::BLACK);
    replayTxt->setBorderSize(4);
    replayTxt->setBorderQuality(2);
    replayTxt->scrollFactor.set(0, 0);
    if (loadRep) add(replayTxt);

    botPlayState = std::make_shared<FlxText>(labelX, labelY, 0, "BOTPLAY", 20);
    botPlayState->setFormat(font, 42, FlxColor::WHITE, FlxTextAlign::RIGHT, FlxTextBorderStyle::OUTLINE,
                            FlxColor::BLACK);
    botPlayState->setBorderSize(4);
    botPlayState->setBorderQuality(2);
    botPlayState->scrollFactor.set(0, 0);
    if (PlayStateChangeables::botPlay && !loadRep) add(botPlayState);

    iconP1 = std::make_shared<HealthIcon>(chartText("player1"), true);
    iconP1->y = healthBar->y - iconP1->height / 2;
    add(iconP1);

    iconP2 = std::make_shared<HealthIcon>(chartText("player2"), false);
    iconP2->y = healthBar->y - iconP2->height / 2;
    add(iconP2);
}

void PlayState::buildStage(const std::string& requested) {
    const bool distractions = saveFlag("distractions");

    if (requested == "halloween") {
        curStage = "spooky";
        halloweenLevel = true;
        const Paths::Lib lib = std::string("week2");
        halloweenBG = sparrow(-200, -100, "halloween_bg", lib);
        halloweenBG->animation.addByPrefix("idle", "halloweem bg0");
        halloweenBG->animation.addByPrefix("lightning", "halloweem bg lightning strike", 24, false);
        halloweenBG->animation.play("idle");
        halloweenBG->antialiasing = true;
        add(halloweenBG);
        isHalloween = true;
    } else if (requested == "lab") {
        curStage = "lab";
        defaultCamZoom = 0.8;
        auto bg = picture(-400, -360, "Quorvex/Background/bg");
        bg->antialiasing = true;
        bg->scrollFactor.set(0.9, 0.9);
        still(*bg);
        add(bg);
        auto wires = picture(-400, -70, "Quorvex/Background/bg_wires");
        wires->antialiasing = true;
        wires->scrollFactor.set(1.3, 1.3);
        still(*wires);
        add(wires);
    } else if (requested == "limo") {
        curStage = "limo";
        defaultCamZoom = 0.9;
        const Paths::Lib lib = std::string("week4");
        auto sky = picture(-120, -50, "limo/limoSunset", lib);
        sky->scrollFactor.set(0.1, 0.1);
        add(sky);
        auto bgLimo = sparrow(-200, 480, "limo/bgLimo", lib);
        bgLimo->animation.addByPrefix("drive", "background limo pink", 24);
        bgLimo->animation.play("drive");
        bgLimo->scrollFactor.set(0.4, 0.4);
        add(bgLimo);
        grpLimoDancers = std::make_shared<FlxTypedGroup<BackgroundDancer>>();
        if (distractions) add(grpLimoDancers);
        for (int i = 0; i < 5; ++i) {
            auto dancer = std::make_shared<BackgroundDancer>(130 + 370 * i, bgLimo->y - 400);
            dancer->scrollFactor.set(0.4, 0.4);
            grpLimoDancers->add(dancer);
        }
        limo = sparrow(-120, 550, "limo/limoDrive", lib);
        limo->animation.addByPrefix("drive", "Limo stage", 24);
        limo->animation.play("drive");
        limo->antialiasing = true;
        fastCar = picture(-300, 160, "limo/fastCarLol", lib);
    } else if (requested == "mall") {
        curStage = "mall";
        defaultCamZoom = 0.8;
        const Paths::Lib lib = std::string("week5");
        auto walls = picture(-1000, -500, "christmas/bgWalls", lib);
        walls->antialiasing = true;
        walls->scrollFactor.set(0.2, 0.2);
        still(*walls);
        sizeBy(*walls, 0.8);
        add(walls);
        upperBoppers = sparrow(-240, -90, "christmas/upperBop", lib);
        upperBoppers->animation.addByPrefix("bop", "Upper Crowd Bob", 24, false);
        upperBoppers->antialiasing = true;
        upperBoppers->scrollFactor.set(0.33, 0.33);
        sizeBy(*upperBoppers, 0.85);
        if (distractions) add(upperBoppers);
        auto escalator = picture(-1100, -600, "christmas/bgEscalator", lib);
        escalator->antialiasing = true;
        escalator->scrollFactor.set(0.3, 0.3);
        still(*escalator);
        sizeBy(*escalator, 0.9);
        add(escalator);
        auto tree = picture(370, -250, "christmas/christmasTree", lib);
        tree->antialiasing = true;
        tree->scrollFactor.set(0.4, 0.4);
        add(tree);
        bottomBoppers = sparrow(-300, 140, "christmas/bottomBop", lib);
        bottomBoppers->animation.addByPrefix("bop", "Bottom Level Boppers", 24, false);
        bottomBoppers->antialiasing = true;
        bottomBoppers->scrollFactor.set(0.9, 0.9);
        if (distractions) add(bottomBoppers);
        auto snow = picture(-600, 700, "christmas/fgSnow", lib);
        still(*snow);
        snow->antialiasing = true;
        add(snow);
        santa = sparrow(-840, 150, "christmas/santa", lib);
        santa->animation.addByPrefix("idle", "santa idle in fear", 24, false);
        santa->antialiasing = true;
        if (distractions) add(santa);
    } else if (requested == "mallEvil") {
        curStage = "mallEvil";
        const Paths::Lib lib = std::string("week5");
        auto bg = picture(-400, -500, "christmas/evilBG", lib);
        bg->antialiasing = true;
        bg->scrollFactor.set(0.2, 0.2);
        still(*bg);
        sizeBy(*bg, 0.8);
        add(bg);
        auto tree = picture(300, -300, "christmas/evilTree", lib);
        tree->antialiasing = true;
        tree->scrollFactor.set(0.2, 0.2);
        add(tree);
        auto snow = picture(-200, 700, "christmas/evilSnow", lib);
        snow->antialiasing = true;
        add(snow);
    } else if (requested == "philly") {
        curStage = "philly";
        const Paths::Lib lib = std::string("week3");
        auto sky = picture(-100, 0, "philly/sky", lib);
        sky->scrollFactor.set(0.1, 0.1);
        add(sky);
        auto city = picture(-10, 0, "philly/city", lib);
        city->scrollFactor.set(0.3, 0.3);
        sizeBy(*city, 0.85);
        add(city);
        phillyCityLights = std::make_shared<FlxTypedGroup<FlxSprite>>();
        if (distractions) add(phillyCityLights);
        for (int i = 0; i < 5; ++i) {
            auto light = picture(city->x, 0, "philly/win" + std::to_string(i), lib);
            light->scrollFactor.set(0.3, 0.3);
            light->visible = false;
            sizeBy(*light, 0.85);
            light->antialiasing = true;
            phillyCityLights->add(light);
        }
        auto streetBehind = picture(-40, 50, "philly/behindTrain", lib);
        add(streetBehind);
        phillyTrain = picture(2000, 360, "philly/train", lib);
        if (distractions) add(phillyTrain);
        trainSound = std::make_shared<FlxSound>();
        trainSound->loadEmbedded(Paths::sound("train_passes", lib));
        FlxG::sound->list.push_back(trainSound);
        auto street = picture(-40, streetBehind->y, "philly/street", lib);
        add(street);
    } else if (requested == "school") {
        curStage = "school";
        const Paths::Lib lib = std::string("week6");
        auto sky = picture(0, 0, "weeb/weebSky", lib);
        sky->scrollFactor.set(0.1, 0.1);
        add(sky);
        auto school = picture(-200, 0, "weeb/weebSchool", lib);
        school->scrollFactor.set(0.6, 0.9);
        add(school);
        auto street = picture(-200, 0, "weeb/weebStreet", lib);
        street->scrollFactor.set(0.95, 0.95);
        add(street);
        auto treeRow = picture(-30, 130, "weeb/weebTreesBack", lib);
        treeRow->scrollFactor.set(0.9, 0.9);
        add(treeRow);
        auto trees = std::make_shared<FlxSprite>(-580, -800);
        trees->setFrames(Paths::getPackerAtlas("weeb/weebTrees", lib));
        std::vector<int> loop;
        for (int i = 0; i <= 18; ++i) loop.push_back(i);
        trees->animation.add("treeLoop", loop, 12);
        trees->animation.play("treeLoop");
        trees->scrollFactor.set(0.85, 0.85);
        add(trees);
        auto petals = sparrow(-200, -40, "weeb/petals", lib);
        petals->animation.addByPrefix("leaves", "PETALS ALL", 24, true);
        petals->animation.play("leaves");
        petals->scrollFactor.set(0.85, 0.85);
        add(petals);

        const double w = std::floor(sky->width * 6);
        for (auto* s : {sky.get(), school.get(), street.get(), petals.get()}) sizeToWidth(*s, w);
        sizeToWidth(*trees, std::floor(w * 1.4));
        sizeToWidth(*treeRow, std::floor(w * 0.8));
        for (auto* s : {treeRow.get(), sky.get(), school.get(), street.get(), trees.get(), petals.get()})
            s->updateHitbox();

        bgGirls = std::make_shared<BackgroundGirls>(-100, 190);
        bgGirls->scrollFactor.set(0.9, 0.9);
        if (folderOfSong() == "roses" && distractions) bgGirls->getScared();
        sizeToWidth(*bgGirls, std::floor(bgGirls->width * daPixelZoom));
        bgGirls->updateHitbox();
        if (distractions) add(bgGirls);
    } else if (requested == "schoolEvil") {
        curStage = "schoolEvil";
        auto bg = sparrow(400, 200, "weeb/animatedEvilSchool", std::string("week6"));
        bg->animation.addByPrefix("idle", "background 2", 24);
        bg->animation.play("idle");
        bg->scrollFactor.set(0.8, 0.9);
        bg->scale.set(6, 6);
        add(bg);
    } else {
        curStage = "stage";
        defaultCamZoom = 0.9;
        auto back = picture(-600, -200, "stageback");
        back->antialiasing = true;
        back->scrollFactor.set(0.9, 0.9);
        still(*back);
        add(back);
        auto front = picture(-650, 600, "stagefront");
        sizeBy(*front, 1.1);
        front->antialiasing = true;
        front->scrollFactor.set(0.9, 0.9);
        still(*front);
        add(front);
        auto curtains = picture(-500, -300, "stagecurtains");
        sizeBy(*curtains, 0.9);
        curtains->antialiasing = true;
        curtains->scrollFactor.set(1.3, 1.3);
        still(*curtains);
        add(curtains);
    }
}

void PlayState::lightsOnIntro() {
    auto black = std::make_shared<FlxSprite>(0, 0);
    black->makeGraphic(FlxG::width * 2, FlxG::height * 2, FlxColor::BLACK);
    black->scrollFactor.set(0, 0);
    add(black);
    camHUD->visible = false;

    std::weak_ptr<PlayState> weak = std::static_pointer_cast<PlayState>(shared_from_this());
    introTimer_ = std::make_shared<FlxTimer>();
    introTimer_->start(0.1, [weak, black](FlxTimer&) {
        auto s = weak.lock();
        if (!s) return;
        s->remove(black);
        FlxG::sound->play(Paths::sound("Lights_Turn_On"));
        s->camFollow->y = -2050;
        s->camFollow->x += 200;
        FlxG::camera->focusOn(FlxPoint{s->camFollow->x, s->camFollow->y});
        FlxG::camera->setZoom(1.5);
        s->introTimer_ = std::make_shared<FlxTimer>();
        s->introTimer_->start(0.8, [weak](FlxTimer&) {
            auto s2 = weak.lock();
            if (!s2) return;
            s2->camHUD->visible = true;
            FlxG::camera->setZoom(1.5);
            TweenOptions opt;
            opt.ease = FlxEase::quadInOut;
            opt.onComplete = [weak](FlxTween&) {
                if (auto s3 = weak.lock()) s3->startCountdown();
            };
            FlxTween::tween(FlxG::camera, {{"zoom", s2->defaultCamZoom}}, 2.5, opt);
        });
    });
}

void PlayState::tweenCamIn() {
    TweenOptions opt;
    opt.ease = FlxEase::elasticInOut;
    FlxTween::tween(FlxG::camera, {{"zoom", 1.3}}, Conductor::stepCrochet * 4 / 1000, opt);
}

void PlayState::resetFastCar() {
    if (!saveFlag("distractions") || !fastCar) return;
    fastCar->x = -12600;
    fastCar->y = FlxG::random->integer(140, 250);
    fastCar->velocity.x = 0;
    fastCarCanDrive = true;
}

void PlayState::generateSong(const std::string&) {
    Conductor::changeBPM(chartTempo());
    const std::string title = chartText("song");
    curSong = title;

    vocals = std::make_shared<FlxSound>();
    if (chartFlag(SONG, "needsVoices")) vocals->loadEmbedded(Paths::voices(title));
    TRACE("loaded vocals");
    FlxG::sound->list.push_back(vocals);

    notes = std::make_shared<FlxTypedGroup<Note>>();
    add(notes);

    readOffsetMarker(songFolderName(title));

    const double offset = saveValue("offset").isNumber() ? saveValue("offset").asFloat(0.0) : 0.0;
    const double globalOffset = std::isfinite(offset) ? offset : 0.0;
    const eng::List* sections = SONG.get("notes").asList();
    if (!sections) TRACE("the chart has no list of sections: no notes");
    int skipped = 0;
    auto skip = [&skipped](const std::string& why) {
        if (++skipped <= 10) TRACE("chart entry skipped: " + why);
    };
    const double half = FlxG::width / 2.0;
    for (size_t si = 0; sections && si < sections->size(); ++si) {
        const eng::Value& section = (*sections)[si];
        const eng::List* entries = section.get("sectionNotes").asList();
        if (!entries) {
            skip("section " + std::to_string(si) + " has no note list");
            continue;
        }
        const bool mustHit = chartFlag(section, "mustHitSection");
        for (const eng::Value& entry : *entries) {
            const eng::List* e = entry.asList();
            if (!e || e->size() < 3) {
                skip("section " + std::to_string(si) + ": entry " + entry.toString() + " is short");
                continue;
            }
            const eng::Value& tv = (*e)[0];
            const eng::Value& lv = (*e)[1];
            const eng::Value& sv = (*e)[2];
            if (!tv.isNumber() || !lv.isNumber() || !sv.isNumber()) {
                skip("section " + std::to_string(si) + ": entry " + entry.toString() + " is not numeric");
                continue;
            }
            const double chartTime = tv.asFloat(0.0), chartLane = lv.asFloat(0.0), sustain = sv.asFloat(0.0);
            if (!std::isfinite(chartTime) || std::fabs(chartTime) > kMaxChartTime || !std::isfinite(sustain) ||
                std::fabs(sustain) > kMaxChartTime || !(chartLane >= 0 && chartLane < 8)) {
                skip("section " + std::to_string(si) + ": entry " + entry.toString() + " is out of range");
                continue;
            }
            double time = chartTime + globalOffset + songOffset;
            if (time < 0) time = 0;
            const int lane = int(std::fmod(chartLane, 4.0));
            bool gottaHitNote = mustHit;
            if (chartLane > 3) gottaHitNote = !mustHit;

            std::shared_ptr<Note> prev = unspawnNotes.empty() ? nullptr : unspawnNotes.back();
            auto note = std::make_shared<Note>(time, lane, prev);
            if (!gottaHitNote && PlayStateChangeables::Optimize) continue;
            note->sustainLength = sustain;
            note->scrollFactor.set(0, 0);
            unspawnNotes.push_back(note);

            double pieces = std::floor(note->sustainLength / Conductor::stepCrochet);
            if (pieces > kMaxSustainPieces) {
                TRACE("a sustain of " + eng::formatReal(sustain) + " ms is cut to " +
                      std::to_string(kMaxSustainPieces) + " pieces");
                pieces = kMaxSustainPieces;
            }
            const int count = pieces > 0 ? int(pieces) : 0;
            for (int k = 0; k < count; ++k) {
                auto piece = std::make_shared<Note>(time + Conductor::stepCrochet * (k + 1), lane, unspawnNotes.back(),
                                                    true);
                piece->scrollFactor.set(0, 0);
                unspawnNotes.push_back(piece);
                piece->mustPress = gottaHitNote;
                if (piece->mustPress) piece->x += half;
            }
            note->mustPress = gottaHitNote;
            if (note->mustPress) note->x += half;
        }
    }
    if (skipped > 10) TRACE(std::to_string(skipped) + " chart entries skipped in all");

    std::stable_sort(unspawnNotes.begin(), unspawnNotes.end(),
                     [this](const std::shared_ptr<Note>& a, const std::shared_ptr<Note>& b) {
                         return sortByShit(a, b) < 0;
                     });
    generatedMusic = true;
}

int PlayState::sortByShit(const std::shared_ptr<Note>& a, const std::shared_ptr<Note>& b) {
    if (a->strumTime < b->strumTime) return -1;
    if (a->strumTime > b->strumTime) return 1;
    return 0;
}

std::string PlayState::offsetMarkerFolder(const std::string& folder) { return "assets/data/" + folder + "/"; }

void PlayState::readOffsetMarker(const std::string& folder) {
    if (folder.empty()) return;
    const std::string dir = offsetMarkerFolder(folder);
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        TRACE("no song data folder " + dir + ": no offset marker");
        return;
    }
    fs::directory_iterator it(dir, ec), end;
    if (ec) {
        TRACE("cannot list " + dir + ": " + ec.message());
        return;
    }
    for (; it != end; it.increment(ec)) {
        if (ec) {
            TRACE("cannot list " + dir + ": " + ec.message());
            return;
        }
        const std::string name = it->path().filename().string();
        const std::string path = dir + name;
        std::error_code dec;
        if (fs::is_directory(path, dec) || !eng::text::endsWith(path, ".offset")) continue;
        const std::string numberPart = name.substr(0, name.find(".off"));
        double value = 0;
        auto res = std::from_chars(numberPart.data(), numberPart.data() + numberPart.size(), value);
        if (res.ec != std::errc() || !std::isfinite(value)) {
            TRACE("offset marker " + path + " does not start with a number: ignored");
            continue;
        }
        TRACE("Found offset file: " + path);
        songOffset = value;
        return;
    }
    TRACE("Offset file not found. Creating one @: " + dir);
    const std::string marker = dir + eng::formatReal(songOffset) + ".offset";
    if (fs::exists(marker, ec)) return;
    std::ofstream f(marker, std::ios::binary);
    if (!f) TRACE("cannot write the offset marker " + marker);
}

void PlayState::generateStaticArrows(int player) {
    for (int i = 0; i < 4; ++i) {
        auto babyArrow = std::make_shared<FlxSprite>(0, strumLine ? strumLine->y : 0);
        if (PlayStateChangeables::Optimize && player == 0) continue;

        std::string style;
        if (auto s = chartTextOrNull("noteStyle")) style = *s;
        else style = storyWeek == 6 ? "pixel" : "normal";

        const double laneWidth = Note::swagWidth;
        if (style == "pixel") {
            babyArrow->loadGraphic(Paths::image("weeb/pixelUI/arrows-pixels"), true, 17, 17);
            babyArrow->animation.add("green", {6});
            babyArrow->animation.add("red", {7});
            babyArrow->animation.add("blue", {5});
            babyArrow->animation.add("purplel", {4});
            sizeToWidth(*babyArrow, std::floor(babyArrow->width * daPixelZoom));
            babyArrow->updateHitbox();
            babyArrow->antialiasing = false;
            const int confirmRate = i == 2 ? 12 : 24;
            babyArrow->x += laneWidth * i;
            babyArrow->animation.add("static", {i});
            babyArrow->animation.add("pressed", {4 + i, 8 + i}, 12, false);
            babyArrow->animation.add("confirm", {12 + i, 16 + i}, confirmRate, false);
        } else {
            babyArrow->setFrames(Paths::getSparrowAtlas(storyDifficulty == 3 ? "piss" : "NOTE_assets"));
            babyArrow->animation.addByPrefix("green", "arrow static instance 1");
            babyArrow->animation.addByPrefix("blue", "arrow static instance 2");
            babyArrow->animation.addByPrefix("purple", "arrow static instance 3");
            babyArrow->animation.addByPrefix("red", "arrow static instance 4");
            babyArrow->antialiasing = true;
            sizeToWidth(*babyArrow, std::floor(babyArrow->width * 0.7));
            babyArrow->x += laneWidth * i;
            babyArrow->animation.addByPrefix("static", kStaticPrefix[i]);
            babyArrow->animation.addByPrefix("pressed", std::string(kLaneName[i]) + " press instance 1", 24, false);
            babyArrow->animation.addByPrefix("confirm", std::string(kLaneName[i]) + " confirm instance 1", 24, false);
        }

        babyArrow->updateHitbox();
        babyArrow->scrollFactor.set(0, 0);

        if (!isStoryMode) {
            babyArrow->y -= 10;
            babyArrow->alpha = 0;
            TweenOptions opt;
            opt.ease = FlxEase::circOut;
            opt.startDelay = 0.5 + 0.2 * i;
            FlxTween::tween(babyArrow, {{"y", babyArrow->y + 10}, {"alpha", 1.0}}, 1, opt);
        }

        babyArrow->ID = i;
        if (player == 0) cpuStrums->add(babyArrow);
        else if (player == 1) playerStrums->add(babyArrow);

        babyArrow->animation.play("static");
        babyArrow->x += 50;
        babyArrow->x += (FlxG::width / 2.0) * player;
        if (PlayStateChangeables::Optimize) babyArrow->x -= 275;

        for (auto& spr : cpuStrums->members)
            if (spr) spr->centerOffsets();

        strumLineNotes->add(babyArrow);
    }
}

void PlayState::startCountdown() {
    inCutscene = false;
    generateStaticArrows(0);
    generateStaticArrows(1);

    if (executeModchart) {
        luaModchart = ModchartState::createModchartState();
        if (luaModchart) luaModchart->executeState("start", {eng::Value(folderOfSong())});
    }

    talking = false;
    startedCountdown = true;
    Conductor::songPosition = -5 * Conductor::crochet;

    auto tick = std::make_shared<int>(0);
    std::weak_ptr<PlayState> weak = std::static_pointer_cast<PlayState>(shared_from_this());
    startTimer = std::make_shared<FlxTimer>();
    startTimer->start(Conductor::crochet / 1000, [weak, tick](FlxTimer&) {
        if (auto s = weak.lock()) s->countdownTick((*tick)++);
    }, 5);
}

void PlayState::countdownTick(int n) {
    if (dad) dad->dance();
    if (gf) gf->dance();
    if (boyfriend) boyfriend->playAnim("idle");

    const bool pixel = curStage == "school" || curStage == "schoolEvil";
    const std::vector<std::string> images = pixel ? std::vector<std::string>{"weeb/pixelUI/ready-pixel",
                                                                              "weeb/pixelUI/set-pixel",
                                                                              "weeb/pixelUI/date-pixel"}
                                                  : std::vector<std::string>{"ready", "set", "go"};
    const std::string suffix = pixel ? "-pixel" : "";
    static const char* const sounds[4] = {"intro3", "intro2", "intro1", "introGo"};
    if (n < 0 || n > 3) return;
    if (n >= 1) {
        auto spr = std::make_shared<FlxSprite>();
        spr->loadGraphic(Paths::image(images[size_t(n - 1)]));
        spr->scrollFactor.set(0, 0);
        if (eng::text::startsWith(curStage, "school")) sizeToWidth(*spr, std::floor(spr->width * daPixelZoom));
        spr->updateHitbox();
        spr->screenCenter();
        add(spr);
        spr->y += 100;
        TweenOptions opt;
        opt.ease = FlxEase::cubeInOut;
        std::weak_ptr<FlxSprite> ws = spr;
        opt.onComplete = [ws](FlxTween&) {
            if (auto sp = ws.lock()) sp->destroy();
        };
        FlxTween::tween(spr, {{"y", spr->y}, {"alpha", 0.0}}, Conductor::crochet / 1000, opt);
    }
    FlxG::sound->play(Paths::sound(std::string(sounds[n]) + suffix), 0.6);
}

void PlayState::startSong() {
    startingSong = false;
    songStarted = true;
    previousFrameTime = int(FlxG::game ? FlxG::game->ticks() : 0);
    lastReportedPlayheadPosition = 0;

    // The instrumental is always loaded, paused when the screen is paused, so resuming plays both
    // tracks and the song's end stays tied to its own track.
    const std::string title = chartText("song");
    FlxG::sound->playMusic(Paths::inst(title), 1, false);
    if (paused) FlxG::sound->music->pause();
    std::weak_ptr<PlayState> weak = std::static_pointer_cast<PlayState>(shared_from_this());
    FlxG::sound->music->onComplete = [weak] {
        if (auto s = weak.lock()) s->endSong();
    };
    vocals->play();
    if (paused) vocals->pause();

    songLength = FlxG::sound->music->length();

    if (saveFlag("songPosition")) {
        if (songPosBG) remove(songPosBG);
        if (songPosBar) remove(songPosBar);
        if (songName) remove(songName);

        songPosBG = picture(0, 10, "healthBar");
        if (PlayStateChangeables::useDownscroll) songPosBG->y = FlxG::height * 0.9 + 45;
        songPosBG->screenCenter(FlxAxes::X);
        songPosBG->scrollFactor.set(0, 0);
        add(songPosBG);

        // A track under a second would give an empty range: the bar then spans the whole track.
        double top = songLength - 1000;
        if (!(top > 0)) top = songLength > 0 ? songLength : 1;
        songPosBar = std::make_shared<FlxBar>(songPosBG->x + 4, songPosBG->y + 4, FlxBarFillDirection::LEFT_TO_RIGHT,
                                              int(songPosBG->width - 8), int(songPosBG->height - 8),
                                              shared_from_this(), "songPositionBar", 0, top);
        songPosBar->setNumDivisions(1000);
        songPosBar->scrollFactor.set(0, 0);
        songPosBar->createFilledBar(0xFF808080, 0xFF00FF00);
        add(songPosBar);

        auto text = std::make_shared<FlxText>(songPosBG->x + songPosBG->width / 2 - title.size() * 5, songPosBG->y, 0,
                                              title, 16);
        if (PlayStateChangeables::useDownscroll) text->y -= 3;
        text->setFormat(Paths::font("vcr.ttf"), 16, FlxColor::WHITE, FlxTextAlign::RIGHT,
                        FlxTextBorderStyle::OUTLINE, FlxColor::BLACK);
        text->scrollFactor.set(0, 0);
        add(text);

        songPosBG->cameras = {camHUD};
        songPosBar->cameras = {camHUD};
        text->cameras = {camHUD};
    }

    allowedToHeadbang = curSong == "Blammed" || curSong == "Bopeebo" || curSong == "Cocoa" || curSong == "Eggnog" ||
                        curSong == "Philly Nice";

    if (useVideo)
        if (auto v = GlobalVideo::get()) v->resume();

    publishPlayPresence();
}

void PlayState::publishPlayPresence() {
    DiscordClient::changePresence(detailsText + " " + chartText("song") + " (" + storyDifficultyText + ") " +
                                      Ratings::GenerateLetterRank(accuracy),
                                  "\nAcc: " + percentText(accuracy) + "% | Score: " + std::to_string(songScore) +
                                      " | Misses: " + std::to_string(misses),
                                  iconRPC);
}

void PlayState::resyncVocals() {
    auto music = FlxG::sound ? FlxG::sound->music : nullptr;
    if (!music || !vocals) return;
    vocals->pause();
    music->play();
    Conductor::songPosition = music->time();
    vocals->setTime(Conductor::songPosition);
    vocals->play();
    publishPlayPresence();
}

void PlayState::openSubState(std::shared_ptr<FlxSubState> subState) {
    if (paused) {
        if (FlxG::sound && FlxG::sound->music) {
            FlxG::sound->music->pause();
            if (vocals) vocals->pause();
        }
        DiscordClient::changePresence("PAUSED on " + chartText("song") + " (" + storyDifficultyText + ") " +
                                          Ratings::GenerateLetterRank(accuracy),
                                      "Acc: " + percentText(accuracy) + "% | Score: " + std::to_string(songScore) +
                                          " | Misses: " + std::to_string(misses),
                                      iconRPC);
        if (startTimer && !startTimer->finished) startTimer->active = false;
    }
    MusicBeatState::openSubState(std::move(subState));
}

void PlayState::closeSubState() {
    if (paused) {
        if (FlxG::sound && FlxG::sound->music && !startingSong) resyncVocals();
        if (startTimer && !startTimer->finished) startTimer->active = true;
        paused = false;
        const std::string rank = Ratings::GenerateLetterRank(accuracy);
        if (!startTimer || startTimer->finished) {
            DiscordClient::changePresence(detailsText + " " + chartText("song") + " (" + storyDifficultyText + ") " +
                                              rank,
                                          "\nAcc: " + percentText(accuracy) + "% | Score: " +
                                              std::to_string(songScore) + " | Misses: " + std::to_string(misses),
                                          iconRPC, true, songLength - Conductor::songPosition);
        } else {
            DiscordClient::changePresence(detailsText, chartText("song") + " (" + storyDifficultyText + ") " + rank,
                                          iconRPC);
        }
    }
    MusicBeatState::closeSubState();
}

void PlayState::focusOut() {
    if (paused) return;
    persistentUpdate = false;
    persistentDraw = true;
    paused = true;
    if (FlxG::sound && FlxG::sound->music) {
        FlxG::sound->music->pause();
        if (vocals) vocals->pause();
    }
    openSubState(std::make_shared<PauseSubState>(boyfriend ? boyfriend->getScreenPosition().x : 0,
                                                 boyfriend ? boyfriend->getScreenPosition().y : 0));
}

void PlayState::focusIn() {}

void PlayState::backgroundVideo(const std::string& source) {
    useVideo = true;
    addFocusListeners();
    webm::WebmPlayer::SKIP_STEP_LIMIT = 90;

    webmHandler = std::make_shared<WebmHandler>();
    webmHandler->source("assets/videos/daWeirdVid/dontDelete.webm");
    webmHandler->makePlayer();
    webmHandler->webm->name = "WEBM SHIT";
    GlobalVideo::setWebm(webmHandler);

    auto video = GlobalVideo::get();
    video->source(source);
    video->clearPause();
    if (GlobalVideo::isWebm) video->updatePlayer();
    video->show();
    if (GlobalVideo::isWebm) video->restart();
    else video->play();

    auto data = webmHandler->webm->bitmapData;
    videoSprite = std::make_shared<FlxSprite>(-470, -30);
    if (data) {
        videoSprite->loadGraphic(data);
        sizeToWidth(*videoSprite, std::floor(videoSprite->width * 1.2));
    }

    remove(gf);
    remove(boyfriend);
    remove(dad);
    add(videoSprite);
    add(gf);
    add(boyfriend);
    add(dad);

    TRACE("poggers");

    if (songStarted) webmHandler->resume();
    else webmHandler->pause();
}

void PlayState::onComplete() {}

void PlayState::generatePiss(int) {}

void PlayState::destroy() {
    removeKeyListener();
    removeFocusListeners();
    closeStaleScriptHost();
    if (instance.get() == this) instance = nullptr;
    MusicBeatState::destroy();
}

void PlayState::removeKeyListener() {
    if (keyDownHandle_ && keyStage_ && keyStage_ == openfl::Lib::stage())
        keyStage_->removeEventListener(openfl::KeyboardEvent::KEY_DOWN, keyDownHandle_);
    keyDownHandle_ = 0;
    keyStage_ = nullptr;
}

void PlayState::addFocusListeners() {
    openfl::Stage* st = openfl::Lib::stage();
    if (!st || focusOutHandle_) return;
    focusStage_ = st;
    std::weak_ptr<PlayState> weak = std::static_pointer_cast<PlayState>(shared_from_this());
    focusOutHandle_ = st->addEventListener(openfl::Event::DEACTIVATE, [weak](openfl::Event&) {
        if (auto s = weak.lock()) s->focusOut();
    });
    focusInHandle_ = st->addEventListener(openfl::Event::ACTIVATE, [weak](openfl::Event&) {
        if (auto s = weak.lock()) s->focusIn();
    });
}

void PlayState::removeFocusListeners() {
    if (focusStage_ && focusStage_ == openfl::Lib::stage()) {
        if (focusOutHandle_) focusStage_->removeEventListener(openfl::Event::DEACTIVATE, focusOutHandle_);
        if (focusInHandle_) focusStage_->removeEventListener(openfl::Event::ACTIVATE, focusInHandle_);
    }
    focusOutHandle_ = focusInHandle_ = 0;
    focusStage_ = nullptr;
}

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

std::shared_ptr<DialogueBox> dialogueBoxArg(std::vector<eng::Value>& a) {
    return a.empty() ? nullptr : a[0].asObjectOf<DialogueBox>();
}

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
