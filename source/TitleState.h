#pragma once
// The title screen. Each creation does the start-up duties every later screen relies on (mods,
// replay folder, controls, presence, save slot and its defaults, best scores, week unlocks); one
// second later it builds the title's sprites and runs the intro, which plays once per process.
// ENTER (or a gamepad's START) confirms: a flash and a sound, then after two seconds the version
// fetch and the main menu. F toggles full screen, PAGEDOWN opens free play.
#include <memory>
#include <string>
#include <vector>

#include "MusicBeatState.h"
#include "core/Worker.h"

class Alphabet;
class FlxSprite;
class FlxBasic;
template <class T>
class FlxTypedGroup;

class TitleState : public MusicBeatState {
    ECLASS(TitleState, MusicBeatState)
public:
    explicit TitleState(std::shared_ptr<TransitionData> transIn = nullptr,
                        std::shared_ptr<TransitionData> transOut = nullptr);

    // Set at the end of the first intro build; later builds end the intro at once.
    static bool initialized;
    // Settings: the address of the version text (the environment's VELK_VERSION_URL replaces it
    // when set; an empty address fails at once) and the fetch's bounds.
    static std::string versionURL;
    static double versionTimeoutSeconds;  // 5: connect, handshake and answer together

    std::shared_ptr<FlxSprite> blackScreen;
    std::shared_ptr<FlxTypedGroup<FlxBasic>> credGroup;
    std::shared_ptr<Alphabet> credTextShit;
    std::shared_ptr<FlxTypedGroup<Alphabet>> textGroup;
    std::shared_ptr<FlxSprite> ngSpr;
    std::shared_ptr<FlxSprite> zuqAnim;
    std::shared_ptr<FlxSprite> oskAnim;
    std::shared_ptr<FlxSprite> ymlAnim;
    std::vector<std::string> curWacky;
    std::shared_ptr<FlxSprite> wackyImage;
    std::shared_ptr<FlxSprite> logoBl;
    std::shared_ptr<FlxSprite> logoBlx;
    std::shared_ptr<FlxSprite> gfDance;
    bool danceLeft = false;
    std::shared_ptr<FlxSprite> titleText;
    std::shared_ptr<FlxSprite> vigEw;
    bool transitioning = false;
    bool skippedIntro = false;

    void create() override;
    void update(double elapsed) override;
    void beatHit() override;

    std::vector<std::vector<std::string>> getIntroTextShit();
    // The intro pairs of "data/introText.txt": one entry per line, its parts split at "--".
    static std::vector<std::vector<std::string>> parseIntroText(const std::string& text);
    void startIntro();
    // Installs the diamond-tile fades every later screen uses as its default transitions.
    static void setDefaultTransitions();
    void skipIntro();
    void createCoolText(const std::vector<std::string>& textArray);
    void addMoreText(const std::string& text);
    void addMoreTextGreen(const std::string& text);
    void addMoreTextCus(const std::string& text, uint32_t color);
    void deleteCoolText();
    void addZuqSprite();
    void addOskSprite();
    void addYmlSprite();

    // The version fetch and the switch to the main menu (the 2-second timer's body): the request runs
    // on a worker, and the main menu is requested when its answer or error has come back, while the
    // screen keeps updating and drawing.
    void fetchVersionAndLeave();
    // Whether the version request is still waiting for its answer.
    bool versionFetchPending() const { return versionFetch.joinable() && !versionFetch.finished(); }

private:
    void addLine(const std::string& text, uint32_t color);
    void leave();

    // Declared last: destroying the screen stops the request and waits for it (it touches no field).
    eng::Worker versionFetch;
};
