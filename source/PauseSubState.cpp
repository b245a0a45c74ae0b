// The pause menu: its entries, the offset line, selection, choices and leaving the play screen.
//
// [SECTION] Helpers
// [SECTION] Construction and entries
// [SECTION] Selection and the offset
// [SECTION] Per frame
// [SECTION] Leaving and by-name access
#include "PauseSubState.h"

#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "Alphabet.h"
#include "Controls.h"
#include "CoolUtil.h"
#include "GlobalVideo.h"
#include "KeyBinds.h"
#include "Main.h"
#include "ModchartState.h"
#include "PlaySession.h"
#include "WebmHandler.h"
#include "Paths.h"
#include "PlayState.h"
#include "PlayStateChangeables.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "core/Text.h"
#include "core/Trace.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxEase.h"
#include "flixel/FlxG.h"
#include "flixel/FlxRandom.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxText.h"
#include "flixel/FlxTween.h"
#include "input/FlxGamepad.h"
#include "input/FlxGamepadInputID.h"
#include "input/FlxGamepadManager.h"

// These texts are both the drawn rows and the keys that update compares against, so a renamed
// entry must be renamed there and in removeResume too.
const std::vector<std::string> PauseSubState::fullMenu = {"Resume", "Restart Song", "Exit to menu"};
// Replaces the full list once the offset has been changed, when resuming is no longer offered.
const std::vector<std::string> PauseSubState::shortMenu = {"Restart Song", "Exit to menu"};

// [SECTION] Helpers
namespace {
// Members of the current background-video handler, by name; nothing happens without a handler.
bool videoFlag(const char* name) {
    auto v = GlobalVideo::get();
    return v && eng::getProperty(*v, name).asBool();
}
void videoCall(const char* name) {
    auto v = GlobalVideo::get();
    if (!v) return;
    // An engine error from the handler is logged and dropped, so a failing video call does not
    // stop the pause menu or the way out of the screen.
    try {
        eng::callMethod(*v, name);
    } catch (const eng::Error& e) {
        TRACE(std::string("background video: ") + e.what());
    }
}

// Does nothing when the entry is already gone, so it can be called repeatedly.
void removeResume(std::vector<std::string>& items) {
    items.erase(std::remove(items.begin(), items.end(), "Resume"), items.end());
}

// Gives an empty string when the song data has no title.
std::string songTitle() {
    const eng::Value s = playSession().SONG.get("song");
    return s.isNull() ? std::string() : s.toString();
}

// Stops and takes off the play screen's background video before the screen is left.
void dropVideo() {
    // Does nothing unless a play screen exists and uses a video. The handler is stopped before its
    // sprite is taken off, and removedVideo then records on the play screen that this was done.
    auto ps = playSession().instance;
    if (!ps || !ps->useVideo) return;
    videoCall("stop");
    if (ps->videoSprite) ps->remove(ps->videoSprite);
    ps->removedVideo = true;
}

// Renames from -> to without ever replacing an existing file.
bool renameNoReplace(const std::string& from, const std::string& to, std::string& why) {
    // RENAME_NOREPLACE makes the kernel check for the target and rename in one step, failing with
    // EEXIST if the target exists. An ordinary rename would overwrite it, and a separate check
    // beforehand would leave a gap between the two. AT_FDCWD resolves relative paths against the
    // working directory.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    why = std::strerror(errno);
    return false;
}
}  // namespace

// [SECTION] Construction and entries
PauseSubState::PauseSubState(double, double) : MusicBeatSubstate() {
    // Works on a copy, because the list is edited per pause while fullMenu stays constant.
    menuItems = fullMenu;

    // With a background video the menu offers no Resume, and a video that is running is paused.
    if (playSession().instance && playSession().instance->useVideo) {
        removeResume(menuItems);
        if (videoFlag("playing")) videoCall("pause");
    }

    // The music starts silent, at a random point in its first half, and update fades it in. It
    // must be loaded before play, since the start point is taken from its length.
    pauseMusic = std::make_shared<FlxSound>();
    pauseMusic->loadEmbedded(Paths::music("breakfast"), true, true);
    pauseMusic->setVolume(0);
    pauseMusic->play(false, FlxG::random->integer(0, int(pauseMusic->length() / 2)));
    FlxG::sound->list.push_back(pauseMusic);

    auto bg = std::make_shared<FlxSprite>();
    bg->makeGraphic(FlxG::width, FlxG::height, FlxColor::BLACK);
    bg->alpha = 0;
    bg->scrollFactor.set(0, 0);
    add(bg);

    auto levelInfo = std::make_shared<FlxText>(20, 15, 0, "", 32);
    levelInfo->setText("" + songTitle());
    levelInfo->scrollFactor.set(0, 0);
    levelInfo->setFormat(Paths::font("vcr.ttf"), 32);
    levelInfo->updateHitbox();
    add(levelInfo);

    auto levelDifficulty = std::make_shared<FlxText>(20, 15 + 32, 0, "", 32);
    const auto diff = CoolUtil::difficultyFromInt(playSession().storyDifficulty);
    levelDifficulty->setText(diff ? eng::text::toUpper(*diff) : std::string());
    levelDifficulty->scrollFactor.set(0, 0);
    levelDifficulty->setFormat(Paths::font("vcr.ttf"), 32);
    levelDifficulty->updateHitbox();
    add(levelDifficulty);

    for (auto& t : {levelInfo, levelDifficulty}) {
        t->alpha = 0;
        t->x = FlxG::width - (t->width + 20);
    }

    // The fades are staggered by 0, 0.3 and 0.5 seconds, so the last one ends 0.9 seconds after
    // opening. The title slides from y 15 to 20 and the difficulty from 47 to 52.
    FlxTween::tween(bg, {{"alpha", 0.6}}, 0.4, {.ease = FlxEase::quartInOut});
    FlxTween::tween(levelInfo, {{"alpha", 1.0}, {"y", 20.0}}, 0.4, {.ease = FlxEase::quartInOut, .startDelay = 0.3});
    FlxTween::tween(levelDifficulty, {{"alpha", 1.0}, {"y", levelDifficulty->y + 5}}, 0.4,
                    {.ease = FlxEase::quartInOut, .startDelay = 0.5});

    grpMenuShit = std::make_shared<FlxTypedGroup<Alphabet>>();
    add(grpMenuShit);

    // The play screen's lines, bar and arrows show through the dimmed backdrop along the top and bottom
    // edges in either scroll direction; the line stands in the menu's own gap, just above the selected entry
    // (which settles at 0.48 of the height).
    perSongOffset = std::make_shared<FlxText>(5, FlxG::height * 0.48 - 30, 0, offsetLine(playSession().songOffset), 12);
    perSongOffset->scrollFactor.set(0, 0);
    perSongOffset->setFormat("VCR OSD Mono", 16, FlxColor::WHITE, FlxTextAlign::LEFT, FlxTextBorderStyle::OUTLINE,
                             FlxColor::BLACK);
    add(perSongOffset);

    // The rows must exist before changeSelection, which sets their position and alpha.
    buildEntries();
    changeSelection(0);
    setOverlayCamera();
}

PauseSubState::~PauseSubState() = default;

std::string PauseSubState::offsetLine(double offset) {
    return "Additive Offset (Left, Right): " + eng::formatReal(offset) + " - Description - " +
           "Adds value to global offset, per song.";
}

// Appends one row per entry, at y 30, 100, 170 and so on. It does not empty the group, so a
// rebuild has to clear it first.
void PauseSubState::buildEntries() {
    for (std::size_t i = 0; i < menuItems.size(); ++i) {
        auto item = std::make_shared<Alphabet>(0, 70.0 * double(i) + 30, menuItems[i], true, false);
        item->isMenuItem = true;
        item->targetY = double(i);
        grpMenuShit->add(item);
    }
}

void PauseSubState::setOverlayCamera() {
    // One camera: the last of the list, which on the play screen is the HUD camera.
    if (!FlxG::cameras.list.empty()) cameras = {FlxG::cameras.list.back()};
}

// [SECTION] Selection and the offset
void PauseSubState::changeSelection(int change) {
    // Stepping past either end wraps to the other: with three entries, -1 from 0 gives 2 and +1
    // from 2 gives 0. A change of 0 only brings the index back into range and refreshes the rows.
    curSelected += change;
    if (curSelected < 0) curSelected = int(menuItems.size()) - 1;
    if (curSelected >= int(menuItems.size())) curSelected = 0;

    // targetY is the distance from the selected row, so with entry 1 of three selected the rows
    // get -1, 0 and 1, and only the 0 row is fully opaque. Empty slots are skipped without being
    // counted, which keeps k in step with menuItems.
    int k = 0;
    for (auto& item : grpMenuShit->members) {
        if (!item) continue;
        item->targetY = k - curSelected;
        item->alpha = item->targetY == 0 ? 1 : 0.6;
        ++k;
    }
}

// The song's offset is also kept in the name of a marker file in its data folder, so a step from 5
// to 4 renames that file. The session value changes only after the rename succeeds; on failure the
// method returns false with the value, the text line and the menu as they were.
bool PauseSubState::stepOffset(int d) {
    const double old = playSession().songOffset;
    const double now = old + d;
    const std::string folderName = PlayState::songFolderName(songTitle());
    // An empty folder name means the title cannot serve as one, so no path is built from it.
    if (folderName.empty()) {
        TRACE("Offset marker not renamed: \"" + songTitle() + "\" is not a plain song folder name");
        return false;
    }
    const std::string folder = "assets/data/" + folderName + "/";
    const std::string from = folder + eng::formatReal(old) + ".offset";
    const std::string to = folder + eng::formatReal(now) + ".offset";
    std::string why;
    if (!renameNoReplace(from, to, why)) {
        TRACE("Offset marker not renamed from " + from + " to " + to + ": " + why + "; the offset stays " +
              eng::formatReal(old));
        return false;
    }
    playSession().songOffset = now;
    perSongOffset->setText(offsetLine(now));

    // Runs only on the first successful step, taking Resume away so that the player must restart
    // or exit. The old rows are cleared before the new ones are built, and changeSelection(0)
    // pulls an index of 2 back to 0 in the two-entry list.
    if (!offsetChanged) {
        grpMenuShit->clear();
        menuItems = shortMenu;
        buildEntries();
        changeSelection(0);
        setOverlayCamera();
        offsetChanged = true;
    }
    return true;
}

// [SECTION] Per frame
void PauseSubState::update(double elapsed) {
    // Rises by 0.01 per second whatever the frame rate, so reaching 0.5 takes about 50 seconds.
    if (pauseMusic && pauseMusic->volume() < 0.5) pauseMusic->setVolume(pauseMusic->volume() + 0.01 * elapsed);

    MusicBeatSubstate::update(elapsed);

    auto ps = playSession().instance;
    if (ps && ps->useVideo) removeResume(menuItems);

    bool padUp = false, padDown = false, padLeft = false, padRight = false;
    // The pad counts only when gamepad use is switched on and some pad has been active.
    // justPressed makes a held button act once.
    if (KeyBinds::gamepad && FlxG::gamepads && FlxG::gamepads->lastActive) {
        auto& pad = *FlxG::gamepads->lastActive;
        padUp = pad.justPressed(FlxGamepadInputID::DPAD_UP);
        padDown = pad.justPressed(FlxGamepadInputID::DPAD_DOWN);
        padLeft = pad.justPressed(FlxGamepadInputID::DPAD_LEFT);
        padRight = pad.justPressed(FlxGamepadInputID::DPAD_RIGHT);
    }

    auto c = controls();
    // Without controls the frame ends here, after the music fade and the base update have run.
    if (!c) return;
    // At most one of the four directions acts per frame, with up taking priority.
    if (c->get_UP_P() || padUp) {
        changeSelection(-1);
    } else if (c->get_DOWN_P() || padDown) {
        changeSelection(1);
    } else if (c->get_LEFT_P() || padLeft) {
        stepOffset(-1);
    } else if (c->get_RIGHT_P() || padRight) {
        stepOffset(1);
    }

    // ACCEPT is read after the directions, so a move in the same frame picks the newly selected
    // entry. The range test guards the index, since menuItems can shrink and can also be changed
    // by name.
    if (!c->get_ACCEPT() || curSelected < 0 || curSelected >= int(menuItems.size())) return;
    const std::string daSelected = menuItems[std::size_t(curSelected)];
    if (daSelected == "Resume") {
        close();
    } else if (daSelected == "Restart Song") {
        // The video is taken down first, while the play screen it belongs to is still the current
        // one.
        dropVideo();
        FlxG::resetState();
    } else if (daSelected == "Exit to menu") {
        dropVideo();
        if (playSession().loadRep) {
            // Leaving a replay puts back the per-play settings the replay forced; the player's own
            // saved settings are not touched.
            PlayStateChangeables::botPlay = false;
            PlayStateChangeables::scrollSpeed = 1;
            PlayStateChangeables::useDownscroll = false;
        }
        // Cleared only after the test above has used it, so the next song does not start as a
        // replay.
        playSession().loadRep = false;
        // The script is shut down through die before the pointer to it is dropped.
        if (playSession().luaModchart) {
            playSession().luaModchart->die();
            playSession().luaModchart = nullptr;
        }
        // Lowers the running frame cap for the menus and leaves the saved value alone: a saved 300
        // runs at 290, while 290 or less is not touched.
        if (FlxG::save && FlxG::save->has("fpsCap") && FlxG::save->get("fpsCap").asFloat() > 290) {
            if (auto main = Main::current()) main->setFPSCap(290);
        }
        // The menu is created by its registered name, and the cast yields null if the result is
        // not a state, in which case no switch happens.
        if (auto menu = std::dynamic_pointer_cast<FlxState>(eng::createInstance("MainMenuState")))
            FlxG::switchState(menu);
    }
}

// [SECTION] Leaving and by-name access
void PauseSubState::destroy() {
    // The music is this menu's own sound, so it is ended here before the base class tears down the
    // rest.
    if (pauseMusic) pauseMusic->destroy();
    MusicBeatSubstate::destroy();
}

// The trailing 0 lets a by-name changeSelection call omit its argument.
ECLASS_REGISTER(PauseSubState, .constructor<double, double>()
                                   .field("grpMenuShit", &PauseSubState::grpMenuShit)
                                   .field("menuItems", &PauseSubState::menuItems)
                                   .field("curSelected", &PauseSubState::curSelected)
                                   .field("pauseMusic", &PauseSubState::pauseMusic)
                                   .field("perSongOffset", &PauseSubState::perSongOffset)
                                   .field("offsetChanged", &PauseSubState::offsetChanged)
                                   .method("changeSelection", &PauseSubState::changeSelection, {eng::Value(0)}))
