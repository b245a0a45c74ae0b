#pragma once
// FlxUITabMenu: a box with a row of tabs on top; each tab shows one FlxUI panel whose name is the tab's name.
//
//   auto box = std::make_shared<FlxUITabMenu>(nullptr, std::vector<FlxUITabMenu::Tab>{
//       {"Song", "Song Data"}, {"Section", "Section Data"}}, true);
//   box->resize(300, 400);
//   box->x = FlxG::width / 2; box->y = 20;
//   auto song = std::make_shared<FlxUI>(); song->name = "Song";  ... box->addGroup(song);
//   box->scrollFactor.set(0, 0);                     // fixed to the screen
//
// Layout: tabs 20 high along the top, the body below them. With stretchTabs the tabs share the body
// width equally, otherwise each is 80 wide. A panel added with addGroup sits at (0, 20) inside the menu,
// so its members' positions are relative to the top-left of the body. Only the selected tab's panel is
// visible and active; the first tab is selected at the start. A click on a tab selects it and sends the UI
// event "click_tab" (data: the tab's name); the setters select quietly. An index or name that matches no
// tab changes nothing. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "core/Value.h"
#include "flixel/FlxUIGroup.h"

class FlxUIButton;

class FlxUITabMenu : public FlxUIGroup {
    ECLASS(FlxUITabMenu, FlxUIGroup)
public:
    static constexpr const char* CLICK_EVENT = "click_tab";
    static constexpr int TAB_HEIGHT = 20;
    static constexpr int TAB_WIDTH = 80;

    struct Tab {
        std::string name;
        std::string label;
    };

    // `back`: the body's picture; null gives the engine's own look (a dark grey box, 200 by 200 until resized).
    FlxUITabMenu(std::shared_ptr<FlxSprite> back = nullptr, std::vector<Tab> tabs = {}, bool stretchTabs = false);

    std::vector<eng::Value> params;

    // Adds a panel for the tab of the same name (a panel whose name matches no tab is kept hidden, with a
    // trace line). A second panel for a tab replaces the first.
    void addGroup(const std::shared_ptr<FlxUIGroup>& group);
    // Body size (each at least 1); the tabs are laid out again.
    void resize(double width, double height);

    int selectedTab() const { return selected_; }
    void setSelectedTab(int index);
    std::string selectedTabId() const;
    void setSelectedTabId(const std::string& name);
    // Alias names for the two setters.
    void showTabInt(int index) { setSelectedTab(index); }
    void showTabId(const std::string& name) { setSelectedTabId(name); }

    int numTabs() const { return int(tabs_.size()); }
    // The tab button at an index / of a name (null when none).
    std::shared_ptr<FlxUIButton> getTab(const std::string& name) const;
    std::shared_ptr<FlxUIButton> getTabAt(int index) const;
    // The panel of a tab name (null when none was added).
    std::shared_ptr<FlxUIGroup> getTabGroup(const std::string& name) const;

    const std::shared_ptr<FlxSprite>& back() const { return back_; }
    double bodyWidth() const { return bodyW_; }
    double bodyHeight() const { return bodyH_; }

private:
    void layoutTabs();
    void applySelection();
    int indexOf(const std::string& name) const;
    std::shared_ptr<FlxSprite> back_;
    std::vector<Tab> tabs_;
    std::vector<std::shared_ptr<FlxUIButton>> buttons_;
    std::vector<std::shared_ptr<FlxUIGroup>> groups_;  // per tab (null until added)
    std::vector<std::shared_ptr<FlxUIGroup>> strays_;  // panels that match no tab
    bool stretch_ = false;
    bool ownBack_ = false;
    double bodyW_ = 200, bodyH_ = 200;
    int selected_ = 0;
};
