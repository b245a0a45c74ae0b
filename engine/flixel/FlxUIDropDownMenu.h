#pragma once
// FlxUIDropDownMenu: a header box that shows the chosen entry and, when clicked, opens a list of entries
// below it.
//
//   auto list = FlxUIDropDownMenu::makeStrIdLabelArray(characters, true);   // ids "0", "1", ...
//   auto dd = std::make_shared<FlxUIDropDownMenu>(10, 100, list, [&](const std::string& id) {
//       song.player1 = characters[eng::Value(id).asInt()];
//   });
//   dd->setSelectedLabel(song.player1);
//
// A click on the header (box or arrow button) opens or closes the list; a click on an entry selects it
// (selectedId / selectedLabel, header text), closes the list, runs `callback(id)` and sends the UI event
// "click_dropdown" with data = the id. A left press outside the open list and header closes it. The open
// list draws over the widgets added before the menu. setSelectedId / setSelectedLabel change the choice
// quietly; a label that is in no entry is still shown in the header, with selectedId "" (none).
// Width 120; header and entries 20 high. An empty list opens to nothing. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Value.h"
#include "flixel/FlxUIGroup.h"

class FlxUIText;
class FlxUIButton;

// One entry: `name` is the id reported on selection, `label` the shown text.
struct StrNameLabel {
    std::string name;
    std::string label;
    bool operator==(const StrNameLabel&) const = default;
};

// The header: a box, the chosen entry's text and the arrow button.
class FlxUIDropDownHeader : public FlxUIGroup {
    ECLASS(FlxUIDropDownHeader, FlxUIGroup)
public:
    explicit FlxUIDropDownHeader(double width = 120);
    std::shared_ptr<FlxSprite> background;
    std::shared_ptr<FlxUIText> text;
    std::shared_ptr<FlxUIButton> button;
};

class FlxUIDropDownMenu : public FlxUIGroup {
    ECLASS(FlxUIDropDownMenu, FlxUIGroup)
public:
    static constexpr const char* CLICK_EVENT = "click_dropdown";
    static constexpr int WIDTH = 120;
    static constexpr int ROW_HEIGHT = 20;

    // Entries from strings: label = the string; name = its index ("0", "1", ...) when useIndexID, else
    // the string itself.
    static std::vector<StrNameLabel> makeStrIdLabelArray(const std::vector<std::string>& strings,
                                                         bool useIndexID = false);

    FlxUIDropDownMenu(double x = 0, double y = 0, std::vector<StrNameLabel> dataList = {},
                      std::function<void(const std::string& id)> callback = {});

    std::function<void(const std::string& id)> callback;
    std::vector<eng::Value> params;
    std::shared_ptr<FlxUIDropDownHeader> header;
    // One button per entry, in list order.
    std::vector<std::shared_ptr<FlxUIButton>> list;

    const std::vector<StrNameLabel>& dataList() const { return data_; }
    // Replaces the entries; the choice is kept when its id is still there, else the first entry is chosen.
    void setData(std::vector<StrNameLabel> dataList);

    const std::string& selectedId() const { return selectedId_; }
    const std::string& selectedLabel() const { return selectedLabel_; }
    void setSelectedId(const std::string& id);
    void setSelectedLabel(const std::string& label);

    bool isOpen() const { return open_; }
    void showList(bool open);
    // The object is this menu, its header or one of its parts (mouse rules of the other widgets).
    bool ownsWidget(const FlxObject* object) const;
    // The open list's entries lie under the mouse.
    bool listUnderMouse() const;

    void update(double elapsed) override;

private:
    void choose(size_t index);
    void rebuildList();
    std::vector<StrNameLabel> data_;
    std::string selectedId_, selectedLabel_;
    bool open_ = false;
    bool headerPressed_ = false;
    long long lastUpdateFrame_ = -100;
};
