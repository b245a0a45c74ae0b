// The play screen: set-up, the frame update, notes, input, judgement display, beat events and the
// song's end. Judging and scoring of a hit are HitJudge's; the stages' props come from StageData.
//
// [SECTION] Chart and stage helpers
// [SECTION] Set-up: screen, HUD and stage
// [SECTION] Chart to notes, offset marker and receptors
// [SECTION] Countdown and song start
// [SECTION] Overlays, focus and background video
// [SECTION] By-name access
// [SECTION] School intro
// [SECTION] Frame update
// [SECTION] Note pass
// [SECTION] Input
// [SECTION] Hits, misses and the shown score
// [SECTION] Steps, beats and stage events
// [SECTION] Song end
#include "PlayState.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <utility>

#include "Ana.h"
#include "Analysis.h"
#include "BackgroundDancer.h"
#include "BackgroundGirls.h"
#include "Boyfriend.h"
#include "Character.h"
#include "ChartingState.h"
#include "Conductor.h"
#include "Controls.h"
#include "ConvertScore.h"
#include "CoolUtil.h"
#include "DialogueBox.h"
#include "Discord.h"
#include "EtternaFunctions.h"
#include "FreeplayState.h"
#include "GameOverSubstate.h"
#include "GitarooPause.h"
#include "GlobalVideo.h"
#include "HealthIcon.h"
#include "HelperFunctions.h"
#include "Highscore.h"
#include "HitJudge.h"
#include "KeyBinds.h"
#include "LoadingState.h"
#include "Main.h"
#include "MainMenuState.h"
#include "MenuFilters.h"
#include "ModchartState.h"
#include "Note.h"
#include "OptionsMenu.h"
#include "Paths.h"
#include "PauseSubState.h"
#include "PlaySession.h"
#include "PlayStateChangeables.h"
#include "PlayerSettings.h"
#include "Ratings.h"
#include "Replay.h"
#include "ResultsScreen.h"
#include "ScoreSheet.h"
#include "Song.h"
#include "StageBuilder.h"
#include "StageData.h"
#include "StoryMenuState.h"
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
#include "flixel/FlxGraphic.h"
#include "flixel/FlxObject.h"
#include "flixel/FlxRandom.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxSubState.h"
#include "flixel/FlxText.h"
#include "flixel/FlxTimer.h"
#include "flixel/FlxTrail.h"
#include "flixel/FlxTransitionableState.h"
#include "flixel/FlxTween.h"
#include "gfx/BitmapData.h"
#include "gfx/Events.h"
#include "gfx/Filters.h"
#include "gfx/Stage.h"
#include "input/FlxKey.h"
#include "input/FlxKeyboard.h"
#include "webm/WebmPlayer.h"

// [SECTION] Chart and stage helpers

namespace {

// Beats per minute used when the chart's own tempo is unusable. It has to stay above zero: it goes
// to Conductor::changeBPM, and generateSong() afterwards divides hold lengths by
// Conductor::stepCrochet.
constexpr double kDefaultTempo = 100;
// Sustains longer than this many pieces are cut short (a chart could otherwise ask for billions).
constexpr int kMaxSustainPieces = 10000;
// Chart times beyond this (about 11.5 days) are not a song's.
constexpr double kMaxChartTime = 1e9;

// Chart members are outside input: each read checks the member's kind.
std::string chartText(const char* key) {
    // A member that is missing and one that holds another kind both read as empty text, so a
    // caller cannot tell them apart. Where absence has to select a default, chartTextOrNull() is
    // the one to use.
    eng::Value v = playSession().SONG.get(key);
    return v.isString() ? v.asString() : std::string();
}

// Keeps "no such text" apart from a text that happens to be empty. create() and
// generateStaticArrows() rely on this: they choose by story week only on nullopt, while a text
// found in the chart counts as the chart's own choice.
std::optional<std::string> chartTextOrNull(const char* key) {
    eng::Value v = playSession().SONG.get(key);
    if (v.isString()) return v.asString();
    return std::nullopt;
}

// Only a real boolean counts. A chart that writes 1 or "true" reads as false here, so needsVoices
// and mustHitSection have to be genuine JSON booleans.
bool chartFlag(const eng::Value& record, const char* key) {
    eng::Value v = record.get(key);
    return v.isBool() ? v.asBool() : false;
}

// The chart's tempo; a tempo that is not a finite positive number plays at 100 with a trace line.
double chartTempo() {
    // Anything that is not a number becomes 0 first, so the one test below turns it away together
    // with zero, negatives, infinity and NaN. A "bpm" of -120 and a missing "bpm" both end at 100;
    // 145.5 passes unchanged.
    eng::Value v = playSession().SONG.get("bpm");
    double bpm = v.isNumber() ? v.asFloat(0.0) : 0.0;
    if (!(std::isfinite(bpm) && bpm > 0)) {
        TRACE("song tempo " + v.toString() + " is not a positive number; playing at 100");
        return kDefaultTempo;
    }
    return bpm;
}

// Reads as false while there is no save object; the pointer test has to come first in the
// expression. Settings that were never stored therefore behave as switched off, as far as asBool()
// on such a value gives false.
bool saveFlag(const char* key) { return FlxG::save && FlxG::save->get(key).asBool(); }

// Gives a null value when there is no save object, so callers pass their own fallback to asInt()
// or asFloat(), or test the kind first.
eng::Value saveValue(const char* key) { return FlxG::save ? FlxG::save->get(key) : eng::Value(); }

// Empty when songFolderName() refuses the title. The result goes to the stage builder and to the
// script's "start" event, so both see the same name that the script and marker paths were built
// from.
std::string folderOfSong() { return PlayState::songFolderName(chartText("song")); }

// The measured frame rate, or the frame-rate cap while the counter still reads 0.
double frameRateForLerp() {
    // Tries four sources in turn: the measured rate, the frame cap, the update rate and at last
    // 60. Each test is written as !(fps > 0) so that NaN falls through like zero does. The result
    // is a divisor in create(), where a 0 would give an infinite camera speed.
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
    // Writing the test as !(width >= 1) turns away NaN along with zero and negative widths. What
    // passes is cut to whole pixels, so a request for 150.9 gives 150.
    if (s.frameWidth <= 0 || !(width >= 1)) return;
    s.setGraphicSize(std::floor(width));
}

// Only makes the sprite and loads its picture. The caller still has to add it to the screen, set
// its scroll factor and choose its camera.
std::shared_ptr<FlxSprite> picture(double x, double y, const std::string& key, const Paths::Lib& lib = {}) {
    auto s = std::make_shared<FlxSprite>(x, y);
    s->loadGraphic(Paths::image(key, lib));
    return s;
}

std::string percentText(double accuracy) { return eng::formatReal(HelperFunctions::truncateFloat(accuracy, 2)); }

// Receptor prefixes of the normal style, by lane.
const char* const kStaticPrefix[4] = {"arrow static instance 1", "arrow static instance 2", "arrow static instance 4",
                                      "arrow static instance 3"};
// Lanes 0 to 3 mean left, down, up and right throughout: in the receptors' IDs, in a note's
// noteData and in the arrays of key flags. In the table above, lanes 2 and 3 use the sheet's
// pictures 4 and 3, so a prefix cannot be built from the lane number alone.
const char* const kLaneName[4] = {"left", "down", "up", "right"};

}  // namespace

// Makes just the helper objects that need nothing from the rest of the screen. Whatever needs a
// handle to the screen itself waits for create(), because shared_from_this() does not work until a
// shared pointer owns the object, which is not yet so inside a constructor.
PlayState::PlayState(std::shared_ptr<TransitionData> transIn, std::shared_ptr<TransitionData> transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut)),
      wiggleShit(std::make_shared<WiggleEffect>()),
      replayAna(std::make_shared<Analysis>()),
      filters(std::make_shared<std::vector<std::shared_ptr<openfl::BitmapFilter>>>()),
      fuzzy(std::make_shared<FlxSprite>(400, 130)) {}

PlayState::~PlayState() = default;

// [SECTION] Set-up: screen, HUD and stage

std::string PlayState::songFolderName(const std::string& title) {
    // The title comes from the chart and becomes part of file paths, so a result that could lead
    // out of its folder is refused: path separators, a colon, control characters and the two dot
    // names all give an empty string. Callers take empty as "this song has no folder" and then
    // touch no file.
    std::string folder = Paths::chartFolder(title);
    if (folder.empty() || folder == "." || folder == "..") return "";
    // The bytes are read as unsigned on purpose. With a signed char, each byte of a non-ASCII
    // UTF-8 letter would be negative, count as less than 0x20 and get the whole title refused.
    for (unsigned char c : folder)
        if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7f) return "";
    return folder;
}

void PlayState::addObject(std::shared_ptr<FlxBasic> object) { add(std::move(object)); }

void PlayState::removeObject(std::shared_ptr<FlxBasic> object) { remove(object); }

// Used at both ends of a screen's life: create() closes a host left by an earlier screen, and
// destroy() closes this one's. The host is told to die before the handle is dropped. With no host
// it does nothing, so a second call, for instance after endSong() has closed it, has no effect.
void PlayState::closeStaleScriptHost() {
    if (!playSession().luaModchart) return;
    TRACE("closing the script host of an earlier song");
    playSession().luaModchart->die();
    playSession().luaModchart = nullptr;
}

// Builds the screen in an order that later parts depend on: session and settings first, then
// cameras and tempo, stage, characters, receptor groups, notes, camera target and HUD, and last
// the intro or countdown. Objects are drawn in the order they are added, so moving an add() call
// changes what covers what.
void PlayState::create() {
    closeStaleScriptHost();
    // From here on by-name access to "instance" reaches this screen. destroy() clears the handle
    // again, but only if it still points to this object.
    playSession().instance = std::static_pointer_cast<PlayState>(shared_from_this());

    // Colour filters: every entry is built; the frame update switches them on from the settings.
    filterMap = std::make_shared<std::map<std::string, std::shared_ptr<openfl::BitmapFilter>>>();
    for (const auto& [name, matrix] : MenuFilters::colorFilterTable())
        (*filterMap)[name] = std::make_shared<openfl::ColorMatrixFilter>(matrix);
    if (FlxG::game) {
        // The game receives the shared list itself, which is still empty here. update() pushes and
        // erases entries in that same list, so a filter setting takes effect without a second call
        // to setFilters().
        FlxG::game->setFilters(filters);
        FlxG::game->filtersEnabled = true;
    }

    // With no chart chosen, the tutorial is loaded. If the result is still no record, an empty one
    // takes its place, and the rest of create() then runs on a chart without members: empty title,
    // tempo 100 and no notes.
    if (playSession().SONG.isNull()) playSession().SONG = Song::loadFromJson("tutorial", "tutorial");
    if (!playSession().SONG.isRecord()) {
        TRACE("no song record to play; playing an empty song");
        playSession().SONG = eng::Value::record();
    }

    if (FlxG::sound && FlxG::sound->music) FlxG::sound->music->stop();

    // Misses and the replay's press counters start at zero for each song. The judgement counters
    // and the highest combo are cleared only outside story mode, so during a story week they go on
    // adding up from song to song.
    playSession().misses = 0;
    playSession().repPresses = 0;
    playSession().repReleases = 0;
    if (!playSession().isStoryMode) {
        playSession().sicks = playSession().goods = playSession().bads = playSession().shits = 0;
        playSession().highestCombo = 0;
    }

    takeLaneFlags();

    // These five settings are read from the save each time the screen is built. The replay block
    // further down overrides the scroll direction, hit window and bot play, so it has to stay
    // after these lines, while everything that reads the settings, such as the notes and the HUD,
    // comes after both.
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
        // The error_code form makes a missing folder or an unreadable path count as "no script"
        // instead of throwing out of create().
        executeModchart = std::filesystem::is_regular_file(scriptPath, ec);
        // Optimize leaves out the stage, the characters on screen, the opponent's notes and the
        // opponent's receptors. With a script present it is switched off so that these exist for
        // the script, and it has to happen here, before the stage, notes and receptors are made.
        if (executeModchart) PlayStateChangeables::Optimize = false;
        TRACE(std::string("Mod chart: ") + (executeModchart ? "true" : "false") + " - " + scriptPath);
    }

    // A difficulty number without a name gives empty text rather than an error. The text is used
    // in each presence message of this screen.
    storyDifficultyText = CoolUtil::difficultyFromInt(playSession().storyDifficulty).value_or("");
    // Costumed or angry variants of an opponent share one presence picture with the plain
    // character, so three ids are mapped back to their base name and the others go through
    // unchanged.
    iconRPC = chartText("player2");
    if (iconRPC == "mom-car")
        iconRPC = "mom";
    else if (iconRPC == "monster-christmas")
        iconRPC = "monster";
    else if (iconRPC == "senpai-angry")
        iconRPC = "senpai";
    if (!playSession().isStoryMode)
        detailsText = "Freeplay";
    else if (playSession().storyWeek < 7)
        detailsText = "Story Mode: Week " + std::to_string(playSession().storyWeek);
    else
        detailsText = "Story Mode: Vs Quorvex - Pellodine";
    detailsPausedText = "Paused - " + detailsText;

    DiscordClient::changePresence(
        detailsText + " " + title + " (" + storyDifficultyText + ") " + Ratings::GenerateLetterRank(accuracy),
        "\nAcc: " + percentText(accuracy) + "% | Score: " + std::to_string(songScore) +
            " | Misses: " + std::to_string(playSession().misses),
        iconRPC);

    camGame = std::make_shared<FlxCamera>();
    camHUD = std::make_shared<FlxCamera>();
    // Clears the top byte of the ARGB colour, which is its alpha: a solid black 0xFF000000 becomes
    // 0x00000000. The HUD camera covers the whole view, and with an opaque background it would
    // hide the game camera beneath it.
    camHUD->bgColor = FlxColor(camHUD->bgColor & 0x00FFFFFFu);
    // reset() drops the cameras of the last screen and makes camGame the main one. The HUD camera
    // comes second and is therefore drawn on top. The false keeps it from being a default camera,
    // so a sprite shows on the HUD only if its cameras list names camHUD.
    FlxG::cameras.reset(camGame);
    FlxG::cameras.add(camHUD, false);
    persistentUpdate = true;
    persistentDraw = true;

    // The tempo has to be known before the characters are built, because tweenCamIn() below takes
    // its length from Conductor::stepCrochet. generateSong() sets the same tempo again.
    Conductor::mapBPMChanges(playSession().SONG);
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
        // One of three fixed words reaches this line, so the path is made from a known name and
        // not from free chart text.
        dialogue = CoolUtil::coolTextFile(Paths::txt(chartSong + "/" + chartSong + "Dialogue"));
    }

    std::string stageId;
    // The stage named in the chart wins. Without one, the story week decides, and in weeks 5 and 6
    // one song has a stage of its own: week 5 gives "mall", but "mallEvil" for winter-horrorland.
    if (auto s = chartTextOrNull("stage")) {
        stageId = *s;
    } else {
        switch (playSession().storyWeek) {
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
    // Hidden unless a script shows it: until then its picture stays in its file's bytes, off the GPU.
    if (fuzzy->graphic() && fuzzy->graphic()->bitmap()) fuzzy->graphic()->bitmap()->dropTexture();

    // Has to run before the characters are placed and added: it sets curStage, which the position
    // shifts below go by, and defaultCamZoom, which the camera and the bot-play label use. Props
    // added here also end up behind the characters.
    if (!PlayStateChangeables::Optimize) buildStage(stageId);
    add(fuzzy);

    std::string gfVersion;
    if (auto v = chartTextOrNull("gfVersion")) {
        gfVersion = *v;
    } else {
        switch (playSession().storyWeek) {
            case 4: gfVersion = "gf-car"; break;
            case 5: gfVersion = "gf-christmas"; break;
            case 6: gfVersion = "gf-pixel"; break;
            default: gfVersion = "gf"; break;
        }
    }
    // Whether the name came from the chart or from the week, anything but the three known variants
    // becomes plain "gf", so the Character below is asked for one of four names.
    if (gfVersion != "gf-car" && gfVersion != "gf-christmas" && gfVersion != "gf-pixel") gfVersion = "gf";
    playSession().gf = std::make_shared<Character>(400, 130, gfVersion);
    playSession().gf->scrollFactor.set(0.95, 0.95);

    const std::string player2 = chartText("player2");
    playSession().dad = std::make_shared<Character>(100, 100, player2);
    // The camera starts at the opponent's midpoint, moved by a few per-character shifts. The value
    // is taken before those branches move the sprite, which is why the senpai and spirit branches
    // read the midpoint again after changing the position.
    FlxPoint camPos = playSession().dad->getGraphicMidpoint();
    if (player2 == "dad") {
        camPos.x += 400;
    } else if (player2 == "gf") {
        // When the girlfriend is the opponent herself, she takes the place of the background one,
        // who is hidden so that she does not appear twice.
        playSession().dad->setPosition(playSession().gf->x, playSession().gf->y);
        playSession().gf->visible = false;
        if (playSession().isStoryMode) {
            camPos.x += 600;
            tweenCamIn();
        }
    } else if (player2 == "monster") {
        playSession().dad->y += 100;
    } else if (player2 == "monster-christmas") {
        playSession().dad->y += 130;
    } else if (player2 == "parents-christmas") {
        playSession().dad->x -= 500;
    } else if (player2 == "pico") {
        camPos.x += 600;
        playSession().dad->y += 300;
    } else if (player2 == "senpai" || player2 == "senpai-angry") {
        playSession().dad->x += 150;
        playSession().dad->y += 360;
        FlxPoint mid = playSession().dad->getGraphicMidpoint();
        camPos = {mid.x + 300, mid.y};
    } else if (player2 == "spirit") {
        playSession().dad->x -= 150;
        playSession().dad->y += 100;
        FlxPoint mid = playSession().dad->getGraphicMidpoint();
        camPos = {mid.x + 300, mid.y};
    } else if (player2 == "spooky") {
        playSession().dad->y += 200;
    }

    playSession().boyfriend = std::make_shared<Boyfriend>(770, 450, chartText("player1"));

    const bool distractions = saveFlag("distractions");
    // Stage-specific shifts come on top of the per-character ones above. Both sets are added to
    // the position with += and -=, so each may run only once for a set of characters.
    if (playSession().curStage == "lab") {
        playSession().boyfriend->x += 400;
        playSession().dad->x -= 60;
        playSession().dad->y += 70;
    } else if (playSession().curStage == "limo") {
        playSession().boyfriend->y -= 220;
        playSession().boyfriend->x += 260;
        // The stage builder made the car but it is added here, after being parked far off screen
        // by resetFastCar(). Adding it before the characters puts it behind them.
        if (distractions && fastCar) {
            resetFastCar();
            add(fastCar);
        }
    } else if (playSession().curStage == "mall") {
        playSession().boyfriend->x += 200;
    } else if (playSession().curStage == "mallEvil") {
        playSession().boyfriend->x += 320;
        playSession().dad->y -= 80;
    } else if (playSession().curStage == "school" || playSession().curStage == "schoolEvil") {
        // The trail follows the opponent and is added before it, so the ghost images are drawn
        // behind the character and not over it.
        if (playSession().curStage == "schoolEvil" && distractions)
            add(std::make_shared<FlxTrail>(playSession().dad, "", 4, 24, 0.3, 0.069));
        playSession().boyfriend->x += 200;
        playSession().boyfriend->y += 220;
        playSession().gf->x += 180;
        playSession().gf->y += 300;
    }

    // The three characters exist even with Optimize on, since the camera and the overlays read
    // their positions; they are just not added to the screen. The order of the calls is the
    // drawing order: girlfriend at the back, then the limo, the opponent and the player in front.
    if (!PlayStateChangeables::Optimize) {
        add(playSession().gf);
        if (playSession().curStage == "limo" && limo) add(limo);
        add(playSession().dad);
        add(playSession().boyfriend);
    }

    // Playback takes over the scroll direction and hit window of the recording, because its hits
    // were made under those. Bot play is forced on as well, which makes handleInput() ignore the
    // keyboard and lets keyShit() hit the notes. endSong() puts plain values back.
    if (playSession().loadRep && playSession().rep) {
        PlayStateChangeables::useDownscroll = playSession().rep->replay.isDownscroll;
        PlayStateChangeables::safeFrames = playSession().rep->replay.sf;
        PlayStateChangeables::botPlay = true;
    }

    TRACE("uh " + std::to_string(PlayStateChangeables::safeFrames));
    TRACE("SF CALC: " + eng::formatReal(std::floor(PlayStateChangeables::safeFrames / 60.0 * 1000)));

    dialogueBox_ = std::make_shared<DialogueBox>(false, dialogue);
    dialogueBox_->scrollFactor.set(0, 0);
    // The box is a member of this screen and holds this callback. A shared handle inside it would
    // make the two own each other, and neither would ever be freed; the weak one also turns a late
    // call into nothing.
    std::weak_ptr<PlayState> self = std::static_pointer_cast<PlayState>(shared_from_this());
    dialogueBox_->finishThing = [self] {
        if (auto s = self.lock()) s->startCountdown();
    };

    // A time well before any note, used while an intro is still running. startCountdown() sets the
    // real starting value, and update() does not move the clock until the countdown has begun.
    Conductor::songPosition = -5000;

    // Serves as a ruler and is not added to the screen here. The receptors take their height from
    // it, notePass() cuts holds at its level and bot play hits a note when it passes it, so it has
    // to be in place before startCountdown() makes the receptors.
    strumLine = std::make_shared<FlxSprite>(0, 50);
    strumLine->makeGraphic(FlxG::width, 10);
    strumLine->scrollFactor.set(0, 0);
    if (PlayStateChangeables::useDownscroll) strumLine->y = FlxG::height - 165;

    // Only strumLineNotes is added to the screen. The other two groups list the same receptor
    // sprites by side, and adding them too would update and draw each receptor twice.
    playSession().strumLineNotes = std::make_shared<FlxTypedGroup<FlxSprite>>();
    add(playSession().strumLineNotes);
    playSession().playerStrums = std::make_shared<FlxTypedGroup<FlxSprite>>();
    playSession().cpuStrums = std::make_shared<FlxTypedGroup<FlxSprite>>();

    TRACE(playSession().SONG.get("song").isNull() ? "song is null???" : "song looks gucci");
    // Runs after the receptor group is added, so the notes group it adds is drawn over the
    // receptors. It also sets curSong, which the story intros below compare with.
    generateSong(title);
    TRACE("generated");

    camFollow = std::make_shared<FlxObject>(0, 0, 1, 1);
    camFollow->setPosition(camPos.x, camPos.y);
    // Between two songs of a story week endSong() leaves the old camera target here. Taking it
    // over lets the view go on from where it was; clearing the handle afterwards means it is used
    // once.
    if (playSession().prevCamFollow) {
        camFollow = playSession().prevCamFollow;
        playSession().prevCamFollow = nullptr;
    }
    add(camFollow);
    // The follow strength applies per frame, so it is scaled from 0.04 at 30 frames a second to
    // the current rate: 0.02 at 60 and 0.01 at 120. The camera then approaches its target at about
    // the same speed on any machine.
    camGame->follow(camFollow, FlxCameraFollowStyle::LOCKON, 0.04 * 30 / frameRateForLerp());
    camGame->setZoom(defaultCamZoom);
    camGame->focusOn(FlxPoint{camFollow->x, camFollow->y});
    FlxG::worldBounds = {0, 0, double(FlxG::width), double(FlxG::height)};
    // update() adds FlxG::elapsed to the song clock in each frame. That works only with the time
    // that really passed, not with a fixed step.
    FlxG::fixedTimestep = false;

    buildHud();

    // Whatever is not given this list is drawn by the game camera and moves with its zoom.
    // replayTxt always exists after buildHud(), but it is added to the screen only during
    // playback.
    const std::vector<std::shared_ptr<FlxCamera>> hud = {camHUD};
    playSession().strumLineNotes->cameras = hud;
    notes->cameras = hud;
    healthBar->cameras = hud;
    healthBarBG->cameras = hud;
    iconP1->cameras = hud;
    iconP2->cameras = hud;
    scoreTxt->cameras = hud;
    dialogueBox_->cameras = hud;
    if (saveFlag("songPosition") && playSession().songPosBG && playSession().songPosBar) {
        playSession().songPosBG->cameras = hud;
        playSession().songPosBar->cameras = hud;
    }
    velkEngineWatermark->cameras = hud;
    if (playSession().loadRep) replayTxt->cameras = hud;

    // Selects the waiting branch of the song clock in update(). That branch calls startSong() when
    // the clock reaches 0, and startSong() clears the flag.
    startingSong = true;
    TRACE("starting");

    // Each route ends in startCountdown(): the lights intro when its last tween completes, the
    // school intro through the dialogue box's finishThing, and all others at once. A new intro has
    // to keep this rule, or the song will never start.
    if (playSession().isStoryMode) {
        const std::string opening = eng::text::toLower(eng::text::replace(playSession().curSong, " ", "-"));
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

    // A live play gets a fresh recorder, which endSong() saves. During playback the loaded replay
    // has to stay, since notePass() and keyShit() look hits up in it.
    if (!playSession().loadRep) playSession().rep = std::make_shared<Replay>("na");

    // The listener belongs to the stage, which lives longer than this screen. For that reason the
    // callback holds the screen weakly, and the stage and handle are kept for removeKeyListener().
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

// Takes a snapshot of the keys in lane order: held, just pressed and just released. keyShit() uses
// the first two in place of the real keys while contFuck is on, and notePass() replaces all three
// with each opponent note. Without controls, each becomes four times false.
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

// Builds the HUD from the health bar outwards: the score line, the watermark, the replay and
// bot-play labels and both icons take their places from it, so it has to be laid out first. The
// cameras of most of these parts are set by create() afterwards.
void PlayState::buildHud() {
    const bool down = PlayStateChangeables::useDownscroll;
    const std::string title = chartText("song");
    const std::string font = Paths::font("vcr.ttf");

    if (saveFlag("songPosition")) {
        playSession().songPosBG = picture(0, 10, "healthBar");
        if (down) playSession().songPosBG->y = FlxG::height * 0.9 + 45;
        playSession().songPosBG->screenCenter(FlxAxes::X);
        playSession().songPosBG->scrollFactor.set(0, 0);
        add(playSession().songPosBG);

        // The bar reads its value from this screen by the name "songPositionBar", so that text has
        // to match the name registered below. The range of 90000 ms is provisional, as the track
        // is not loaded yet; startSong() builds the bar again with the real length.
        playSession().songPosBar = std::make_shared<FlxBar>(
            playSession().songPosBG->x + 4, playSession().songPosBG->y + 4, FlxBarFillDirection::LEFT_TO_RIGHT,
            int(playSession().songPosBG->width - 8), int(playSession().songPosBG->height - 8), shared_from_this(),
            "songPositionBar", 0, 90000);
        playSession().songPosBar->scrollFactor.set(0, 0);
        playSession().songPosBar->createFilledBar(0xFF808080, 0xFF00FF00);
        add(playSession().songPosBar);

        // Centres the title roughly by taking 10 px for each byte: a title of 12 characters starts
        // 60 px left of the bar's middle.
        songName = std::make_shared<FlxText>(
            playSession().songPosBG->x + playSession().songPosBG->width / 2 - title.size() * 5,
            playSession().songPosBG->y - (down ? 3 : 0), 0, title, 16);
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

    // Like the song bar, this one reads its field by name. The range 0 to 2 means that a health of
    // 1 shows as half full, and update() relies on the same scale when it caps health at 2 and
    // places the icons by percent().
    healthBar = std::make_shared<FlxBar>(healthBarBG->x + 4, healthBarBG->y + 4, FlxBarFillDirection::RIGHT_TO_LEFT,
                                         int(healthBarBG->width - 8), int(healthBarBG->height - 8), shared_from_this(),
                                         "health", 0, 2);
    healthBar->scrollFactor.set(0, 0);
    if (playSession().storyWeek == 7)
        healthBar->createFilledBar(0xFF9867C5, 0xFF0082B3);
    else
        healthBar->createFilledBar(0xFFFF0000, 0xFF66FF33);
    add(healthBar);

    std::string mark = title + " - " + CoolUtil::difficultyFromInt(playSession().storyDifficulty).value_or("");
    if (Main::watermarks) mark += " | VE " + MainMenuState::velkEngineVer;
    velkEngineWatermark = std::make_shared<FlxText>(4, healthBarBG->y + 50, 0, mark, 16);
    if (down) velkEngineWatermark->y = FlxG::height * 0.9 + 45;
    velkEngineWatermark->setFormat(font, 16, FlxColor::WHITE, FlxTextAlign::RIGHT, FlxTextBorderStyle::OUTLINE,
                                   FlxColor::BLACK);
    velkEngineWatermark->scrollFactor.set(0, 0);
    add(velkEngineWatermark);

    scoreTxt = std::make_shared<FlxText>(FlxG::width / 2.0 - 235, healthBarBG->y + 50, 0, "", 20);
    scoreTxt->screenCenter(FlxAxes::X);
    // Remembered as the fixed point from which update() works out the x of the score line again
    // whenever its text changes length.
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
    if (playSession().loadRep) add(replayTxt);

    botPlayState = std::make_shared<FlxText>(labelX, labelY, 0, "BOTPLAY", 20);
    botPlayState->setFormat(font, 42, FlxColor::WHITE, FlxTextAlign::RIGHT, FlxTextBorderStyle::OUTLINE,
                            FlxColor::BLACK);
    botPlayState->setBorderSize(4);
    botPlayState->setBorderQuality(2);
    // The game camera centres the player just where the replay label stands, and the characters fill the
    // middle of the view wherever it looks, so the bot-play label goes to the top right corner, above the
    // strums in either scroll direction and clear of the health bar. It is drawn by the game camera, which
    // zooms about the view's centre, so its place is set for the stage's zoom to show 20 px from the edges
    // (room for the beat's zoom bumps).
    const double zoom = defaultCamZoom > 0 ? defaultCamZoom : 1.0;
    // In a view 1280 px wide at zoom 0.8 the label's right edge lies at 640 + 620 / 0.8 = 1415.
    // The camera shrinks distances from the centre, so it shows at 640 + 775 * 0.8 = 1260, which
    // is 20 px from the edge.
    botPlayState->x = FlxG::width / 2.0 + (FlxG::width / 2.0 - 20) / zoom - botPlayState->width;
    botPlayState->y = FlxG::height / 2.0 - (FlxG::height / 2.0 - 20) / zoom;
    botPlayState->scrollFactor.set(0, 0);
    // Playback also runs with botPlay on, so the loadRep test keeps this label from appearing
    // together with "REPLAY".
    if (PlayStateChangeables::botPlay && !playSession().loadRep) add(botPlayState);

    iconP1 = std::make_shared<HealthIcon>(chartText("player1"), true);
    // Only the height is set here. The horizontal place depends on the health and is worked out by
    // update() in each frame.
    iconP1->y = healthBar->y - iconP1->height / 2;
    add(iconP1);

    iconP2 = std::make_shared<HealthIcon>(chartText("player2"), false);
    iconP2->y = healthBar->y - iconP2->height / 2;
    add(iconP2);
}

// Sets curStage from the record that was found, not from the name asked for, so the character
// shifts in create() and the events in beatHit() go by the stage really built. A stage without a
// zoom of its own leaves defaultCamZoom as it was.
void PlayState::buildStage(const std::string& requested) {
    const StageData& stage = StageData::find(requested);
    playSession().curStage = stage.curStage;
    if (stage.camZoom) defaultCamZoom = *stage.camZoom;
    if (stage.halloween) halloweenLevel = isHalloween = true;
    // The builder is given this screen to work on and hands back the props that need attention
    // later, such as the train, the dancers and the car. A stage has just some of them, so code
    // that uses one of these members tests it for null first.
    StageBuilder::Members built =
        StageBuilder(saveFlag("distractions"), folderOfSong(), playSession().daPixelZoom).build(stage, *this);
    halloweenBG = std::move(built.halloweenBG);
    phillyCityLights = std::move(built.phillyCityLights);
    phillyTrain = std::move(built.phillyTrain);
    trainSound = std::move(built.trainSound);
    limo = std::move(built.limo);
    grpLimoDancers = std::move(built.grpLimoDancers);
    fastCar = std::move(built.fastCar);
    upperBoppers = std::move(built.upperBoppers);
    bottomBoppers = std::move(built.bottomBoppers);
    santa = std::move(built.santa);
    bgGirls = std::move(built.bgGirls);
}

// A chain of timers: a black cover for 0.1 s, then the light sound with the camera high up at zoom
// 1.5, after 0.8 s the HUD returns, and a 2.5 s tween brings the zoom back to the stage's own. The
// countdown starts when that tween ends, about 3.4 s in.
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

// Zooms to 1.3 over four steps. stepCrochet is in milliseconds and tweens take seconds, hence the
// division: a step of 150 ms gives 0.6 s.
void PlayState::tweenCamIn() {
    TweenOptions opt;
    opt.ease = FlxEase::elasticInOut;
    FlxTween::tween(FlxG::camera, {{"zoom", 1.3}}, Conductor::stepCrochet * 4 / 1000, opt);
}

// Parks the car far to the left at a random height and lets beatHit() send it again. It is called
// once when the stage is set up and then two seconds after each drive.
void PlayState::resetFastCar() {
    if (!saveFlag("distractions") || !fastCar) return;
    fastCar->x = -12600;
    fastCar->y = FlxG::random->integer(140, 250);
    fastCar->velocity.x = 0;
    fastCarCanDrive = true;
}

// [SECTION] Chart to notes, offset marker and receptors

void PlayState::generateSong(const std::string&) {
    // The argument of this method is ignored; the title and all else come from the chart record.
    // The tempo is set first because the number and spacing of hold pieces below depend on
    // stepCrochet.
    Conductor::changeBPM(chartTempo());
    const std::string title = chartText("song");
    playSession().curSong = title;

    // A sound object is made even when the chart has no voices, so startSong() can call play() on
    // it without a test. It then simply has no track.
    vocals = std::make_shared<FlxSound>();
    if (chartFlag(playSession().SONG, "needsVoices")) vocals->loadEmbedded(Paths::voices(title));
    TRACE("loaded vocals");
    // This sound was not started through the sound front end, so it is put into the front end's
    // list by hand to be updated along with the others.
    FlxG::sound->list.push_back(vocals);

    notes = std::make_shared<FlxTypedGroup<Note>>();
    add(notes);

    // Has to come before the loop over the sections, since it may change songOffset, which is
    // added to the time of each note.
    readOffsetMarker(songFolderName(title));

    // An offset that is missing, not a number or not finite counts as 0. One NaN here would
    // otherwise spoil the time of each note in the song.
    const double offset = saveValue("offset").isNumber() ? saveValue("offset").asFloat(0.0) : 0.0;
    const double globalOffset = std::isfinite(offset) ? offset : 0.0;
    const eng::List* sections = playSession().SONG.get("notes").asList();
    if (!sections) TRACE("the chart has no list of sections: no notes");
    int skipped = 0;
    // Counts each bad entry but traces only the first ten one by one, so a badly broken chart
    // cannot fill the log. The total follows after the loop.
    auto skip = [&skipped](const std::string& why) {
        if (++skipped <= 10) TRACE("chart entry skipped: " + why);
    };
    // The chart's playable entries in chart order, each with the hold pieces it asks for.
    struct Head {
        double time, sustain;
        int lane, pieces;
        bool mustPress;
    };
    std::vector<Head> heads;
    size_t asked = 0;  // notes and pieces the chart asks for
    int cutHolds = 0;
    for (size_t si = 0; sections && si < sections->size(); ++si) {
        const eng::Value& section = (*sections)[si];
        const eng::List* list = section.get("sectionNotes").asList();
        if (!list) {
            skip("section " + std::to_string(si) + " has no note list");
            continue;
        }
        const bool mustHit = chartFlag(section, "mustHitSection");
        for (const eng::Value& entry : *list) {
            const eng::List* e = entry.asList();
            // An entry is a list of time in ms, lane and hold length in ms. Further items are
            // allowed and ignored; with fewer than three the entry is dropped.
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
            // The lane test is written as a negated range so that NaN fails it too. After this
            // check the values are finite and small enough for the conversions to int below to be
            // well defined.
            if (!std::isfinite(chartTime) || std::fabs(chartTime) > kMaxChartTime || !std::isfinite(sustain) ||
                std::fabs(sustain) > kMaxChartTime || !(chartLane >= 0 && chartLane < 8)) {
                skip("section " + std::to_string(si) + ": entry " + entry.toString() + " is out of range");
                continue;
            }
            // Both offsets shift the note, and a time pushed below the start of the song is held
            // at 0: a note at 50 ms with a total offset of -80 lands at 0, not at -30.
            double time = chartTime + globalOffset + playSession().songOffset;
            if (time < 0) time = 0;
            // Chart lanes 0 to 3 belong to the section's own side and 4 to 7 to the other. In a
            // section with mustHitSection, lane 1 is the player's "down" and lane 6 the opponent's
            // "up", as 6 mod 4 is 2. Without that flag the two change sides.
            const int lane = int(std::fmod(chartLane, 4.0));
            bool gottaHitNote = mustHit;
            if (chartLane > 3) gottaHitNote = !mustHit;
            // With Optimize the opponent's notes are dropped before they are counted, so they take
            // nothing from the limit on notes and pieces.
            if (!gottaHitNote && PlayStateChangeables::Optimize) continue;

            // One piece for each whole step: a hold of 500 ms with steps of 150 ms gives 3. The
            // value stays a double until it has been limited, because a huge hold would not fit
            // into an int. Zero and negative lengths give no pieces.
            double pieces = std::floor(sustain / Conductor::stepCrochet);
            if (pieces > kMaxSustainPieces) {
                if (++cutHolds == 1)
                    TRACE("a sustain of " + eng::formatReal(sustain) + " ms is cut to " +
                          std::to_string(kMaxSustainPieces) + " pieces");
                pieces = kMaxSustainPieces;
            }
            const int count = pieces > 0 ? int(pieces) : 0;
            // Goes on counting past the limit, while the list stops growing there. The trace line
            // below can then tell how much the chart really asked for.
            asked += 1 + size_t(count);
            if (heads.size() < kMaxChartPieces) heads.push_back({time, sustain, lane, count, gottaHitNote});
        }
    }
    if (skipped > 10) TRACE(std::to_string(skipped) + " chart entries skipped in all");
    if (cutHolds > 1)
        TRACE(std::to_string(cutHolds) + " sustains cut to " + std::to_string(kMaxSustainPieces) + " pieces");
    // Past the bound every note is kept (up to the bound itself) and the holds are cut: the pieces
    // left after the notes go to the holds in chart order, so the song stays playable to its end.
    size_t budget = kMaxChartPieces - heads.size();
    if (asked > kMaxChartPieces)
        TRACE("the chart asks for " + std::to_string(asked) + " notes and hold pieces, more than " +
              std::to_string(kMaxChartPieces) + ": cut to " + std::to_string(kMaxChartPieces) +
              (heads.size() == kMaxChartPieces ? " notes, without holds" : ", the later holds shortened"));

    // The chart's entries in chart order; the queue sorts them by time and makes each note when
    // it is reached. A note's previous one is the entry made before it, as the list grows.
    std::vector<NoteEntry> entries;
    entries.reserve(std::min(asked, kMaxChartPieces));
    for (const Head& h : heads) {
        NoteEntry head;
        head.time = h.time;
        head.sustainLength = h.sustain;
        // Taken before the entry is pushed, so it is the index of the last one in the list: -1 for
        // the very first note and otherwise the entry just before, which may be the last piece of
        // another lane's hold.
        head.prev = int32_t(entries.size()) - 1;
        head.lane = int8_t(h.lane);
        head.mustPress = h.mustPress;
        entries.push_back(head);

        // Each hold takes what it needs while the budget lasts. With 5 pieces left, two holds
        // asking for 3 and 4 get 3 and 2, and later ones get none but keep their head note.
        const int count = int(std::min(size_t(h.pieces), budget));
        budget -= size_t(count);
        for (int k = 0; k < count; ++k) {
            // Marks the entry before this piece, be it the head or an earlier piece, as having
            // something after it. The last piece of a hold is the one left without the mark.
            entries.back().continued = true;
            NoteEntry piece;
            // Pieces follow the head at one-step distances, starting one step later: with a head
            // at 1000 ms and steps of 150 ms they stand at 1150, 1300 and 1450.
            piece.time = h.time + Conductor::stepCrochet * (k + 1);
            piece.prev = int32_t(entries.size()) - 1;
            piece.lane = int8_t(h.lane);
            piece.mustPress = h.mustPress;
            piece.sustain = true;
            entries.push_back(piece);
        }
    }

    unspawnNotes.add(std::move(entries), Note::Look::current(), FlxG::width / 2.0);
    // Opens the parts of update() and beatHit() that need a chart: the section work with its
    // camera turns, the note pass, the held keys and the drawing order of the notes.
    generatedMusic = true;
}

// A three-way compare by strum time, registered for callers by name. The sorting in beatHit() and
// in the input code goes by orders of its own.
int PlayState::sortByShit(const std::shared_ptr<Note>& a, const std::shared_ptr<Note>& b) {
    if (a->strumTime < b->strumTime) return -1;
    if (a->strumTime > b->strumTime) return 1;
    return 0;
}

std::string PlayState::offsetMarkerFolder(const std::string& folder) { return "assets/data/" + folder + "/"; }

// The offset is stored in the file's name: "-12.5.offset" gives -12.5. A name with another ending
// gives no value.
std::optional<double> PlayState::offsetMarkerValue(const std::string& name) {
    if (!eng::text::endsWith(name, ".offset")) return std::nullopt;
    const std::string numberPart = name.substr(0, name.find(".off"));
    // from_chars takes a minus sign only; a plus sign (not followed by another sign) is skipped.
    const char* from = numberPart.data();
    const char* to = numberPart.data() + numberPart.size();
    if (from != to && *from == '+' && from + 1 != to && from[1] != '-' && from[1] != '+') ++from;
    double value = 0;
    // Only the beginning has to be a number, since the end position is not compared: "12ms.offset"
    // reads as 12, while "ms12.offset" gives nothing. from_chars also accepts words such as "inf",
    // which the test for a finite value turns away.
    auto res = std::from_chars(from, to, value);
    if (res.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Looks for a marker file in the song's folder and takes over the first one with a usable name, in
// whatever order the system lists the folder. If there is none, it creates one for the current
// offset. An empty folder name, meaning a refused title, ends it before any path is built.
void PlayState::readOffsetMarker(const std::string& folder) {
    if (folder.empty()) return;
    const std::string dir = offsetMarkerFolder(folder);
    namespace fs = std::filesystem;
    // All file calls here use the error_code forms, so a folder that cannot be read leads to a
    // trace line and an unchanged offset, not to an exception in the middle of building the
    // screen.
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
        const std::optional<double> value = offsetMarkerValue(name);
        if (!value) {
            TRACE("offset marker " + path + " does not start with a number: ignored");
            continue;
        }
        TRACE("Found offset file: " + path);
        playSession().songOffset = *value;
        return;
    }
    TRACE("Offset file not found. Creating one @: " + dir);
    const std::string marker = dir + eng::formatReal(playSession().songOffset) + ".offset";
    if (fs::exists(marker, ec)) return;
    // Opening the file is enough, because nothing is read from its contents: it stays empty and
    // its name carries the value. The pause menu renames it when the player changes the offset.
    std::ofstream f(marker, std::ios::binary);
    if (!f) TRACE("cannot write the offset marker " + marker);
}

// Makes the four receptors of one side: 0 for the opponent, 1 for the player. Each goes into its
// side's group and into strumLineNotes, so the order of the two calls in startCountdown() decides
// the index there: the opponent at 0 to 3 and the player at 4 to 7.
void PlayState::generateStaticArrows(int player) {
    for (int i = 0; i < 4; ++i) {
        auto babyArrow = std::make_shared<FlxSprite>(0, strumLine ? strumLine->y : 0);
        if (PlayStateChangeables::Optimize && player == 0) continue;

        std::string style;
        if (auto s = chartTextOrNull("noteStyle"))
            style = *s;
        else
            style = playSession().storyWeek == 6 ? "pixel" : "normal";

        const double laneWidth = Note::swagWidth;
        if (style == "pixel") {
            babyArrow->loadGraphic(Paths::image("weeb/pixelUI/arrows-pixels"), true, 17, 17);
            babyArrow->animation.add("green", {6});
            babyArrow->animation.add("red", {7});
            babyArrow->animation.add("blue", {5});
            babyArrow->animation.add("purplel", {4});
            // Frames of this sheet are 17 px wide, so at a pixel zoom of 6 a receptor is 102 px
            // wide. Smoothing is turned off below, since it would blur the enlarged pixels.
            sizeToWidth(*babyArrow, std::floor(babyArrow->width * playSession().daPixelZoom));
            babyArrow->updateHitbox();
            babyArrow->antialiasing = false;
            const int confirmRate = i == 2 ? 12 : 24;
            babyArrow->x += laneWidth * i;
            // Each row of the sheet holds the four lanes side by side, so a lane's frames lie four
            // apart. Lane 2 rests on frame 2, is pressed with 6 and 10 and confirms with 14 and
            // 18.
            babyArrow->animation.add("static", {i});
            babyArrow->animation.add("pressed", {4 + i, 8 + i}, 12, false);
            babyArrow->animation.add("confirm", {12 + i, 16 + i}, confirmRate, false);
        } else {
            babyArrow->setFrames(Paths::getSparrowAtlas(playSession().storyDifficulty == 3 ? "piss" : "NOTE_assets"));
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

        // Has to follow the scaling, because the hitbox, and with it the width and offset used
        // later, does not change by itself when the graphic is resized.
        babyArrow->updateHitbox();
        babyArrow->scrollFactor.set(0, 0);

        // Outside story mode the receptors slide in: each starts 10 px higher and invisible and
        // moves down to its real place within a second. The lanes start one after another, after
        // 0.5, 0.7, 0.9 and 1.1 s.
        if (!playSession().isStoryMode) {
            babyArrow->y -= 10;
            babyArrow->alpha = 0;
            TweenOptions opt;
            opt.ease = FlxEase::circOut;
            opt.startDelay = 0.5 + 0.2 * i;
            FlxTween::tween(babyArrow, {{"y", babyArrow->y + 10}, {"alpha", 1.0}}, 1, opt);
        }

        // The ID is the lane. notePass(), goodNoteHit() and keyShit() find a lane's receptor by
        // it, and showSplash() builds an animation name from it.
        babyArrow->ID = i;
        if (player == 0)
            playSession().cpuStrums->add(babyArrow);
        else if (player == 1)
            playSession().playerStrums->add(babyArrow);

        babyArrow->animation.play("static");
        // For a view 1280 px wide, the opponent's first receptor stands at 50 and the player's at
        // 50 + 640 = 690. With Optimize the opponent's row is missing and the player's moves 275
        // px left, to 415, nearer the middle.
        babyArrow->x += 50;
        babyArrow->x += (FlxG::width / 2.0) * player;
        if (PlayStateChangeables::Optimize) babyArrow->x -= 275;

        for (auto& spr : playSession().cpuStrums->members)
            if (spr) spr->centerOffsets();

        playSession().strumLineNotes->add(babyArrow);
    }
}

// [SECTION] Countdown and song start

void PlayState::startCountdown() {
    // This is where each intro ends. Clearing the flag gives the keys back, as update() skips
    // keyShit() while a cut-scene is on.
    inCutscene = false;
    // The opponent's side has to come first: notePass() and the script's strumLine1Visible address
    // the opponent's receptors as members 0 to 3 of strumLineNotes.
    generateStaticArrows(0);
    generateStaticArrows(1);

    if (executeModchart) {
        // The host is made after the receptors, so they already exist when the script's "start"
        // event runs. It can be null, which is tested here and wherever the script is called
        // later.
        playSession().luaModchart = ModchartState::createModchartState();
        if (playSession().luaModchart) playSession().luaModchart->executeState("start", {eng::Value(folderOfSong())});
    }

    talking = false;
    startedCountdown = true;
    // Starts the clock five beats before the song; with a beat of 600 ms that is -3000. update()
    // moves it on and calls startSong() when it reaches 0, while the timer below marks the beats
    // in between.
    Conductor::songPosition = -5 * Conductor::crochet;

    // The counter lives on the heap so that it keeps its value even if the callback is copied. It
    // starts at 0 and goes up by one with each tick.
    auto tick = std::make_shared<int>(0);
    std::weak_ptr<PlayState> weak = std::static_pointer_cast<PlayState>(shared_from_this());
    // Kept as a member because openSubState() halts this timer while an overlay is open, and
    // closeSubState() lets it run on.
    startTimer = std::make_shared<FlxTimer>();
    startTimer->start(
        Conductor::crochet / 1000,
        [weak, tick](FlxTimer&) {
            if (auto s = weak.lock()) s->countdownTick((*tick)++);
        },
        5);
}

void PlayState::countdownTick(int n) {
    // The characters move on all five ticks. The test for n further down comes after this, so the
    // fifth tick, n = 4, still dances but has no picture and no sound.
    if (playSession().dad) playSession().dad->dance();
    if (playSession().gf) playSession().gf->dance();
    if (playSession().boyfriend) playSession().boyfriend->playAnim("idle");

    const bool pixel = playSession().curStage == "school" || playSession().curStage == "schoolEvil";
    const std::vector<std::string> images =
        pixel
            ? std::vector<std::string>{"weeb/pixelUI/ready-pixel", "weeb/pixelUI/set-pixel", "weeb/pixelUI/date-pixel"}
            : std::vector<std::string>{"ready", "set", "go"};
    const std::string suffix = pixel ? "-pixel" : "";
    static const char* const sounds[4] = {"intro3", "intro2", "intro1", "introGo"};
    if (n < 0 || n > 3) return;
    // Tick 0 has a sound but no picture, so the picture list lags one behind: tick 1 shows "ready"
    // with "intro2", and tick 3 shows "go" with "introGo".
    if (n >= 1) {
        auto spr = std::make_shared<FlxSprite>();
        spr->loadGraphic(Paths::image(images[size_t(n - 1)]));
        spr->scrollFactor.set(0, 0);
        if (eng::text::startsWith(playSession().curStage, "school"))
            sizeToWidth(*spr, std::floor(spr->width * playSession().daPixelZoom));
        spr->updateHitbox();
        spr->screenCenter();
        add(spr);
        spr->y += 100;
        TweenOptions opt;
        opt.ease = FlxEase::cubeInOut;
        // A weak handle, so that the callback itself does not keep the picture alive. If the
        // sprite is already gone when the tween ends, there is nothing left to clean up.
        std::weak_ptr<FlxSprite> ws = spr;
        // Each countdown picture shows once: its graphic leaves the image cache with its sprite.
        opt.onComplete = [ws](FlxTween&) {
            auto sp = ws.lock();
            if (!sp) return;
            const std::string key = sp->graphic() ? sp->graphic()->key : "";
            sp->destroy();
            if (!key.empty()) FlxG::bitmap.remove(key);
        };
        FlxTween::tween(spr, {{"y", spr->y}, {"alpha", 0.0}}, Conductor::crochet / 1000, opt);
    }
    FlxG::sound->play(Paths::sound(std::string(sounds[n]) + suffix), 0.6);
}

void PlayState::startSong() {
    // update() calls this once, in the frame in which the clock passes 0. Clearing the flag
    // switches update() to its running branch, and songStarted lets the script exchange begin.
    startingSong = false;
    songStarted = true;
    previousFrameTime = int(FlxG::game ? FlxG::game->ticks() : 0);
    lastReportedPlayheadPosition = 0;

    // The instrumental is always loaded, paused when the screen is paused, so resuming plays both
    // tracks and the song's end stays tied to its own track.
    const std::string title = chartText("song");
    // The track must not loop, because its completion is what calls endSong().
    FlxG::sound->playMusic(Paths::inst(title), 1, false);
    if (!FlxG::sound->music->loaded()) {
        // No instrumental (no song folder, no file, no song library): a silent track lasting until
        // the chart's last note ends runs the clock and ends the song.
        const double length = unspawnNotes.endTime();
        TRACE("no instrumental for " + title + ": a silent track of " + eng::formatReal(length) + " ms stands in");
        FlxG::sound->music->loadSilence(length);
        FlxG::sound->music->play();
    }
    if (paused) FlxG::sound->music->pause();
    std::weak_ptr<PlayState> weak = std::static_pointer_cast<PlayState>(shared_from_this());
    // The music belongs to the sound front end and may still play when this screen is gone, so the
    // callback holds the screen weakly.
    FlxG::sound->music->onComplete = [weak] {
        if (auto s = weak.lock()) s->endSong();
    };
    vocals->play();
    if (paused) vocals->pause();

    songLength = FlxG::sound->music->length();

    // The bar made by buildHud() had a provisional range, so its background, bar and title are
    // taken off and built again now that the length of the track is known.
    if (saveFlag("songPosition")) {
        if (playSession().songPosBG) remove(playSession().songPosBG);
        if (playSession().songPosBar) remove(playSession().songPosBar);
        if (songName) remove(songName);

        playSession().songPosBG = picture(0, 10, "healthBar");
        if (PlayStateChangeables::useDownscroll) playSession().songPosBG->y = FlxG::height * 0.9 + 45;
        playSession().songPosBG->screenCenter(FlxAxes::X);
        playSession().songPosBG->scrollFactor.set(0, 0);
        add(playSession().songPosBG);

        // A track under a second would give an empty range: the bar then spans the whole track.
        double top = songLength - 1000;
        // A track of 180000 ms gives a range up to 179000, one of 800 ms gives 800, and an unknown
        // length of 0 gives 1. The range is therefore never empty.
        if (!(top > 0)) top = songLength > 0 ? songLength : 1;
        playSession().songPosBar = std::make_shared<FlxBar>(
            playSession().songPosBG->x + 4, playSession().songPosBG->y + 4, FlxBarFillDirection::LEFT_TO_RIGHT,
            int(playSession().songPosBG->width - 8), int(playSession().songPosBG->height - 8), shared_from_this(),
            "songPositionBar", 0, top);
        playSession().songPosBar->setNumDivisions(1000);
        playSession().songPosBar->scrollFactor.set(0, 0);
        playSession().songPosBar->createFilledBar(0xFF808080, 0xFF00FF00);
        add(playSession().songPosBar);

        auto text = std::make_shared<FlxText>(
            playSession().songPosBG->x + playSession().songPosBG->width / 2 - title.size() * 5,
            playSession().songPosBG->y, 0, title, 16);
        if (PlayStateChangeables::useDownscroll) text->y -= 3;
        text->setFormat(Paths::font("vcr.ttf"), 16, FlxColor::WHITE, FlxTextAlign::RIGHT, FlxTextBorderStyle::OUTLINE,
                        FlxColor::BLACK);
        text->scrollFactor.set(0, 0);
        add(text);

        playSession().songPosBG->cameras = {camHUD};
        playSession().songPosBar->cameras = {camHUD};
        text->cameras = {camHUD};
    }

    // These are the five songs for which update() has a table of cheering beats for the
    // girlfriend.
    allowedToHeadbang = playSession().curSong == "Blammed" || playSession().curSong == "Bopeebo" ||
                        playSession().curSong == "Cocoa" || playSession().curSong == "Eggnog" ||
                        playSession().curSong == "Philly Nice";

    if (useVideo)
        if (auto v = GlobalVideo::get()) v->resume();

    publishPlayPresence();
}

void PlayState::publishPlayPresence() {
    DiscordClient::changePresence(detailsText + " " + chartText("song") + " (" + storyDifficultyText + ") " +
                                      Ratings::GenerateLetterRank(accuracy),
                                  "\nAcc: " + percentText(accuracy) + "% | Score: " + std::to_string(songScore) +
                                      " | Misses: " + std::to_string(playSession().misses),
                                  iconRPC);
}

// The instrumental leads: the song clock and the vocals are both set to its time, never the other
// way round. stepHit() calls this when the clock is more than 20 ms off, and closeSubState() when
// the song goes on after an overlay.
void PlayState::resyncVocals() {
    auto music = FlxG::sound ? FlxG::sound->music : nullptr;
    // After the song's end both tracks stay stopped (playing on would end the song again).
    if (!music || !vocals || endingSong) return;
    // The vocals are stopped while their position changes and started again afterwards. The music
    // is started before its time is read, since it may have been paused by an overlay.
    vocals->pause();
    music->play();
    Conductor::songPosition = music->time();
    vocals->setTime(Conductor::songPosition);
    vocals->play();
    publishPlayPresence();
}

// [SECTION] Overlays, focus and background video

void PlayState::openSubState(std::shared_ptr<FlxSubState> subState) {
    // The caller says through paused whether the song has to stop. Pausing, losing focus, game
    // over and the results all set it before they come here; an overlay opened without it leaves
    // the music and the countdown running.
    if (paused) {
        if (FlxG::sound && FlxG::sound->music) {
            FlxG::sound->music->pause();
            if (vocals) vocals->pause();
        }
        DiscordClient::changePresence("PAUSED on " + chartText("song") + " (" + storyDifficultyText + ") " +
                                          Ratings::GenerateLetterRank(accuracy),
                                      "Acc: " + percentText(accuracy) + "% | Score: " + std::to_string(songScore) +
                                          " | Misses: " + std::to_string(playSession().misses),
                                      iconRPC);
        // Halts a countdown that is still going, so it cannot tick on beneath the overlay.
        // closeSubState() sets the timer active again.
        if (startTimer && !startTimer->finished) startTimer->active = false;
    }
    MusicBeatState::openSubState(std::move(subState));
}

void PlayState::closeSubState() {
    if (paused) {
        // Before startSong() the front end's music, if any, is not this song's track, so it must
        // not be started by a resync. In that case just the countdown timer goes on.
        if (FlxG::sound && FlxG::sound->music && !startingSong) resyncVocals();
        if (startTimer && !startTimer->finished) startTimer->active = true;
        paused = false;
        const std::string rank = Ratings::GenerateLetterRank(accuracy);
        // With the countdown over, the presence also shows the time left in the song. While it is
        // still running there is no meaningful end time, so a plainer message is sent.
        if (!startTimer || startTimer->finished) {
            DiscordClient::changePresence(
                detailsText + " " + chartText("song") + " (" + storyDifficultyText + ") " + rank,
                "\nAcc: " + percentText(accuracy) + "% | Score: " + std::to_string(songScore) +
                    " | Misses: " + std::to_string(playSession().misses),
                iconRPC, true, songLength - Conductor::songPosition);
        } else {
            DiscordClient::changePresence(detailsText, chartText("song") + " (" + storyDifficultyText + ") " + rank,
                                          iconRPC);
        }
    }
    MusicBeatState::closeSubState();
}

// Opens the pause menu when the window loses focus. The handler is registered by
// addFocusListeners(), which backgroundVideo() calls. If the game is already paused it does
// nothing, so no second menu is opened over the first.
void PlayState::focusOut() {
    if (paused) return;
    persistentUpdate = false;
    persistentDraw = true;
    paused = true;
    if (FlxG::sound && FlxG::sound->music) {
        FlxG::sound->music->pause();
        if (vocals) vocals->pause();
    }
    openSubState(
        std::make_shared<PauseSubState>(playSession().boyfriend ? playSession().boyfriend->getScreenPosition().x : 0,
                                        playSession().boyfriend ? playSession().boyfriend->getScreenPosition().y : 0));
}

void PlayState::focusIn() {}

// Starts a video behind the characters. It marks useVideo, which the video parts of update(),
// startSong() and endSong() go by, and the frames reach the screen through the bitmap shared
// between the player and videoSprite.
void PlayState::backgroundVideo(const std::string& source) {
    useVideo = true;
    addFocusListeners();
    webm::WebmPlayer::SKIP_STEP_LIMIT = 90;

    playSession().webmHandler = std::make_shared<WebmHandler>();
    playSession().webmHandler->source("assets/videos/daWeirdVid/dontDelete.webm");
    playSession().webmHandler->makePlayer();
    playSession().webmHandler->webm->name = "WEBM SHIT";
    GlobalVideo::setWebm(playSession().webmHandler);

    auto video = GlobalVideo::get();
    video->source(source);
    video->clearPause();
    if (GlobalVideo::isWebm) video->updatePlayer();
    video->show();
    if (GlobalVideo::isWebm)
        video->restart();
    else
        video->play();

    auto data = playSession().webmHandler->webm->bitmapData;
    videoSprite = std::make_shared<FlxSprite>(-470, -30);
    if (data) {
        videoSprite->loadGraphic(data);
        sizeToWidth(*videoSprite, std::floor(videoSprite->width * 1.2));
    }

    // The characters are taken out and added again after the video sprite, so that they come later
    // in the member order and are drawn in front of it.
    remove(playSession().gf);
    remove(playSession().boyfriend);
    remove(playSession().dad);
    add(videoSprite);
    add(playSession().gf);
    add(playSession().boyfriend);
    add(playSession().dad);

    TRACE("poggers");

    // The video may be requested before the song begins. It then waits in its first state, and
    // startSong() resumes it together with the music.
    if (songStarted)
        playSession().webmHandler->resume();
    else
        playSession().webmHandler->pause();
}

void PlayState::onComplete() {}

void PlayState::generatePiss(int) {}

void PlayState::destroy() {
    // The listeners go first, so no key or focus event can reach a screen that is being taken
    // down. The script host is closed while the members it may refer to still exist.
    removeKeyListener();
    removeFocusListeners();
    closeStaleScriptHost();
    // Another screen may already have registered itself as the current one; its handle must then
    // be left alone.
    if (playSession().instance.get() == this) playSession().instance = nullptr;
    MusicBeatState::destroy();
}

// May be called repeatedly: the chart editor key, endSong() and destroy() all use it, and the
// cleared handle makes later calls do nothing. The stored stage is followed only if it is still
// the current one, and otherwise just forgotten.
void PlayState::removeKeyListener() {
    if (keyDownHandle_ && keyStage_ && keyStage_ == openfl::Lib::stage())
        keyStage_->removeEventListener(openfl::KeyboardEvent::KEY_DOWN, keyDownHandle_);
    keyDownHandle_ = 0;
    keyStage_ = nullptr;
}

void PlayState::addFocusListeners() {
    openfl::Stage* st = openfl::Lib::stage();
    // A handle that is already set means the listeners are in place. Without this test a second
    // background video would register them twice, and the first pair could no longer be removed.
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
    // Clearing the handles is also what lets addFocusListeners() register again for a later video.
    focusOutHandle_ = focusInHandle_ = 0;
    focusStage_ = nullptr;
}

// [SECTION] By-name access

namespace {

// Shows a script null when the lane flags are unset, and otherwise a list of booleans.
eng::Value laneFlagsGet(const std::optional<std::vector<bool>>& flags) {
    return flags ? eng::ValueConv<std::vector<bool>>::to(*flags) : eng::Value();
}

// A value that is no list unsets the flags. The length is not checked here, so keyShit() uses a
// list only if it has exactly four entries.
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

eng::Value filtersGet(PlayState& s) { return s.filters ? color_filters::listValue(*s.filters) : eng::Value(); }
// The list keeps its identity (the cameras share it); its contents are replaced. Like every
// list field it never becomes null: a value that is no list empties it.
void filtersSet(PlayState& s, const eng::Value& v) {
    if (!s.filters) s.filters = std::make_shared<openfl::FilterList>();
    color_filters::assignList(*s.filters, v);
}

// Each entry reads as a record with one member "filter"; a value that is no record stores null.
eng::Value filterMapGet(PlayState& s) { return s.filterMap ? color_filters::mapValue(*s.filterMap) : eng::Value(); }
void filterMapSet(PlayState& s, const eng::Value& v) { s.filterMap = color_filters::mapFrom(v); }

// Without an argument the result is null, and schoolIntro() then goes straight to the countdown
// instead of showing a dialogue.
std::shared_ptr<DialogueBox> dialogueBoxArg(std::vector<eng::Value>& a) {
    return a.empty() ? nullptr : a[0].asObjectOf<DialogueBox>();
}

// handleInput by name takes a key code.
eng::Value keyEventCall(PlayState& s, std::vector<eng::Value>& a) {
    // The event is made by hand and given directly to the handler, so a scripted key press passes
    // through the same tests for pause, playback and bot play as a real one.
    openfl::KeyboardEvent evt(openfl::KeyboardEvent::KEY_DOWN, a.empty() ? 0 : int(a[0].asInt(0)));
    s.handleInput(evt);
    return eng::Value();
}

}  // namespace

// The strings are what scripts and by-name readers use, so renaming one breaks them even though
// the C++ code still compiles; the HUD bars, for example, find "health" and "songPositionBar"
// here. The static entries bind addresses inside the session object, which works because
// playSession() returns the same object for the whole run.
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
                    .method("schoolIntro",
                            [](PlayState& s, std::vector<eng::Value>& a) {
                                s.schoolIntro(dialogueBoxArg(a));
                                return eng::Value();
                            })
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
                    .arity("schoolIntro", 1)
                    .arity("handleInput", 1)
                    .staticField("instance", &playSession().instance)
                    .staticField("curStage", &playSession().curStage)
                    .staticField("SONG", &playSession().SONG)
                    .staticField("isStoryMode", &playSession().isStoryMode)
                    .staticField("storyWeek", &playSession().storyWeek)
                    .staticField("storyPlaylist", &playSession().storyPlaylist)
                    .staticField("storyDifficulty", &playSession().storyDifficulty)
                    .staticField("weekSong", &playSession().weekSong)
                    .staticField("weekScore", &playSession().weekScore)
                    .staticField("shits", &playSession().shits)
                    .staticField("bads", &playSession().bads)
                    .staticField("goods", &playSession().goods)
                    .staticField("sicks", &playSession().sicks)
                    .staticField("songEnd", &playSession().songEnd)
                    .staticField("songPosBG", &playSession().songPosBG)
                    .staticField("songPosBar", &playSession().songPosBar)
                    .staticField("rep", &playSession().rep)
                    .staticField("loadRep", &playSession().loadRep)
                    .staticField("noteBools", &playSession().noteBools)
                    .staticField("dad", &playSession().dad)
                    .staticField("gf", &playSession().gf)
                    .staticField("boyfriend", &playSession().boyfriend)
                    .staticField("prevCamFollow", &playSession().prevCamFollow)
                    .staticField("strumLineNotes", &playSession().strumLineNotes)
                    .staticField("playerStrums", &playSession().playerStrums)
                    .staticField("cpuStrums", &playSession().cpuStrums)
                    .staticField("curSong", &playSession().curSong)
                    .staticField("misses", &playSession().misses)
                    .staticField("campaignMisses", &playSession().campaignMisses)
                    .staticField("offsetTesting", &playSession().offsetTesting)
                    .staticField("campaignScore", &playSession().campaignScore)
                    .staticField("daPixelZoom", &playSession().daPixelZoom)
                    .staticField("theFunne", &playSession().theFunne)
                    .staticField("repPresses", &playSession().repPresses)
                    .staticField("repReleases", &playSession().repReleases)
                    .staticField("timeCurrently", &playSession().timeCurrently)
                    .staticField("timeCurrentlyR", &playSession().timeCurrentlyR)
                    .staticField("songOffset", &playSession().songOffset)
                    .staticField("AMOGUS", &playSession().AMOGUS)
                    .staticField("ppSpeed", &playSession().ppSpeed)
                    .staticField("testChal", &playSession().testChal)
                    .staticField("rrFast", &playSession().rrFast)
                    .staticField("perArr", &playSession().perArr)
                    .staticField("badDegen", &playSession().badDegen)
                    .staticField("noArr", &playSession().noArr)
                    .staticField("contFuck", &playSession().contFuck)
                    .staticField("contShake", &playSession().contShake)
                    .staticField("doubleTap", &playSession().doubleTap)
                    .staticField("loopsong", &playSession().loopsong)
                    .staticField("doesnothing", &playSession().doesnothing)
                    .staticField("highestCombo", &playSession().highestCombo)
                    .staticField("luaModchart", &playSession().luaModchart)
                    .staticField("songRate", &playSession().songRate)
                    .staticField("webmHandler", &playSession().webmHandler))

// [SECTION] School intro

void PlayState::schoolIntro(std::shared_ptr<DialogueBox> dialogueBox) {
    // Plays the opening of the school songs and ends in the dialogue, or in the countdown if there
    // is no box. It runs as a chain of timers and callbacks; inCutscene is set on the way to the
    // dialogue, and startCountdown() clears it.
    const eng::Value title = playSession().SONG.get("song");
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

    // These two songs show no black cover, and "thorns" has a red one in its place. The black
    // sprite still matters when it is off the screen, because its alpha measures the waiting time
    // below.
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
        // Alpha falls by 0.15 each 0.3 s, from 1 to 0.1 after six ticks and past zero with the
        // seventh, so the opening takes about 2.1 s. Until then the timer is set again and the
        // rest is skipped.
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
                    // The same kind of stepping in the other direction: from 0 the sprite needs
                    // seven ticks to reach 1, again about 2.1 s, and only then do the animation
                    // and the sound begin.
                    senpaiEvil->alpha += 0.15;
                    if (senpaiEvil->alpha < 1) {
                        swagTimer.reset();
                        return;
                    }
                    senpaiEvil->animation.play("idle");
                    // The end of the sound drives the next step: the sprites are removed, the view
                    // comes back out of white, and the dialogue is added when that short fade is
                    // done. The last true forces the new fade to replace one that is still
                    // running.
                    FlxG::sound->play(Paths::sound("Senpai_Dies"), 1, false, [self, red, senpaiEvil, dialogueBox] {
                        auto ps = self.lock();
                        if (!ps) return;
                        ps->remove(senpaiEvil);
                        ps->remove(red);
                        if (FlxG::camera)
                            FlxG::camera->fade(
                                FlxColor::WHITE, 0.01, true,
                                [self, dialogueBox] {
                                    if (auto ps = self.lock()) ps->add(dialogueBox);
                                },
                                true);
                    });
                    auto flash = std::make_shared<FlxTimer>();
                    // Starts 3.2 s after the animation and turns the screen white over 1.6 s,
                    // which hides the moment at which the sprites are taken away.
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

// [SECTION] Frame update

namespace {

// saveFlag and saveValue are the set-up block's.

std::string animName(const FlxSprite& s) { return s.animation.curAnim() ? s.animation.name() : std::string(); }

bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
bool endsWith(const std::string& s, const std::string& p) {
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// Member i of a group, or null when out of range or empty.
template <typename T>
std::shared_ptr<T> memberAt(const std::shared_ptr<FlxTypedGroup<T>>& g, int i) {
    if (!g || i < 0 || i >= int(g->members.size())) return nullptr;
    return g->members[size_t(i)];
}

// The chart section at index, or null.
eng::Value sectionAt(int index) {
    eng::Value notes = playSession().SONG.get("notes");
    auto* list = notes.asList();
    if (!list || index < 0 || index >= int(list->size())) return eng::Value();
    return (*list)[size_t(index)];
}

// Indexed by lane. notePass(), goodNoteHit() and noteMiss() each check that the lane is 0 to 3
// before reading it.
const char* const kSing[] = {"singLEFT", "singDOWN", "singUP", "singRIGHT"};

// Pixels by which a hold's end cap overlaps the last piece.
constexpr double kHoldJoin = 2;

double nowMs() {
    using namespace std::chrono;
    // Wall-clock time and not song time, so notes per second are counted in real seconds even when
    // the song clock is corrected.
    return double(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

void presence(const std::string& details, const std::optional<std::string>& state,
              const std::optional<std::string>& image, bool start, std::optional<double> end) {
    DiscordClient::changePresence(details, state, image, start, end);
}

// Walks the living notes of a group in member order; the callback may remove any of them
// (the current one included) without a note being skipped or a removed one reached.
template <typename F>
void walkLivingNotes(const std::shared_ptr<FlxTypedGroup<Note>>& group, F&& fn) {
    if (!group) return;
    auto& m = group->members;
    size_t i = 0;
    while (i < m.size()) {
        // This copy keeps the note alive during the callback, which may kill it, remove it from
        // the group and destroy it.
        std::shared_ptr<Note> n = m[i];
        if (!n || !n->exists || !n->alive) {
            ++i;
            continue;
        }
        // The follower is remembered before the callback, so that the place can be found again.
        // With members A, B, C and a callback that removes A, slot 0 now holds B, which is the
        // remembered one, and the index stays where it is.
        std::shared_ptr<Note> next = i + 1 < m.size() ? m[i + 1] : nullptr;
        fn(n);
        if (i < m.size() && m[i] == n) {
            ++i;
        } else if (next && i < m.size() && m[i] == next) {
            // the current note left; the next one moved into its slot
        } else {
            // Reached when other members moved too, for instance when an earlier one was removed.
            // The current note is searched for, then its follower; if both are gone, the walk goes
            // on from the same index, limited to the list's new size.
            auto it = std::find(m.begin(), m.end(), n);
            if (it != m.end()) {
                i = size_t(it - m.begin()) + 1;
            } else if (next) {
                auto jt = std::find(m.begin(), m.end(), next);
                i = jt != m.end() ? size_t(jt - m.begin()) : std::min(i, m.size());
            }
        }
    }
}

// Ascending by whole milliseconds of strum time, keeping member order among equals: a strict weak
// order giving the same order as comparing truncated differences for whole-millisecond times.
void sortByStrumMs(std::vector<std::shared_ptr<Note>>& v) {
    std::stable_sort(v.begin(), v.end(), [](const std::shared_ptr<Note>& a, const std::shared_ptr<Note>& b) {
        return std::floor(a->strumTime) < std::floor(b->strumTime);
    });
}

bool hittable(const Note& n, int lane) {
    return n.exists && n.alive && n.canBeHit && n.mustPress && !n.tooLate && !n.wasGoodHit && n.noteData == lane;
}

// Scratch lists reused from frame to frame (main thread only).
std::vector<std::shared_ptr<Note>>& scratchNotes() {
    // One list for all users, so its content does not survive a call that fills it again. Take out
    // what is needed, or copy it, before calling anything that may use the list as well.
    static std::vector<std::shared_ptr<Note>> v;
    return v;
}

}  // namespace

// The argument selects the kind: 0 for held, 1 for pressed in this frame and anything else for
// released in this frame. The result is in lane order, and all false when there are no controls.
std::array<bool, 4> PlayState::laneFlags(int which) const {
    std::array<bool, 4> r{false, false, false, false};
    auto c = controls();
    if (!c) return r;
    if (which == 0)
        r = {c->get_LEFT(), c->get_DOWN(), c->get_UP(), c->get_RIGHT()};
    else if (which == 1)
        r = {c->get_LEFT_P(), c->get_DOWN_P(), c->get_UP_P(), c->get_RIGHT_P()};
    else
        r = {c->get_LEFT_R(), c->get_DOWN_R(), c->get_UP_R(), c->get_RIGHT_R()};
    return r;
}

// Stops the song and opens the game-over overlay. With persistentUpdate off, update() does not run
// beneath the overlay, so a health of 0 cannot bring us here again in the next frame. The stunned
// flag makes noteMiss() ignore misses from then on.
void PlayState::loseSong() {
    if (playSession().boyfriend) playSession().boyfriend->stunned = true;
    persistentUpdate = false;
    persistentDraw = false;
    paused = true;
    if (vocals) vocals->stop();
    if (FlxG::sound && FlxG::sound->music) FlxG::sound->music->stop();
    FlxPoint p = playSession().boyfriend ? playSession().boyfriend->getScreenPosition() : FlxPoint();
    openSubState(std::make_shared<GameOverSubstate>(p.x, p.y));
    presence("GAME OVER -- " + playSession().SONG.get("song").asString() + " (" + storyDifficultyText + ") " +
                 Ratings::GenerateLetterRank(accuracy),
             "\nAcc: " + eng::formatReal(HelperFunctions::truncateFloat(accuracy, 2)) +
                 "% | Score: " + std::to_string(songScore) + " | Misses: " + std::to_string(playSession().misses),
             iconRPC, false, std::nullopt);
}

// Runs one frame in a fixed order: modifiers, filters, script exchange, the base update with its
// steps and beats, pause and editor keys, HUD, song clock, camera, the test for a lost song, the
// spawn of a note, the note pass and last the input. Input comes after the note pass, so it works
// on notes already placed for this frame.
void PlayState::update(double elapsed) {
    // Challenge modifiers: off in story mode; each one active changes this frame
    if (playSession().isStoryMode) {
        playSession().ppSpeed = playSession().testChal = playSession().rrFast = playSession().perArr =
            playSession().badDegen = playSession().noArr = playSession().contFuck = playSession().contShake =
                playSession().doubleTap = playSession().loopsong = playSession().doesnothing = false;
    }
    // Swaps the opponent once for another character at the same position. Clearing the flag at the
    // end keeps it from happening again in the next frame.
    if (playSession().AMOGUS && playSession().storyWeek == 7 && playSession().dad) {
        svY = playSession().dad->y;
        double oldX = playSession().dad->x;
        remove(playSession().dad);
        playSession().dad = std::make_shared<Character>(oldX, svY, "quossel");
        add(playSession().dad);
        playSession().AMOGUS = false;
    }
    // addSpeed is a shift in pixels that notePass() adds to the height of notes scrolling up. Here
    // it grows by 1 per frame, while rrFast below replaces it with a new random value in each
    // frame, so with both on the random one counts.
    if (playSession().ppSpeed) addSpeed += 1;
    if (playSession().testChal && FlxG::camera) FlxG::camera->shake(0.005);
    if (playSession().contShake && FlxG::camera) FlxG::camera->shake(0.05);
    if (playSession().rrFast) addSpeed = FlxG::random->real(0.1, 5.0);
    // Any rating but "sick" empties the health, and the test further down in this same frame then
    // ends the song. bffirstnote is cleared by the first hit, so the rule does not apply before
    // there is a rating to look at.
    if (playSession().perArr && lastnoteRating != "sick" && !bffirstnote) health = 0;
    // Taken off per frame, not per second: a health of 1 lasts 2000 frames, which is some 33 s at
    // 60 frames a second.
    if (playSession().badDegen && !bffirstnote) health -= 0.0005;
    if (playSession().noArr && playSession().strumLineNotes) playSession().strumLineNotes->visible = false;
    if (playSession().doubleTap) {
        // The flag is cleared before the chart is generated again, so the chart's notes are queued
        // a second time just once and not in each frame.
        playSession().doubleTap = false;
        generateSong(playSession().SONG.get("song").asString());
        TRACE("doubled");
    }
    // Acts within the last 50 ms of the track, normally ahead of its completion callback, so the
    // song starts over on a new screen instead of passing through endSong().
    if (playSession().loopsong && FlxG::sound && FlxG::sound->music &&
        FlxG::sound->music->time() >= FlxG::sound->music->length() - 50) {
        FlxG::switchState(LoadingState::getNextState(std::make_shared<PlayState>(), false));
    }
    // Colour filters
    if (filters && filterMap) {
        static const std::pair<const char*, const char*> kFilters[] = {
            {"filter1", "Deuteranopia"}, {"filter2", "Protanopia"}, {"filter3", "Tritanopia"}, {"filter4", "Invert"}};
        // Each flag records that its filter was already pushed. Without it the same filter would
        // be added to the list again in every frame in which the setting is on.
        bool* once[] = {&onlyonce1, &onlyonce2, &onlyonce3, &onlyonce4};
        for (int i = 0; i < 4; ++i) {
            auto it = filterMap->find(kFilters[i].second);
            if (it == filterMap->end()) continue;
            if (!saveFlag(kFilters[i].first)) {
                filters->erase(std::remove(filters->begin(), filters->end(), it->second), filters->end());
            } else if (!*once[i]) {
                filters->push_back(it->second);
                *once[i] = true;
            }
        }
    }
    // Bot play hides the HUD on ONE
    if (PlayStateChangeables::botPlay && FlxG::keys && FlxG::keys->justPressed(FlxKey::ONE) && camHUD)
        camHUD->visible = !camHUD->visible;
    // End of the background video; a picture of another size replaced the video's bitmap: the
    // sprite shows the new one at the size it had
    if (useVideo && !removedVideo && videoSprite && playSession().webmHandler && playSession().webmHandler->webm) {
        auto data = playSession().webmHandler->webm->bitmapData;
        if (data && data->width() > 0 && videoSprite->pixels() != data) {
            // The size on screen has to be read before loadGraphic() replaces the frame. A 640 px
            // frame at scale 1.2 shows 768 px wide; a new bitmap of 1280 px then gets the scale
            // 768 / 1280 = 0.6.
            double shownW = videoSprite->frameWidth * videoSprite->scale.x;
            double shownH = videoSprite->frameHeight * videoSprite->scale.y;
            bool sized = videoSprite->frameWidth > 0 && videoSprite->frameHeight > 0;
            videoSprite->loadGraphic(data);
            if (sized) videoSprite->scale.set(shownW / data->width(), shownH / data->height());
        }
    }
    if (useVideo && GlobalVideo::get() && !stopUpdate && GlobalVideo::get()->ended && !removedVideo) {
        remove(videoSprite);
        removeFocusListeners();
        removedVideo = true;
    }
    // Script exchange
    if (executeModchart && playSession().luaModchart && songStarted) {
        // Values are handed over before the "update" event and read back after it, so the script
        // sees the current position and zoom, and what it changes takes effect in the same frame.
        playSession().luaModchart->setVar("songPos", Conductor::songPosition);
        playSession().luaModchart->setVar("hudZoom", camHUD ? camHUD->zoom() : 1.0);
        playSession().luaModchart->setVar("cameraZoom", FlxG::camera ? FlxG::camera->zoom() : 1.0);
        playSession().luaModchart->executeState("update", {eng::Value(elapsed)});
        for (auto& w : luaWiggles) {
            TRACE("wiggle le gaming");
            if (w) w->update(elapsed);
        }
        if (FlxG::camera) FlxG::camera->angle = playSession().luaModchart->getVar("cameraAngle", "float").asFloat();
        if (camHUD) camHUD->angle = playSession().luaModchart->getVar("camHudAngle", "float").asFloat();
        bool onlyStrums = playSession().luaModchart->getVar("showOnlyStrums", "bool").asBool();
        std::shared_ptr<FlxBasic> hud[] = {healthBarBG, velkEngineWatermark, healthBar, iconP1, iconP2, scoreTxt};
        for (auto& h : hud)
            if (h) h->visible = !onlyStrums;
        bool v1 = playSession().luaModchart->getVar("strumLine1Visible", "bool").asBool();
        bool v2 = playSession().luaModchart->getVar("strumLine2Visible", "bool").asBool();
        for (int i = 0; i < 4; ++i) {
            // Members 0 to 3 of strumLineNotes are the receptors that were added first, normally
            // the opponent's. The player's are reached through their own group.
            if (auto s = memberAt(playSession().strumLineNotes, i)) s->visible = v1;
            if (auto s = memberAt(playSession().playerStrums, i)) s->visible = v2;
        }
    }
    // Notes per second (newest first)
    {
        double now = nowMs();
        while (!notesHitArray.empty() && notesHitArray.back() + 1000 < now) notesHitArray.pop_back();
        nps = int(notesHitArray.size());
        if (nps > maxNPS) maxNPS = nps;
    }
    // Old player icon
    if (FlxG::keys && FlxG::keys->justPressed(FlxKey::NINE) && iconP1) {
        if (animName(*iconP1) == "bf-old")
            iconP1->animation.play(playSession().SONG.get("player1").asString());
        else
            iconP1->animation.play("bf-old");
    }
    // Philly train
    if (playSession().curStage == "philly" && trainMoving && !PlayStateChangeables::Optimize) {
        // Moves the train in steps of at least 1/24 s, whatever the frame rate. As the remainder
        // is dropped, at 60 frames a second a step falls on each third frame, which makes 20 a
        // second.
        trainFrameTiming += elapsed;
        if (trainFrameTiming >= 1.0 / 24.0) {
            updateTrainPos();
            trainFrameTiming = 0;
        }
    }
    // Steps, beats and the members
    MusicBeatState::update(elapsed);
    // Score line
    if (scoreTxt) {
        scoreTxt->setText(Ratings::CalculateRanking(songScore, songScoreDef, nps, maxNPS, accuracy));
        // Keeps a text of changing length about centred by taking off half a line height per
        // character. With 40 characters and a height of 20 the x becomes originalX - 400 + 335, so
        // 65 px to the left.
        scoreTxt->x = originalX - (double(scoreTxt->text().size()) * scoreTxt->frameHeight) / 2 + 335;
    }
    // Pause
    {
        auto c = controls();
        // Pausing needs a running countdown or song. endSong() clears canPause, so the menu cannot
        // open once the song is over.
        if (c && c->get_PAUSE() && startedCountdown && canPause) {
            persistentUpdate = false;
            persistentDraw = true;
            paused = true;
            // A draw below 0.1 out of 100 happens about once in a thousand pauses and leads to
            // another screen instead of the menu.
            if (FlxG::random->real(0, 100) < 0.1) {
                TRACE("GITAROO MAN EASTER EGG");
                FlxG::switchState(std::make_shared<GitarooPause>());
            } else {
                FlxPoint p = playSession().boyfriend ? playSession().boyfriend->getScreenPosition() : FlxPoint();
                openSubState(std::make_shared<PauseSubState>(p.x, p.y));
            }
        }
    }
    // Chart editor
    if (FlxG::keys && FlxG::keys->justPressed(FlxKey::SEVEN)) {
        if (useVideo) {
            if (auto v = GlobalVideo::get()) v->stop();
            remove(videoSprite);
            removeFocusListeners();
            removedVideo = true;
        }
        presence("Chart Editor", std::nullopt, std::nullopt, true, std::nullopt);
        FlxG::switchState(std::make_shared<ChartingState>());
        // Removed before the switch completes, so a key pressed in the meantime is not judged
        // against the song being left.
        removeKeyListener();
        if (playSession().luaModchart) {
            playSession().luaModchart->die();
            playSession().luaModchart = nullptr;
        }
    }
    // Health icons
    if (iconP1 && iconP2 && healthBar) {
        // Halves the distance to 150 px in each frame. After the bump of 30 in beatHit() the width
        // goes 180, 165, 157, 153 and so on. updateHitbox() has to follow, since the next frame
        // starts from the width it sets.
        for (auto* icon : {iconP1.get(), iconP2.get()}) {
            icon->setGraphicSize(int(150 + 0.5 * (icon->width - 150)), 0);
            icon->updateHitbox();
        }
        // p is the distance from the bar's left end to the boundary, in percent, as the player's
        // share fills from the right. At health 1 on a bar 600 px wide the boundary lies at 300;
        // the player's icon starts at 274 and the opponent's ends at 326, so the two overlap
        // there.
        double p = 100 - healthBar->percent();
        iconP1->x = healthBar->x + healthBar->width * p * 0.01 - 26;
        iconP2->x = healthBar->x + healthBar->width * p * 0.01 - (iconP2->width - 26);
    }
    // Health stays at most 2
    if (health > 2) health = 2;
    // Icon frames
    if (iconP1 && healthBar) iconP1->setCurFrame(healthBar->percent() < 20 ? 1 : 0);
    if (iconP2 && healthBar) {
        if (playSession().curSong == "BSOD")
            iconP2->setCurFrame(IconAni);
        else
            iconP2->setCurFrame(healthBar->percent() > 80 ? 1 : 0);
    }
    // Song clock
    if (startingSong) {
        if (startedCountdown) {
            // elapsed is in seconds and the clock in milliseconds. The clock runs only after
            // startCountdown(), so an intro can take as long as it likes.
            Conductor::songPosition += FlxG::elapsed * 1000;
            if (Conductor::songPosition >= 0) startSong();
        }
    } else {
        Conductor::songPosition += FlxG::elapsed * 1000;
        // The song bar reads this field by name; nothing else has to be told about the new
        // position.
        songPositionBar = Conductor::songPosition;
        if (!paused) {
            int ticks = FlxG::game ? int(FlxG::game->ticks()) : 0;
            // songTime follows the game's ticks and is then averaged with the song clock whenever
            // that has moved. From 1000 with 16 ms passed it becomes 1016, and with the clock at
            // 1020 it ends at 1018.
            songTime += ticks - previousFrameTime;
            previousFrameTime = ticks;
            if (Conductor::songPosition != Conductor::lastSongPos) {
                songTime = (songTime + Conductor::songPosition) / 2;
                Conductor::lastSongPos = Conductor::songPosition;
            }
        }
    }
    // Section work
    eng::Value section = generatedMusic ? sectionAt(curStep / 16) : eng::Value();
    if (generatedMusic && !section.isNull()) {
        // Lets the girlfriend cheer on certain beats of five songs, and only out of a resting
        // animation, so another pose is not cut off. Each song gives a range of beats and a rule
        // for the beat: in "Bopeebo" these are 7, 15, 23 and so on up to 127.
        if (allowedToHeadbang && playSession().gf) {
            std::string ga = animName(*playSession().gf);
            if (ga == "danceLeft" || ga == "danceRight" || ga == "idle") {
                int b = curBeat;
                bool inRange = false, match = false;
                if (playSession().curSong == "Blammed") {
                    inRange = b > 30 && b < 190 && (b < 90 || b > 128);
                    match = b % 4 == 2;
                } else if (playSession().curSong == "Bopeebo") {
                    inRange = b > 5 && b < 130;
                    match = b % 8 == 7;
                } else if (playSession().curSong == "Cocoa") {
                    inRange = b < 170 && (b < 65 || (b > 130 && b < 145));
                    match = b % 16 == 15;
                } else if (playSession().curSong == "Eggnog") {
                    inRange = b > 10 && b < 220 && b != 111;
                    match = b % 8 == 7;
                } else if (playSession().curSong == "Philly Nice") {
                    inRange = b < 250 && b != 184 && b != 216;
                    match = b % 16 == 8;
                }
                if (inRange) {
                    if (match) {
                        // A beat lasts many frames, but the cheer must start once. The flag blocks
                        // the remaining frames and is cleared again by a beat in the range that
                        // does not match.
                        if (!triggeredAlready) {
                            playSession().gf->playAnim("cheer");
                            triggeredAlready = true;
                        }
                    } else {
                        triggeredAlready = false;
                    }
                }
            }
        }
        bool mustHit = section.get("mustHitSection").asBool();
        if (playSession().luaModchart) playSession().luaModchart->setVar("mustHit", mustHit);
        // Extra camera shift asked for by the script, cut to whole pixels. Without a script both
        // values are 0.
        auto followOffsets = [](double& ox, double& oy) {
            ox = oy = 0;
            if (playSession().luaModchart) {
                ox = std::trunc(playSession().luaModchart->getVar("followXOffset", "float").asFloat());
                oy = std::trunc(playSession().luaModchart->getVar("followYOffset", "float").asFloat());
            }
        };
        if (camFollow && playSession().dad && !mustHit) {
            FlxPoint mid = playSession().dad->getMidpoint();
            // Compares the target's x with the plain place beside the opponent, so a target that
            // already stands there is neither moved nor reported to the script again. Special
            // characters are adjusted after the event and so win over the script's offsets.
            if (camFollow->x != mid.x + 150) {
                double ox, oy;
                followOffsets(ox, oy);
                camFollow->setPosition(mid.x + 150 + ox, mid.y - 100 + oy);
                if (playSession().luaModchart) playSession().luaModchart->executeState("playerTwoTurn", {});
                const std::string& id = playSession().dad->curCharacter;
                if (id == "mom") camFollow->y = mid.y;
                if (id == "senpai" || id == "senpai-angry") {
                    camFollow->y = mid.y - 430;
                    camFollow->x = mid.x - 100;
                }
                if (id == "mom" && vocals) vocals->setVolume(1);
            }
        }
        if (camFollow && playSession().boyfriend && mustHit) {
            FlxPoint mid = playSession().boyfriend->getMidpoint();
            // The player's turn works like the opponent's, but the target stands 100 px left of
            // the midpoint, and the exceptions go by stage instead of by character.
            if (camFollow->x != mid.x - 100) {
                double ox, oy;
                followOffsets(ox, oy);
                camFollow->setPosition(mid.x - 100 + ox, mid.y - 100 + oy);
                if (playSession().luaModchart) playSession().luaModchart->executeState("playerOneTurn", {});
                if (playSession().curStage == "limo") camFollow->x = mid.x - 300;
                if (playSession().curStage == "mall") camFollow->y = mid.y - 200;
                if (playSession().curStage == "school" || playSession().curStage == "schoolEvil") {
                    camFollow->x = mid.x - 200;
                    camFollow->y = mid.y - 200;
                }
            }
        }
    }
    // Zoom return
    if (camZooming) {
        // Takes off a twentieth of the excess in each frame, so the zoom glides back after the
        // bumps of beatHit(): a HUD zoom of 1.03 becomes 1.0285, then a little less again. The
        // game camera returns to the stage's zoom, the HUD to 1.
        if (FlxG::camera) FlxG::camera->setZoom(defaultCamZoom + (FlxG::camera->zoom() - defaultCamZoom) * 0.95);
        if (camHUD) camHUD->setZoom(1 + (camHUD->zoom() - 1) * 0.95);
    }
    // Song events
    if (playSession().curSong == "Fresh") {
        if (curBeat == 16) {
            camZooming = true;
            gfSpeed = 2;
        } else if (curBeat == 48) {
            gfSpeed = 1;
        } else if (curBeat == 80) {
            gfSpeed = 2;
        } else if (curBeat == 112) {
            gfSpeed = 1;
        }
    } else if (playSession().curSong == "Bopeebo") {
        if ((curBeat == 128 || curBeat == 129 || curBeat == 130) && vocals) vocals->setVolume(0);
    }
    // Game over and the reset key
    if (health <= 0) loseSong();
    if (saveFlag("resetButton") && FlxG::keys && FlxG::keys->justPressed(FlxKey::R)) loseSong();
    // At most one note spawns per frame
    // (its time is read without making the note: a note is made in the frame it spawns)
    if (!unspawnNotes.empty()) {
        const double due = unspawnNotes.timeAt(0);  // NaN for an empty slot
        // A note appears 3.5 s ahead of its time. At scroll speed 1 that is 3500 * 0.45 = 1575 px
        // from its receptor, beyond the edge of a view 720 px high. A NaN time fails this
        // comparison, which is why the empty slot is handled in the next branch.
        if (due - Conductor::songPosition < 3500) {
            std::shared_ptr<Note> dunceNote = unspawnNotes.front();
            if (notes) notes->add(dunceNote);
            unspawnNotes.pop_front();
        } else if (std::isnan(due) && !unspawnNotes.front()) {
            unspawnNotes.pop_front();
        }
    }
    // The per-note pass
    if (generatedMusic) walkLivingNotes(notes, [this](const std::shared_ptr<Note>& n) { notePass(n); });
    // The opponent's receptors go back to rest
    if (saveFlag("cpuStrums") && playSession().cpuStrums) {
        for (auto& s : playSession().cpuStrums->members) {
            if (s && s->animation.finished()) {
                // Going back to "static" needs the offsets centred again, because notePass()
                // shifts a confirming receptor by 13 px.
                s->animation.play("static");
                s->centerOffsets();
            }
        }
    }
    // The player's input, unless a cut-scene holds the screen
    if (!inCutscene) keyShit();
}

// [SECTION] Note pass

double PlayState::roundedScrollSpeed() const {
    // A setting of exactly 1 means "use the chart's own speed", with 1 as the fallback if the
    // chart has none; any other setting replaces it. The result is rounded to two places, so 1.237
    // becomes 1.24.
    double speed = PlayStateChangeables::scrollSpeed == 1 ? playSession().SONG.get("speed").asFloat(1)
                                                          : PlayStateChangeables::scrollSpeed;
    return std::floor(speed * 100 + 0.5) / 100;
}

// Handles one living note per frame: shows or hides it, places it by the song clock, cuts a hold
// at the receptor, lets the opponent sing, copies the receptor's look and deals with a missed
// note. It may remove the note from the group, which is why it is called through
// walkLivingNotes().
void PlayState::notePass(const std::shared_ptr<Note>& daNote) {
    Note& n = *daNote;
    int lane = std::abs(n.noteData);
    // Late notes
    if (n.tooLate) {
        n.active = false;
        n.visible = false;
    } else {
        n.visible = true;
        n.active = true;
    }
    // The opponent's receptors are found as the first four members of strumLineNotes. With
    // Optimize those four are the player's, but then no opponent notes are made either. For
    // cutting holds only the height of a receptor is needed, so the same row serves both sides.
    auto receptor =
        n.mustPress ? memberAt(playSession().playerStrums, lane) : memberAt(playSession().strumLineNotes, lane);
    auto clipper = memberAt(playSession().strumLineNotes, lane);
    // Placement and clipping
    if (!n.modifiedByLua && receptor) {
        // Distance past the receptor in pixels, negative while the note is still to come. At speed
        // 2 a note one second away gives -900: when scrolling down it stands 900 px above the
        // receptor, when scrolling up 900 px below it.
        double d = (Conductor::songPosition - n.strumTime) * 0.45 * roundedScrollSpeed();
        // Only a hold piece's placement reads the note before it.
        auto prev = n.isSustainNote ? n.getPrevNote() : nullptr;
        // A hold may be cut at the receptor only if it is being played: an opponent's, one already
        // hit, or one that follows a hit piece and cannot be hit itself at the moment. A hold the
        // player let go passes by uncut.
        bool consumable = !n.mustPress || n.wasGoodHit || (prev && prev->wasGoodHit && !n.canBeHit);
        double line = (strumLine ? strumLine->y : 0) + Note::swagWidth / 2;
        // A hold's end cap placed like the pieces (centred on its own time) leaves a gap to the
        // last piece, whose height differs from the distance between their times: it is joined
        // to the piece before it instead, placed by that piece's own time, overlapping it by two
        // pixels so the filtered edge rows of the two frames do not show as a faint line.
        const Note* piece =
            n.isSustainNote && prev && prev.get() != &n && prev->isSustainNote && endsWith(animName(n), "end")
                ? prev.get()
                : nullptr;
        const double pieceD = piece ? (Conductor::songPosition - piece->strumTime) * 0.45 * roundedScrollSpeed() : 0;
        if (PlayStateChangeables::useDownscroll) {
            n.y = receptor->y + d;
            if (n.isSustainNote) {
                // Downwards, a piece's own y is its receptor distance plus half its height. The
                // cap's lower edge, y plus height, then lies 2 px below the piece's upper edge,
                // which is the overlap wanted.
                if (piece)
                    n.y = receptor->y + pieceD + piece->height / 2 - n.height + kHoldJoin;
                else if (endsWith(animName(n), "end") && prev)
                    n.y += prev->height;
                else
                    n.y += n.height / 2;
                if ((PlayStateChangeables::botPlay || consumable) && n.y - n.offset.y * n.scale.y + n.height >= line &&
                    clipper && n.scale.y != 0) {
                    // The clip rectangle is in frame pixels before scaling, hence the division by
                    // scale.y. With the note at 500, the line at 530, a scale of 1.5 and 44 frame
                    // rows, the height is 20 and the start is row 24, so the last 20 rows are
                    // kept. The doubled width cuts nothing off at the sides.
                    FlxRect r(0, 0, n.frameWidth * 2, n.frameHeight * 2);
                    r.height = (clipper->y + Note::swagWidth / 2 - n.y) / n.scale.y;
                    r.y = n.frameHeight - r.height;
                    n.clipRect = r;
                }
            }
        } else {
            n.y = receptor->y - d + addSpeed;
            if (n.isSustainNote) {
                if (piece)
                    n.y = receptor->y - pieceD + addSpeed + piece->height / 2 - kHoldJoin;
                else
                    n.y -= n.height / 2;
                if ((PlayStateChangeables::botPlay || consumable) && n.y + n.offset.y * n.scale.y <= line && clipper &&
                    n.scale.x != 0 && n.scale.y != 0) {
                    // Upwards it is the first rows that go. With the note at 40, the line at 100
                    // and a scale of 1.5, 40 rows are cut; of a piece 66 px high, which has 44
                    // rows, the last 4 remain.
                    FlxRect r(0, 0, n.width / n.scale.x, n.height / n.scale.y);
                    r.y = (clipper->y + Note::swagWidth / 2 - n.y) / n.scale.y;
                    r.height -= r.y;
                    n.clipRect = r;
                }
            }
        }
    }
    // The opponent sings its own notes
    if (!n.mustPress && n.wasGoodHit) {
        if (playSession().SONG.get("song").asString() != "Tutorial") camZooming = true;
        std::string altAnim;
        if (playSession().contFuck) {
            // Each opponent note moves on to the next of four lane orders and stores the shuffled
            // keys, which keyShit() then uses. With the first row, lane 0 follows the "down" key,
            // lane 1 "up" and lane 2 "left", while lane 3 keeps its own.
            auto held = laneFlags(0), pressed = laneFlags(1), released = laneFlags(2);
            static const int kOrder[4][4] = {{1, 2, 0, 3}, {2, 0, 3, 1}, {3, 0, 1, 2}, {1, 3, 2, 0}};
            // The mask keeps the index within the four rows even if contCycle was set to something
            // else by name.
            const int* o = kOrder[contCycle & 3];
            one = std::vector<bool>{held[o[0]], held[o[1]], held[o[2]], held[o[3]]};
            two = std::vector<bool>{pressed[o[0]], pressed[o[1]], pressed[o[2]], pressed[o[3]]};
            three = std::vector<bool>{released[o[0]], released[o[1]], released[o[2]], released[o[3]]};
            contCycle = (contCycle + 1) % 4;
        }
        eng::Value sec = sectionAt(curStep / 16);
        if (!sec.isNull() && sec.get("altAnim").asBool()) altAnim = "-alt";
        if (playSession().dad && n.noteData >= 0 && n.noteData <= 3)
            playSession().dad->playAnim(std::string(kSing[n.noteData]) + altAnim, true);
        if (saveFlag("cpuStrums") && playSession().cpuStrums) {
            for (auto& s : playSession().cpuStrums->members) {
                if (s && s->ID == lane) s->animation.play("confirm", true);
            }
            for (auto& s : playSession().cpuStrums->members) {
                if (!s) continue;
                // Centring first resets the offset, so the 13 px for the larger "confirm" picture
                // are taken off once and do not add up from note to note.
                s->centerOffsets();
                if (animName(*s) == "confirm" && !startsWith(playSession().curStage, "school")) {
                    s->offset.x -= 13;
                    s->offset.y -= 13;
                }
            }
        }
        if (playSession().luaModchart)
            playSession().luaModchart->executeState("playerTwoSing",
                                                    {eng::Value(lane), eng::Value(Conductor::songPosition)});
        if (playSession().dad) playSession().dad->holdTimer = 0;
        // A miss by the player mutes the vocals, which both singers share, so the opponent's note
        // has to turn them up again.
        if (playSession().SONG.get("needsVoices").asBool() && vocals) vocals->setVolume(1);
        n.active = false;
        // The note is finished here: it is killed, taken out of the group without leaving a gap,
        // and destroyed. The return is needed because the code below would go on using it.
        n.kill();
        notes->remove(daNote, true);
        n.destroy();
        return;
    }
    // The receptor's look
    if (!n.modifiedByLua && receptor && (n.mustPress || !n.wasGoodHit)) {
        // Copying place, visibility and alpha from the receptor makes notes follow one that a
        // script moves or fades. The x is set anew here in each frame, so the centring of hold
        // pieces after this does not pile up.
        n.visible = receptor->visible;
        n.x = receptor->x;
        if (!n.isSustainNote) n.angle = receptor->angle;
        n.alpha = double(receptor->alpha);
    }
    // Pieces sit centred on their receptor
    if (n.isSustainNote) n.x += n.width / 2 + 17;
    // A player's note that went past
    if (n.mustPress && n.tooLate) {
        // A late note has three outcomes: a hold piece already hit costs nothing; during playback,
        // a piece that the replay lists as held counts as played; all others cost health, mute the
        // vocals and may count as a miss. In each case the note then leaves the group.
        if (n.isSustainNote && n.wasGoodHit) {
            // consumed hold: no penalty
        } else if (playSession().loadRep && n.isSustainNote && judge_.replayEntryFor(playSession(), n, true) >= 0) {
            totalNotesHit += 1;
        } else {
            health -= 0.075;
            if (vocals) vocals->setVolume(0);
            if (playSession().theFunne) noteMiss(n.noteData, daNote);
        }
        n.visible = false;
        n.kill();
        notes->remove(daNote, true);
    }
}

// [SECTION] Input

eng::Value PlayState::findByTime(double time) {
    if (!playSession().rep) return eng::Value();
    for (auto& e : playSession().rep->replay.songNotes) {
        auto* l = e.asList();
        // Times are compared exactly, so the caller has to pass the very value that was recorded.
        // An entry whose first item is no number reads as NaN, which equals nothing, and is passed
        // over.
        if (l && !l->empty() && (*l)[0].asFloat(NAN) == time) return e;
    }
    return eng::Value();
}

int PlayState::findByTimeIndex(double time) {
    // The same search as findByTime(), but it gives the position in the replay's list, or -1
    // without a replay or a match.
    if (!playSession().rep) return -1;
    auto& v = playSession().rep->replay.songNotes;
    for (size_t i = 0; i < v.size(); ++i) {
        auto* l = v[i].asList();
        if (l && !l->empty() && (*l)[0].asFloat(NAN) == time) return int(i);
    }
    return -1;
}

std::string PlayState::getKey(int charCode) {
    // The character of a key event as UTF-8 text.
    uint32_t c = uint32_t(charCode);
    std::string out;
    // Zero, negative codes and values above the last Unicode code point give empty text.
    if (charCode <= 0 || c > 0x10FFFF) return out;
    // The number of bytes grows with the code, and each byte after the first carries six bits. The
    // code 0xE9 needs two: 0xC0 | 3 and 0x80 | 0x29, which gives C3 A9.
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

void PlayState::handleInput(openfl::KeyboardEvent& evt) {
    // Bot play and playback hit the notes themselves in keyShit(), and during a pause the keys
    // belong to the overlay, so a key event is dropped in all three cases.
    if (PlayStateChangeables::botPlay || playSession().loadRep || paused) return;
    int code = evt.keyCode;
    std::string key = FlxKey::toString(code).value_or("");
    int lane = -1;
    // The fixed key codes give a lane first. The saved binds are compared after that, by key name
    // without regard to case, and a match replaces the lane; if two binds name the same key, the
    // later lane wins.
    switch (code) {
        case 37: lane = 0; break;
        case 40: lane = 1; break;
        case 38: lane = 2; break;
        case 39: lane = 3; break;
        default: break;
    }
    static const char* const kBinds[] = {"leftBind", "downBind", "upBind", "rightBind"};
    std::string lowKey = eng::text::toLower(key);
    for (int i = 0; i < 4; ++i) {
        eng::Value b = saveValue(kBinds[i]);
        std::string bound = b.isNull() ? std::string() : eng::text::toLower(b.asString());
        if (bound == lowKey) lane = i;
    }
    if (evt.keyLocation == 3) TRACE(getKey(int(evt.charCode)) + " " + key);
    if (lane == -1) return;
    // The press's replay entry: kept whether or not the press hits a note.
    auto ana = std::make_shared<Ana>(Conductor::songPosition, eng::Value(), false, "miss", lane);
    auto& cands = scratchNotes();
    cands.clear();
    if (notes) {
        for (auto& n : notes->members)
            if (n && hittable(*n, lane)) cands.push_back(n);
    }
    if (!cands.empty()) {
        // One press hits one note: the earliest of those in the lane that can be hit now. The
        // shared list is cleared before goodNoteHit() is called, as that may use it again; the
        // copy in "first" keeps the note alive.
        sortByStrumMs(cands);
        auto first = cands.front();
        cands.clear();
        ana->hit = true;
        // The timing window comes from the setting in frames, taken at 60 a second: 10 frames are
        // 166.67 ms, cut to 166.
        ana->hitJudge = Ratings::CalculateRating(Conductor::songPosition - first->strumTime,
                                                 std::floor(PlayStateChangeables::safeFrames / 60.0 * 1000));
        // The note's data has to be copied before goodNoteHit(), which destroys the note.
        ana->nearestNote = eng::Value::list(
            {eng::Value(first->strumTime), eng::Value(first->noteData), eng::Value(first->sustainLength)});
        goodNoteHit(first);
    }
    if (replayAna) replayAna->anaArray.push_back(ana);
}

// Does the input that goes by frames and not by key events: held hold pieces, gamepad presses, the
// hits of bot play and playback, the player's return to idle and the look of the receptors.
// Keyboard presses on notes are judged in handleInput().
void PlayState::keyShit() {
    // The lanes held, pressed and released this frame
    std::array<bool, 4> holdArray = laneFlags(0), pressArray = laneFlags(1), releaseArray = laneFlags(2);
    // The script hears each press by lane name
    if (playSession().luaModchart) {
        static const char* const kNames[] = {"left", "down", "up", "right"};
        for (int i = 0; i < 4; ++i)
            if (pressArray[i]) playSession().luaModchart->executeState("keyPressed", {eng::Value(kNames[i])});
    }
    // "Keys Random": the shuffled lanes of the note pass replace the held and pressed ones
    if (playSession().contFuck) {
        // The stored flags can be unset or given another length by name, so they are used only
        // when there are exactly four. Otherwise the real keys stay in force.
        if (one && one->size() == 4) std::copy(one->begin(), one->end(), holdArray.begin());
        if (two && two->size() == 4) std::copy(two->begin(), two->end(), pressArray.begin());
    }
    // Bot play presses nothing itself
    if (PlayStateChangeables::botPlay) {
        holdArray.fill(false);
        pressArray.fill(false);
        releaseArray.fill(false);
    }
    bool anyHeld = std::find(holdArray.begin(), holdArray.end(), true) != holdArray.end();
    bool anyPressed = std::find(pressArray.begin(), pressArray.end(), true) != pressArray.end();
    // Press entries
    std::shared_ptr<Ana> anas[4];
    // These entries are stored only by the gamepad branch below. Keyboard presses get theirs in
    // handleInput(), so nothing is recorded twice.
    for (int i = 0; i < 4; ++i)
        if (pressArray[i]) anas[i] = std::make_shared<Ana>(Conductor::songPosition, eng::Value(), false, "miss", i);
    // Held sustain pieces
    if (anyHeld && generatedMusic) {
        // Hold pieces ask for a held key, not a new press, so each is taken as soon as it can be
        // hit. goodNoteHit() removes the piece from the group, which is why the walk has to cope
        // with removals.
        walkLivingNotes(notes, [&](const std::shared_ptr<Note>& n) {
            if (n->isSustainNote && n->canBeHit && n->mustPress && n->noteData >= 0 && n->noteData < 4 &&
                holdArray[size_t(n->noteData)])
                goodNoteHit(n);
        });
    }
    // Gamepad presses
    if (KeyBinds::gamepad && !(FlxG::keys && FlxG::keys->justPressed(FlxKey::ANY))) {
        if (anyPressed && generatedMusic) {
            if (playSession().boyfriend) playSession().boyfriend->holdTimer = 0;
            auto& possible = scratchNotes();
            possible.clear();
            // Picks one note per lane for this frame. The first that can be hit is the candidate,
            // the second settles the lane, and later ones are ignored.
            std::shared_ptr<Note> laneCand[4];
            bool settled[4] = {false, false, false, false};
            std::vector<std::shared_ptr<Note>> dumbNotes;
            if (notes) {
                for (auto& n : notes->members) {
                    if (!n || !n->exists || !n->alive) continue;
                    if (!(n->canBeHit && n->mustPress && !n->tooLate && !n->wasGoodHit)) continue;
                    int l = n->noteData;
                    if (l < 0 || l > 3 || settled[l]) continue;
                    if (!laneCand[l]) {
                        laneCand[l] = n;
                        continue;
                    }
                    settled[l] = true;
                    auto& c = laneCand[l];
                    // Two notes less than 10 ms apart count as doubles, so the second is
                    // discarded: 1000 and 1004 leave 1000. Otherwise the earlier of the two
                    // becomes the candidate, in whichever order they stand in the group.
                    if (std::fabs(n->strumTime - c->strumTime) < 10)
                        dumbNotes.push_back(n);
                    else if (n->strumTime < c->strumTime)
                        c = n;
                }
            }
            // Done after the loop, since removing a note while walking through the members would
            // shift those still to come.
            for (auto& d : dumbNotes) {
                TRACE("dumbass note");
                d->kill();
                notes->remove(d, true);
                d->destroy();
            }
            for (auto& c : laneCand)
                if (c) possible.push_back(c);
            sortByStrumMs(possible);
            bool ghost = saveFlag("ghost");
            if (!possible.empty()) {
                // With the "ghost" setting on, a press that finds no note costs nothing. With it
                // off, each pressed lane without a candidate counts as a miss.
                if (!ghost) {
                    for (int l = 0; l < 4; ++l)
                        if (pressArray[l] && !laneCand[l]) noteMiss(l, nullptr);
                }
                auto hitList = possible;  // goodNoteHit may reuse the scratch list
                possible.clear();
                for (auto& c : hitList) {
                    int l = c->noteData;
                    if (!pressArray[size_t(l)]) continue;
                    if (mashViolations > 0) mashViolations -= 1;
                    if (scoreTxt) scoreTxt->color = FlxColor::WHITE;
                    if (anas[l]) {
                        anas[l]->hit = true;
                        anas[l]->hitJudge =
                            Ratings::CalculateRating(Conductor::songPosition - c->strumTime,
                                                     std::floor(PlayStateChangeables::safeFrames / 60.0 * 1000));
                        anas[l]->nearestNote = eng::Value::list(
                            {eng::Value(c->strumTime), eng::Value(c->noteData), eng::Value(c->sustainLength)});
                    }
                    goodNoteHit(c);
                }
            } else if (!ghost) {
                for (int l = 0; l < 4; ++l)
                    if (pressArray[l]) noteMiss(l, nullptr);
            }
        }
        if (!playSession().loadRep && replayAna) {
            for (auto& a : anas)
                if (a) replayAna->anaArray.push_back(a);
        }
    }
    // Bot play and replay playback
    if (PlayStateChangeables::botPlay && strumLine) {
        walkLivingNotes(notes, [&](const std::shared_ptr<Note>& n) {
            // A note is hit once it has passed the line, which lies in the direction of scrolling:
            // below it when scrolling down, above it when scrolling up.
            bool passed = PlayStateChangeables::useDownscroll ? n->y > strumLine->y : n->y < strumLine->y;
            if (!passed || !n->mustPress || !(n->canBeHit || n->tooLate)) return;
            if (playSession().loadRep) {
                // Playback hits only what the replay contains. A note without an entry is left to
                // run past and is counted as missed by notePass().
                int idx = judge_.replayEntryFor(playSession(), *n, false);
                TRACE(idx >= 0 ? playSession().rep->replay.songNotes[size_t(idx)].toString() : std::string("null"));
                if (idx < 0) return;
            }
            goodNoteHit(n);
            if (playSession().boyfriend) playSession().boyfriend->holdTimer = n->sustainLength;
        });
    }
    // Back to idle
    if (playSession().boyfriend && playSession().boyfriend->holdTimer > Conductor::stepCrochet * 4 / 1000 &&
        (!anyHeld || PlayStateChangeables::botPlay)) {
        std::string a = animName(*playSession().boyfriend);
        // Only a singing pose is ended here. Poses whose names end in "miss", and others such as
        // "hey", are left as they are.
        if (startsWith(a, "sing") && !endsWith(a, "miss")) playSession().boyfriend->playAnim("idle");
    }
    // Receptors
    if (playSession().playerStrums) {
        for (auto& s : playSession().playerStrums->members) {
            if (!s || s->ID < 0 || s->ID > 3) continue;
            size_t l = size_t(s->ID);
            // A receptor that lights up from a hit is not set back to "pressed" while the key
            // stays down; releasing the lane always returns it to "static". The offsets are
            // centred after that, because they depend on the picture now shown.
            if (pressArray[l] && animName(*s) != "confirm") s->animation.play("pressed");
            if (!holdArray[l]) s->animation.play("static");
            s->centerOffsets();
            if (animName(*s) == "confirm" && !startsWith(playSession().curStage, "school")) {
                s->offset.x -= 13;
                s->offset.y -= 13;
            }
        }
    }
}

// [SECTION] Hits, misses and the shown score

void PlayState::goodNoteHit(std::shared_ptr<Note> note, bool resetMashViolation) {
    // The note is passed by value, so this handle keeps it valid to the last line, although it is
    // taken out of the group and destroyed here. The order is fixed: judge, score, sing, record,
    // light the receptor, and only then use the note up.
    if (!note) return;
    Note& n = *note;
    ScoreSheet sheet = scoreSheet();
    // The judge rates the hit; a note it does not count (already hit, or a mash) ends here
    HitJudge::Rated rated = judge_.rate(playSession(), sheet, n, Conductor::songPosition, resetMashViolation, nowMs());
    if (!rated.counts) return;
    // A sustain piece adds to accuracy; any other note is scored and its rating shown
    if (auto shown = judge_.count(playSession(), sheet, n, Conductor::songPosition)) showScore(*shown);
    int lane = n.noteData;
    // The player sings the lane
    if (playSession().boyfriend && lane >= 0 && lane <= 3) playSession().boyfriend->playAnim(kSing[lane], true);
    // Script event
    if (playSession().luaModchart)
        playSession().luaModchart->executeState("playerOneSing",
                                                {eng::Value(lane), eng::Value(Conductor::songPosition)});
    // The replay entry of the hit
    HitJudge::record(playSession(), sheet, n, rated.offset);
    // The lane's receptor lights up
    if (playSession().playerStrums) {
        for (auto& s : playSession().playerStrums->members) {
            if (!s || s->ID != std::abs(lane)) continue;
            // These two fields feed the perArr and badDegen rules in update(): the rating of the
            // last hit, and the sign that a first hit has happened.
            lastnoteRating = n.rating;
            s->animation.play("confirm", true);
            bffirstnote = false;
            if (n.rating == "sick" && saveFlag("canSplash")) showSplash(*s);
        }
    }
    // The note is used up
    n.wasGoodHit = true;
    // An earlier miss may have muted the vocals, so a hit brings them back.
    if (vocals) vocals->setVolume(1);
    n.kill();
    if (notes) notes->remove(note, true);
    n.destroy();
    HitJudge::updateAccuracy(sheet);
}

void PlayState::showSplash(FlxSprite& receptor) {
    std::string key = playSession().storyDifficulty == 3 ? "pissSplashes" : "noteSplashes";
    auto frames = FlxAtlasFrames::fromSparrowAssets(Paths::getPath("images/" + key + ".png", "IMAGE", std::nullopt),
                                                    Paths::getPath("images/" + key + ".xml", "TEXT", std::nullopt));
    // Without a splash sheet the effect is simply left out; the hit itself has already been
    // counted.
    if (!frames) return;
    auto splash = std::make_shared<FlxSprite>(receptor.x - receptor.width + 15, receptor.y - receptor.height);
    splash->setFrames(frames);
    static const std::pair<const char*, const char*> kAnims[] = {
        {"piss01", "note impact 1 purple"}, {"piss11", "note impact 1  blue"},  {"piss21", "note impact 1 green"},
        {"piss31", "note impact 1 red"},    {"piss02", "note impact 2 purple"}, {"piss12", "note impact 1  blue"},
        {"piss22", "note impact 2 green"},  {"piss32", "note impact 2 red"}};
    for (auto& a : kAnims) splash->animation.addByPrefix(a.first, a.second, 24, false);
    // The name is made of the receptor's lane and a random variant, 1 or 2: lane 2 with variant 1
    // gives "piss21", the first green splash. The table above has to contain all eight
    // combinations.
    splash->animation.play("piss" + std::to_string(receptor.ID) + std::to_string(FlxG::random->integer(1, 2)));
    splash->setGraphicSize(splash->width * 0.6);
    if (camHUD) splash->cameras = {camHUD};
    add(splash);
    // The splash holds this callback itself, so a shared handle to it would keep it alive forever.
    // With weak ones, nothing happens if the splash or the screen is already gone.
    std::weak_ptr<FlxSprite> weak = splash;
    std::weak_ptr<PlayState> self = std::static_pointer_cast<PlayState>(shared_from_this());
    splash->animation.finishCallback = [weak, self](const std::string&) {
        auto s = weak.lock();
        auto p = self.lock();
        if (s && p) p->remove(s);
    };
}

// Scores a note and shows the result without the rest of goodNoteHit(): the note is neither judged
// for mashing nor removed, and the player does not sing.
void PlayState::popUpScore(std::shared_ptr<Note> daNote) {
    if (!daNote) return;
    ScoreSheet sheet = scoreSheet();
    showScore(judge_.score(playSession(), sheet, *daNote, Conductor::songPosition));
}

void PlayState::showScore(const HitJudge::Scored& shown) {
    // Vocals back at full volume
    if (vocals) vocals->setVolume(1);
    // The combo before this hit, as a text never added: the rating sprite is placed from its x
    auto coolText = std::make_shared<FlxText>(0, 0, 0, std::to_string(shown.comboBefore), 32);
    coolText->screenCenter();
    coolText->x = FlxG::width * 0.55;
    coolText->y -= 350;
    if (camHUD) coolText->cameras = {camHUD};
    const std::string& daRating = shown.rating;
    // The rating sprite, pixel art on the school stages, at the layout screen's place when one is set
    std::string pre, suf;
    if (startsWith(playSession().curStage, "school")) {
        pre = "weeb/pixelUI/";
        suf = "-pixel";
    }
    auto rating = std::make_shared<FlxSprite>();
    rating->loadGraphic(Paths::image(pre + daRating + suf));
    rating->screenCenter();
    rating->y -= 50;
    // In a view 1280 px wide the helper text stands at 704, so the rating starts at 579. A
    // position saved by the player replaces both coordinates.
    rating->x = coolText->x - 125;
    if (saveFlag("changedHit")) {
        rating->x = saveValue("changedHitX").asFloat();
        rating->y = saveValue("changedHitY").asFloat();
    }
    rating->acceleration.y = 550;
    // Thrown upwards at 140 to 175 px a second, as y grows downwards, and then pulled back by the
    // acceleration of 550, so the picture rises briefly and falls.
    rating->velocity.y -= FlxG::random->integer(140, 175);
    rating->velocity.x -= FlxG::random->integer(0, 10);
    // What the judge says to show
    bool hideFeedback = shown.hideFeedback;
    double msTiming = shown.timing;
    // The timing in ms, coloured by rating
    if (currentTimingShown) remove(currentTimingShown);
    currentTimingShown = std::make_shared<FlxText>(0, 0, 0, "0ms");
    // Counts the fade updates of the present text. A new hit sets it back to 0 together with a new
    // text.
    timeShown = 0;
    if (daRating == "good")
        currentTimingShown->color = FlxColor(0xFF008000u);
    else if (daRating == "bad" || daRating == "shit")
        currentTimingShown->color = FlxColor(0xFFFF0000u);
    else if (daRating == "sick")
        currentTimingShown->color = FlxColor(0xFF00FFFFu);
    currentTimingShown->setBorderStyle(FlxTextBorderStyle::OUTLINE, FlxColor(0xFF000000u), 1);
    currentTimingShown->setText(eng::formatReal(msTiming) + "ms");
    currentTimingShown->setSize(20);
    // Shown unless feedback is hidden
    currentTimingShown->alpha = 1;
    if (!hideFeedback) add(currentTimingShown);
    // The "combo" sprite, drifting with the rating
    auto comboSpr = std::make_shared<FlxSprite>();
    comboSpr->loadGraphic(Paths::image(pre + "combo" + suf));
    comboSpr->screenCenter();
    comboSpr->x = rating->x;
    comboSpr->y = rating->y + 100;
    comboSpr->acceleration.y = 600;
    comboSpr->velocity.y -= 150;
    currentTimingShown->screenCenter();
    currentTimingShown->x = comboSpr->x + 100;
    currentTimingShown->y = rating->y + 100;
    currentTimingShown->acceleration.y = 600;
    currentTimingShown->velocity.y -= 150;
    comboSpr->velocity.x += FlxG::random->integer(1, 10);
    // Takes over the sideways speed of the combo sprite, so the two drift at the same pace.
    currentTimingShown->velocity.x += comboSpr->velocity.x;
    // The rating sprite is added unless feedback is hidden
    if (!hideFeedback) add(rating);
    // Sizes: pixel zoom on the school stages, otherwise the plain scale
    if (startsWith(playSession().curStage, "school")) {
        rating->setGraphicSize(rating->width * playSession().daPixelZoom * 0.7);
        comboSpr->setGraphicSize(comboSpr->width * playSession().daPixelZoom * 0.7);
    } else {
        rating->setGraphicSize(rating->width * 0.7);
        rating->antialiasing = true;
        comboSpr->setGraphicSize(comboSpr->width * 0.7);
        comboSpr->antialiasing = true;
    }
    currentTimingShown->updateHitbox();
    comboSpr->updateHitbox();
    rating->updateHitbox();
    if (camHUD) {
        currentTimingShown->cameras = {camHUD};
        comboSpr->cameras = {camHUD};
        rating->cameras = {camHUD};
    }
    // Combo digits
    std::weak_ptr<PlayState> self = std::static_pointer_cast<PlayState>(shared_from_this());
    // Shows at least three digits: a combo of 7 becomes "007", while 1234 keeps all four. A
    // negative count shows as zero, since there is no picture for a minus sign.
    std::string digits = std::to_string(shown.comboShown < 0 ? 0 : shown.comboShown);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    for (size_t i = 0; i < digits.size(); ++i) {
        auto num = std::make_shared<FlxSprite>();
        num->loadGraphic(Paths::image(pre + "num" + digits[i] + suf));
        num->screenCenter();
        num->x = rating->x + 43.0 * double(i) - 50;
        num->y = rating->y + 100;
        if (camHUD) num->cameras = {camHUD};
        if (startsWith(playSession().curStage, "school")) {
            num->setGraphicSize(num->width * playSession().daPixelZoom);
        } else {
            num->antialiasing = true;
            num->setGraphicSize(num->width * 0.5);
        }
        num->updateHitbox();
        num->acceleration.y = FlxG::random->integer(200, 300);
        num->velocity.y -= FlxG::random->integer(140, 160);
        num->velocity.x = FlxG::random->real(-5, 5);
        add(num);
        TweenOptions fade;
        // crochet is the length of a beat in ms, so the factor 0.002 gives two beats in seconds:
        // 1.2 s for a beat of 600 ms. The rating and combo fades below use 0.001 and start after
        // one beat.
        fade.startDelay = Conductor::crochet * 0.002;
        fade.onComplete = [self, wn = std::weak_ptr<FlxSprite>(num)](FlxTween&) {
            auto s = wn.lock();
            if (!s) return;
            if (auto p = self.lock()) p->remove(s);
            s->destroy();
        };
        FlxTween::tween(num, {{"alpha", 0.0}}, 0.2, fade);
    }
    // The judgement fades (and the timing text with it), then the combo label goes with
    // everything this hit made
    TweenOptions ratingFade;
    ratingFade.startDelay = Conductor::crochet * 0.001;
    ratingFade.onUpdate = [self](FlxTween&) {
        auto p = self.lock();
        if (!p) return;
        if (p->currentTimingShown) p->currentTimingShown->alpha -= 0.02;
        p->timeShown += 1;
    };
    FlxTween::tween(rating, {{"alpha", 0.0}}, 0.2, ratingFade);
    TweenOptions comboFade;
    comboFade.startDelay = Conductor::crochet * 0.001;
    comboFade.onComplete = [self, coolText, comboSpr, rating](FlxTween&) {
        coolText->destroy();
        comboSpr->destroy();
        auto p = self.lock();
        // If another hit came in the meantime, the count started again from 0 for its new text, so
        // the fade of the older hit does not take away a text that has only just appeared.
        if (p && p->timeShown >= 20 && p->currentTimingShown) {
            p->remove(p->currentTimingShown);
            p->currentTimingShown = nullptr;
        }
        if (p) p->remove(rating);
        rating->destroy();
    };
    FlxTween::tween(comboSpr, {{"alpha", 0.0}}, 0.2, comboFade);
    // Each hit counts towards the section counter
    curSection += 1;
}

void PlayState::noteMiss(int direction, std::shared_ptr<Note> daNote) {
    // loseSong() sets the stunned flag, so misses after the song is lost change nothing.
    if (playSession().boyfriend && playSession().boyfriend->stunned) return;
    ScoreSheet sheet = scoreSheet();
    // The note is null for a press that found nothing to hit. The result is the combo as it was
    // before this miss, which the next line needs, as the judge has already changed the counter.
    int comboBefore = HitJudge::miss(playSession(), sheet, direction, daNote.get(), Conductor::songPosition);
    if (comboBefore > 5 && playSession().gf && playSession().gf->offsetFor("sad")) playSession().gf->playAnim("sad");
    FlxG::sound->play(Paths::sound("missnote" + std::to_string(FlxG::random->integer(1, 3))),
                      FlxG::random->real(0.1, 0.2));
    if (playSession().boyfriend && direction >= 0 && direction <= 3)
        playSession().boyfriend->playAnim(std::string(kSing[direction]) + "miss", true);
    if (playSession().luaModchart)
        playSession().luaModchart->executeState("playerOneMiss",
                                                {eng::Value(direction), eng::Value(Conductor::songPosition)});
    HitJudge::updateAccuracy(sheet);
}

void PlayState::updateAccuracy() {
    ScoreSheet sheet = scoreSheet();
    HitJudge::updateAccuracy(sheet);
}

// Bundles the counters of this screen for the judge. They have to be bound by reference, as
// updateAccuracy() passes a local sheet and takes nothing back from it. The order of the list must
// match that of the members of ScoreSheet.
ScoreSheet PlayState::scoreSheet() {
    return ScoreSheet{combo,
                      songScore,
                      songScoreDef,
                      health,
                      ss,
                      totalNotesHit,
                      totalNotesHitDefault,
                      totalPlayed,
                      accuracy,
                      accuracyDefault,
                      mashing,
                      mashViolations,
                      notesHitArray,
                      saveNotes,
                      saveJudge,
                      hits,
                      offsetTest};
}

int PlayState::getKeyPresses(std::shared_ptr<Note> note) {
    // Counts the hittable notes of the note's lane.
    if (!note || !notes) return 0;
    int n = 0;
    for (auto& m : notes->members)
        if (m && hittable(*m, note->noteData)) ++n;
    return n;
}

// [SECTION] Steps, beats and stage events

void PlayState::stepHit() {
    MusicBeatState::stepHit();
    auto music = FlxG::sound ? FlxG::sound->music : nullptr;
    // Frame times add up to something slightly different from the track's own position. At each
    // step the two are compared, and a difference above 20 ms sets the clock and the vocals to the
    // music again.
    if (music && std::fabs(music->time() - Conductor::songPosition) > 20) resyncVocals();
    if (executeModchart && playSession().luaModchart) {
        playSession().luaModchart->setVar("curStep", curStep);
        playSession().luaModchart->executeState("stepHit", {eng::Value(curStep)});
    }
    if (music) songLength = music->length();
    presence(detailsText + " " + playSession().SONG.get("song").asString() + " (" + storyDifficultyText + ") " +
                 Ratings::GenerateLetterRank(accuracy),
             "Acc: " + eng::formatReal(HelperFunctions::truncateFloat(accuracy, 2)) +
                 "% | Score: " + std::to_string(songScore) + " | Misses: " + std::to_string(playSession().misses),
             iconRPC, true, songLength - Conductor::songPosition);
}

void PlayState::beatHit() {
    MusicBeatState::beatHit();
    // Drawing order follows the scroll direction
    if (generatedMusic && notes) {
        bool down = PlayStateChangeables::useDownscroll;
        // Orders the notes by height so that those nearest the receptors come last and are drawn
        // on top: ascending y when scrolling down, descending when scrolling up.
        notes->sort([down](FlxSortOrder, const std::shared_ptr<Note>& a, const std::shared_ptr<Note>& b) {
            if (a->y == b->y) return 0;
            return (a->y < b->y) == down ? -1 : 1;
        });
    }
    // Script event
    if (executeModchart && playSession().luaModchart) {
        // The variable is set before the event, so the script already reads the new beat in its
        // handler.
        playSession().luaModchart->setVar("curBeat", curBeat);
        playSession().luaModchart->executeState("beatHit", {eng::Value(curBeat)});
    }
    // Tutorial's girlfriend opponent dances to the beat
    if (playSession().curSong == "Tutorial" && playSession().dad && playSession().dad->curCharacter == "gf") {
        const char* a = curBeat % 2 == 1 ? "danceLeft" : "danceRight";
        if (playSession().dad->offsetFor(a)) playSession().dad->playAnim(a);
    }
    // The section of this beat: its tempo change; the opponent dances in the player's sections
    eng::Value section = sectionAt(int(std::floor(curStep / 16.0)));
    if (!section.isNull()) {
        // A tempo change takes effect on the first beat inside its section, and it alters the step
        // and beat lengths used from then on.
        if (section.get("changeBPM").asBool()) Conductor::changeBPM(section.get("bpm").asFloat());
        if (section.get("mustHitSection").asBool() && playSession().dad && playSession().dad->curCharacter != "gf")
            playSession().dad->dance();
    }
    // The wiggle effect steps one beat
    if (wiggleShit) wiggleShit->update(Conductor::crochet);
    // Camera bumps: the song's own (milf) and one every fourth beat
    if (saveFlag("camzoom") && FlxG::camera) {
        std::string low = eng::text::toLower(playSession().curSong);
        // From beat 168 to 199 "milf" bumps on each beat; on each fourth one the general bump
        // below comes on top, which makes 0.03 in all. No bump is given once the zoom has reached
        // 1.35, and update() lets it sink back.
        if (low == "milf" && curBeat >= 168 && curBeat <= 199 && camZooming && FlxG::camera->zoom() < 1.35) {
            FlxG::camera->setZoom(FlxG::camera->zoom() + 0.015);
            if (camHUD) camHUD->setZoom(camHUD->zoom() + 0.03);
        }
        if (camZooming && FlxG::camera->zoom() < 1.35 && curBeat % 4 == 0) {
            FlxG::camera->setZoom(FlxG::camera->zoom() + 0.015);
            if (camHUD) camHUD->setZoom(camHUD->zoom() + 0.03);
        }
    }
    // Health icons bump
    for (auto* icon : {iconP1.get(), iconP2.get()}) {
        if (!icon) continue;
        // Makes the icons 30 px wider on the beat; update() brings them back to 150 px over the
        // next frames.
        icon->setGraphicSize(int(icon->width + 30), 0);
        icon->updateHitbox();
    }
    // The girlfriend dances every gfSpeed beats (0 or less counts as 1)
    int speed = gfSpeed > 0 ? gfSpeed : 1;
    // With a gfSpeed of 2 she dances on even beats only. The guard above also keeps the remainder
    // from being taken by zero.
    if (playSession().gf && curBeat % speed == 0) playSession().gf->dance();
    // Characters back to idle when not singing
    if (playSession().boyfriend && !startsWith(animName(*playSession().boyfriend), "sing"))
        playSession().boyfriend->playAnim("idle");
    if (playSession().dad && !startsWith(animName(*playSession().dad), "sing")) playSession().dad->dance();
    // BSOD's icon and sound cycle every fourth beat
    if (curBeat % 4 == 0 && playSession().curSong == "BSOD") {
        // IconAni moves on one picture every fourth beat. When 3 is reached, the next turn plays
        // the sound and the red flash and starts over at 0, so the effect comes once in 16 beats.
        if (IconAni == 3) {
            FlxG::sound->play(Paths::sound("tom"), 1);
            if (FlxG::camera) {
                FlxG::camera->flash(FlxColor(0x66FF0000u), 1, {}, false);
                FlxG::camera->shake(0.005);
            }
            IconAni = 0;
        } else {
            IconAni += 1;
        }
    }
    // Bopeebo's and Tutorial's "hey" beats
    if (curBeat % 8 == 7 && playSession().curSong == "Bopeebo" && playSession().boyfriend)
        playSession().boyfriend->playAnim("hey", true);
    // Within the limits of 17 to 47 this holds on just two beats, 31 and 47.
    if (curBeat % 16 == 15 && playSession().SONG.get("song").asString() == "Tutorial" && playSession().dad &&
        playSession().dad->curCharacter == "gf" && curBeat > 16 && curBeat < 48) {
        if (playSession().boyfriend) playSession().boyfriend->playAnim("hey", true);
        playSession().dad->playAnim("cheer", true);
    }
    // Stage events
    bool distractions = saveFlag("distractions");
    if (playSession().curStage == "limo") {
        if (distractions) {
            if (grpLimoDancers) grpLimoDancers->forEach([](const std::shared_ptr<BackgroundDancer>& d) { d->dance(); });
            if (FlxG::random->chance(10) && fastCarCanDrive) fastCarDrive();
        }
    } else if (playSession().curStage == "mall") {
        if (distractions) {
            if (upperBoppers) upperBoppers->animation.play("bop", true);
            if (bottomBoppers) bottomBoppers->animation.play("bop", true);
            if (santa) santa->animation.play("idle", true);
        }
    } else if (playSession().curStage == "philly") {
        if (distractions) {
            // Counts the beats without a train. trainStart() is possible only above 8, and the
            // counter restarts at -4 to 0, so at least 9 to 13 beats lie between two trains.
            if (!trainMoving) trainCooldown += 1;
            if (curBeat % 4 == 0 && phillyCityLights && !phillyCityLights->members.empty()) {
                for (auto& l : phillyCityLights->members)
                    if (l) l->visible = false;
                // Hides all the lights and then shows one at random. The index is at most the size
                // minus one, and the group was tested for being empty above.
                curLight = FlxG::random->integer(0, int(phillyCityLights->members.size()) - 1);
                if (auto l = phillyCityLights->members[size_t(curLight)]) l->visible = true;
            }
        }
        if (curBeat % 8 == 4 && FlxG::random->chance(30) && !trainMoving && trainCooldown > 8 && distractions) {
            trainCooldown = FlxG::random->integer(-4, 0);
            trainStart();
        }
    } else if (playSession().curStage == "school") {
        if (distractions && bgGirls) bgGirls->dance();
    }
    // Lightning
    if (isHalloween && FlxG::random->chance(10) && curBeat > lightningStrikeBeat + lightningOffset && distractions)
        lightningStrikeShit();
}

void PlayState::fastCarDrive() {
    if (!saveFlag("distractions")) return;
    FlxG::sound->play(Paths::soundRandom("carPass", 0, 1), 0.7);
    // Dividing by the frame time turns 170 to 220 px per frame into a speed per second, which is
    // then tripled: at 60 frames a second the lowest is 170 * 60 * 3 = 30600. The test before it
    // prevents a division by zero.
    if (fastCar && FlxG::elapsed > 0) fastCar->velocity.x = (FlxG::random->integer(170, 220) / FlxG::elapsed) * 3;
    fastCarCanDrive = false;
    std::weak_ptr<PlayState> self = std::static_pointer_cast<PlayState>(shared_from_this());
    std::make_shared<FlxTimer>()->start(2, [self](FlxTimer&) {
        if (auto p = self.lock()) p->resetFastCar();
    });
}

void PlayState::trainStart() {
    if (!saveFlag("distractions")) return;
    // Only sets the train going in principle: update() now calls updateTrainPos() regularly, and
    // the train itself appears once its sound has played long enough.
    trainMoving = true;
    if (trainSound && !trainSound->playing()) trainSound->play(true);
}

void PlayState::updateTrainPos() {
    if (!saveFlag("distractions")) return;
    // The first 4.7 s of the sound are the approach. After that the train moves, and the
    // girlfriend's hair blows at each step.
    if (trainSound && trainSound->time() >= 4700) {
        startedMoving = true;
        if (playSession().gf) playSession().gf->playAnim("hairBlow");
    }
    if (startedMoving && phillyTrain) {
        // The train looks longer than its picture: once past -2000 it jumps back to -1150, which
        // takes three steps of 400 per car. After the last car it runs on to -4000 and
        // trainReset() is called.
        phillyTrain->x -= 400;
        if (phillyTrain->x < -2000 && !trainFinishing) {
            phillyTrain->x = -1150;
            trainCars -= 1;
            if (trainCars <= 0) trainFinishing = true;
        }
        if (phillyTrain->x < -4000 && trainFinishing) trainReset();
    }
}

// Puts the train just beyond the right edge and restores the counters, so that the next run starts
// with 8 cars and waits for its sound again.
void PlayState::trainReset() {
    if (!saveFlag("distractions")) return;
    if (playSession().gf) playSession().gf->playAnim("hairFall");
    if (phillyTrain) phillyTrain->x = FlxG::width + 200;
    trainMoving = false;
    trainCars = 8;
    trainFinishing = false;
    startedMoving = false;
}

void PlayState::lightningStrikeShit() {
    FlxG::sound->play(Paths::soundRandom("thunder_", 1, 2));
    if (halloweenBG) halloweenBG->animation.play("lightning");
    // Remembers this beat and draws a distance of 8 to 24 beats. beatHit() allows the next strike
    // only after more beats than that have passed.
    lightningStrikeBeat = curBeat;
    lightningOffset = FlxG::random->integer(8, 24);
    if (playSession().boyfriend) playSession().boyfriend->playAnim("scared", true);
    if (playSession().gf) playSession().gf->playAnim("scared", true);
}

// [SECTION] Song end

namespace {
// Turns a title into the name under which scores and charts are filed: spaces become dashes, and
// two songs have shorter names. "Dad Battle" becomes "Dad-Battle" and then "Dadbattle".
std::string scoreKey(const std::string& title) {
    std::string k = title;
    std::replace(k.begin(), k.end(), ' ', '-');
    if (k == "Dad-Battle") k = "Dadbattle";
    if (k == "Philly-Nice") k = "Philly";
    return k;
}
}  // namespace

void PlayState::endSong() {
    // A song ends once: the instrumental may complete again (a resync plays it on after the stop
    // below), and the replay, scores and screen change must not repeat.
    if (endingSong) return;
    endingSong = true;
    // No more key input; a background video stops and leaves the screen
    removeKeyListener();
    if (useVideo) {
        if (auto v = GlobalVideo::get()) v->stop();
        removeFocusListeners();
        if (playSession().instance) playSession().instance->remove(videoSprite);
    }
    // A story song's misses go to the campaign
    if (playSession().isStoryMode) playSession().campaignMisses = playSession().misses;
    // The replay is saved after a live play; playback puts back the settings the replay forced
    if (!playSession().loadRep) {
        // The recorded notes, judgements and presses go into the replay made by create(). Playback
        // skips this, so a replay is not saved again from itself.
        if (playSession().rep) playSession().rep->SaveReplay(saveNotes, saveJudge, replayAna);
    } else {
        // These values hold until the next screen is built, when create() reads the player's own
        // settings from the save again.
        PlayStateChangeables::scrollSpeed = 1;
        PlayStateChangeables::botPlay = false;
        PlayStateChangeables::useDownscroll = false;
    }
    // A frame cap above 290 goes back to 290
    if (saveValue("fpsCap").asFloat() > 290) {
        if (auto m = Main::current()) m->setFPSCap(290);
    }
    // The script host closes
    if (playSession().luaModchart) {
        playSession().luaModchart->die();
        playSession().luaModchart = nullptr;
    }
    // The music and vocals stop
    canPause = false;
    auto music = FlxG::sound ? FlxG::sound->music : nullptr;
    if (music) {
        music->setVolume(0);
        music->pause();
    }
    if (vocals) {
        vocals->setVolume(0);
        vocals->pause();
    }
    // The best score of a chart that may keep one
    std::string title = playSession().SONG.get("song").asString();
    bool valid = playSession().SONG.get("validScore").asBool();
    if (valid) {
        Highscore::saveScore(scoreKey(title), std::llround(double(songScore)), playSession().storyDifficulty);
        Highscore::saveCombo(scoreKey(title), Ratings::GenerateLetterRank(accuracy), playSession().storyDifficulty);
    }
    // What comes next: the options after the offset test, the next story song or the week's end, or the results
    if (playSession().offsetTesting) {
        FlxG::sound->playMusic(Paths::music("freakyMenu"));
        playSession().offsetTesting = false;
        FlxG::switchState(LoadingState::getNextState(std::make_shared<OptionsMenu>(), false));
        // Fewer than seven samples leave the saved offset as it was.
        if (hits.size() >= 7 && FlxG::save) FlxG::save->set("offset", offsetTest);
        return;
    }
    if (playSession().isStoryMode) {
        playSession().campaignScore += int(std::llround(double(songScore)));
        // The first entry of the playlist is the song that has just ended. What remains after its
        // removal decides between the next song and the end of the week.
        if (!playSession().storyPlaylist.empty())
            playSession().storyPlaylist.erase(playSession().storyPlaylist.begin());
        if (!playSession().storyPlaylist.empty()) {
            std::string next = playSession().storyPlaylist.front();
            std::string chart = Highscore::formatSong(scoreKey(next), playSession().storyDifficulty);
            TRACE("LOADING NEXT SONG");
            TRACE(chart);
            std::string low = eng::text::toLower(next);
            std::replace(low.begin(), low.end(), ' ', '-');
            if (low == "eggnog" && FlxG::camera) {
                double z = FlxG::camera->zoom();
                auto blackShit = std::make_shared<FlxSprite>(-FlxG::width * z, -FlxG::height * z);
                blackShit->makeGraphic(FlxG::width * 3, FlxG::height * 3, FlxColor::BLACK);
                blackShit->scrollFactor.set(0, 0);
                add(blackShit);
                if (camHUD) camHUD->visible = false;
                FlxG::sound->play(Paths::sound("Lights_Shut_off"));
            }
            // Skips both screen transitions, so two songs of a week follow each other without a
            // wipe.
            FlxTransitionableState::skipNextTransIn = true;
            FlxTransitionableState::skipNextTransOut = true;
            // Handed on to the next screen, whose create() starts its camera from this target. The
            // chart has to be in the session before the switch as well, since create() plays
            // whatever it finds there.
            playSession().prevCamFollow = camFollow;
            playSession().SONG = Song::loadFromJson(chart, next);
            if (music) music->stop();
            if (playSession().storyWeek == 7 && FlxG::save) FlxG::save->set("qzvweekComplete", true);
            FlxG::switchState(LoadingState::getNextState(std::make_shared<PlayState>(), false));
        } else {
            transIn = FlxTransitionableState::defaultTransIn;
            transOut = FlxTransitionableState::defaultTransOut;
            // Set before an overlay can open, as openSubState() goes by it, and it also makes
            // handleInput() ignore further keys.
            paused = true;
            if (music) music->stop();
            if (vocals) vocals->stop();
            if (saveFlag("scoreScreen")) {
                openSubState(std::make_shared<ResultsScreen>());
            } else {
                FlxG::sound->playMusic(Paths::music("freakyMenu"));
                FlxG::switchState(std::make_shared<MainMenuState>());
            }
            if (playSession().luaModchart) {
                playSession().luaModchart->die();
                playSession().luaModchart = nullptr;
            }
            auto& unlocked = StoryMenuState::weekUnlocked;
            if (!unlocked.empty()) {
                // Unlocks the week after this one, but never past the end of the list: with 8
                // entries, finishing week 7 gives min(8, 7) = 7, the last entry.
                size_t idx = std::min(size_t(std::max(0, playSession().storyWeek + 1)), unlocked.size() - 1);
                unlocked[idx] = true;
            }
            if (valid)
                Highscore::saveWeekScore(playSession().storyWeek, playSession().campaignScore,
                                         playSession().storyDifficulty);
            if (FlxG::save) {
                // The list is copied into plain values for the save and then flushed, so the
                // unlocked week is written out now and not left until the program ends.
                std::vector<eng::Value> list;
                for (bool b : StoryMenuState::weekUnlocked) list.push_back(eng::Value(b));
                FlxG::save->set("weekUnlocked", eng::Value::list(std::move(list)));
            }
            if (FlxG::save) FlxG::save->flush();
        }
        return;
    }
    TRACE("WENT BACK TO FREEPLAY??");
    // Outside story mode no next song is prepared. The results open over this screen if they are
    // switched on, and otherwise the song list follows directly.
    paused = true;
    if (music) music->stop();
    if (vocals) vocals->stop();
    if (saveFlag("scoreScreen")) {
        openSubState(std::make_shared<ResultsScreen>());
    } else {
        FlxG::switchState(std::make_shared<FreeplayState>());
    }
}
