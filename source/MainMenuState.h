#pragma once
// The main menu: four items from one atlas over a background; the selection moves with the arrow
// keys or a gamepad's d-pad; ACCEPT opens the store page ("donate") or, after a confirm effect,
// the story menu, free play or the options menu; BACK returns to the title screen.
#include <memory>
#include <string>
#include <vector>

#include "MenuFilters.h"
#include "MusicBeatState.h"

class FlxCamera;
class FlxObject;
class FlxSprite;
class FlxText;
template <class T>
class FlxTypedGroup;

class MainMenuState : public MusicBeatState {
    ECLASS(MainMenuState, MusicBeatState)
public:
    explicit MainMenuState(std::shared_ptr<TransitionData> transIn = nullptr,
                           std::shared_ptr<TransitionData> transOut = nullptr);

    static std::string nightly;
    static std::string velkEngineVer;
    static std::string gameVer;
    // True until a main menu's creation has seen it; the title screen sets it on confirmation.
    static bool firstStart;
    // Set by the first finished fly-in; the selection neither moves nor shows before it.
    static bool finishedFunnyMove;
    // Settings: the store page opened by "donate" (VELK_STORE_URL replaces it when set).
    static std::string storeURL;

    int curSelected = 0;
    MenuFilters colorFilters;
    std::shared_ptr<FlxCamera> uiCamera;
    std::shared_ptr<FlxTypedGroup<FlxSprite>> menuItems;
    std::vector<std::string> optionShit{"story mode", "freeplay", "donate", "options"};
    // Never set; reachable by name.
    std::shared_ptr<FlxText> newGaming;
    std::shared_ptr<FlxText> newGaming2;
    std::shared_ptr<FlxSprite> magenta;
    std::shared_ptr<FlxObject> camFollow;
    bool selectedSomethin = false;

    void create() override;
    void update(double elapsed) override;
    void changeItem(int huh = 0);
    void goToState();
};
