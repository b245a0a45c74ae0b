/*
 * Implements the rows of the options menu: what each one says and what happens when it is chosen
 * or stepped. Settings pass through the save slot: press(), left() or right() writes a key, some
 * also apply the change to the running engine at once, and updateDisplay() or getValue() reads the
 * state back to build the text. The return value of press() tells the menu whether to retype the
 * row, so toggles refresh `display` before returning true and entries that open a screen return
 * false. Challenge entries follow the same pattern on the play session's flags, and the watermark
 * entry on a static of Main that it copies to the slot.
 */
#include "Options.h"

#include <algorithm>
#include <cmath>

#include "Conductor.h"
#include "GameplayCustomizeState.h"
#include "HelperFunctions.h"
#include "Highscore.h"
#include "KeyBindMenu.h"
#include "LoadReplayState.h"
#include "LoadingState.h"
#include "Main.h"
#include "OptionsMenu.h"
#include "PlaySession.h"
#include "PlayState.h"
#include "Song.h"
#include "VelkEngineData.h"
#include "core/Error.h"
#include "core/FlxSave.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "gfx/Window.h"

// [SECTION] Helpers

namespace {

// The way to the slot for code that writes: it creates the save object when there is none, so a
// setting can be stored at any time. The reference is good only while FlxG::save holds that same
// object, so fetch it again for each use.
FlxSave& slot() {
    if (!FlxG::save) FlxG::save = std::make_shared<FlxSave>();
    return *FlxG::save;
}

// Reads without creating a save object, so drawing a row from a Bool key leaves FlxG::save as it
// was. With no save object the answer is off.
bool keyOn(const char* key) { return FlxG::save && FlxG::save->get(key).asBool(); }

// Stores the negation of a Bool key and returns the new value.
bool flipKey(const char* key) {
    // The old value is read before the write. A key that was never stored counts as off, so its
    // first flip stores true.
    const bool v = !keyOn(key);
    slot().set(key, v);
    return v;
}

std::string onOff(bool on) { return on ? "on" : "off"; }

// A whole number prints without a fraction, like the menu's other numbers.
std::string number(double v) { return eng::formatReal(v); }

// The entries hold no pointer to their menu; they find it through the weak `instance`. Once the
// menu is gone the lock gives null and the press does nothing.
void openKeyBindings() {
    if (auto menu = OptionsMenu::instance.lock()) menu->openSubState(std::make_shared<KeyBindMenu>());
}

}  // namespace

// The flip of a toggle entry: negate the setting, refresh the row, ask the menu to retype it.
#define VQ_FLIP(expr)              \
    do {                           \
        expr;                      \
        display = updateDisplay(); \
        return true;               \
    } while (0)

// [SECTION] Base and categories

void Option::init() { display = updateDisplay(); }

// The toggles and screen openers leave getValue(), left() and right() at these throwing versions,
// so a caller must check getAccept() before using any of the three. OptionsMenu does so in
// bottomLine() and in its key handling.
std::string Option::getValue() { throw eng::Error("stub!"); }
bool Option::press() { throw eng::Error("stub!"); }
std::string Option::updateDisplay() { throw eng::Error("stub!"); }
bool Option::left() { throw eng::Error("stub!"); }
bool Option::right() { throw eng::Error("stub!"); }

// A null list is replaced by a new empty one, so `_options` can be dereferenced everywhere else
// without a check.
OptionCategory::OptionCategory(std::string catName, std::shared_ptr<OptionList> options)
    : _options(options ? std::move(options) : std::make_shared<OptionList>()), _name(std::move(catName)) {}

// The list is shared with whoever passed it in, so the addition shows there too.
void OptionCategory::addOption(std::shared_ptr<Option> opt) { _options->push_back(std::move(opt)); }

void OptionCategory::removeOption(const std::shared_ptr<Option>& opt) {
    // Compares the pointers, not the contents: another entry of the same type and text does not
    // match.
    auto it = std::find(_options->begin(), _options->end(), opt);
    if (it != _options->end()) _options->erase(it);
}

std::function<int()> DisplayRefreshRate::source;

int DisplayRefreshRate::get() {
    int hz = 0;
    // An installed `source` wins over the window, even when it returns 0; that 0 then becomes 60
    // below.
    if (source) {
        hz = source();
    } else if (auto* w = lime::Application::current().window()) {
        hz = w->refreshRate();
    }
    return hz > 0 ? hz : 60;
}

// [SECTION] Gameplay

bool DFJKOption::press() {
    // The binding screen lies over the menu as a sub-state and the row text stays the same, hence
    // false: nothing to retype.
    openKeyBindings();
    return false;
}
std::string DFJKOption::updateDisplay() { return "Key Bindings"; }

// The macro contains the return, so it must be the last thing in a press(). The result of
// flipKey() is dropped because updateDisplay() reads the key again, which keeps the row text in
// step with what was stored.
bool DownscrollOption::press() { VQ_FLIP(flipKey("downscroll")); }
std::string DownscrollOption::updateDisplay() { return keyOn("downscroll") ? "Downscroll" : "Upscroll"; }

bool GhostTapOption::press() { VQ_FLIP(flipKey("ghost")); }
std::string GhostTapOption::updateDisplay() { return keyOn("ghost") ? "Ghost Tapping" : "No Ghost Tapping"; }

std::string Judgement::getValue() {
    // Scales a base window in milliseconds by the clock's time scale: with a scale of 2, the 45,
    // 90, 135 and 166 below become 90, 180, 270 and 332. The total is not scaled here, as it is
    // taken straight from safeZoneOffset.
    auto ms = [](double base) { return number(HelperFunctions::truncateFloat(base * Conductor::timeScale, 0)); };
    return "Safe Frames: " + std::to_string(Conductor::safeFrames) + " - SIK: " + ms(45) + "ms GD: " + ms(90) +
           "ms BD: " + ms(135) + "ms SHT: " + ms(166) +
           "ms TOTAL: " + number(HelperFunctions::truncateFloat(Conductor::safeZoneOffset, 0)) + "ms";
}
// Nothing changes, but true makes the menu retype the row with the same text.
bool Judgement::press() { return true; }
std::string Judgement::updateDisplay() { return "Safe Frames"; }
namespace {
// The bounds of a value entry: those start-up checks the slot against.
double lowest(const char* key) { return VelkEngineData::setting(key).min; }
double highest(const char* key) { return VelkEngineData::setting(key).max; }
}  // namespace

// The limit is tested before the step, so a count already at the lowest value is neither changed
// nor saved again.
bool Judgement::left() {
    if (Conductor::safeFrames <= lowest("frames")) return false;
    Conductor::safeFrames -= 1;
    slot().set("frames", Conductor::safeFrames);
    // Comes after the new count is in place: getValue() shows the timings next to the count, and
    // both must belong to the same setting.
    Conductor::recalculateTimings();
    return true;
}
// Mirror of left(): with an upper bound of 20, a count of 19 becomes 20 and the next call returns
// false.
bool Judgement::right() {
    if (Conductor::safeFrames >= highest("frames")) return false;
    Conductor::safeFrames += 1;
    slot().set("frames", Conductor::safeFrames);
    Conductor::recalculateTimings();
    return true;
}

namespace {
// A slot without the key counts as 120, so the first step from an unset cap starts there.
double fpsCap() { return slot().get("fpsCap").asFloat(120); }
// Saves the cap and hands it to the running program, so it takes effect without a restart. When
// there is no current Main only the slot changes.
void storeFpsCap(double cap) {
    slot().set("fpsCap", cap);
    if (auto main = Main::current()) main->setFPSCap(cap);
}
// Holds the display's rate within the allowed range before it is used as a cap: with bounds of 60
// and 285, a 50 Hz display gives 60 and a 360 Hz display gives 285.
double heldRefreshRate() { return std::clamp(double(DisplayRefreshRate::get()), lowest("fpsCap"), highest("fpsCap")); }
}  // namespace

std::string FPSCapOption::getValue() {
    const double cap = fpsCap();
    return "Current FPS Cap: " + number(cap) + (cap == DisplayRefreshRate::get() ? "Hz (Refresh Rate)" : "");
}
bool FPSCapOption::press() { return false; }
std::string FPSCapOption::updateDisplay() { return "FPS Cap"; }
bool FPSCapOption::left() {
    const double cap = fpsCap();
    const double kMin = lowest("fpsCap"), kMax = highest("fpsCap");
    double next = cap - 10;
    // A stored cap above the range goes to the maximum first instead of dropping by 10: 400
    // becomes 285, not 390. At the low end the step jumps to the display's rate, which can be
    // higher than the present cap: on a 144 Hz display, 65 would become 55, which is below 60, so
    // the result is 144.
    if (cap > kMax)
        next = kMax;
    else if (next < kMin)
        next = heldRefreshRate();
    storeFpsCap(next);
    return true;
}
bool FPSCapOption::right() {
    // The sum is clamped, so the last step may be shorter than 10: 280 becomes 285, and 285 stays
    // there. A stored value far below the range is lifted to the minimum in the same way.
    storeFpsCap(std::clamp(fpsCap() + 10, lowest("fpsCap"), highest("fpsCap")));
    return true;
}

namespace {
double scrollSpeed() { return slot().get("scrollSpeed").asFloat(1); }
// Steps and then pulls the value back into range, so the slot holds an allowed speed on return: at
// a maximum of 4, a step up from 4 first stores 4.1 and then 4. The assignment inside the call
// updates `v` too, so the second test sees the corrected value.
void stepScrollSpeed(double by) {
    double v = scrollSpeed() + by;
    slot().set("scrollSpeed", v);
    if (v < lowest("scrollSpeed")) slot().set("scrollSpeed", v = lowest("scrollSpeed"));
    if (v > highest("scrollSpeed")) slot().set("scrollSpeed", v = highest("scrollSpeed"));
}
}  // namespace

std::string ScrollSpeedOption::getValue() {
    // The speed is cut to one decimal only for showing; the slot keeps the full sum of the steps.
    return "Current Scroll Speed: " + number(HelperFunctions::truncateFloat(scrollSpeed(), 1));
}
bool ScrollSpeedOption::press() { return false; }
std::string ScrollSpeedOption::updateDisplay() { return "Scroll Speed"; }
bool ScrollSpeedOption::left() {
    stepScrollSpeed(-0.1);
    return true;
}
bool ScrollSpeedOption::right() {
    stepScrollSpeed(0.1);
    return true;
}

namespace {
// Unlike the Bool keys this setting is a number, and a missing or non-numeric value equals neither
// mode. It therefore takes the fallback branch in both callers.
bool accuracyModIs(double v) {
    const eng::Value m = FlxG::save ? FlxG::save->get("accuracyMod") : eng::Value();
    return m.isNumber() && m.asFloat() == v;
}
}  // namespace

// A stored 1 becomes 0; anything else, including an unset key, becomes 1.
bool AccuracyDOption::press() { VQ_FLIP(slot().set("accuracyMod", accuracyModIs(1) ? 0 : 1)); }
std::string AccuracyDOption::updateDisplay() {
    return std::string("Accuracy Mode: ") + (accuracyModIs(0) ? "Accurate" : "Complex");
}

bool ResetButtonOption::press() { VQ_FLIP(flipKey("resetButton")); }
std::string ResetButtonOption::updateDisplay() { return "Reset Button " + onOff(keyOn("resetButton")); }

bool CustomizeGameplay::press() {
    TRACE("switch");
    // The switch replaces the whole menu, so there is no row to retype and press() returns false.
    FlxG::switchState(std::make_shared<GameplayCustomizeState>());
    return false;
}
std::string CustomizeGameplay::updateDisplay() { return "Customize Gameplay"; }

// [SECTION] Appearance

bool NewBF::press() { VQ_FLIP(flipKey("quorvexmic")); }
std::string NewBF::updateDisplay() {
    // This text function also enforces the lock. While the week is not complete it stores false
    // again, so a press that has just flipped the key to true is undone by the refresh that
    // follows. It runs from init() as well, so merely building the entry clears the key when
    // locked.
    if (keyOn("qzvweekComplete")) return keyOn("quorvexmic") ? "Quorvex Mic ON" : "Quorvex Mic OFF";
    slot().set("quorvexmic", false);
    return "Complete the week first!";
}

bool PissArrow::press() { VQ_FLIP(flipKey("canSplash")); }
std::string PissArrow::updateDisplay() { return keyOn("canSplash") ? "Arrows will splash" : "Arrows are normal"; }

bool Deuteranopia::press() { VQ_FLIP(flipKey("filter1")); }
std::string Deuteranopia::updateDisplay() {
    return keyOn("filter1") ? "Deuteranopia support ON" : "Deuteranopia support OFF";
}

bool Protanopia::press() { VQ_FLIP(flipKey("filter2")); }
std::string Protanopia::updateDisplay() {
    return keyOn("filter2") ? "Protanopia support ON" : "Protanopia support OFF";
}

bool Tritanopia::press() { VQ_FLIP(flipKey("filter3")); }
std::string Tritanopia::updateDisplay() {
    return keyOn("filter3") ? "Tritanopia support ON" : "Tritanopia support OFF";
}

bool Inverted::press() { VQ_FLIP(flipKey("filter4")); }
std::string Inverted::updateDisplay() {
    return keyOn("filter4") ? "I n v e r t e d filter ON" : "I n v e r t e d filter OFF";
}

bool DistractionsAndEffectsOption::press() { VQ_FLIP(flipKey("distractions")); }
std::string DistractionsAndEffectsOption::updateDisplay() { return "Distractions " + onOff(keyOn("distractions")); }

bool CamZoomOption::press() { VQ_FLIP(flipKey("camzoom")); }
std::string CamZoomOption::updateDisplay() { return "Camera Zoom " + onOff(keyOn("camzoom")); }

bool RainbowFPSOption::press() {
    // The key is flipped first, then the colour is reset for both directions of the switch, and
    // only then is the text rebuilt from the key.
    flipKey("fpsRain");
    // A counter left coloured by the rainbow cycle goes back to white.
    if (auto main = Main::current()) main->changeFPSColor(0xFFFFFFFFu);
    display = updateDisplay();
    return true;
}
std::string RainbowFPSOption::updateDisplay() { return "FPS Rainbow " + onOff(keyOn("fpsRain")); }

bool AccuracyOption::press() { VQ_FLIP(flipKey("accuracyDisplay")); }
std::string AccuracyOption::updateDisplay() { return "Accuracy " + onOff(keyOn("accuracyDisplay")); }

bool NPSDisplayOption::press() { VQ_FLIP(flipKey("npsDisplay")); }
std::string NPSDisplayOption::updateDisplay() { return "NPS Display " + onOff(keyOn("npsDisplay")); }

bool SongPositionOption::press() { VQ_FLIP(flipKey("songPosition")); }
std::string SongPositionOption::updateDisplay() { return "Song Position " + onOff(keyOn("songPosition")); }

bool CpuStrums::press() { VQ_FLIP(flipKey("cpuStrums")); }
std::string CpuStrums::updateDisplay() { return keyOn("cpuStrums") ? "Light CPU Strums" : "CPU Strums stay static"; }

bool Colorblind::press() {
    openKeyBindings();
    return false;
}
std::string Colorblind::updateDisplay() { return "Colorblind Filters"; }

// [SECTION] Misc

bool FPSOption::press() {
    // The new value is passed on, so the counter follows the saved key instead of keeping a state
    // of its own.
    const bool on = flipKey("fps");
    if (auto main = Main::current()) main->toggleFPS(on);
    display = updateDisplay();
    return true;
}
std::string FPSOption::updateDisplay() { return "FPS Counter " + onOff(keyOn("fps")); }

bool ReplayOption::press() {
    TRACE("switch");
    FlxG::switchState(std::make_shared<LoadReplayState>());
    return false;
}
std::string ReplayOption::updateDisplay() { return "Load replays"; }

bool FlashingLightsOption::press() { VQ_FLIP(flipKey("flashing")); }
std::string FlashingLightsOption::updateDisplay() { return "Flashing Lights " + onOff(keyOn("flashing")); }

bool WatermarkOption::press() {
    // Here the static is the master and the slot receives a copy; updateDisplay() reads the
    // static, so the two must be written together.
    Main::watermarks = !Main::watermarks;
    slot().set("watermark", Main::watermarks);
    display = updateDisplay();
    return true;
}
std::string WatermarkOption::updateDisplay() { return "Watermarks " + onOff(Main::watermarks); }

bool ScoreScreen::press() { VQ_FLIP(flipKey("scoreScreen")); }
std::string ScoreScreen::updateDisplay() { return keyOn("scoreScreen") ? "Show Score Screen" : "No Score Screen"; }

bool ShowInput::press() { VQ_FLIP(flipKey("inputShow")); }
std::string ShowInput::updateDisplay() { return keyOn("inputShow") ? "Extended Score Info" : "Minimalized Info"; }

bool Optimization::press() { VQ_FLIP(flipKey("optimize")); }
std::string Optimization::updateDisplay() { return std::string("Optimization ") + (keyOn("optimize") ? "ON" : "OFF"); }

bool BotPlay::press() {
    const bool on = flipKey("botplay");
    TRACE(std::string("BotPlay : ") + (on ? "true" : "false"));
    display = updateDisplay();
    return true;
}
std::string BotPlay::updateDisplay() { return "BotPlay " + onOff(keyOn("botplay")); }

// [SECTION] Challenges

#define VQ_CHALLENGE(Name, flag, onText, offText)                             \
    bool Name::press() { VQ_FLIP(playSession().flag = !playSession().flag); } \
    std::string Name::updateDisplay() { return playSession().flag ? onText : offText; }

// Each line expands to a press() and an updateDisplay() on one session field, named by the second
// argument. With contShake false, a press makes it true and the row then reads "World will shake
// crazily". Both functions use the same field, so the text cannot drift from the flag.
VQ_CHALLENGE(ContShake, contShake, "World will shake crazily", "World will be static")
VQ_CHALLENGE(HellPer, perArr, "Only sicks", "Normal Accuracy")
VQ_CHALLENGE(Degen, badDegen, "Health degenerates", "Health Static")
VQ_CHALLENGE(Sorry, doesnothing, "In the next update!", "More soon!")
VQ_CHALLENGE(RandomPiss, rrFast, "Some arrows super fast", "All Arrows same speed")
VQ_CHALLENGE(PPSpeed, ppSpeed, "Arrows brrrrr", "All Arrows same speed")
VQ_CHALLENGE(NoArrows, noArr, "Arrows Invisible", "Arrows Seen")
VQ_CHALLENGE(KeyFuck, contFuck, "Keys Random", "Key inputs normal")
VQ_CHALLENGE(TestChal, testChal, "Crazy shit", "No crazy shit")
VQ_CHALLENGE(Loop, loopsong, "Song will loop", "Song plays once")
VQ_CHALLENGE(DoubleArrows, doubleTap, "Arrows Doubled", "Arrows Normal")

#undef VQ_CHALLENGE

bool OffsetMenu::press() {
    TRACE("switch");
    const std::string chart = Highscore::formatSong("Tutorial", 1);
    // The chart is loaded before the session is touched, so the early return on failure leaves the
    // current session as it was.
    eng::Value song = Song::loadFromJson(chart, "Tutorial");
    if (song.isNull()) {
        // Without a chart there is no play to time against: the menu stays.
        TRACE("the offset test chart " + chart + " could not be loaded");
        return false;
    }
    // From here the session is rewritten for the test, and all of it is set before the play state
    // is constructed and handed to the loader.
    playSession().SONG = song;
    playSession().isStoryMode = false;
    playSession().storyDifficulty = 0;
    playSession().storyWeek = 0;
    playSession().offsetTesting = true;
    TRACE("CUR WEEK" + std::to_string(playSession().storyWeek));
    FlxG::switchState(LoadingState::getNextState(std::make_shared<PlayState>(), false));
    return false;
}
std::string OffsetMenu::updateDisplay() { return "Time your offset"; }

#undef VQ_FLIP
