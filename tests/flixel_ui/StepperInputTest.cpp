// Numeric steppers (steps, limits, decimals, typing, events) and input texts (focus, caret editing,
// UTF-8, hidden fields).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "UiTestSupport.h"
#include "flixel/FlxUIButton.h"
#include "gfx/Text.h"
#include "flixel/FlxUIInputText.h"
#include "flixel/FlxUINumericStepper.h"
#include "input/FlxKeyboard.h"

using namespace ui_test;

namespace {

// Drives numeric steppers and input texts through injected mouse, key and text events on a stepped
// game, then compares value, shown text, caret and recorded UI events. Two case tables feed the
// parameterised tests, while the other tests each script one longer sequence. Widgets join the
// screen and get a frame before the first click, and every click, key or typed text steps the game
// itself, so the order of calls is the order of edits. Typed text reaches a field only after a
// click has given it focus.
struct StepCase {
    const char* what;
    double step, start, min, max;
    // Digits in the shown text only; the value is not rounded to them. Three steps of 62.5 with 0
    // decimals hold 187.5 and show "188".
    int decimals;
    int plus, minus;  // clicks on "+" then on "-"
    double value;
    const char* shown;
};

class StepperSteps : public UiTest, public ::testing::WithParamInterface<StepCase> {};

}  // namespace

TEST_P(StepperSteps, ButtonsStepClampAndShowTheValue) {
    const auto& c = GetParam();
    // The literal 1 is the initial value and lies inside every row's range; setValue then replaces
    // it with the row's start without sending an event.
    auto s = std::make_shared<FlxUINumericStepper>(10, 65, c.step, 1, c.min, c.max, c.decimals);
    s->setValue(c.start);
    screen->add(s);
    frame();
    // Positions are read from the button for each click, and 8 pixels in lands on its face. A
    // click takes two frames, press then release.
    for (int i = 0; i < c.plus; ++i) click(s->buttonPlus()->x + 8, s->buttonPlus()->y + 8);
    for (int i = 0; i < c.minus; ++i) click(s->buttonMinus()->x + 8, s->buttonMinus()->y + 8);
    // Compared exactly on purpose: adding 0.1 to 1 ten times in plain doubles drifts off 2.0, and
    // a tolerance would hide that.
    EXPECT_EQ(s->value(), c.value) << c.what;
    EXPECT_EQ(s->textField()->text(), c.shown) << c.what;
    // A click that cannot move the value still sends its event: from 998 with maximum 999, five
    // clicks on "+" give five events though only the first changes anything.
    EXPECT_EQ(screen->events.size(), size_t(c.plus + c.minus)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StepperSteps,
    ::testing::Values(StepCase{"ten tenths from 1 give exactly 2", 0.1, 1, 0.1, 10, 1, 10, 0, 2.0, "2.0"},
                      StepCase{"ten tenths down from 2 give exactly 1", 0.1, 2, 0.1, 10, 1, 0, 10, 1.0, "1.0"},
                      StepCase{"seven tenths up from 150", 0.1, 150, 1, 5000, 1, 7, 0, 150.7, "150.7"},
                      StepCase{"down past the minimum stays at it", 4, 4, 0, 999, 0, 0, 3, 0, "0"},
                      StepCase{"up past the maximum stays at it", 1, 998, -1000, 999, 0, 5, 0, 999, "999"},
                      StepCase{"half steps keep their fraction with 0 decimals", 62.5, 0, 0, 10000, 0, 3, 0, 187.5,
                               "188"},
                      StepCase{"negative values", 1, 0, -1000, 1000, 0, 0, 3, -3, "-3"}));

TEST_F(UiTest, StepperSetValueClampsIgnoresNonNumbersAndSendsNothing) {
    auto s = std::make_shared<FlxUINumericStepper>(10, 320, 1, 0, -1000, 1000, 2);
    screen->add(s);
    struct {
        double in, value;
        const char* shown;
    } cases[] = {
        {12.75, 12.75, "12.75"},
        {5, 5, "5.00"},
        {-0.001, -0.001, "0.00"},
        {5000, 1000, "1000.00"},
        {std::numeric_limits<double>::quiet_NaN(), 1000, "1000.00"},
        {std::numeric_limits<double>::infinity(), 1000, "1000.00"},
        {-5000, -1000, "-1000.00"},
    };
    // Rows share one stepper, so their order matters: the NaN row expects the 1000 left by the row
    // before it.
    for (auto& c : cases) {
        s->setValue(c.in);
        EXPECT_EQ(s->value(), c.value) << c.in;
        EXPECT_EQ(s->textField()->text(), c.shown) << c.in;
    }
    // A frame runs before the check so that an event sent from an update would be caught too.
    frame();
    EXPECT_TRUE(screen->events.empty());
}

TEST_F(UiTest, StepperEventCarriesNameAndValueAndTheHandlerMayRewriteTheValue) {
    auto s = std::make_shared<FlxUINumericStepper>(10, 10, 4, 0, 0, 999, 0);
    s->name = "section_length";
    s->setValue(4);
    std::vector<double> callbackValues;
    s->callback = [&](double v) { callbackValues.push_back(v); };
    screen->onEvent = [&](const Event& e) {
        auto* st = dynamic_cast<FlxUINumericStepper*>(e.sender);
        // A failed ASSERT returns from this lambda only, not from the test, and needs the lambda
        // to return void.
        ASSERT_NE(st, nullptr);
        EXPECT_EQ(st->name, "section_length");
        EXPECT_EQ(e.data.asFloat(), 0.0);
        // The minus click takes 4 down to 0, which the event data and the callback both carry;
        // this puts 4 back. setValue sends no event, so the handler is not entered again and one
        // id is recorded.
        if (st->value() <= 4) st->setValue(4);  // as the chart editor does
    };
    screen->add(s);
    frame();
    click(s->buttonMinus()->x + 8, s->buttonMinus()->y + 8);
    ASSERT_EQ(screen->ids(), std::vector<std::string>{"change_numeric_stepper"});
    EXPECT_EQ(callbackValues, std::vector<double>{0});
    EXPECT_EQ(s->value(), 4);
    EXPECT_EQ(s->textField()->text(), "4");
}

TEST_F(UiTest, TypingIntoAStepperSetsItsValueAndLeavingTheFieldShowsTheValueAgain) {
    auto s = std::make_shared<FlxUINumericStepper>(10, 10, 0.1, 1, 0.1, 10, 1);
    screen->add(s);
    frame();
    auto field = s->textField();
    // Two pixels inside the right edge is past the short text, so the caret lands at its end and
    // the three backspaces can empty the field.
    click(field->x + field->width - 2, field->y + 4);
    ASSERT_TRUE(field->hasFocus);
    for (int i = 0; i < 3; ++i) key(FlxKey::BACKSPACE);  // "1.0" -> ""
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(s->value(), 0.1);  // an empty field reads as the minimum
    type("2");
    type(".5x");
    EXPECT_EQ(field->text(), "2.5x");
    EXPECT_EQ(s->value(), 2.5);
    type("99");  // "2.5x99" still reads 2.5
    EXPECT_EQ(s->value(), 2.5);
    // One backspace for each character of "2.5x99"; the field keeps the raw typed text, including
    // the part that is not a number.
    for (int i = 0; i < 6; ++i) key(FlxKey::BACKSPACE);
    type("abc");                 // no number: the value stays
    EXPECT_EQ(s->value(), 0.1);  // the emptied field set the minimum first
    for (int i = 0; i < 3; ++i) key(FlxKey::BACKSPACE);
    type("42");
    EXPECT_EQ(s->value(), 10);  // clamped
    for (auto& e : screen->events) EXPECT_EQ(e.id, "edit_numeric_stepper");
    click(400, 400);
    EXPECT_FALSE(field->hasFocus);
    EXPECT_EQ(field->text(), "10.0");
}

namespace {

// One editing script: keys (by name) and typed texts applied to a focused field holding `start`.
struct EditCase {
    const char* what;
    const char* start;
    std::vector<std::string> ops;  // "<KEY>" for a key, anything else is typed text
    const char* text;
    // Counted in bytes, not characters: a two-byte letter puts the caret at 2, and one LEFT
    // returns it to 0.
    int caret;
};

class InputEditing : public UiTest, public ::testing::WithParamInterface<EditCase> {};

}  // namespace

TEST_P(InputEditing, KeysAndTextEditAtTheCaret) {
    const auto& c = GetParam();
    auto in = std::make_shared<FlxUIInputText>(10, 10, 200, c.start, 8);
    screen->add(in);
    frame();
    click(205, 14);  // right of the text: the caret goes to the end
    ASSERT_TRUE(in->hasFocus);
    ASSERT_EQ(in->caretIndex(), int(std::string(c.start).size()));
    for (auto& op : c.ops) {
        // The length test lets "<" and "<>" through as typed text.
        if (op.size() > 2 && op.front() == '<' && op.back() == '>')
            key(FlxKey::fromString(op.substr(1, op.size() - 2)));
        else
            type(op);
    }
    EXPECT_EQ(in->text(), c.text) << c.what;
    EXPECT_EQ(in->caretIndex(), c.caret) << c.what;
}

// "\xFF" and "c" are separate literals because a hex escape would otherwise swallow the c as
// another digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputEditing,
    ::testing::Values(EditCase{"typing appends", "Test", {"ing"}, "Testing", 7},
                      EditCase{"backspace at the end", "Test", {"<BACKSPACE>", "<BACKSPACE>"}, "Te", 2},
                      EditCase{"home then type", "bopeebo", {"<HOME>", "x"}, "xbopeebo", 1},
                      EditCase{"delete at the end does nothing", "abc", {"<DELETE>"}, "abc", 3},
                      EditCase{"left, left, delete", "abcd", {"<LEFT>", "<LEFT>", "<DELETE>"}, "abd", 2},
                      EditCase{"backspace at the start does nothing", "ab", {"<HOME>", "<BACKSPACE>"}, "ab", 0},
                      EditCase{"right stops at the end", "ab", {"<HOME>", "<RIGHT>", "<RIGHT>", "<RIGHT>"}, "ab", 2},
                      EditCase{"end after home", "ab", {"<HOME>", "<END>", "c"}, "abc", 3},
                      EditCase{
                          "backspace removes a whole two-byte character", "caf\xC3\xA9", {"<BACKSPACE>"}, "caf", 3},
                      EditCase{"left steps over a whole character", "\xC3\xA9", {"<LEFT>", "x"}, "x\xC3\xA9", 1},
                      EditCase{"control characters and broken bytes are dropped",
                               "",
                               {"a\tb\n\x01", "\xC3",
                                "\xFF"
                                "c"},
                               "abc",
                               3},
                      EditCase{"a four-byte character", "", {"\xF0\x9F\x8E\xB5", "<BACKSPACE>", "ok"}, "ok", 2}));

TEST_F(UiTest, InputTextTakesTextOnlyWhileFocusedAndReportsEachEdit) {
    auto in = std::make_shared<FlxUIInputText>(10, 10, 70, "Test", 8);
    in->name = "title";
    std::vector<std::string> actions;
    in->callback = [&](const std::string& t, const std::string& a) { actions.push_back(a + ":" + t); };
    screen->add(in);
    frame();
    type("x");
    EXPECT_EQ(in->text(), "Test");  // not focused
    click(40, 14);
    ASSERT_TRUE(in->hasFocus);
    // The click may land inside the word, so END makes "!" an append. Moving the caret reports no
    // action and no event.
    key(FlxKey::END);
    type("!");
    key(FlxKey::BACKSPACE);
    key(FlxKey::ENTER);
    EXPECT_EQ(actions, (std::vector<std::string>{"input:Test!", "backspace:Test", "enter:Test"}));
    EXPECT_EQ(screen->ids(), (std::vector<std::string>{"change_input_text", "change_input_text", "enter_input_text"}));
    EXPECT_EQ(screen->events[0].data.toString(), "Test!");
    // Keys still reach the keyboard while the field has focus.
    eng::input::injectKey(FlxKey::A, true);
    // The key stays down over this frame, whereas key() injects press and release before stepping.
    frame();
    EXPECT_TRUE(FlxG::keys->pressed(FlxKey::A));
    eng::input::injectKey(FlxKey::A, false);
    frame();
    click(400, 400);
    EXPECT_FALSE(in->hasFocus);
    type("y");
    EXPECT_EQ(in->text(), "Test");
}

TEST_F(UiTest, AFieldThatIsNotUpdatedTakesNoTextAndADestroyedOneIsForgotten) {
    auto in = std::make_shared<FlxUIInputText>(10, 10, 70, "", 8);
    screen->add(in);
    frame();
    click(20, 14);
    ASSERT_TRUE(in->hasFocus);
    in->active = false;  // as on a hidden tab
    frame();
    type("hidden");
    EXPECT_EQ(in->text(), "");
    in->active = true;
    frame();
    // No second click: focus outlasts the inactive spell, and the text sent during it does not
    // turn up late.
    type("shown");
    EXPECT_EQ(in->text(), "shown");
    screen->remove(in, true);
    in->destroy();
    in.reset();
    // No expectation follows; the test passes if delivering text and a key after the field is gone
    // does not crash.
    type("after");  // the listeners are gone with the field
    key(FlxKey::BACKSPACE);
}

TEST_F(UiTest, ClickingInsideTheTextPutsTheCaretAtTheNearestCharacter) {
    auto in = std::make_shared<FlxUIInputText>(10, 10, 200, "abcdefgh", 8);
    screen->add(in);
    frame();
    click(11, 14);
    EXPECT_EQ(in->caretIndex(), 0);
    click(209, 14);
    EXPECT_EQ(in->caretIndex(), 8);
    click(10 + 2 + in->textWidth() / 2, 14);
    EXPECT_NEAR(in->caretIndex(), 4, 1);
    // The caret was between 3 and 5, so a two-letter text must pull it back.
    in->setText("ab");
    EXPECT_EQ(in->caretIndex(), 2);  // held inside the new text
    EXPECT_EQ(in->width, 200);       // the field keeps its width whatever the text
}

TEST_F(UiTest, ClickingIntoALongTextMeasuresOnlyUpToTheClick) {
    // A song name of thousands of characters from a chart file, in the editor's field.
    std::string name;
    for (int i = 0; i < 1000; ++i) name += "Quorvex ";
    auto in = std::make_shared<FlxUIInputText>(10, 10, 200, name, 8);
    screen->add(in);
    frame();
    // Built and measured before the counter is read, so its own measuring is not charged to the
    // click.
    auto probe = std::make_shared<FlxUIInputText>(10, 10, 200, name.substr(0, 3), 8);
    const double threeChars = probe->textWidth();
    const std::uint64_t before = eng::gfx::measuredBytes();
    click(10 + 2 + threeChars, 14);
    // The name is 8000 bytes, so 65536 allows about eight full measurements; measuring every
    // prefix would take some 32 million.
    EXPECT_LT(eng::gfx::measuredBytes() - before, std::uint64_t(64) << 10) << "bytes measured for one click";
    EXPECT_EQ(in->caretIndex(), 3);
    click(11, 14);
    EXPECT_EQ(in->caretIndex(), 0);
}
