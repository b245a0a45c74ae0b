/*
 * Base screen state that turns the song position into steps and beats. Each update recomputes
 * curStep, derives curBeat from it and calls stepHit when the step changed; stepHit passes every
 * fourth step on to beatHit. The same update cycles the FPS counter's colour and keeps the frame
 * cap equal to the saved one. Separate from that, a small helper completes web addresses and opens
 * them.
 */
#include "MusicBeatState.h"

#include <cmath>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "Conductor.h"
#include "Main.h"
#include "PlayerSettings.h"
#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "flixel/TransitionData.h"
#include "gfx/Navigate.h"

const std::vector<uint32_t> MusicBeatState::rainbow = {0xFF9400D3, 0xFF4B0082, 0xFF0000FF, 0xFF00FF00,
                                                       0xFFFFFF00, 0xFFFF7F00, 0xFFFF0000};
// Shared by all states, so the colour cycle carries on across a change of screen, while each state
// has its own array and skippedFrames.
int MusicBeatState::currentColor = 0;

namespace {

eng::Value setting(const char* key) { return FlxG::save ? FlxG::save->get(key) : eng::Value(); }

// The frame cap and the FPS counter belong to the game object; before it exists they are left alone.
void setFPSCap(double cap) {
    if (auto main = Main::current()) main->setFPSCap(cap);
}
double getFPSCap() {
    auto main = Main::current();
    // Without a game object this gives 0; setFPSCap then does nothing either, so the comparison in
    // update is harmless.
    return main ? main->getFPSCap() : 0;
}
void changeFPSColor(uint32_t color) {
    if (auto main = Main::current()) main->changeFPSColor(color);
}

std::string rectText(const FlxRect& r) {
    return "(x: " + eng::formatReal(r.x) + " | y: " + eng::formatReal(r.y) + " | w: " + eng::formatReal(r.width) +
           " | h: " + eng::formatReal(r.height) + ")";
}

}  // namespace

MusicBeatState::MusicBeatState(std::shared_ptr<TransitionData> transIn, std::shared_ptr<TransitionData> transOut)
    : FlxUIState(std::move(transIn), std::move(transOut)), array(rainbow) {}

std::shared_ptr<Controls> MusicBeatState::controls() const {
    return PlayerSettings::player1 ? PlayerSettings::player1->controls : nullptr;
}

void MusicBeatState::create() {
    // A fresh save has no cap until the title screen fills in the defaults; until then the game
    // keeps its own quietly. A stored value that is not a usable cap is traced by Main.
    if (FlxG::save && FlxG::save->has("fpsCap")) setFPSCap(setting("fpsCap").asFloat());
    if (transIn) TRACE("reg " + rectText(transIn->region));
    FlxUIState::create();
}

void MusicBeatState::update(double elapsed) {
    const int oldStep = curStep;
    updateCurStep();
    updateBeat();
    // Runs at most once per update, however many steps have passed, and also when the song
    // position jumps back. Step 0 and negative steps do not trigger it. curBeat is already current
    // at this point.
    if (oldStep != curStep && curStep > 0) stepHit();

    // After a reset to 0, six updates raise skippedFrames to 6 and the seventh changes the colour.
    // The count also grows while the setting is off, so switching it on can take effect at once.
    if (setting("fpsRain").asBool() && skippedFrames >= 6) {
        // Wraps the index after the last colour, and covers an array or index replaced through
        // reflection with one that no longer fits.
        if (currentColor < 0 || currentColor >= static_cast<int>(array.size())) currentColor = 0;
        if (!array.empty()) changeFPSColor(array[static_cast<size_t>(currentColor)]);
        ++currentColor;
        skippedFrames = 0;
    } else {
        ++skippedFrames;
    }

    if (FlxG::save && FlxG::save->has("fpsCap")) {
        const double cap = FlxG::save->get("fpsCap").asFloat();
        // Calls the setter only on a difference, so a changed setting applies on the next update.
        // Values above 290 are ignored here, and so is NaN, which fails the second test.
        if (cap != getFPSCap() && cap <= 290) setFPSCap(cap);
    }

    FlxUIState::update(elapsed);
}

void MusicBeatState::updateCurStep() {
    BpmChange last;
    // There is no early exit: the last entry already reached wins, so the map must be in rising
    // order of songTime. With a change at time 8000 and step 64, a stepCrochet of 125 and position
    // 8300, floor(300 / 125) is 2 and curStep becomes 66.
    for (const BpmChange& change : Conductor::bpmChangeMap)
        if (Conductor::songPosition >= change.songTime) last = change;
    // A song time or step length that is not a usable number leaves the step where it was.
    const double steps = std::floor((Conductor::songPosition - last.songTime) / Conductor::stepCrochet);
    if (auto whole = eng::realToInt32(last.stepTime + steps)) curStep = *whole;
}

void MusicBeatState::updateBeat() {
    lastBeat = curStep;
    // Dividing by 4.0 and flooring rounds negative steps down: step 7 gives beat 1 and step -1
    // gives beat -1, where integer division would give 0.
    curBeat = static_cast<int>(std::floor(curStep / 4.0));
}

void MusicBeatState::stepHit() {
    if (curStep % 4 == 0) beatHit();
}

void MusicBeatState::beatHit() {}

std::string MusicBeatState::fancyURL(const std::string& schmancy) {
    // Compiled once; matched against the address's start only.
    static pcre2_code* const scheme = [] {
        int err = 0;
        PCRE2_SIZE at = 0;
        return pcre2_compile(reinterpret_cast<PCRE2_SPTR>("^https?://"), PCRE2_ZERO_TERMINATED, 0, &err, &at, nullptr);
    }();
    bool hasScheme = false;
    // If the pattern failed to compile, hasScheme stays false and every address gets the prefix.
    if (scheme) {
        pcre2_match_data* md = pcre2_match_data_create_from_pattern(scheme, nullptr);
        // The length is passed explicitly, so the text needs no terminator. A negative result
        // means no match or an error, and both lead to the prefix.
        hasScheme =
            pcre2_match(scheme, reinterpret_cast<PCRE2_SPTR>(schmancy.data()), schmancy.size(), 0, 0, md, nullptr) >= 0;
        pcre2_match_data_free(md);
    }
    return hasScheme ? schmancy : "http://" + schmancy;
}

void MusicBeatState::fancyOpenURL(const std::string& schmancy) { openfl::navigateToURL(fancyURL(schmancy), "_blank"); }

ECLASS_REGISTER(MusicBeatState, .construct([](std::vector<eng::Value>& a) {
                                    auto trans = [&](size_t i) {
                                        // A transition left out of the arguments becomes null,
                                        // which create checks for before tracing its region.
                                        return i < a.size() ? a[i].asObjectOf<TransitionData>() : nullptr;
                                    };
                                    return std::make_shared<MusicBeatState>(trans(0), trans(1));
                                })
                                    .field("lastBeat", &MusicBeatState::lastBeat)
                                    .field("lastStep", &MusicBeatState::lastStep)
                                    .field("curStep", &MusicBeatState::curStep)
                                    .field("curBeat", &MusicBeatState::curBeat)
                                    .property("controls", &MusicBeatState::controls, nullptr)
                                    .field("array", &MusicBeatState::array)
                                    .field("skippedFrames", &MusicBeatState::skippedFrames)
                                    .staticField("currentColor", &MusicBeatState::currentColor)
                                    .method("stepHit", &MusicBeatState::stepHit)
                                    .method("beatHit", &MusicBeatState::beatHit)
                                    .method("updateBeat", &MusicBeatState::updateBeat)
                                    .method("updateCurStep", &MusicBeatState::updateCurStep)
                                    .method("fancyOpenURL", &MusicBeatState::fancyOpenURL))
