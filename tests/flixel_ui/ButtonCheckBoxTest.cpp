// Buttons and check boxes: what counts as a click, hover states, screen-fixed widgets under a moving
// camera, and the check box's callback and event.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "flixel/FlxButton.h"
#include "flixel/FlxSubState.h"
#include "flixel/FlxText.h"
#include "flixel/FlxUI.h"
#include "flixel/FlxUIButton.h"
#include "flixel/FlxUICheckBox.h"
#include "flixel/FlxUIText.h"

using namespace ui_test;

namespace {

// One press and release with the number of clicks expected. With sameFrame set, the release point
// is not used: the button goes down and up at the press point.
struct ClickCase {
    const char* what;
    double pressX, pressY, releaseX, releaseY;
    bool sameFrame;
    int clicks;
};

class ButtonClicks : public UiTest, public ::testing::WithParamInterface<ClickCase> {};

}  // namespace

// Button at (100, 50), 80 by 20.
TEST_P(ButtonClicks, ClickIsAPressThatStartsAndEndsOnTheButton) {
    const auto& c = GetParam();
    int clicks = 0;
    auto b = std::make_shared<FlxButton>(100, 50, "Save", [&] { ++clicks; });
    screen->add(b);
    frame();
    if (c.sameFrame) {
        // Press and release are both injected before the frame runs, so by the time the button
        // updates the mouse is already up. A quick tap must still count as one click.
        eng::input::injectMouseMove(c.pressX, c.pressY);
        eng::input::injectMouseButton(1, true);
        eng::input::injectMouseButton(1, false);
        frame();
    } else {
        press(c.pressX, c.pressY);
        release(c.releaseX, c.releaseY);
    }
    // One frame more than the click needs, so a click reported a second time would show in the
    // count.
    frame();
    EXPECT_EQ(clicks, c.clicks) << c.what;
}

// The box spans x 100 to 180 and y 50 to 70, so 181 and 71 fall just past its edges. The two mixed
// cases show that neither the press nor the release is enough alone.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonClicks,
                         ::testing::Values(ClickCase{"press and release inside", 110, 55, 170, 65, false, 1},
                                           ClickCase{"tap inside within one frame", 140, 60, 140, 60, true, 1},
                                           ClickCase{"press inside, release outside", 110, 55, 300, 300, false, 0},
                                           ClickCase{"press outside, release inside", 20, 20, 110, 55, false, 0},
                                           ClickCase{"just outside the right edge", 181, 55, 181, 55, false, 0},
                                           ClickCase{"just below the bottom edge", 110, 71, 110, 71, false, 0}));

TEST_F(UiTest, ButtonStatusFollowsTheMouseAndTheLabelIsCentredOnTheBox) {
    auto b = std::make_shared<FlxButton>(100, 50, "Reload Audio");
    screen->add(b);
    // The size is already known before the first frame, so layouts can use it right after
    // construction.
    EXPECT_EQ(b->width, FlxButton::DEFAULT_WIDTH);
    EXPECT_EQ(b->height, FlxButton::DEFAULT_HEIGHT);
    EXPECT_EQ(b->text(), "Reload Audio");
    moveTo(10, 10);
    EXPECT_EQ(b->status, FlxButton::NORMAL);
    moveTo(120, 60);
    EXPECT_EQ(b->status, FlxButton::HIGHLIGHT);
    press(120, 60);
    EXPECT_EQ(b->status, FlxButton::PRESSED);
    moveTo(10, 10);  // held, dragged off
    EXPECT_EQ(b->status, FlxButton::NORMAL);
    release(10, 10);
    // Resizing has to carry over to the label: its text field takes the new width of 40.
    b->resize(40, 30);
    b->draw();
    EXPECT_EQ(b->width, 40);
    EXPECT_EQ(b->label->fieldWidth(), 40);
    // Half of the new height 30 is 15, so the label's middle must sit there, give or take one
    // pixel.
    EXPECT_NEAR(b->label->y + b->label->height / 2, b->y + 15, 1.0);
}

TEST_F(UiTest, ScreenFixedButtonIsClickedWhereItIsDrawnWhileTheCameraScrolls) {
    int clicks = 0;
    auto b = std::make_shared<FlxButton>(100, 50, "Fixed", [&] { ++clicks; });
    b->scrollFactor.set(0, 0);
    // Adds 100 where the fixed button adds 1, so the total tells which one reacted: 1 for the
    // fixed button alone, 100 for this one, 101 for both.
    auto world = std::make_shared<FlxButton>(100, 50, "World", [&] { clicks += 100; });
    screen->add(b);
    screen->add(world);
    // A scroll of 400 draws the world button at y 50 - 400 = -350, while a scroll factor of 0
    // keeps the other at 50. Clicks must follow the drawn place and not the stored y, which is the
    // same for both.
    FlxG::camera->scroll.set(0, 400);
    frame();
    click(110, 55);  // the world button is drawn 400 pixels higher now, off screen
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, UiButtonReportsClickButtonUnlessToldNotTo) {
    auto b = std::make_shared<FlxUIButton>(10, 10, "Go");
    b->name = "go";
    screen->add(b);
    click(20, 15);
    ASSERT_EQ(screen->ids(), std::vector<std::string>{"click_button"});
    EXPECT_EQ(screen->events[0].sender, b.get());
    // The same click again with broadcasting off: the event count stays at the one from before.
    b->broadcastToFlxUI = false;
    click(20, 15);
    EXPECT_EQ(screen->events.size(), 1u);
}

TEST_F(UiTest, ButtonMayDestroyItselfFromItsHandler) {
    // Captured by reference, because the handler is built before the pointer is assigned.
    std::shared_ptr<FlxButton> b;
    b = std::make_shared<FlxButton>(10, 10, "Bye", [&] {
        // remove needs the pointer, so reset comes last. All of this happens while the button is
        // still handling its click, so the button may not rely on the screen or this test to keep
        // it alive.
        screen->remove(b);
        b->destroy();
        b.reset();
    });
    screen->add(b);
    click(20, 15);
    EXPECT_EQ(b, nullptr);
    // Updates the screen once more after the removal, to show that nothing still reaches for the
    // button.
    frame();
}

TEST_F(UiTest, CheckBoxFlipsOnBoxOrLabelRunsItsCallbackThenSendsItsEvent) {
    std::vector<std::string> order;
    auto check = std::make_shared<FlxUICheckBox>(10, 30, nullptr, nullptr, "Camera Points to P1?", 100);
    // Reads the state from inside the callback: "on" after the first click means the flip comes
    // before the callback.
    check->callback = [&] { order.push_back(std::string("callback ") + (check->checked() ? "on" : "off")); };
    // The event is written to the same list as the callback, which makes their order part of the
    // final comparison.
    screen->onEvent = [&](const Event& e) {
        order.push_back(e.id + " " + (e.data.asBool() ? "on" : "off"));
        auto* box = dynamic_cast<FlxUICheckBox*>(e.sender);
        // A failing ASSERT leaves only this lambda, not the test; it keeps the next line from
        // using a null box.
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getLabel()->text(), "Camera Points to P1?");
    };
    screen->add(check);
    frame();
    EXPECT_FALSE(check->checked());
    EXPECT_FALSE(check->mark()->visible);

    click(15, 35);  // the box
    EXPECT_TRUE(check->checked());
    EXPECT_TRUE(check->mark()->visible);
    // The label begins 4 pixels right of the box. 30 pixels into it is inside its width of 100,
    // and 150 in the next click is not.
    click(10 + FlxUICheckBox::BOX_SIZE + 4 + 30, 35);  // the label
    EXPECT_FALSE(check->checked());
    click(10 + FlxUICheckBox::BOX_SIZE + 4 + 150, 35);  // past the label's 100 pixels
    EXPECT_FALSE(check->checked());
    EXPECT_EQ(order,
              (std::vector<std::string>{"callback on", "click_check_box on", "callback off", "click_check_box off"}));

    // Setting the state from code runs neither the callback nor the event, so the list keeps the
    // four entries of the two clicks.
    check->setChecked(true);  // quiet
    frame();
    EXPECT_TRUE(check->checked());
    EXPECT_EQ(order.size(), 4u);
}

TEST_F(UiTest, CheckBoxInsideAPanelIsPlacedRelativeToThePanel) {
    auto panel = std::make_shared<FlxUI>(200, 100);
    auto check = std::make_shared<FlxUICheckBox>(10, 25, nullptr, nullptr, "Has voice track", 100);
    panel->add(check);
    screen->add(panel);
    // The panel at (200, 100) plus the check box at (10, 25) puts the box at (210, 125), so this
    // click lands 5 pixels inside it.
    click(215, 130);
    EXPECT_TRUE(check->checked());
    EXPECT_EQ(check->box()->x, 210);
    EXPECT_EQ(check->box()->y, 125);
}

namespace {
// Keeps only the ids of the events it gets. It is a full UI screen, and the test makes it the
// game's screen, not a sub-state.
struct UiSubScreen : FlxUIState {
    std::vector<std::string> got;
    void getEvent(const std::string& id, eng::Object*, const eng::Value&, const std::vector<eng::Value>&) override {
        got.push_back(id);
    }
};
}  // namespace

TEST_F(UiTest, EventsGoToTheDeepestOpenUiScreenAndAreDroppedWithoutOne) {
    auto sub = std::make_shared<UiSubScreen>();
    EXPECT_EQ(FlxUI::eventTarget(), screen.get());
    FlxUI::event("custom", nullptr, eng::Value(1));
    EXPECT_EQ(screen->ids(), std::vector<std::string>{"custom"});

    // A sub-state that is no UI screen leaves the screen as the target.
    screen->openSubState(std::make_shared<FlxSubState>());
    // A frame runs after each change of screen or sub-state before the target is asked for again,
    // so the change has taken effect by then.
    frame();
    EXPECT_EQ(FlxUI::eventTarget(), screen.get());
    screen->closeSubState();
    frame();

    // FlxSubState is no FlxUIState; a UI screen is reached when it is the game's screen.
    FlxG::switchState(std::make_shared<FlxState>());
    frame();
    EXPECT_EQ(FlxUI::eventTarget(), nullptr);
    FlxUI::event("lost", nullptr, eng::Value());  // nothing to receive it; no failure
    FlxG::switchState(sub);
    frame();
    FlxUI::event("found", nullptr, eng::Value());
    // Only "found" arrives: the event sent while there was no target was dropped, not kept for the
    // next UI screen.
    EXPECT_EQ(sub->got, std::vector<std::string>{"found"});
}
