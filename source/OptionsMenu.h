#pragma once
// OptionsMenu: the settings screen (a beat-aware screen). It lists the category names as bitmap-font
// rows; ACCEPT on a category shows its entries, ACCEPT on an entry presses it. LEFT/RIGHT step a value
// entry, or anywhere else the saved audio `offset` (SHIFT held: every frame; otherwise per press).
// The bottom line shows the offset, or the selected value entry's value line, and the description.
//
// In challenge mode (FreeplayState::isChallenge when created) only "Challenges" is listed over a red
// backdrop, and BACK from the list returns to free play; otherwise BACK returns to the main menu.
// Every frame it switches the colour filters by the save keys and writes the save slot when its
// content changed. While `acceptInput` is false (the key-binding sub-state clears it) input is
// ignored. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "MenuFilters.h"
#include "MusicBeatState.h"
#include "Options.h"

class Alphabet;
class FlxSprite;
class FlxText;
template <class T>
class FlxTypedGroup;

class OptionsMenu : public MusicBeatState {
    ECLASS(OptionsMenu, MusicBeatState)
public:
    explicit OptionsMenu(std::shared_ptr<TransitionData> transIn = nullptr,
                         std::shared_ptr<TransitionData> transOut = nullptr);

    // The open options screen (empty before the first create or once it is gone).
    static std::weak_ptr<OptionsMenu> instance;
    // The bottom line of the open screen (null while none is open).
    static std::shared_ptr<FlxText> versionShit;

    static constexpr const char* kOffsetPrefix = "Offset (Left, Right, Shift for slow): ";
    static constexpr const char* kDescriptionSep = " - Description - ";

    bool isCat = false;
    // The colour filters: the named filters, the active list and the once-per-visit flags.
    MenuFilters colorFilters;
    std::string currentDescription;
    bool acceptInput = true;
    std::vector<std::shared_ptr<OptionCategory>> options;
    std::vector<std::shared_ptr<OptionCategory>> challenges;
    bool chalMode = false;
    int curSelected = 0;
    std::shared_ptr<FlxTypedGroup<Alphabet>> grpControls;
    std::shared_ptr<OptionCategory> currentSelectedCat;
    std::shared_ptr<FlxSprite> blackBorder;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    void changeSelection(int change = 0);

    // The listed categories: `challenges` in challenge mode, else `options`.
    const std::vector<std::shared_ptr<OptionCategory>>& categories() const;
    // The bottom line for the current selection.
    std::string bottomLine();

private:
    void showRows(const std::vector<std::string>& texts);
    void showCategories();
    std::shared_ptr<Option> selectedOption() const;
};
