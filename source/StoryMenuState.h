#pragma once
// The story menu: choose a week and its difficulty. It shows the week score, the week's title, a
// band with three menu characters, the list of week titles, locks beside locked weeks, the
// difficulty selector and the track list. Choosing an open week fills the play screen's statics
// and, one second later, loads the first song's chart and opens the play screen; the teaser week
// opens its download page and returns to the main menu. BACK returns to the main menu.
#include <memory>
#include <string>
#include <vector>

#include "MenuFilters.h"
#include "MusicBeatState.h"

class FlxSprite;
class FlxText;
class FlxBasic;
class MenuCharacter;
class MenuItem;
class FlxTimer;
template <class T>
class FlxTypedGroup;

class StoryMenuState : public MusicBeatState {
    ECLASS(StoryMenuState, MusicBeatState)
public:
    explicit StoryMenuState(std::shared_ptr<TransitionData> transIn = nullptr,
                            std::shared_ptr<TransitionData> transOut = nullptr);

    // One entry per week, all true at start; week w is open when entry w exists and is true.
    static std::vector<bool> weekUnlocked;
    // Settings: the teaser week's download page (VELK_DOWNLOAD_URL replaces it when set).
    static std::string downloadURL;

    MenuFilters colorFilters;
    std::shared_ptr<FlxText> scoreText;
    std::vector<std::vector<std::string>> weekData;
    int curDifficulty = 1;
    std::vector<std::vector<std::string>> weekCharacters;
    std::vector<std::string> weekNames;
    std::shared_ptr<FlxText> txtWeekTitle;
    int curWeek = 0;
    std::shared_ptr<FlxText> txtTracklist;
    std::shared_ptr<FlxTypedGroup<MenuItem>> grpWeekText;
    std::shared_ptr<FlxTypedGroup<MenuCharacter>> grpWeekCharacters;
    std::shared_ptr<FlxTypedGroup<FlxSprite>> grpLocks;
    std::shared_ptr<FlxTypedGroup<FlxSprite>> difficultySelectors;
    std::shared_ptr<FlxSprite> sprDifficulty;
    std::shared_ptr<FlxSprite> leftArrow;
    std::shared_ptr<FlxSprite> rightArrow;
    std::shared_ptr<FlxSprite> quorvexBG;
    bool movedBack = false;
    bool selectedWeek = false;
    bool stopspamming = false;
    int lerpScore = 0;
    int intendedScore = 0;

    void create() override;
    void update(double elapsed) override;
    void changeWeek(int change = 0);
    void changeDifficulty(int change = 0);
    void updateText();
    void selectWeek();

    // Week w is open (entry w exists and is true).
    static bool weekIsOpen(int week);
    // The chart name of a week's first song at a difficulty ("Dad Battle", 0 -> "Dadbattle-easy").
    static std::string chartName(const std::string& song, int difficulty);

private:
    // The one-second timer of a chosen week; set once, so a week starts at most once.
    std::shared_ptr<FlxTimer> weekTimer_;
    void startWeek();
};
