// [SECTION] Construction and layout
// [SECTION] Panels
// [SECTION] Selection
#include "flixel/FlxUITabMenu.h"

#include <algorithm>
#include <cmath>

#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxUI.h"
#include "flixel/FlxUIButton.h"
#include "flixel/FlxUIStyle.h"

// [SECTION] Construction and layout

FlxUITabMenu::FlxUITabMenu(std::shared_ptr<FlxSprite> back, std::vector<Tab> tabs, bool stretchTabs)
    : FlxUIGroup(0, 0), tabs_(std::move(tabs)), stretch_(stretchTabs) {
    // Must be read before the next line, which moves `back` away and leaves it null.
    ownBack_ = !back;
    back_ = back ? std::move(back) : std::make_shared<FlxSprite>();
    if (ownBack_)
        flxui::makeFramedBox(*back_, int(bodyW_), int(bodyH_), flxui::kPanel);
    else {
        // A supplied picture sets the body size, at least 1 each way, in place of the 200 by 200
        // default.
        bodyW_ = std::max(1.0, back_->width);
        bodyH_ = std::max(1.0, back_->height);
    }
    back_->setPosition(0, TAB_HEIGHT);
    add(back_);
    // One slot per tab, so an index from indexOf() is valid in tabs_, buttons_ and groups_ alike.
    groups_.resize(tabs_.size());
    for (size_t i = 0; i < tabs_.size(); ++i) {
        auto b = std::make_shared<FlxUIButton>(0, 0, tabs_[i].label);
        // The button's own event is off; the menu sends CLICK_EVENT with the tab's name instead.
        b->broadcastToFlxUI = false;
        b->onClick = [this, i] {
            // The selection changes before the event goes out, so a handler already sees the new
            // tab and its panel.
            setSelectedTab(int(i));
            if (broadcastToFlxUI && i < tabs_.size())
                FlxUI::event(CLICK_EVENT, this, eng::Value(tabs_[i].name), params);
        };
        buttons_.push_back(b);
        add(b);
    }
    layoutTabs();
    applySelection();
}

void FlxUITabMenu::layoutTabs() {
    sync();  // members hold absolute positions; place them from the menu's current one
    // Rounded down to whole pixels: a body 300 wide with 7 tabs gives 42 each and leaves 6 pixels
    // free at the right. The minimum of 1 below covers more tabs than pixels.
    double w = stretch_ && !buttons_.empty() ? std::floor(bodyW_ / double(buttons_.size())) : TAB_WIDTH;
    w = std::max(1.0, w);
    for (size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->resize(w, TAB_HEIGHT);
        buttons_[i]->setPosition(x + w * double(i), y);
    }
    back_->setPosition(x, y + TAB_HEIGHT);
}

void FlxUITabMenu::resize(double w, double h) {
    // A size that is not finite keeps the current one; others are cut to whole pixels within 1 to
    // 4096, so 10.7 becomes 10.
    bodyW_ = std::isfinite(w) ? std::clamp(std::floor(w), 1.0, 4096.0) : bodyW_;
    bodyH_ = std::isfinite(h) ? std::clamp(std::floor(h), 1.0, 4096.0) : bodyH_;
    if (ownBack_) {
        flxui::makeFramedBox(*back_, int(bodyW_), int(bodyH_), flxui::kPanel);
    } else {
        // A supplied picture is scaled rather than redrawn, and its hitbox has to be updated after
        // the scaling to match.
        back_->setGraphicSize(bodyW_, bodyH_);
        back_->updateHitbox();
    }
    layoutTabs();
}

// [SECTION] Panels

int FlxUITabMenu::indexOf(const std::string& name) const {
    // The first match wins, so with duplicate names the later tab cannot be reached by name. No
    // match gives -1, which the callers treat as no tab.
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i].name == name) return int(i);
    return -1;
}

void FlxUITabMenu::addGroup(const std::shared_ptr<FlxUIGroup>& g) {
    if (!g) return;
    int i = indexOf(g->name);
    if (i < 0) {
        TRACE("FlxUITabMenu: no tab named \"" + g->name + "\"; the panel stays hidden");
        // Adding the same unmatched panel again does not list it twice.
        if (std::find(strays_.begin(), strays_.end(), g) == strays_.end()) strays_.push_back(g);
    } else if (groups_[size_t(i)] != g) {
        // The earlier panel leaves the group before the new one takes its slot, otherwise it would
        // stay a member that applySelection() no longer hides.
        if (auto old = groups_[size_t(i)]) remove(old, true);
        groups_[size_t(i)] = g;
    }
    // A panel that is already a member keeps its position; setting it again would put relative
    // coordinates where absolute ones are held.
    if (!group->contains(g)) {
        // The panel's members are placed relative to the body's top-left corner.
        g->x = 0;
        g->y = TAB_HEIGHT;
        add(g);
    }
    // Runs last so that a panel for an unselected tab is hidden as soon as it is added.
    applySelection();
}

std::shared_ptr<FlxUIButton> FlxUITabMenu::getTab(const std::string& name) const { return getTabAt(indexOf(name)); }

std::shared_ptr<FlxUIButton> FlxUITabMenu::getTabAt(int index) const {
    return index >= 0 && index < int(buttons_.size()) ? buttons_[size_t(index)] : nullptr;
}

std::shared_ptr<FlxUIGroup> FlxUITabMenu::getTabGroup(const std::string& name) const {
    int i = indexOf(name);
    return i >= 0 ? groups_[size_t(i)] : nullptr;
}

// [SECTION] Selection

void FlxUITabMenu::applySelection() {
    for (size_t i = 0; i < tabs_.size(); ++i) {
        bool on = int(i) == selected_;
        // Both flags change together: a hidden panel is neither drawn nor updated, so its text
        // fields stop taking keys as well.
        if (auto& g = groups_[i]) g->visible = g->active = on;
        buttons_[i]->color = on ? FlxColor(FlxColor::WHITE) : FlxColor(flxui::kTabIdle);
    }
    for (auto& g : strays_) g->visible = g->active = false;
}

void FlxUITabMenu::setSelectedTab(int index) {
    // Also catches the -1 that setSelectedTabId passes on for an unknown name, leaving the
    // selection as it was.
    if (index < 0 || index >= int(tabs_.size())) return;
    selected_ = index;
    applySelection();
}

std::string FlxUITabMenu::selectedTabId() const {
    // A menu without tabs still has selected_ at 0, so the range check is what makes it return an
    // empty name.
    return selected_ >= 0 && selected_ < int(tabs_.size()) ? tabs_[size_t(selected_)].name : std::string();
}

void FlxUITabMenu::setSelectedTabId(const std::string& name) { setSelectedTab(indexOf(name)); }

ECLASS_REGISTER(FlxUITabMenu,
                .construct([](std::vector<eng::Value>&) { return std::make_shared<FlxUITabMenu>(); })
                    .property("selected_tab", &FlxUITabMenu::selectedTab, &FlxUITabMenu::setSelectedTab)
                    .property("selected_tab_id", &FlxUITabMenu::selectedTabId, &FlxUITabMenu::setSelectedTabId))
