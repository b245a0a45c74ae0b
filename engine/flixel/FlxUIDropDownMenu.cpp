// [SECTION] Header
// [SECTION] Entries and choice
// [SECTION] Mouse
#include "flixel/FlxUIDropDownMenu.h"

#include <algorithm>
#include <cmath>

#include "core/Reflection.h"
#include "flixel/FlxG.h"
#include "flixel/FlxUI.h"
#include "flixel/FlxUIButton.h"
#include "flixel/FlxUIStyle.h"
#include "flixel/FlxUIText.h"
#include "input/FlxMouse.h"
#include "input/Input.h"

// [SECTION] Header

FlxUIDropDownHeader::FlxUIDropDownHeader(double w) : FlxUIGroup(0, 0) {
    // The finite check comes first because converting NaN to int is undefined; NaN and infinity
    // give WIDTH. Other widths are held to 24..4096, which leaves the text at least 24 - 20 - 2 =
    // 2 pixels beside the arrow button.
    int iw = std::isfinite(w) ? int(std::clamp(w, 24.0, 4096.0)) : FlxUIDropDownMenu::WIDTH;
    background = std::make_shared<FlxSprite>();
    flxui::makeFramedBox(*background, iw, FlxUIDropDownMenu::ROW_HEIGHT, 0xFFFFFFFF);
    text = std::make_shared<FlxUIText>(2, 0, iw - FlxUIDropDownMenu::ROW_HEIGHT - 2, "", 8);
    text->color = FlxColor(flxui::kLabelDark);
    text->y = std::floor((FlxUIDropDownMenu::ROW_HEIGHT - text->height) / 2);
    button = std::make_shared<FlxUIButton>(iw - FlxUIDropDownMenu::ROW_HEIGHT, 0, "v");
    // The arrow and the entries are parts of the menu, so their clicks send no "click_button"
    // event; the menu sends its own.
    button->broadcastToFlxUI = false;
    button->resize(FlxUIDropDownMenu::ROW_HEIGHT, FlxUIDropDownMenu::ROW_HEIGHT);
    add(background);
    add(text);
    add(button);
}

// [SECTION] Entries and choice

std::vector<StrNameLabel> FlxUIDropDownMenu::makeStrIdLabelArray(const std::vector<std::string>& strings,
                                                                 bool useIndexID) {
    std::vector<StrNameLabel> out;
    out.reserve(strings.size());
    for (size_t i = 0; i < strings.size(); ++i)
        out.push_back({useIndexID ? std::to_string(i) : strings[i], strings[i]});
    return out;
}

FlxUIDropDownMenu::FlxUIDropDownMenu(double px, double py, std::vector<StrNameLabel> dataList,
                                     std::function<void(const std::string&)> cb)
    : FlxUIGroup(px, py), callback(std::move(cb)) {
    header = std::make_shared<FlxUIDropDownHeader>(WIDTH);
    add(header);
    setData(std::move(dataList));
}

void FlxUIDropDownMenu::rebuildList() {
    for (auto& b : list) {
        remove(b, true);
        b->destroy();
    }
    list.clear();
    for (size_t i = 0; i < data_.size(); ++i) {
        // Row 0 is left for the header, so entry 0 starts at y 20 and entry 1 at y 40.
        auto b = std::make_shared<FlxUIButton>(0, double(ROW_HEIGHT) * double(i + 1), data_[i].label);
        b->broadcastToFlxUI = false;
        b->resize(WIDTH, ROW_HEIGHT);
        // The menu owns its entries and their destroy() drops this callback.
        b->onClick = [this, i] { choose(i); };
        // New entries follow the current open state, so replacing the data of an open menu keeps
        // its list shown.
        b->visible = b->active = open_;
        list.push_back(b);
        add(b);
    }
}

void FlxUIDropDownMenu::setData(std::vector<StrNameLabel> dataList) {
    data_ = std::move(dataList);
    rebuildList();
    // Must run after data_ is replaced, as it looks for the old id among the new entries. Going
    // through setSelectedId also refreshes the label if the same id now has another one. A free
    // label shown with no id gives way to the first entry.
    auto it = std::find_if(data_.begin(), data_.end(), [&](const StrNameLabel& e) { return e.name == selectedId_; });
    if (!selectedId_.empty() && it != data_.end())
        setSelectedId(selectedId_);
    else if (!data_.empty())
        setSelectedId(data_.front().name);
    else {
        selectedId_.clear();
        selectedLabel_.clear();
        header->text->setText("");
    }
}

// An unknown id changes nothing. With duplicate ids the first entry wins.
void FlxUIDropDownMenu::setSelectedId(const std::string& id) {
    for (auto& e : data_) {
        if (e.name != id) continue;
        selectedId_ = e.name;
        selectedLabel_ = e.label;
        header->text->setText(e.label);
        return;
    }
}

void FlxUIDropDownMenu::setSelectedLabel(const std::string& label) {
    for (auto& e : data_) {
        if (e.label != label) continue;
        selectedId_ = e.name;
        selectedLabel_ = e.label;
        header->text->setText(e.label);
        return;
    }
    // Not an entry: show it as it is, with no entry chosen.
    selectedId_.clear();
    selectedLabel_ = label;
    header->text->setText(label);
}

void FlxUIDropDownMenu::showList(bool open) {
    open_ = open;
    for (auto& b : list) {
        b->visible = b->active = open;
        // Closed entries are no longer updated, so a hover or pressed look would otherwise still
        // be there at the next opening.
        if (!open) b->status = FlxButton::NORMAL;
    }
    auto self = std::static_pointer_cast<FlxUIDropDownMenu>(weak_from_this().lock());
    // Registration needs a shared_ptr owner. Without one the list still opens, but other widgets
    // don't treat it as covering them.
    if (self) flxui::setMenuOpen(self, open);
}

void FlxUIDropDownMenu::choose(size_t index) {
    if (index >= data_.size()) return;
    // The callback may release the menu or call setData. Holding self and a copy of the entry
    // keeps both valid until the event is sent.
    auto self = weak_from_this().lock();
    StrNameLabel e = data_[index];
    selectedId_ = e.name;
    selectedLabel_ = e.label;
    header->text->setText(e.label);
    // Closes before the callback, so handlers see the list closed and the new choice already in
    // place.
    showList(false);
    auto fn = callback;
    if (fn) fn(e.name);
    // If the callback destroyed the menu, no event follows.
    if (broadcastToFlxUI && !isDestroyed()) FlxUI::event(CLICK_EVENT, this, eng::Value(e.name), params);
}

// [SECTION] Mouse

bool FlxUIDropDownMenu::ownsWidget(const FlxObject* o) const {
    if (o == this || o == header.get()) return true;
    if (header && (o == header->background.get() || o == header->text.get() || o == header->button.get())) return true;
    return std::any_of(list.begin(), list.end(), [&](const auto& b) { return b.get() == o; });
}

bool FlxUIDropDownMenu::listUnderMouse() const {
    // A menu that is not updated (e.g. on a hidden tab) takes no clicks.
    if (!open_ || lastUpdateFrame_ < eng::input::frame() - 1) return false;
    return std::any_of(list.begin(), list.end(), [](const auto& b) { return b->exists && FlxG::mouseOverlaps(*b); });
}

void FlxUIDropDownMenu::update(double elapsed) {
    bool wasOpen = open_;
    lastUpdateFrame_ = eng::input::frame();
    FlxUIGroup::update(elapsed);  // entries first: a chosen entry closes the list
    if (!FlxG::mouse || isDestroyed()) return;
    // The header counts as hovered under the menu's own open list, through ownsWidget, but not
    // under another menu's list.
    bool overHeader = flxui::mouseOver(*header->background);
    if (FlxG::mouse->justPressed()) {
        // Remembers where the press began, so a release on the header counts only if the press was
        // there too.
        headerPressed_ = overHeader;
        // A press outside the open list and the header closes it.
        if (open_ && !overHeader && !listUnderMouse()) showList(false);
    }
    if (FlxG::mouse->justReleased()) {
        bool click = headerPressed_ && overHeader;
        headerPressed_ = false;
        // Toggles only if open_ is still what it was when update began; otherwise a list just
        // closed by a choice in this same update could reopen at once.
        if (click && wasOpen == open_) showList(!open_);
    }
}

ECLASS_REGISTER(FlxUIDropDownHeader,
                .construct([](std::vector<eng::Value>&) { return std::make_shared<FlxUIDropDownHeader>(); }))
ECLASS_REGISTER(FlxUIDropDownMenu,
                .construct([](std::vector<eng::Value>&) { return std::make_shared<FlxUIDropDownMenu>(); })
                    .property("selectedLabel", &FlxUIDropDownMenu::selectedLabel, &FlxUIDropDownMenu::setSelectedLabel)
                    .property("selectedId", &FlxUIDropDownMenu::selectedId, &FlxUIDropDownMenu::setSelectedId))
