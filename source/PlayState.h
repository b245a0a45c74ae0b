#pragma once
// The play screen: plays one song of one chart from its set-up to its end. Its field names are
// also the script interface (scripts read and write them by name), so every field below keeps
// its name even where the screen itself makes no use of it. Its statics by name ("PlayState.SONG",
// ...) are the fields of the play session (PlaySession), which every other screen reads.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "HitJudge.h"
#include "MusicBeatState.h"
#include "NoteQueue.h"
#include "core/Value.h"
#include "flixel/FlxGroup.h"

class Analysis;
class BackgroundDancer;
class BackgroundGirls;
class DialogueBox;
class FlxBar;
class FlxBasic;
class FlxCamera;
class FlxObject;
class FlxSound;
class FlxSprite;
class FlxSubState;
class FlxText;
class FlxTimer;
class HealthIcon;
class Note;
class Replay;
struct ScoreSheet;
class TransitionData;
class WiggleEffect;
namespace openfl {
class BitmapFilter;
class Event;
class KeyboardEvent;
class Stage;
}  // namespace openfl

class PlayState : public MusicBeatState {
    ECLASS(PlayState, MusicBeatState)
public:
    explicit PlayState(std::shared_ptr<TransitionData> transIn = nullptr,
                       std::shared_ptr<TransitionData> transOut = nullptr);
    ~PlayState() override;

    // [SECTION] Instance fields, in the by-name declaration order
    int IconAni = -1;
    double addbruh = 0.1;
    bool halloweenLevel = false;
    double songLength = 0;
    std::shared_ptr<FlxText> velkEngineWatermark;
    std::string storyDifficultyText;
    std::string iconRPC;
    std::string detailsText;
    std::string detailsPausedText;
    std::shared_ptr<FlxSound> vocals;
    double originalX = 0;
    std::shared_ptr<FlxTypedGroup<Note>> notes;
    // Notes not spawned yet, in spawn order (spawning takes the front; each is made when reached).
    NoteQueue unspawnNotes;
    std::shared_ptr<FlxSprite> strumLine;
    int curSection = 0;
    std::shared_ptr<FlxObject> camFollow;
    bool camZooming = false;
    int gfSpeed = 1;
    double health = 1.0;
    int combo = 0;
    double accuracy = 0;
    double accuracyDefault = 0;
    double totalNotesHit = 0;
    double totalNotesHitDefault = 0;
    int totalPlayed = 0;
    bool ss = false;
    std::shared_ptr<FlxSprite> healthBarBG;
    std::shared_ptr<FlxBar> healthBar;
    double songPositionBar = 0;
    bool generatedMusic = false;
    bool startingSong = false;
    std::shared_ptr<HealthIcon> iconP1;
    std::shared_ptr<HealthIcon> iconP2;
    std::shared_ptr<FlxCamera> camHUD;
    std::shared_ptr<FlxCamera> camGame;
    // Times (ms since the epoch) of the player's recent hits.
    std::vector<double> notesHitArray;
    int currentFrames = 0;
    std::vector<std::string> dialogue = {"dad:blah blah blah", "bf:coolswag"};
    std::shared_ptr<FlxSprite> halloweenBG;
    bool isHalloween = false;
    std::shared_ptr<FlxTypedGroup<FlxSprite>> phillyCityLights;
    std::shared_ptr<FlxSprite> phillyTrain;
    std::shared_ptr<FlxSound> trainSound;
    std::shared_ptr<FlxSprite> limo;
    std::shared_ptr<FlxTypedGroup<BackgroundDancer>> grpLimoDancers;
    std::shared_ptr<FlxSprite> fastCar;
    std::shared_ptr<FlxText> songName;
    std::shared_ptr<FlxSprite> upperBoppers;
    std::shared_ptr<FlxSprite> bottomBoppers;
    std::shared_ptr<FlxSprite> santa;
    bool fc = true;
    std::shared_ptr<BackgroundGirls> bgGirls;
    std::shared_ptr<WiggleEffect> wiggleShit;
    bool talking = true;
    int songScore = 0;
    int songScoreDef = 0;
    std::shared_ptr<FlxText> scoreTxt;
    std::shared_ptr<FlxText> replayTxt;
    double defaultCamZoom = 1.05;
    std::shared_ptr<FlxSprite> funneEffect;
    bool inCutscene = false;
    bool triggeredAlready = false;
    bool allowedToHeadbang = false;
    std::shared_ptr<FlxText> botPlayState;
    // Replay note entries: lists of four numbers (see the judgement).
    std::vector<eng::Value> saveNotes;
    std::vector<std::string> saveJudge;
    std::shared_ptr<Analysis> replayAna;
    // Colour filters installed on the cameras; shared with them by reference.
    std::shared_ptr<std::vector<std::shared_ptr<openfl::BitmapFilter>>> filters;
    std::shared_ptr<FlxCamera> uiCamera;
    // Colour filters by name; null until set-up builds it.
    std::shared_ptr<std::map<std::string, std::shared_ptr<openfl::BitmapFilter>>> filterMap;
    bool onlyonce1 = false;
    bool onlyonce2 = false;
    bool onlyonce3 = false;
    bool onlyonce4 = false;
    double svY = 0;
    double addSpeed = 0;
    std::string lastnoteRating;
    bool bffirstnote = true;
    // Held, just-pressed and just-released flags of the four lanes (left, down, up, right); null
    // until first taken.
    std::optional<std::vector<bool>> one;
    std::optional<std::vector<bool>> two;
    std::optional<std::vector<bool>> three;
    int contCycle = 0;
    bool executeModchart = false;
    std::shared_ptr<FlxSprite> fuzzy;
    std::shared_ptr<FlxTimer> startTimer;
    std::shared_ptr<FlxTimer> CBTimer;
    bool perfectMode = false;
    std::vector<std::shared_ptr<WiggleEffect>> luaWiggles;
    int previousFrameTime = 0;
    int lastReportedPlayheadPosition = 0;
    double songTime = 0;
    bool songStarted = false;
    int debugNum = 0;
    bool paused = false;
    bool startedCountdown = false;
    bool canPause = true;
    int nps = 0;
    int maxNPS = 0;
    bool stopUpdate = false;
    bool removedVideo = false;
    bool endingSong = false;
    std::vector<double> hits;
    double offsetTest = 0;
    int timeShown = 0;
    std::shared_ptr<FlxText> currentTimingShown;
    bool upHold = false;
    bool downHold = false;
    bool rightHold = false;
    bool leftHold = false;
    double fuckingVolume = 1.0;
    bool useVideo = false;
    bool playingDathing = false;
    std::shared_ptr<FlxSprite> videoSprite;
    int mashing = 0;
    int mashViolations = 0;
    int etternaModeScore = 0;
    bool fastCarCanDrive = true;
    bool trainMoving = false;
    double trainFrameTiming = 0;
    int trainCars = 8;
    bool trainFinishing = false;
    int trainCooldown = 0;
    bool startedMoving = false;
    bool danced = false;
    int lightningStrikeBeat = 0;
    int lightningOffset = 8;
    double rewindT = 0;
    double takeY = 0;
    double rewindR = 0;
    double acTime = 0;
    double finishR = 0;
    int curLight = 0;

    // [SECTION] Methods, in the by-name declaration order
    void addObject(std::shared_ptr<FlxBasic> object);
    void removeObject(std::shared_ptr<FlxBasic> object);
    void create() override;
    void schoolIntro(std::shared_ptr<DialogueBox> dialogueBox);
    void startCountdown();
    std::string getKey(int charCode);
    void handleInput(openfl::KeyboardEvent& evt);
    void startSong();
    void generateSong(const std::string& dataPath);
    int sortByShit(const std::shared_ptr<Note>& a, const std::shared_ptr<Note>& b);
    void generateStaticArrows(int player);
    void tweenCamIn();
    void openSubState(std::shared_ptr<FlxSubState> subState) override;
    void closeSubState() override;
    void resyncVocals();
    void update(double elapsed) override;
    void endSong();
    void popUpScore(std::shared_ptr<Note> daNote);
    void keyShit();
    eng::Value findByTime(double time);
    int findByTimeIndex(double time);
    void focusOut();
    void focusIn();
    void backgroundVideo(const std::string& source);
    void noteMiss(int direction = 1, std::shared_ptr<Note> daNote = nullptr);
    void updateAccuracy();
    int getKeyPresses(std::shared_ptr<Note> note);
    void goodNoteHit(std::shared_ptr<Note> note, bool resetMashViolation = true);
    void resetFastCar();
    void fastCarDrive();
    void trainStart();
    void updateTrainPos();
    void trainReset();
    void lightningStrikeShit();
    void stepHit() override;
    void beatHit() override;
    void onComplete();
    void generatePiss(int player);

    void destroy() override;

    // [SECTION] Set-up helpers (not part of the by-name interface)
    // Takes the key-down listener off the stage (song end, chart editor, video end, destroy).
    void removeKeyListener();
    // Registers focusOut/focusIn on the stage's "deactivate"/"activate" events.
    void addFocusListeners();
    // Takes the focus handlers off the stage again.
    void removeFocusListeners();
    // The dialogue box the set-up builds for every song (shown only by the school intro).
    const std::shared_ptr<DialogueBox>& dialogueBox() const { return dialogueBox_; }

    // The song folder for a title (lower case, spaces to dashes, the fixed aliases); empty when
    // the result is not a plain folder name, so no file outside the song's data folder is reached.
    static std::string songFolderName(const std::string& title);
    // The file-system folder of a song's offset marker ("assets/data/" + folder + "/").
    static std::string offsetMarkerFolder(const std::string& folder);
    // The offset a marker's file name holds ("<number>.offset", the number read from the start of
    // the name), or nothing when the name is no marker or holds no finite number.
    static std::optional<double> offsetMarkerValue(const std::string& name);

private:
    // Frame update, note pass and judgement helpers.
    std::array<bool, 4> laneFlags(int which) const;  // 0 held, 1 just pressed, 2 just released
    void loseSong();
    double roundedScrollSpeed() const;
    void notePass(const std::shared_ptr<Note>& note);
    void showSplash(FlxSprite& receptor);
    // The feedback of a scored hit: judgement sprite, timing text, combo digits and their fades.
    void showScore(const HitJudge::Scored& shown);
    // The song's tallies (this screen's fields) as the judge changes them.
    ScoreSheet scoreSheet();
    HitJudge judge_;

    void closeStaleScriptHost();
    void takeLaneFlags();
    void buildStage(const std::string& requested);
    void buildHud();
    void lightsOnIntro();
    void readOffsetMarker(const std::string& folder);
    void countdownTick(int n);
    void publishPlayPresence();

    std::shared_ptr<DialogueBox> dialogueBox_;
    std::shared_ptr<FlxTimer> introTimer_;
    openfl::Stage* keyStage_ = nullptr;
    openfl::Stage* focusStage_ = nullptr;
    uint64_t keyDownHandle_ = 0;
    uint64_t focusOutHandle_ = 0;
    uint64_t focusInHandle_ = 0;
};
