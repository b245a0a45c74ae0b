// The options menu driven by injected keys on a stepped clock: the entry base and categories, each
// category's rows, descriptions and value lines, every entry's press/left/right and the setting it
// writes, the offset steps, the frame-cap range, the colour filters on a test picture, challenge
// mode, the key-binding sub-state, the save slot written only on change, and a shot of each list.
#include <fstream>

#include "Conductor.h"
#include "GameplayCustomizeState.h"
#include "KeyBindMenu.h"
#include "LoadReplayState.h"
#include "OptionsSupport.h"
#include "PlaySession.h"
#include "VelkEngineData.h"
#include "core/Error.h"
#include "core/Trace.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxSprite.h"
#include "gfx/TextField.h"

using options_test::OptionsTest;

namespace {

// [SECTION] Entry base and categories

class Probe : public Option {
public:
    // The text depends on the slot at the moment of the call. On a fresh slot the key is absent
    // and reads as false, so a probe built first says "probe off", and one built after the key is
    // set says "probe on".
    std::string updateDisplay() override { return FlxG::save->get("probe").asBool() ? "probe on" : "probe off"; }
};

// Needs only a fresh save slot and no running screen. Option::make has to take the text from the
// derived class, since the base entry has no text of its own to show here.
TEST(OptionBase, RowTextComesFromTheMostDerivedEntryAndTheBaseIsAStub) {
    auto save = game_test::freshSave();
    auto p = Option::make<Probe>();
    EXPECT_EQ(p->getDisplay(), "probe off");
    save->set("probe", true);
    EXPECT_EQ(Option::make<Probe>()->getDisplay(), "probe on");
    EXPECT_EQ(Option::make<Probe>()->getDisplay(), "probe on") << "building twice gives the same text";
    EXPECT_FALSE(p->getAccept());
    EXPECT_EQ(p->getDescription(), "");
    // Each call must throw. ADD_FAILURE records a call that returns normally but does not stop the
    // test, so the remaining calls are still tried. Only eng::Error is caught here; any other
    // exception type fails the test as a whole.
    for (auto call : std::vector<std::function<void()>>{[&] { p->getValue(); }, [&] { p->press(); }, [&] { p->left(); },
                                                        [&] { p->right(); }}) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const eng::Error& e) {
            EXPECT_STREQ(e.what(), "stub!");
        }
    }
}

TEST(OptionBase, CategoryHoldsTheVeryListGiven) {
    game_test::freshSave();
    auto list = std::make_shared<OptionList>();
    OptionCategory cat("Things", list);
    EXPECT_EQ(cat.getName(), "Things");
    // Comparing addresses proves that the category refers to the caller's list and not to a copy.
    // The checks further down rely on this, as they look at list after changing it through cat.
    EXPECT_EQ(&cat.getOptions(), list.get());
    auto a = Option::make<Probe>();
    auto b = Option::make<Probe>();
    cat.addOption(a);
    cat.addOption(b);
    cat.addOption(a);
    cat.removeOption(a);
    // The list was a, b, a. Removing a takes out its first occurrence only, which leaves b, a;
    // removing every match would leave one entry.
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0], b);
    EXPECT_EQ((*list)[1], a);
    cat.removeOption(Option::make<Probe>());
    EXPECT_EQ(list->size(), 2u) << "an absent entry changes nothing";
}

// [SECTION] The lists

struct Row {
    std::string text;
    std::string description;
    std::string valueLine;  // empty: the offset line
};

// The expected rows of a fresh menu, indexed by category and then by row, both from 0 and in
// screen order. The row numbers passed to openRow and those in ToggleCase follow the same order,
// so a row that is added or moved shifts them too. The table is built once, so the returned
// reference stays valid.
const std::vector<std::vector<Row>>& expectedCategories() {
    static const std::vector<std::vector<Row>> cats = {
        {{"Key Bindings", "", ""},
         {"Upscroll", "Change the layout of the strumline.", ""},
         {"Ghost Tapping", "Ghost Tapping is when you tap a direction and it doesn't give you a miss.", ""},
         {"Safe Frames", "Customize your Hit Timings (LEFT or RIGHT)",
          "Safe Frames: 10 - SIK: 45ms GD: 90ms BD: 135ms SHT: 166ms TOTAL: 166ms"},
         {"FPS Cap", "Cap your FPS", "Current FPS Cap: 120"},
         {"Scroll Speed", "Change your scroll speed (1 = Chart dependent)", "Current Scroll Speed: 1"},
         {"Accuracy Mode: Complex",
          "Change how accuracy is calculated. (Accurate = Simple, Complex = Milisecond Based)", ""},
         {"Reset Button off", "Toggle pressing R to gameover.", ""},
         {"Customize Gameplay", "Drag'n'Drop Gameplay Modules around to your preference", ""}},
        {{"Complete the week first!", "Allows you to have a cooler mic B)", ""},
         {"Arrows are normal", "Changes the arrow splashes", ""},
         {"Deuteranopia support OFF", "Applies deuteranopia/red-green filters to view the game", ""},
         {"Protanopia support OFF", "Applies protanopia/blue-green filters to view the game", ""},
         {"Tritanopia support OFF", "Applies tritanopia/blue-yellow filters to view the game", ""},
         {"Distractions on", "Toggle stage distractions that can hinder your gameplay.", ""},
         {"Camera Zoom on", "Toggle the camera zoom in-game.", ""},
         {"FPS Rainbow off", "Make the FPS Counter Rainbow", ""},
         {"Accuracy on", "Display accuracy information.", ""},
         {"NPS Display off", "Shows your current Notes Per Second.", ""},
         {"Song Position off", "Show the songs current position (as a bar)", ""},
         {"CPU Strums stay static", "CPU's strumline lights up when a note hits it.", ""}},
        {{"FPS Counter off", "Toggle the FPS Counter", ""},
         {"Load replays", "View replays", ""},
         {"Flashing Lights on", "Toggle flashing lights that can cause epileptic seizures and strain.", ""},
         {"Watermarks on", "Enable and disable all watermarks from the engine.", ""},
         {"Show Score Screen", "Show the score screen after the end of a song", ""},
         {"Minimalized Info", "Display every single input in the score screen.", ""},
         {"Optimization OFF", "No backgrounds, no characters, centered notes, no player 2.", ""},
         {"BotPlay off", "Showcase your charts and mods with autoplay.", ""}},
    };
    return cats;
}

// Walks all three categories in one visit to the screen, so each round also checks that the one
// before it left the menu back on its category list with the first row selected.
TEST_F(OptionsTest, CategoryListThenEachCategorysRowsDescriptionsAndValues) {
    auto menu = openOptions();
    EXPECT_EQ(OptionsMenu::instance.lock(), menu);
    EXPECT_EQ(rowTexts(*menu), (std::vector<std::string>{"Gameplay", "Appearance", "Misc"}));
    EXPECT_FALSE(menu->chalMode);
    EXPECT_EQ(bottomLine(), "Offset (Left, Right, Shift for slow): 0 - Description - none")
        << "nothing refreshes the line before the first move";

    const char* names[] = {"Gameplay", "Appearance", "Misc"};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(names[c]);
        // Counts from the first category: no presses for Gameplay, one for Appearance, two for
        // Misc. This works only because ESCAPE at the end of each round puts the selection back to
        // 0.
        pressTimes(FlxKey::DOWN, c);
        press(FlxKey::ENTER);
        ASSERT_TRUE(menu->isCat);
        EXPECT_EQ(menu->currentSelectedCat->getName(), names[c]);
        const auto& rows = expectedCategories()[size_t(c)];
        std::vector<std::string> texts;
        for (const Row& r : rows) texts.push_back(r.text);
        EXPECT_EQ(rowTexts(*menu), texts);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(menu->curSelected, int(i));
            EXPECT_EQ(menu->currentDescription, rows[i].description) << rows[i].text;
            // An empty valueLine stands for an entry without a value of its own; the bottom line
            // then shows the global offset, which is still 0 because no LEFT or RIGHT is pressed
            // in this test.
            const std::string value =
                rows[i].valueLine.empty() ? "Offset (Left, Right, Shift for slow): 0" : rows[i].valueLine;
            EXPECT_EQ(bottomLine(), value + " - Description - " + rows[i].description);
            int k = 0;
            for (auto& row : menu->grpControls->members) {
                // Only the selected row is fully opaque. With the third row selected, k = 2
                // expects 1.0 and every other k expects 0.6.
                EXPECT_DOUBLE_EQ(row->alpha, k == int(i) ? 1.0 : 0.6);
                ++k;
            }
            // No DOWN after the last row, so that the selection is still on it when the wrap is
            // tested below.
            if (i + 1 < rows.size()) press(FlxKey::DOWN);
        }
        // Down from the last row wraps to the first; up from the first to the last.
        press(FlxKey::DOWN);
        EXPECT_EQ(menu->curSelected, 0);
        press(FlxKey::UP);
        EXPECT_EQ(menu->curSelected, int(rows.size()) - 1);
        // Gives the rows time to ease to their slots after the jump to the last row, so that the
        // picture shows them in place.
        seconds(1);
        shot("options_" + std::string(names[c]));
        press(FlxKey::ESCAPE);
        EXPECT_FALSE(menu->isCat);
        EXPECT_EQ(menu->curSelected, 0);
        EXPECT_EQ(rowTexts(*menu), (std::vector<std::string>{"Gameplay", "Appearance", "Misc"}));
        EXPECT_EQ(menu->currentDescription, "Please select a category");
    }
    EXPECT_EQ(current<OptionsMenu>(), menu) << "BACK from a category stays on the screen";
    press(FlxKey::ESCAPE);
    EXPECT_TRUE(current<MainMenuState>());
}

TEST_F(OptionsTest, ScreenPicturesHaveTheBackdropRowsAndBottomBand) {
    auto menu = openOptions();
    // The band and the help line slide in first, so the positions and pixels below hold only once
    // that movement has ended.
    seconds(2.5);
    // The band and line have slid up to 720 - 18.
    EXPECT_DOUBLE_EQ(OptionsMenu::versionShit->y, 702);
    EXPECT_DOUBLE_EQ(menu->blackBorder->y, 702);
    shot("options_categories");
    // Backdrop tinted 0xEA71FD (the desaturated image is grey, so red and blue lead, green trails).
    auto bg = pixel(1200, 200);
    EXPECT_GT(bg[0], bg[1] + 20);
    EXPECT_GT(bg[2], bg[1] + 20);
    // The band darkens the backdrop at its left edge, under no text.
    auto band = pixel(1200, 715);
    // Compares red, one of the two strong channels of the tint, at the same x as the backdrop
    // sample, so that only the band can account for the drop below 70 percent.
    EXPECT_LT(band[0], bg[0] * 0.7);
    // The first row ("Gameplay") stands at full opacity near its row y: some pixel in its box
    // differs from the backdrop.
    const auto& row = menu->grpControls->members[0];
    bool drawn = false;
    // Samples every third pixel, starting 5 pixels inside the row's box, and stops at the first
    // hit. Green is compared because it is the weakest channel of the tinted backdrop, so light
    // lettering stands out most there.
    for (int x = int(row->x) + 5; x < int(row->x + row->width) && !drawn; x += 3)
        for (int y = int(row->y) + 5; y < int(row->y + row->height) && !drawn; y += 3)
            if (std::abs(pixel(x, y)[1] - bg[1]) > 40) drawn = true;
    EXPECT_TRUE(drawn);
}

// [SECTION] Every entry: what press, left and right write

struct ToggleCase {
    // The position of the entry: category and row, both counted from 0 as in expectedCategories.
    int cat, row;
    const char* key;
    // The row text while the key is false or absent, and the text while it is true.
    std::string off, on;
};

TEST_F(OptionsTest, EveryToggleFlipsItsSaveKeyAndRowText) {
    // Sorted by category, because the loop below leaves a category only when the number changes,
    // and by rising row, so that the selection moves down without having to wrap.
    const std::vector<ToggleCase> cases = {
        {0, 1, "downscroll", "Upscroll", "Downscroll"},
        {0, 2, "ghost", "No Ghost Tapping", "Ghost Tapping"},
        {0, 7, "resetButton", "Reset Button off", "Reset Button on"},
        {1, 1, "canSplash", "Arrows are normal", "Arrows will splash"},
        {1, 2, "filter1", "Deuteranopia support OFF", "Deuteranopia support ON"},
        {1, 3, "filter2", "Protanopia support OFF", "Protanopia support ON"},
        {1, 4, "filter3", "Tritanopia support OFF", "Tritanopia support ON"},
        {1, 5, "distractions", "Distractions off", "Distractions on"},
        {1, 6, "camzoom", "Camera Zoom off", "Camera Zoom on"},
        {1, 7, "fpsRain", "FPS Rainbow off", "FPS Rainbow on"},
        {1, 8, "accuracyDisplay", "Accuracy off", "Accuracy on"},
        {1, 9, "npsDisplay", "NPS Display off", "NPS Display on"},
        {1, 10, "songPosition", "Song Position off", "Song Position on"},
        {1, 11, "cpuStrums", "CPU Strums stay static", "Light CPU Strums"},
        {2, 0, "fps", "FPS Counter off", "FPS Counter on"},
        {2, 2, "flashing", "Flashing Lights off", "Flashing Lights on"},
        {2, 4, "scoreScreen", "No Score Screen", "Show Score Screen"},
        {2, 5, "inputShow", "Minimalized Info", "Extended Score Info"},
        {2, 6, "optimize", "Optimization OFF", "Optimization ON"},
        {2, 7, "botplay", "BotPlay off", "BotPlay on"},
    };
    // Every key missing, so each row starts from its "off" text.
    auto menu = openOptions([&] {
        // Removes the keys from the record instead of storing false, so that the test also covers
        // how an entry reads a key that does not exist yet. It happens while the slot is prepared,
        // before the menu builds its row texts.
        for (const auto& c : cases) FlxG::save->data.asRecord()->remove(c.key);
    });
    // -1 means that no category is open yet. The first round must not press ESCAPE, since on the
    // category list that key leaves the screen.
    int openCat = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        if (c.cat != openCat) {
            if (openCat >= 0) press(FlxKey::ESCAPE);
            pressTimes(FlxKey::DOWN, c.cat);
            press(FlxKey::ENTER);
            openCat = c.cat;
        }
        while (menu->curSelected != c.row) press(FlxKey::DOWN);
        EXPECT_EQ(rowTexts(*menu)[size_t(c.row)], c.off);
        // A new capture for each entry, begun just before the press, so that the text looked for
        // comes from this press and not from an earlier row.
        eng::TraceCapture trace;
        press(FlxKey::ENTER);
        // The key was absent, so the press has to create it as a real boolean; asBool alone would
        // not tell a boolean from another value that reads as true.
        EXPECT_TRUE(saved(c.key).isBool());
        EXPECT_TRUE(saved(c.key).asBool());
        EXPECT_EQ(rowTexts(*menu)[size_t(c.row)], c.on);
        EXPECT_TRUE(trace.contains(c.on)) << "the retyped text is traced";
        // RIGHT on a toggle steps the offset, not the toggle.
        press(FlxKey::RIGHT);
        EXPECT_TRUE(saved(c.key).asBool());
        // Takes back the step that RIGHT made. Each of the 20 entries thus adds 0.1 to the offset
        // and subtracts it again, which is why the sum is compared with 0 at the end, within a
        // small tolerance for rounding.
        press(FlxKey::LEFT);
        press(FlxKey::ENTER);
        EXPECT_FALSE(saved(c.key).asBool());
        EXPECT_EQ(rowTexts(*menu)[size_t(c.row)], c.off);
    }
    EXPECT_NEAR(saved("offset").asFloat(), 0, 1e-9);
}

// These three entries act on the running program as well as on the slot, so each press is checked
// on both sides: the counter's visibility or colour, or the Main::watermarks static, and the
// stored key.
TEST_F(OptionsTest, FpsCounterRainbowAndWatermarksGoThroughMain) {
    auto menu = openOptions();
    ASSERT_TRUE(main_->fpsCounter);
    EXPECT_FALSE(main_->fpsCounter->visible);
    openRow(2, 0);
    press(FlxKey::ENTER);
    EXPECT_TRUE(main_->fpsCounter->visible) << "shown at once";
    press(FlxKey::ENTER);
    EXPECT_FALSE(main_->fpsCounter->visible);
    EXPECT_FALSE(saved("fps").asBool());

    // Watermarks follow the static: when it and the key disagree, a press sets both to its negation.
    Main::watermarks = false;
    FlxG::save->set("watermark", false);
    // The FPS counter entry at row 0 is still selected, so three steps down reach the watermark
    // entry at row 3 of the same category.
    pressTimes(FlxKey::DOWN, 3);
    press(FlxKey::ENTER);
    EXPECT_TRUE(Main::watermarks);
    EXPECT_TRUE(saved("watermark").asBool());
    EXPECT_EQ(rowTexts(*menu)[3], "Watermarks on");
    press(FlxKey::ENTER);
    EXPECT_FALSE(Main::watermarks);
    EXPECT_FALSE(saved("watermark").asBool());

    // Rainbow: the colour cycle runs while on; turning it off leaves the counter white.
    press(FlxKey::ESCAPE);
    openRow(1, 7);
    press(FlxKey::ENTER);
    EXPECT_TRUE(saved("fpsRain").asBool());
    frames(20);
    EXPECT_NE(main_->fpsCounter->textColor(), 0xFFFFFFu) << "the cycle coloured the counter";
    // The key is injected by hand so that exactly one frame runs between the press and the checks.
    // The counter must already be white in the frame that turns the cycle off; the 20 frames after
    // that show that the cycle does not colour it again.
    eng::input::injectKey(FlxKey::ENTER, true);
    frames(1);
    eng::input::injectKey(FlxKey::ENTER, false);
    EXPECT_FALSE(saved("fpsRain").asBool());
    EXPECT_EQ(main_->fpsCounter->textColor(), 0xFFFFFFu);
    frames(20);
    EXPECT_EQ(main_->fpsCounter->textColor(), 0xFFFFFFu);
}

// The lock is applied when the menu is built, not when the entry is pressed. That is why a stored
// true is already false before any key, and why the second half needs a new menu once the week is
// marked complete.
TEST_F(OptionsTest, MicrophoneStaysLockedUntilTheWeekIsComplete) {
    auto menu = openOptions([] { FlxG::save->set("quorvexmic", true); });
    EXPECT_FALSE(saved("quorvexmic").asBool()) << "building the menu locks the microphone";
    openRow(1, 0);
    press(FlxKey::ENTER);
    EXPECT_FALSE(saved("quorvexmic").asBool());
    EXPECT_EQ(rowTexts(*menu)[0], "Complete the week first!");

    FlxG::save->set("qzvweekComplete", true);
    // The open menu keeps the row it built while the week was incomplete. Only a newly built one
    // offers the on/off entry, and it starts OFF because the earlier lock stored false.
    FlxG::switchState(std::make_shared<OptionsMenu>());
    frames(1);
    menu = current<OptionsMenu>();
    openRow(1, 0);
    EXPECT_EQ(rowTexts(*menu)[0], "Quorvex Mic OFF");
    press(FlxKey::ENTER);
    EXPECT_TRUE(saved("quorvexmic").asBool());
    EXPECT_EQ(rowTexts(*menu)[0], "Quorvex Mic ON");
}

// A missing key shows as Complex, and the first press then stores 1, which is Complex again, so
// the text changes only on the second press.
TEST_F(OptionsTest, AccuracyModeTakesTwoValues) {
    auto menu = openOptions([] { FlxG::save->data.asRecord()->remove("accuracyMod"); });
    openRow(0, 6);
    EXPECT_EQ(rowTexts(*menu)[6], "Accuracy Mode: Complex") << "missing reads as Complex";
    press(FlxKey::ENTER);
    // The fallback of -1 tells a missing key from a stored 0, which is itself one of the two valid
    // modes.
    EXPECT_EQ(saved("accuracyMod").asInt(-1), 1);
    EXPECT_EQ(rowTexts(*menu)[6], "Accuracy Mode: Complex");
    press(FlxKey::ENTER);
    EXPECT_EQ(saved("accuracyMod").asInt(-1), 0);
    EXPECT_EQ(rowTexts(*menu)[6], "Accuracy Mode: Accurate");
    press(FlxKey::ENTER);
    EXPECT_EQ(saved("accuracyMod").asInt(-1), 1);
}

TEST_F(OptionsTest, SafeFramesStepWithinOneToTwentyAndRetimeTheClock) {
    struct Case {
        int frames;
        std::string line;
    };
    // The total is frames / 60 * 1000 cut to a whole number: 166, 16 and 333. The other figures
    // fit 45, 90 and 135 scaled by total / 166 and rounded: for 20 frames, 90 * 333 / 166 is about
    // 180.5, shown as 181.
    const std::vector<Case> cases = {
        {10, "Safe Frames: 10 - SIK: 45ms GD: 90ms BD: 135ms SHT: 166ms TOTAL: 166ms"},
        {1, "Safe Frames: 1 - SIK: 4ms GD: 9ms BD: 13ms SHT: 16ms TOTAL: 16ms"},
        {20, "Safe Frames: 20 - SIK: 90ms GD: 181ms BD: 271ms SHT: 333ms TOTAL: 333ms"},
    };
    auto menu = openOptions();
    openRow(0, 3);
    EXPECT_EQ(menu->currentSelectedCat->getOptions()[3]->getValue(), cases[0].line);
    // Nine presses take 10 down to 1; the other three push against the lower bound.
    pressTimes(FlxKey::LEFT, 12);
    EXPECT_EQ(Conductor::safeFrames, 1) << "LEFT at 1 changes nothing";
    EXPECT_EQ(saved("frames").asInt(), 1);
    // One frame at 60 per second is 16.67 ms, kept as 16. The static is checked besides the slot
    // because a step has to retime the running game at once, not only at the next start.
    EXPECT_EQ(Conductor::safeZoneOffset, 16);
    EXPECT_EQ(bottomLine(), cases[1].line + " - Description - Customize your Hit Timings (LEFT or RIGHT)");
    // 19 presses go from 1 to 20, and the other six push against the upper bound.
    pressTimes(FlxKey::RIGHT, 25);
    EXPECT_EQ(Conductor::safeFrames, 20);
    EXPECT_EQ(saved("frames").asInt(), 20);
    EXPECT_EQ(bottomLine(), cases[2].line + " - Description - Customize your Hit Timings (LEFT or RIGHT)");
    press(FlxKey::ENTER);
    EXPECT_EQ(rowTexts(*menu)[3], "Safe Frames") << "ACCEPT retypes the same text";
    EXPECT_NEAR(saved("offset").asFloat(), 0, 1e-9) << "LEFT/RIGHT on a value entry leave the offset";
}

// Steps are 10 wide within 60 to 285. The upper end clamps, but the lower end does not: a step
// that would fall below 60 jumps to the display's refresh rate, so LEFT can raise the cap.
TEST_F(OptionsTest, FrameCapStaysInTheStartUpRangeAndOffersTheRefreshRate) {
    auto menu = openOptions([] { FlxG::save->set("fpsCap", 60); });
    openRow(0, 4);
    auto& cap = *menu->currentSelectedCat->getOptions()[4];
    // Reads the slot anew on each call, so that every check sees what the last press stored.
    auto capNow = [] { return saved("fpsCap").asFloat(); };
    // Below 60 the refresh rate (144 here) is chosen.
    press(FlxKey::LEFT);
    EXPECT_EQ(capNow(), 144);
    EXPECT_EQ(cap.getValue(), "Current FPS Cap: 144Hz (Refresh Rate)");
    EXPECT_EQ(main_->getFPSCap(), 144) << "applied through Main";
    std::vector<double> seen;
    for (int i = 0; i < 16; ++i) {
        press(FlxKey::RIGHT);
        seen.push_back(capNow());
    }
    // From 144, fourteen steps of 10 give 284. The next would be 294 and is held at 285, where a
    // further press changes nothing.
    EXPECT_EQ(seen,
              (std::vector<double>{154, 164, 174, 184, 194, 204, 214, 224, 234, 244, 254, 264, 274, 284, 285, 285}));
    EXPECT_EQ(cap.getValue(), "Current FPS Cap: 285");
    // 22 steps of 10 down from 285 end at 65 and not at 60, because the clamp at the top moved the
    // values off the earlier series. The next step would be 55, which selects the refresh rate.
    for (int i = 0; i < 22; ++i) press(FlxKey::LEFT);
    EXPECT_EQ(capNow(), 65);
    press(FlxKey::LEFT);
    EXPECT_EQ(capNow(), 144) << "stepping below 60 selects the refresh rate";

    // Each stored cap survives the next start-up's range check.
    for (double stored : {60.0, 144.0, 285.0, 65.0}) {
        FlxG::save->set("fpsCap", stored);
        VelkEngineData::initSave();
        EXPECT_EQ(capNow(), stored);
    }

    // A cap left out of range by an older slot steps back into it.
    FlxG::save->set("fpsCap", 294);
    // LEFT gives 285 and not 284: a value above the range goes to the bound itself instead of one
    // step down. The slot is set to 294 again before RIGHT, as this press has already corrected
    // it.
    press(FlxKey::LEFT);
    EXPECT_EQ(capNow(), 285);
    FlxG::save->set("fpsCap", 294);
    press(FlxKey::RIGHT);
    EXPECT_EQ(capNow(), 285);
}

TEST(FrameCapRefreshRate, ZeroOrLessCountsAsSixtyAndIsHeldInRange) {
    auto save = game_test::freshSave();
    struct Case {
        int hz;
        double afterLeftFrom60;
    };
    // Each pair is a reported rate and the cap after LEFT from 60. 0 and -5 count as 60. 30 is
    // reported as it is, but the cap is raised to 60; 75 fits; 360 is cut to 285.
    for (const Case& c : std::vector<Case>{{0, 60}, {-5, 60}, {30, 60}, {75, 75}, {360, 285}}) {
        DisplayRefreshRate::source = [hz = c.hz] { return hz; };
        EXPECT_EQ(DisplayRefreshRate::get(), c.hz > 0 ? c.hz : 60) << c.hz;
        save->set("fpsCap", 60);
        auto opt = Option::make<FPSCapOption>("Cap your FPS");
        opt->left();
        EXPECT_EQ(save->get("fpsCap").asFloat(), c.afterLeftFrom60) << c.hz;
    }
    // The source is static and outlives this test, so it is emptied to keep the last fake rate out
    // of the tests that follow.
    DisplayRefreshRate::source = {};
}

// The value entries and start-up share one table of ranges: every value the entries can store is
// one that the next start-up keeps, and the entries stop at the table's bounds.
TEST(ValueEntryRanges, EveryStoredValueSurvivesTheNextStartUp) {
    auto save = game_test::freshSave();
    // Asks the table for its verdict on what is in the slot now. Called after every single step,
    // it covers the values in between as well as the two ends.
    auto kept = [&](const char* key) {
        const eng::Value v = save->get(key);
        EXPECT_TRUE(VelkEngineData::setting(key).accepts(v)) << key << " = " << v.toString();
    };
    save->set("frames", 10);
    Conductor::recalculateTimings();
    auto frames = Option::make<Judgement>("");
    // The comma runs the check after each step within the same loop. 25 steps are more than the
    // whole range is wide, so the loop certainly ends at the bound.
    for (int i = 0; i < 25; ++i) frames->left(), kept("frames");
    EXPECT_EQ(save->get("frames").asInt(), VelkEngineData::setting("frames").min);
    for (int i = 0; i < 25; ++i) frames->right(), kept("frames");
    EXPECT_EQ(save->get("frames").asInt(), VelkEngineData::setting("frames").max);

    save->set("scrollSpeed", 1);
    auto speed = Option::make<ScrollSpeedOption>("");
    // Going from 1 to 4 by tenths takes about 30 steps, so 40 run into the bound. The exact
    // comparison afterwards holds only if the bound itself is stored, not a sum of tenths that
    // comes close to it.
    for (int i = 0; i < 40; ++i) speed->right(), kept("scrollSpeed");
    EXPECT_EQ(save->get("scrollSpeed").asFloat(), VelkEngineData::setting("scrollSpeed").max);
    for (int i = 0; i < 40; ++i) speed->left(), kept("scrollSpeed");
    EXPECT_EQ(save->get("scrollSpeed").asFloat(), VelkEngineData::setting("scrollSpeed").min);

    // Rates below the range, at its lower end, inside it and above it, since the refresh rate is
    // the one stored value that does not come from a step.
    for (int hz : {30, 60, 144, 360}) {
        DisplayRefreshRate::source = [hz] { return hz; };
        save->set("fpsCap", 120);
        auto cap = Option::make<FPSCapOption>("");
        for (int i = 0; i < 30; ++i) cap->right(), kept("fpsCap");
        // From 285, 22 steps reach 65 and the 23rd selects the refresh rate; the rest step down
        // again from there, so the jump is checked for every rate.
        for (int i = 0; i < 30; ++i) cap->left(), kept("fpsCap");
    }
    DisplayRefreshRate::source = {};

    // 7 is neither of the two modes; already the first press has to replace it with a value that
    // the table accepts.
    save->set("accuracyMod", 7);
    auto mode = Option::make<AccuracyDOption>("");
    for (int i = 0; i < 3; ++i) mode->press(), kept("accuracyMod");
}

TEST_F(OptionsTest, ScrollSpeedStepsByATenthBetweenOneAndFour) {
    auto menu = openOptions();
    openRow(0, 5);
    press(FlxKey::LEFT);
    EXPECT_EQ(saved("scrollSpeed").asFloat(), 1) << "LEFT at 1 keeps 1";
    EXPECT_EQ(bottomLine(), "Current Scroll Speed: 1 - Description - Change your scroll speed (1 = Chart dependent)");
    press(FlxKey::RIGHT);
    EXPECT_EQ(bottomLine(), "Current Scroll Speed: 1.1 - Description - Change your scroll speed (1 = Chart dependent)");
    // SHIFT held: RIGHT held steps every frame.
    eng::input::injectKey(FlxKey::SHIFT, true);
    eng::input::injectKey(FlxKey::RIGHT, true);
    frames(10);
    eng::input::injectKey(FlxKey::RIGHT, false);
    eng::input::injectKey(FlxKey::SHIFT, false);
    frames(1);
    // Ten frames add ten tenths to 1.1. Repeated addition of 0.1 is not exact in binary, hence the
    // tolerance.
    EXPECT_NEAR(saved("scrollSpeed").asFloat(), 2.1, 1e-9);
    EXPECT_EQ(menu->currentSelectedCat->getOptions()[5]->getValue(), "Current Scroll Speed: 2.1");
    // A value off the grid of tenths: one step would give 4.05, which has to be held at 4.
    FlxG::save->set("scrollSpeed", 3.95);
    press(FlxKey::RIGHT);
    EXPECT_EQ(saved("scrollSpeed").asFloat(), 4);
    press(FlxKey::RIGHT);
    EXPECT_EQ(saved("scrollSpeed").asFloat(), 4);
}

TEST_F(OptionsTest, OffsetStepsWithAndWithoutShiftAndResets) {
    auto menu = openOptions();
    press(FlxKey::RIGHT);
    press(FlxKey::RIGHT);
    EXPECT_NEAR(saved("offset").asFloat(), 0.2, 1e-9) << "one step per press without SHIFT";
    eng::input::injectKey(FlxKey::RIGHT, true);
    frames(5);
    eng::input::injectKey(FlxKey::RIGHT, false);
    frames(1);
    EXPECT_NEAR(saved("offset").asFloat(), 0.3, 1e-9) << "holding without SHIFT steps once";
    eng::input::injectKey(FlxKey::SHIFT, true);
    eng::input::injectKey(FlxKey::LEFT, true);
    // Seven steps of 0.1 down from 0.3 give -0.4.
    frames(7);
    eng::input::injectKey(FlxKey::LEFT, false);
    eng::input::injectKey(FlxKey::SHIFT, false);
    frames(1);
    EXPECT_NEAR(saved("offset").asFloat(), -0.4, 1e-9) << "SHIFT held: a step every frame";
    EXPECT_EQ(bottomLine(), "Offset (Left, Right, Shift for slow): -0.4 - Description - none");
    // Both held with SHIFT: RIGHT wins the frame.
    eng::input::injectKey(FlxKey::SHIFT, true);
    eng::input::injectKey(FlxKey::LEFT, true);
    eng::input::injectKey(FlxKey::RIGHT, true);
    // Two frames add 0.2 to -0.4. If LEFT counted as well the offset would stay at -0.4, and if
    // LEFT won it would be -0.6.
    frames(2);
    for (int k : {FlxKey::SHIFT, FlxKey::LEFT, FlxKey::RIGHT}) eng::input::injectKey(k, false);
    frames(1);
    EXPECT_NEAR(saved("offset").asFloat(), -0.2, 1e-9);
    // Within a category, on a toggle row, the same keys step the offset.
    press(FlxKey::ENTER);
    press(FlxKey::DOWN);
    press(FlxKey::LEFT);
    EXPECT_NEAR(saved("offset").asFloat(), -0.3, 1e-9);
    EXPECT_EQ(bottomLine(),
              "Offset (Left, Right, Shift for slow): -0.3 - Description - Change the layout of the strumline.");
    press(FlxKey::R);
    EXPECT_EQ(saved("offset").asFloat(), 0) << "RESET clears it";
}

// [SECTION] Colour filters on a test picture

TEST_F(OptionsTest, ColourFiltersSwitchOnAndOffOverATestPicture) {
    auto menu = openOptions();
    // A flat patch of (200, 100, 50) drawn over the menu, clear of the rows.
    auto patch = std::make_shared<FlxSprite>(1080, 120);
    // 0xC8, 0x64 and 0x32 are 200, 100 and 50. Three different values make a filter that mixes up
    // channels show in the result.
    patch->makeGraphic(150, 100, FlxColor(0xFFC86432u));
    patch->scrollFactor = {0, 0};
    menu->add(patch);
    // A reference to the list itself, so that later checks see entries come and go without
    // fetching it again.
    auto& filters = *menu->colorFilters.filters;
    EXPECT_EQ(FlxG::camera->filters().get(), menu->colorFilters.filters.get()) << "the list itself is installed";
    EXPECT_EQ(menu->colorFilters.filterMap.size(), 5u);
    frames(1);
    // The unfiltered colour is checked first, at a point well inside the patch, so that later
    // differences can only come from the filters.
    EXPECT_EQ(pixel(1150, 170), (std::array<int, 4>{200, 100, 50, 255}));

    openRow(1, 2);
    press(FlxKey::ENTER);  // Deuteranopia on
    frames(1);
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0], menu->colorFilters.filterMap["Deuteranopia"]);
    auto d = pixel(1150, 170);
    // 0.43*200 + 0.72*100 - 0.15*50, 0.34*200 + 0.57*100 + 0.09*50, -0.02*200 + 0.03*100 + 50
    EXPECT_NEAR(d[0], 150.5, 2);
    EXPECT_NEAR(d[1], 129.5, 2);
    EXPECT_NEAR(d[2], 49, 2);
    shot("options_deuteranopia");

    press(FlxKey::DOWN);
    press(FlxKey::DOWN);
    press(FlxKey::ENTER);  // Tritanopia on: appended after Deuteranopia
    frames(1);
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[1], menu->colorFilters.filterMap["Tritanopia"]);

    press(FlxKey::UP);
    press(FlxKey::UP);
    press(FlxKey::ENTER);  // Deuteranopia off: out of the list by the next frame's draw
    EXPECT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0], menu->colorFilters.filterMap["Tritanopia"]);
    auto t = pixel(1150, 170);
    // 0.97*200 + 0.11*100 - 0.08*50, 0.02*200 + 0.82*100 + 0.16*50, 0.06*200 + 0.88*100 + 0.18*50
    EXPECT_NEAR(t[0], 201, 2);
    EXPECT_NEAR(t[1], 94, 2);
    EXPECT_NEAR(t[2], 109, 2);

    press(FlxKey::ENTER);  // on again in the same visit: stays off until the menu is next built
    frames(1);
    EXPECT_EQ(filters.size(), 1u);
    EXPECT_TRUE(saved("filter1").asBool());

    // A new visit applies both, in the order of the keys.
    FlxG::switchState(std::make_shared<OptionsMenu>());
    frames(2);
    auto again = current<OptionsMenu>();
    ASSERT_EQ(again->colorFilters.filters->size(), 2u);
    EXPECT_EQ((*again->colorFilters.filters)[0], again->colorFilters.filterMap["Deuteranopia"]);
    EXPECT_EQ((*again->colorFilters.filters)[1], again->colorFilters.filterMap["Tritanopia"]);

    // The fourth key has no entry in the lists, yet a slot that holds it gets "Invert".
    FlxG::save->set("filter1", false);
    FlxG::save->set("filter3", false);
    FlxG::save->set("filter4", true);
    frames(1);
    // The menu follows the keys each frame: both filters leave the list although no entry was
    // pressed, and the fourth, not yet used in this visit, joins it.
    ASSERT_EQ(again->colorFilters.filters->size(), 1u);
    EXPECT_EQ((*again->colorFilters.filters)[0], again->colorFilters.filterMap["Invert"]);
}

// [SECTION] Challenge mode

TEST_F(OptionsTest, ChallengeModeListsTheChallengesAloneAndReturnsToFreePlay) {
    // Set before the menu is built, to show that a row takes its first text from the flag and does
    // not assume it is off.
    playSession().contShake = true;
    auto menu = openOptions([] { FreeplayState::isChallenge = true; });
    EXPECT_TRUE(menu->chalMode);
    EXPECT_EQ(rowTexts(*menu), (std::vector<std::string>{"Challenges"}));
    press(FlxKey::ENTER);
    EXPECT_EQ(rowTexts(*menu),
              (std::vector<std::string>{"World will shake crazily", "Normal Accuracy", "Health Static", "More soon!"}))
        << "a flag switched on earlier shows on from the first frame";
    struct Case {
        // Points at the live session flag, so that the checks after each press read the current
        // value.
        bool* flag;
        std::string on, off, description;
    };
    const std::vector<Case> cases = {
        {&playSession().contShake, "World will shake crazily", "World will be static", "World will shake violently"},
        {&playSession().perArr, "Only sicks", "Normal Accuracy", "You don't sick a note? You fucking die."},
        {&playSession().badDegen, "Health degenerates", "Health Static",
         "Your health will slowly degenerate over time."},
        {&playSession().doesnothing, "In the next update!", "More soon!", "We'll add more soon!"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(menu->currentDescription, c.description);
        // The first flag starts on and the others off, so the expectations are relative to the
        // start value. Three presses per entry leave each flag inverted, which the checks after
        // the loop rely on: contShake off, the other three on.
        const bool was = *c.flag;
        press(FlxKey::ENTER);
        EXPECT_EQ(*c.flag, !was);
        EXPECT_EQ(rowTexts(*menu)[i], *c.flag ? c.on : c.off);
        press(FlxKey::ENTER);
        EXPECT_EQ(*c.flag, was) << "twice leaves it as it was";
        press(FlxKey::ENTER);
        press(FlxKey::DOWN);
    }
    EXPECT_FALSE(playSession().contShake);
    EXPECT_TRUE(playSession().perArr && playSession().badDegen && playSession().doesnothing);
    EXPECT_FALSE(FlxG::save->has("contShake")) << "challenges are never saved";
    seconds(1);
    shot("options_challenges");
    // Red backdrop (0xBC3823): red well above green and blue.
    auto bg = pixel(1200, 200);
    EXPECT_GT(bg[0], bg[1] + 30);
    EXPECT_GT(bg[0], bg[2] + 30);

    // The first ESCAPE goes back to the category list; the second leaves the screen and clears the
    // challenge flag, without which the next menu would list the challenges again.
    press(FlxKey::ESCAPE);
    press(FlxKey::ESCAPE);
    EXPECT_FALSE(FreeplayState::isChallenge);
    EXPECT_TRUE(current<FreeplayState>());
    FlxG::switchState(std::make_shared<OptionsMenu>());
    frames(1);
    EXPECT_EQ(rowTexts(*current<OptionsMenu>()), (std::vector<std::string>{"Gameplay", "Appearance", "Misc"}));
}

TEST_F(OptionsTest, FreePlaysXOpensChallengeMode) {
    start<FreeplayState>([] { return std::make_shared<FreeplayState>(); });
    seconds(0.5);
    press(FlxKey::X);
    frames(1);
    auto menu = current<OptionsMenu>();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->chalMode);
    EXPECT_EQ(rowTexts(*menu), (std::vector<std::string>{"Challenges"}));
}

TEST(ChallengeEntries, EveryModifierFlipsItsStaticWithItsTexts) {
    game_test::freshSave();
    // The flags outlive a single test, and every entry below is expected to start with its "off"
    // text.
    options_test::clearChallenges();
    struct Case {
        std::shared_ptr<Option> opt;
        bool* flag;
        std::string on, off;
    };
    // Entries are built directly, so this also covers the seven that the Challenges list does not
    // show. Each row pairs an entry with the flag it must flip, which would expose two entries
    // wired to the same flag.
    const std::vector<Case> cases = {
        {Option::make<ContShake>(""), &playSession().contShake, "World will shake crazily", "World will be static"},
        {Option::make<HellPer>(""), &playSession().perArr, "Only sicks", "Normal Accuracy"},
        {Option::make<Degen>(""), &playSession().badDegen, "Health degenerates", "Health Static"},
        {Option::make<Sorry>(""), &playSession().doesnothing, "In the next update!", "More soon!"},
        {Option::make<RandomPiss>(""), &playSession().rrFast, "Some arrows super fast", "All Arrows same speed"},
        {Option::make<PPSpeed>(""), &playSession().ppSpeed, "Arrows brrrrr", "All Arrows same speed"},
        {Option::make<NoArrows>(""), &playSession().noArr, "Arrows Invisible", "Arrows Seen"},
        {Option::make<KeyFuck>(""), &playSession().contFuck, "Keys Random", "Key inputs normal"},
        {Option::make<TestChal>(""), &playSession().testChal, "Crazy shit", "No crazy shit"},
        {Option::make<Loop>(""), &playSession().loopsong, "Song will loop", "Song plays once"},
        {Option::make<DoubleArrows>(""), &playSession().doubleTap, "Arrows Doubled", "Arrows Normal"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.opt->getDisplay(), c.off);
        EXPECT_TRUE(c.opt->press());
        EXPECT_TRUE(*c.flag);
        EXPECT_EQ(c.opt->getDisplay(), c.on);
        EXPECT_TRUE(c.opt->press());
        EXPECT_FALSE(*c.flag);
        EXPECT_EQ(c.opt->getDisplay(), c.off);
    }
    // Checked apart from the table because this one writes the save key filter4 instead of a
    // session flag.
    auto inverted = Option::make<Inverted>("");
    EXPECT_EQ(inverted->getDisplay(), "I n v e r t e d filter OFF");
    inverted->press();
    EXPECT_TRUE(FlxG::save->get("filter4").asBool());
    EXPECT_EQ(inverted->getDisplay(), "I n v e r t e d filter ON");
    EXPECT_EQ(Option::make<OffsetMenu>("")->getDisplay(), "Time your offset");
    EXPECT_EQ(Option::make<Colorblind>("", nullptr)->getDisplay(), "Colorblind Filters");
}

// [SECTION] Screens reached from the menu

TEST_F(OptionsTest, KeyBindingsOpenOverTheMenuAndHoldItsInput) {
    auto menu = openOptions();
    openRow(0, 0);
    press(FlxKey::ENTER);
    frames(1);
    // The cast gives null both when no sub-state is open and when it is of another type, so the
    // assertion below covers the two cases.
    auto sub = std::dynamic_pointer_cast<KeyBindMenu>(menu->subState);
    ASSERT_TRUE(sub);
    EXPECT_FALSE(menu->acceptInput);
    EXPECT_EQ(bottomLine(), "Offset (Left, Right, Shift for slow): 0 - Description - ");
    seconds(1);
    EXPECT_EQ(sub->state, "select") << "the ENTER that opened it starts no edit";
    EXPECT_EQ(sub->keys[0], std::optional<std::string>("A"));
    press(FlxKey::ESCAPE);
    EXPECT_EQ(sub->state, "exiting");
    seconds(1.5);  // the sub-state fades out for 1.1 s
    EXPECT_FALSE(menu->subState);
    EXPECT_TRUE(menu->acceptInput);
    EXPECT_TRUE(menu->isCat) << "the menu is where it was";
    EXPECT_EQ(current<OptionsMenu>(), menu);
}

TEST_F(OptionsTest, LayoutAndReplayEntriesOpenTheirScreens) {
    openOptions();
    openRow(0, 8);
    {
        // The capture lives only in this block and covers just the press, so the "switch" it finds
        // belongs to this entry.
        eng::TraceCapture trace;
        press(FlxKey::ENTER);
        EXPECT_TRUE(trace.contains("switch"));
    }
    frames(1);
    ASSERT_TRUE(current<GameplayCustomizeState>());
    press(FlxKey::ESCAPE);
    frames(1);
    auto back = current<OptionsMenu>();
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->isCat);
    openRow(2, 1);
    press(FlxKey::ENTER);
    frames(1);
    ASSERT_TRUE(current<LoadReplayState>());
    press(FlxKey::ESCAPE);
    frames(1);
    auto again = current<OptionsMenu>();
    ASSERT_TRUE(again);
    // back still holds the earlier menu, so its address cannot be reused and the comparison proves
    // that a new one was built.
    EXPECT_NE(again, back);
    EXPECT_EQ(rowTexts(*again), (std::vector<std::string>{"Gameplay", "Appearance", "Misc"}));
}

// [SECTION] The save slot is written when its content changed

TEST_F(OptionsTest, SaveSlotIsWrittenOnlyWhenItsContentChanged) {
    int writes = 0;
    auto menu = openOptions();
    // The hook runs once for each write to disk, before the file is renamed into place. It returns
    // true to let the write go on, since the end of the test reads the file back.
    FlxSave::beforeRenameHook = [&](const std::filesystem::path&) {
        ++writes;
        return true;
    };
    frames(30);
    // One write is allowed here for what start-up itself changed; the next 30 frames must then
    // have none.
    EXPECT_LE(writes, 1) << "an unchanged slot is not rewritten every frame";
    writes = 0;
    frames(30);
    EXPECT_EQ(writes, 0);
    press(FlxKey::RIGHT);
    EXPECT_EQ(writes, 1);
    // A write by another screen (here straight into the slot) still reaches the disk.
    FlxG::save->set("somebodyElse", 7);
    frames(1);
    EXPECT_EQ(writes, 2);
    // A second FlxSave bound to the same slot loads what is on disk, so the values cannot come
    // from the copy that the menu holds in memory.
    FlxSave reread;
    reread.bind("brevok");
    EXPECT_EQ(reread.get("somebodyElse").asInt(), 7);
    EXPECT_NEAR(reread.get("offset").asFloat(), 0.1, 1e-9);
}

}  // namespace
