#include "PauseSubState.h"

#include "Alphabet.h"
#include "flixel/FlxSound.h"
#include "core/Reflection.h"
#include "flixel/FlxText.h"

const std::vector<std::string> PauseSubState::fullMenu = {"Resume", "Restart Song", "Exit to menu"};
const std::vector<std::string> PauseSubState::shortMenu = {"Restart Song", "Exit to menu"};

PauseSubState::PauseSubState(double, double) : MusicBeatSubstate() { menuItems = fullMenu; }
PauseSubState::~PauseSubState() = default;

void PauseSubState::destroy() { MusicBeatSubstate::destroy(); }
void PauseSubState::update(double elapsed) { MusicBeatSubstate::update(elapsed); }
void PauseSubState::changeSelection(int change) {
    curSelected += change;
    if (curSelected < 0) curSelected = int(menuItems.size()) - 1;
    if (curSelected >= int(menuItems.size())) curSelected = 0;
}
std::string PauseSubState::offsetLine(double) { return ""; }
bool PauseSubState::stepOffset(int) { return false; }
void PauseSubState::buildEntries() {}
void PauseSubState::setOverlayCamera() {}

ECLASS_REGISTER(PauseSubState,
    .constructor<double, double>()
    .field("grpMenuShit", &PauseSubState::grpMenuShit)
    .field("menuItems", &PauseSubState::menuItems)
    .field("curSelected", &PauseSubState::curSelected)
    .field("pauseMusic", &PauseSubState::pauseMusic)
    .field("perSongOffset", &PauseSubState::perSongOffset)
    .field("offsetChanged", &PauseSubState::offsetChanged)
    .method("changeSelection", &PauseSubState::changeSelection, {eng::Value(0)}))
