// Drop-down menus (entries, choice, opening and closing, lists over other widgets) and tab menus
// (layout, panels, selection, clicks under a moving camera), plus a drawn panel read back.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "flixel/FlxUI.h"
#include "flixel/FlxUIButton.h"
#include "support/TestSupport.h"
#include "flixel/FlxUICheckBox.h"
#include "flixel/FlxUIDropDownMenu.h"
#include "flixel/FlxUIInputText.h"
#include "flixel/FlxUINumericStepper.h"
#include "flixel/FlxUITabMenu.h"
#include "flixel/FlxUIText.h"

using namespace ui_test;

// With the flag set the id is the position as text, so "gf" gets "2"; without it the label serves
// as its own id.
TEST(DropDownEntries, StringsBecomeEntriesWithIndexOrStringIds) {
    std::vector<std::string> chars{"bf", "dad", "gf"};
    EXPECT_EQ(FlxUIDropDownMenu::makeStrIdLabelArray(chars, true),
              (std::vector<StrNameLabel>{{"0", "bf"}, {"1", "dad"}, {"2", "gf"}}));
    EXPECT_EQ(FlxUIDropDownMenu::makeStrIdLabelArray(chars),
              (std::vector<StrNameLabel>{{"bf", "bf"}, {"dad", "dad"}, {"gf", "gf"}}));
    EXPECT_TRUE(FlxUIDropDownMenu::makeStrIdLabelArray({}, true).empty());
}

TEST_F(UiTest, DropDownShowsTheChosenLabelAndTellsUnknownLabelsApart) {
    auto dd =
        std::make_shared<FlxUIDropDownMenu>(10, 100, FlxUIDropDownMenu::makeStrIdLabelArray({"bf", "dad", "gf"}, true));
    EXPECT_EQ(dd->selectedId(), "0");  // the first entry to begin with
    EXPECT_EQ(dd->header->text->text(), "bf");
    // "pico" is no entry, yet the menu and its header show it as given while the id no longer
    // names an entry. That difference is how a caller can tell a stale label from a real choice.
    struct {
        const char* label;
        const char* id;
    } cases[] = {{"gf", "2"}, {"dad", "1"}, {"pico", ""}, {"", ""}};
    for (auto& c : cases) {
        dd->setSelectedLabel(c.label);
        EXPECT_EQ(dd->selectedId(), c.id) << c.label;
        EXPECT_EQ(dd->selectedLabel(), c.label) << c.label;
        EXPECT_EQ(dd->header->text->text(), c.label) << c.label;
    }
    // Picks a known entry first, so that the unknown id on the next lines has a selection to leave
    // alone.
    dd->setSelectedId("1");
    EXPECT_EQ(dd->selectedLabel(), "dad");
    dd->setSelectedId("7");  // no such entry: unchanged
    EXPECT_EQ(dd->selectedLabel(), "dad");
    // The selection survives new data by id and not by label: "1" was "dad" and now stands for
    // "b", and the label follows the new list.
    dd->setData(FlxUIDropDownMenu::makeStrIdLabelArray({"a", "b"}, true));
    EXPECT_EQ(dd->selectedId(), "1");  // the id is still there
    EXPECT_EQ(dd->selectedLabel(), "b");
    EXPECT_EQ(dd->list.size(), 2u);
}

TEST_F(UiTest, DropDownOpensOnItsHeaderChoosesAnEntryAndClosesOnAClickElsewhere) {
    std::vector<std::string> chosen;
    auto dd =
        std::make_shared<FlxUIDropDownMenu>(10, 100, FlxUIDropDownMenu::makeStrIdLabelArray({"bf", "dad", "gf"}, true),
                                            [&](const std::string& id) { chosen.push_back(id); });
    screen->add(dd);
    frame();
    EXPECT_FALSE(dd->isOpen());
    // The rows exist while the menu is closed and are only hidden, so the list can be indexed at
    // any time.
    EXPECT_FALSE(dd->list[0]->visible);
    click(20, 110);  // header text
    ASSERT_TRUE(dd->isOpen());
    EXPECT_TRUE(dd->list[2]->visible);
    // The header takes the first row at y 100 and entry i starts at 100 + (i + 1) * ROW_HEIGHT, so
    // the third one begins three rows down.
    EXPECT_EQ(dd->list[2]->y, 100 + 3 * FlxUIDropDownMenu::ROW_HEIGHT);
    // y 170 is the middle of the third row, which spans 160 to 180. Choosing closes the list, runs
    // the callback and sends one event, and both carry the id "2", not the label.
    click(20, 100 + 3 * 20 + 10);  // third entry
    EXPECT_FALSE(dd->isOpen());
    EXPECT_EQ(chosen, std::vector<std::string>{"2"});
    EXPECT_EQ(dd->selectedLabel(), "gf");
    ASSERT_EQ(screen->ids(), std::vector<std::string>{"click_dropdown"});
    EXPECT_EQ(screen->events[0].data.toString(), "2");

    // The menu is 120 wide, so x 125 is 5 pixels in from its right edge.
    click(10 + 120 - 5, 105);  // the arrow opens it too
    EXPECT_TRUE(dd->isOpen());
    click(10 + 120 - 5, 105);  // and closes it
    EXPECT_FALSE(dd->isOpen());
    click(20, 110);
    // A click away from the menu closes the list without choosing; the callback count at the end
    // of the test stays at 1.
    click(400, 400);  // elsewhere
    EXPECT_FALSE(dd->isOpen());
    // y 130 is the middle of the first row. Hidden rows must not take clicks, or a closed menu
    // would go on choosing.
    click(20, 100 + 30);  // where the closed list was: nothing
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(UiTest, AnOpenListTakesTheClickFromWidgetsUnderIt) {
    // As on the assets panel: a menu added later opens over an earlier one's header and a check box.
    std::vector<std::string> chosen;
    auto lower = std::make_shared<FlxUIDropDownMenu>(10, 160, FlxUIDropDownMenu::makeStrIdLabelArray({"x", "y"}));
    auto check = std::make_shared<FlxUICheckBox>(10, 184, nullptr, nullptr, "Under", 100);
    // Its rows start at y 120 and are 20 high: "c" covers 160 to 180, right over the lower menu's
    // header, and "d" covers 180 to 200, over the check box at 184.
    auto upper =
        std::make_shared<FlxUIDropDownMenu>(10, 100, FlxUIDropDownMenu::makeStrIdLabelArray({"a", "b", "c", "d", "e"}),
                                            [&](const std::string& id) { chosen.push_back(id); });
    screen->add(lower);
    screen->add(check);
    screen->add(upper);
    frame();
    click(20, 110);
    ASSERT_TRUE(upper->isOpen());
    click(20, 165);  // entry "c" lies over the lower menu's header
    EXPECT_EQ(chosen, std::vector<std::string>{"c"});
    // The click that chose "c" was also inside this header; it must be used up by the open list
    // and not open a second menu.
    EXPECT_FALSE(lower->isOpen());
    // The choice closed the list, so it is opened again before the next entry can be picked.
    click(20, 110);
    click(16, 190);  // entry "d" over the check box
    EXPECT_EQ(chosen, (std::vector<std::string>{"c", "d"}));
    EXPECT_FALSE(check->checked());
    click(16, 190);  // closed now: the check box gets it
    EXPECT_TRUE(check->checked());
}

TEST_F(UiTest, AnEmptyDropDownOpensToNothing) {
    auto dd = std::make_shared<FlxUIDropDownMenu>(10, 10);
    screen->add(dd);
    click(20, 20);
    // y 40 is where a first row would be, from 30 to 50. With no entries there is nothing to
    // choose and no event to send.
    click(20, 40);
    EXPECT_EQ(dd->selectedId(), "");
    EXPECT_TRUE(screen->events.empty());
}

namespace {
// Each tab has a name and a shown text. The name is the id used for selection, and it is also what
// a panel's own name has to match.
std::vector<FlxUITabMenu::Tab> editorTabs() {
    return {{"Song", "Song Data"}, {"Section", "Section Data"}, {"Note", "Note Data"}, {"Assets", "Assets"}};
}
}  // namespace

TEST_F(UiTest, TabMenuLaysOutStretchedTabsAndPlacesPanelsUnderThem) {
    auto box = std::make_shared<FlxUITabMenu>(nullptr, editorTabs(), true);
    box->resize(300, 400);
    box->x = W / 2;
    box->y = 20;
    std::shared_ptr<FlxUICheckBox> check;
    for (auto& t : editorTabs()) {
        auto g = std::make_shared<FlxUI>();
        // Naming the panel after its tab is what joins the two; addGroup is given nothing else to
        // go by.
        g->name = t.name;
        auto c = std::make_shared<FlxUICheckBox>(10, 30, nullptr, nullptr, t.name, 100);
        // Keeps the first tab's check box only, as that panel is the one shown at the start and
        // the one measured below.
        if (!check) check = c;
        g->add(c);
        box->addGroup(g);
    }
    screen->add(box);
    frame();
    ASSERT_EQ(box->numTabs(), 4);
    // Stretching shares the width evenly: 300 / 4 is 75 for each tab, so tab i starts 75 * i right
    // of the box.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(box->getTabAt(i)->width, 75) << i;
        EXPECT_EQ(box->getTabAt(i)->x, W / 2 + 75 * i) << i;
        EXPECT_EQ(box->getTabAt(i)->y, 20) << i;
    }
    EXPECT_EQ(box->back()->width, 300);
    // The body keeps the full 400 given to resize and starts below the tab row, so the whole
    // widget reaches TAB_HEIGHT further down than 400.
    EXPECT_EQ(box->back()->height, 400);
    EXPECT_EQ(box->back()->y, 20 + FlxUITabMenu::TAB_HEIGHT);
    EXPECT_EQ(check->box()->x, W / 2 + 10);
    // Three offsets add up here: the box's y, the tab row, and the check box's own 30 inside its
    // panel.
    EXPECT_EQ(check->box()->y, 20 + FlxUITabMenu::TAB_HEIGHT + 30);
    EXPECT_EQ(box->selectedTab(), 0);
    EXPECT_EQ(box->selectedTabId(), "Song");
    EXPECT_TRUE(box->getTabGroup("Song")->visible);
    EXPECT_FALSE(box->getTabGroup("Note")->visible);
    // A hidden panel is inactive as well as invisible; otherwise its widgets would go on reacting
    // to input.
    EXPECT_FALSE(box->getTabGroup("Note")->active);
    EXPECT_EQ(box->getTab("Note")->text(), "Note Data");
    EXPECT_EQ(box->getTab("Nope"), nullptr);
}

TEST_F(UiTest, TabSelectionByIndexNameAndClick) {
    auto box = std::make_shared<FlxUITabMenu>(nullptr, editorTabs(), true);
    box->resize(300, 400);
    for (auto& t : editorTabs()) {
        auto g = std::make_shared<FlxUI>();
        g->name = t.name;
        box->addGroup(g);
    }
    screen->add(box);
    frame();
    // The order matters: -1 and 4 lie just outside the valid 0 to 3 and must leave the "Note"
    // chosen before them, while 3 and 0 are the two ends that do work.
    struct {
        int index;
        const char* id;
    } byIndex[] = {{2, "Note"}, {-1, "Note"}, {4, "Note"}, {3, "Assets"}, {0, "Song"}};
    for (auto& c : byIndex) {
        box->setSelectedTab(c.index);
        EXPECT_EQ(box->selectedTabId(), c.id) << c.index;
    }
    box->setSelectedTabId("Section");
    EXPECT_EQ(box->selectedTab(), 1);
    // An unknown name is ignored in the same way, so "Section" at index 1 stays selected.
    box->setSelectedTabId("Missing");
    EXPECT_EQ(box->selectedTab(), 1);
    EXPECT_TRUE(screen->events.empty());  // the setters are quiet

    // A click on a tab of a box fixed to the screen while the camera has moved.
    box->scrollFactor.set(0, 0);
    FlxG::camera->scroll.set(-300, 900);
    frame();
    // The box is at the origin and the third tab spans x 150 to 225, so (160, 10) is inside it on
    // screen, whatever the camera's scroll.
    click(75 * 2 + 10, 10);
    EXPECT_EQ(box->selectedTabId(), "Note");
    EXPECT_TRUE(box->getTabGroup("Note")->visible);
    EXPECT_FALSE(box->getTabGroup("Song")->visible);
    ASSERT_EQ(screen->ids(), std::vector<std::string>{"click_tab"});
    EXPECT_EQ(screen->events[0].data.toString(), "Note");
}

TEST_F(UiTest, WidgetsOnHiddenTabsDoNotReactAndStrayPanelsStayHidden) {
    auto box = std::make_shared<FlxUITabMenu>(nullptr, std::vector<FlxUITabMenu::Tab>{{"A", "A"}, {"B", "B"}}, true);
    auto a = std::make_shared<FlxUI>();
    a->name = "A";
    auto b = std::make_shared<FlxUI>();
    b->name = "B";
    // No tab is called "C", so no selection can ever show this panel. It has to be hidden from the
    // start instead of lying over the others.
    auto stray = std::make_shared<FlxUI>();
    stray->name = "C";
    auto checkB = std::make_shared<FlxUICheckBox>(10, 10, nullptr, nullptr, "b", 100);
    b->add(checkB);
    auto inputB = std::make_shared<FlxUIInputText>(10, 40, 70, "", 8);
    b->add(inputB);
    box->addGroup(a);
    box->addGroup(b);
    box->addGroup(stray);
    screen->add(box);
    frame();
    // The panel starts below a tab row 20 high, which puts B's check box at (10, 30) and this
    // click 5 pixels inside it. The same point is clicked again once B is selected.
    click(15, 35);  // where B's check box is: hidden
    EXPECT_FALSE(checkB->checked());
    EXPECT_FALSE(stray->visible);
    box->setSelectedTabId("B");
    frame();
    click(15, 35);
    EXPECT_TRUE(checkB->checked());
    click(20, 64);
    // Stops here if the field has no focus, since the empty text at the end would then prove
    // nothing.
    ASSERT_TRUE(inputB->hasFocus);
    box->setSelectedTabId("A");
    frame();
    type("q");  // a focused field on a hidden tab takes nothing
    EXPECT_EQ(inputB->text(), "");
}

TEST_F(UiTest, DrawnPanelShowsTheBodyTheSelectedTabAndAButton) {
    // Reading back the drawn frame needs a GL context; the other tests here look only at widget
    // state.
    if (!hasGl()) SKIP_OR_FAIL_UNDER_CI() << "no GL context";
    auto box = std::make_shared<FlxUITabMenu>(
        nullptr, std::vector<FlxUITabMenu::Tab>{{"Song", "Song Data"}, {"Note", "Note Data"}}, true);
    box->resize(300, 200);
    box->x = 100;
    box->y = 20;
    auto g = std::make_shared<FlxUI>();
    g->name = "Song";
    g->add(std::make_shared<FlxUIButton>(10, 100, "Save"));
    g->add(std::make_shared<FlxUINumericStepper>(10, 65, 0.1, 1, 1, 5000, 1));
    g->add(std::make_shared<FlxUICheckBox>(10, 25, nullptr, nullptr, "Has voice track", 100));
    g->add(std::make_shared<FlxUIInputText>(10, 10, 70, "bopeebo", 8));
    auto dd = std::make_shared<FlxUIDropDownMenu>(140, 100, FlxUIDropDownMenu::makeStrIdLabelArray({"bf", "dad"}));
    g->add(dd);
    box->addGroup(g);
    screen->add(box);
    frame();
    // The menu lies at (240, 140) on screen: box (100, 20), a tab row of 20 and its own (140,
    // 100). The click is 20 pixels in and 10 down, on the header.
    click(140 + 100 + 20, 20 + 20 + 110);  // open the drop-down
    // Gives the opened list a frame to be drawn before the pixels are read.
    frame();
    auto px = game_->readPixels();
    // Four bytes for each pixel. This has to hold before the lookups below, which index the buffer
    // without a range check.
    ASSERT_EQ(px.size(), size_t(W) * H * 4);
    game_->savePNG((testing_support::outputDir() / "ui-panel.png").string());
    // Packs red, green and blue into one number such as 0x3C3C44 and leaves alpha out. Rows are
    // counted from the top, as in the widgets' coordinates.
    auto at = [&](int x, int y) {
        size_t i = (size_t(y) * W + size_t(x)) * 4;
        return (uint32_t(px[i]) << 16) | (uint32_t(px[i + 1]) << 8) | px[i + 2];
    };
    // 10 pixels in from the right and bottom edges of the 300 by 200 body, clear of the widgets.
    EXPECT_EQ(at(100 + 290, 20 + 20 + 190), 0x3C3C44u);          // body
    EXPECT_EQ(at(100 + 2, 20 + 2), 0xDADADAu);                   // selected tab (untinted)
    // Two tabs share 300 pixels, so the second starts at 150 and this point is 2 pixels into it.
    EXPECT_NE(at(100 + 152, 20 + 2), 0xDADADAu);                 // the other tab is greyed
    // 75 pixels into the 80 wide button and 2 below its top, where the centred label does not
    // reach.
    EXPECT_EQ(at(100 + 10 + 75, 20 + 20 + 100 + 2), 0xDADADAu);  // "Save" button body
    EXPECT_EQ(at(0, 0), 0x000000u);                              // outside the box
    EXPECT_TRUE(dd->isOpen());
    // The header is at y 140 and the rows at 160 and 180, so y 182 is 2 pixels into the second
    // row. x is 10 short of the menu's right edge, away from the text.
    EXPECT_EQ(at(140 + 100 + 110, 20 + 20 + 100 + 2 * 20 + 2), 0xDADADAu);  // second entry of the open list
}
