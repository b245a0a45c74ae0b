// Window attributes, arguments, stage events, the display list, FPS, the event pump.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <stdexcept>

#include "GfxTestSupport.h"
#include "gfx/DisplayObject.h"
#include "gfx/Filters.h"
#include "gfx/Stage.h"
#include "gfx/TextField.h"
#include "gfx/Window.h"

using eng::Value;

// Compares keys() as an ordered vector, so adding, dropping or moving a default fails here even
// when its value is right. x is null rather than 0, which keeps "no position given" apart from a
// window placed at the left edge.
TEST(WindowAttributes, DefaultsInOrder) {
    Value a = lime::defaultWindowAttributes();
    std::vector<std::string> want = {
        "allowHighDPI", "alwaysOnTop", "borderless", "element",   "frameRate",  "fullscreen",
        "height",       "hidden",      "maximized",  "minimized", "parameters", "resizable",
        "title",        "width",       "x",          "y",         "context"};
    EXPECT_EQ(a.asRecord()->keys(), want);
    EXPECT_EQ(a.get("width").asInt(), 1280);
    EXPECT_EQ(a.get("height").asInt(), 720);
    EXPECT_TRUE(a.get("resizable").asBool());
    EXPECT_TRUE(a.get("x").isNull());
    EXPECT_EQ(a.get("title").asString(), "Mirtol Night Brevok' Vs Quorvex");
    std::vector<std::string> ctx = {"antialiasing", "background", "colorDepth", "depth",
                                    "hardware",     "stencil",    "type",       "vsync"};
    // The context is a nested record with an order of its own. vsync lives in there and not at the
    // top level, which the merge and argument tests below depend on.
    EXPECT_EQ(a.get("context").asRecord()->keys(), ctx);
    EXPECT_FALSE(a.get("context").get("vsync").asBool());
}

// A config field lands wherever the defaults already have a field of that name: vsync goes into
// the nested context, width goes to the top level, and rootPath, known to neither, is dropped
// rather than added.
TEST(WindowAttributes, ConfigMergeRoutesByFieldName) {
    Value a = lime::defaultWindowAttributes();
    Value cfg = Value::record();
    cfg.set("vsync", true);
    cfg.set("width", 800);
    cfg.set("rootPath", "data/");
    lime::mergeWindowConfig(a, cfg);
    EXPECT_TRUE(a.get("context").get("vsync").asBool());
    EXPECT_EQ(a.get("width").asInt(), 800);
    EXPECT_FALSE(a.has("rootPath"));
    EXPECT_FALSE(a.get("context").has("rootPath"));
    lime::mergeWindowConfig(a, Value());  // null config: nothing
    EXPECT_EQ(a.get("width").asInt(), 800);
}

// Every row starts from fresh defaults, so an ignored argument shows up as the default 1280 and no
// row depends on the one before it.
TEST(WindowAttributes, CommandLineOverrides) {
    struct Case {
        std::vector<std::string> args;
        const char* key;
        // Held as a Value so that one table can mix numbers, booleans and strings.
        Value want;
    } cases[] = {
        {{"game", "--width=800"}, "width", Value(800)},
        {{"game", "--height", "600"}, "height", Value(600)},
        {{"game", "--fullscreen"}, "fullscreen", Value(true)},
        {{"game", "--borderless"}, "borderless", Value(true)},
        {{"game", "--no-resizable"}, "resizable", Value(false)},
        {{"game", "--width=abc"}, "width", Value(1280)},  // malformed: ignored
        {{"game", "--width=-5"}, "width", Value(1280)},   // out of range: ignored
        {{"game", "--width"}, "width", Value(1280)},      // missing value
        {{"game", "--x=-40"}, "x", Value(-40)},
        {{"game", "--title=Test"}, "title", Value("Test")},
        {{"game", "--unknown", "--fps=90"}, "frameRate", Value(90)},
        {{"--width=10"}, "width", Value(1280)},  // argv[0] is the program
    };
    for (auto& c : cases) {
        Value a = lime::defaultWindowAttributes();
        lime::parseArguments(c.args, a);
        EXPECT_TRUE(Value::deepEquals(a.get(c.key), c.want)) << c.args.back() << " -> " << a.get(c.key).toString();
    }
    // vsync sits inside the context, out of reach of the table's flat a.get(key), so it is checked
    // on its own.
    Value a = lime::defaultWindowAttributes();
    lime::parseArguments(std::vector<std::string>{"game", "--vsync"}, a);
    EXPECT_TRUE(a.get("context").get("vsync").asBool());
    // The argc/argv form gets a count of 2, which leaves out the closing nullptr, just as main()
    // receives it.
    const char* argv[] = {"game", "--height=480", nullptr};
    lime::parseArguments(2, argv, a);
    EXPECT_EQ(a.get("height").asInt(), 480);
}

// One recorder listens for four event types, so the final comparison proves which events fired,
// how often and in what order: five state changes are asked for and four events come out.
TEST(Stage, EventsAndFrameRate) {
    openfl::Stage st(100, 50);
    std::vector<std::string> seen;
    for (const char* t : {"resize", "fullScreen", "activate", "deactivate"})
        st.addEventListener(t, [&seen](openfl::Event& e) { seen.push_back(e.type); });
    st.resize(200, 100);
    st.setFullScreenState(true);
    st.setFullScreenState(true);  // no change, no event
    st.setFocus(false);
    st.setFocus(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"resize", "fullScreen", "deactivate", "activate"}));
    EXPECT_EQ(st.stageWidth(), 200);
    st.setFrameRate(144);
    EXPECT_EQ(st.frameRate(), 144);
    // Bad rates leave the last good 144 in place. NaN is worth its own entry because every ordered
    // comparison with it is false, so a plain "rate <= 0" test would let it through.
    for (double bad : {0.0, -1.0, double(NAN), double(INFINITY)}) st.setFrameRate(bad);
    EXPECT_EQ(st.frameRate(), 144);
}

// guard() runs the callable and turns whatever escapes into a message for the handler: a
// std::exception gives its what() text, anything else has no text to give.
TEST(Stage, UncaughtErrorsGoToTheHandler) {
    openfl::Stage st(10, 10);
    std::string got;
    st.setUncaughtErrorHandler([&](const std::string& m) { got = m; });
    st.guard([] { throw std::runtime_error("boom"); });
    EXPECT_EQ(got, "boom");
    // A thrown int arrives as the literal text "null". If the handler were not called again, got
    // would still hold "boom".
    st.guard([] { throw 42; });
    EXPECT_EQ(got, "null");
    // A listener that handles the error stops the default handling.
    st.addEventListener("uncaughtError",
                        [](openfl::Event& e) { static_cast<openfl::UncaughtErrorEvent&>(e).defaultPrevented = true; });
    // got still holds "null" from the step above, and leftover text would look like a call of the
    // handler.
    got.clear();
    st.guard([] { throw std::runtime_error("handled"); });
    EXPECT_EQ(got, "");
}

// runGuarded() passes the callable's result through and maps anything thrown, whether a
// std::exception or not, to -1. The throwing lambdas spell out "-> int" because their deduced
// return type would be void.
TEST(Application, RunGuardedGivesMinusOneOnEscapedErrors) {
    EXPECT_EQ(lime::Application::runGuarded([] { return 0; }), 0);
    EXPECT_EQ(lime::Application::runGuarded([]() -> int { throw std::runtime_error("x"); }), -1);
    EXPECT_EQ(lime::Application::runGuarded([]() -> int { throw 1; }), -1);
    auto& app = lime::Application::current();
    app.setMeta("build", "40");
    app.setMeta("company", "Tobrin");
    // Setting a key again replaces its value in place: build keeps its slot ahead of company.
    app.setMeta("build", "41");
    EXPECT_EQ(app.meta("build"), "41");
    EXPECT_EQ(app.metaEntries().front().first, "build");
    EXPECT_EQ(app.meta("missing"), "");
}

TEST(DisplayList, OrderedChildrenAndAddedToStage) {
    openfl::Stage st(10, 10);
    auto root = std::make_shared<openfl::Sprite>();
    auto a = std::make_shared<openfl::Sprite>(), b = std::make_shared<openfl::Sprite>();
    auto grand = std::make_shared<openfl::Shape>();
    // grand joins a before a has any parent, so the later addChild on the stage brings in a tree
    // several levels deep at once.
    a->addChild(grand);
    std::vector<std::string> order;
    a->addEventListener("addedToStage", [&](openfl::Event&) { order.push_back("a"); });
    grand->addEventListener("addedToStage", [&](openfl::Event&) { order.push_back("grand"); });
    b->addEventListener("addedToStage", [&](openfl::Event&) { order.push_back("b"); });
    root->addChild(a);
    root->addChild(b);
    EXPECT_TRUE(order.empty());  // root not on a stage yet
    // Attaching the root reaches the whole tree, depth first and in child order: a, then grand
    // below it, then b.
    st.addChild(root);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "grand", "b"}));
    EXPECT_EQ(root->getChildAt(0), a);
    EXPECT_EQ(root->getChildAt(5), nullptr);
    // The children are a at 0 and b at 1. Re-adding a takes it out of its old slot first, so b
    // drops to 0 and a ends at 1, with no duplicate left behind.
    root->addChild(a);  // re-adding moves to the top
    EXPECT_EQ(root->getChildIndex(a.get()), 1);
    // Refused additions return nullptr. Letting root go below itself, directly or through a, would
    // give any recursive walk of the tree no end.
    EXPECT_EQ(root->addChild(root), nullptr);  // itself
    EXPECT_EQ(a->addChild(root), nullptr);     // a cycle
    EXPECT_EQ(root->addChild(nullptr), nullptr);
    EXPECT_EQ(a->stage(), &st);
    // Leaving the stage covers the whole subtree, so grand loses its stage although it was never
    // removed from a.
    root->removeChild(a.get());
    EXPECT_EQ(a->stage(), nullptr);
    EXPECT_EQ(grand->stage(), nullptr);
}

TEST(DisplayList, ListenerAddedDuringDispatchWaitsForTheNextOne) {
    openfl::EventDispatcher d;
    int calls = 0;
    // Zero means "not added yet", so the listener relies on real handles being nonzero to add the
    // second one just once.
    uint64_t second = 0;
    d.addEventListener("x", [&](openfl::Event&) {
        ++calls;
        if (!second) second = d.addEventListener("x", [&](openfl::Event&) { calls += 10; });
    });
    openfl::Event e("x");
    d.dispatchEvent(e);
    EXPECT_EQ(calls, 1);
    // The second dispatch runs both listeners, 1 + 1 + 10 = 12. Had the new listener joined the
    // dispatch that added it, the first count would have been 11 instead of 1.
    d.dispatchEvent(e);
    EXPECT_EQ(calls, 12);
    d.removeEventListener("x", second);
    d.dispatchEvent(e);
    EXPECT_EQ(calls, 13);
}

TEST(FpsCounter, CountsFramesOfTheLastSecond) {
    openfl::FPS fps(10, 3, 0xFFFFFF);
    EXPECT_EQ(fps.currentFPS, 0);
    EXPECT_EQ(fps.text(), "FPS: 0");
    double t = 0;
    // 120 frames about 16.67 ms apart cover two seconds. The last comes at about 1983 ms, so only
    // frames 60 to 119 are less than a second old and the count is 60, not 120.
    for (int i = 0; i < 120; ++i, t += 1000.0 / 60) fps.enterFrame(t);
    EXPECT_EQ(fps.currentFPS, 60);
    EXPECT_EQ(fps.text(), "FPS: 60");
    fps.enterFrame(t + 5000);  // a long stall leaves one frame in the window
    EXPECT_EQ(fps.currentFPS, 1);
    EXPECT_EQ(fps.x, 10);
    EXPECT_EQ(fps.y, 3);
}

TEST(Filters, SharedListIsAppliedOnce) {
    auto list = std::make_shared<openfl::FilterList>();
    list->push_back(std::make_shared<openfl::ColorMatrixFilter>(std::vector<double>{-1, 0, 0, 0, 255}));
    // The copy holds the same filter but is another list object, which shows that lists are
    // compared by identity and not by content.
    auto other = std::make_shared<openfl::FilterList>(*list);
    // With the flag set, a first list that is the same object as the second yields nullptr; in the
    // other two cases the first list comes back.
    EXPECT_EQ(openfl::effectiveCameraFilters(list, list, true), nullptr);
    EXPECT_EQ(openfl::effectiveCameraFilters(list, list, false), list.get());
    EXPECT_EQ(openfl::effectiveCameraFilters(other, list, true), other.get());
    // The filter gave just the first row of five, so red becomes -1 * red + 255, for example 200
    // to 55. Index 6 is the second row's diagonal entry, which has to stay 1 for green to pass
    // unchanged.
    auto m = openfl::colorMatrices(list.get());
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].m[4], 255);
    EXPECT_EQ(m[0].m[6], 1);  // padded from the identity
    // A NaN entry turns into 0, not into the identity's 1, and so cannot spread through the colour
    // sums.
    openfl::ColorMatrixFilter nan({NAN});
    EXPECT_EQ(nan.toColorMatrix().m[0], 0);
}

TEST(Window, HeadlessWindowSizePositionAndEvents) {
    lime::Window* w = gfxtest::window(320, 200);
    if (!w) SKIP_OR_FAIL_UNDER_CI() << "no GL";
    EXPECT_EQ(w->width(), 320);
    EXPECT_EQ(w->stage().stageWidth(), 320);
    EXPECT_EQ(openfl::Lib::stage(), &w->stage());
    EXPECT_EQ(openfl::Lib::current()->stage(), &w->stage());
    int resizes = 0;
    auto h = w->stage().addEventListener("resize", [&](openfl::Event&) { ++resizes; });
    w->resize(800, 600);
    EXPECT_EQ(w->width(), 800);
    EXPECT_EQ(w->height(), 600);
    EXPECT_EQ(w->stage().stageHeight(), 600);
    // At least one rather than exactly one, so a platform that reports the change more than once
    // still passes.
    EXPECT_GE(resizes, 1);
    w->resize(0, 100);  // refused
    EXPECT_EQ(w->width(), 800);
    // The listener writes to the local counter by reference, so it has to go before this test
    // returns.
    w->stage().removeEventListener("resize", h);
    w->setX(100);
    w->setY(50);
    EXPECT_EQ(w->x(), 100);
    EXPECT_EQ(w->y(), 50);
    auto mode = w->displayMode();
    EXPECT_GT(mode.width, 0);
    EXPECT_GT(mode.refreshRate, 0);

    // Input events reach the hook with a poll time.
    std::vector<std::pair<int, double>> keys;
    // Filters on key-down because the pump may also deliver other events, such as those of the
    // resizes above. The hook captures the local vector by reference and is therefore cleared
    // right after the pump.
    eng::gfx::setInputEventHook([&](const SDL_Event& e, double t) {
        if (e.type == SDL_KEYDOWN) keys.emplace_back(e.key.keysym.sym, t);
    });
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = w->sdlWindowId();
    e.key.keysym.sym = SDLK_d;
    e.key.keysym.scancode = SDL_SCANCODE_D;
    // Read before the push to give a lower bound for the time handed to the hook.
    double before = eng::gfx::nowMs();
    SDL_PushEvent(&e);
    eng::gfx::pumpEvents();
    eng::gfx::setInputEventHook(nullptr);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].first, SDLK_d);
    EXPECT_GE(keys[0].second, before);
}

TEST(Window, StageDrawsTheDisplayListAboveTheBackground) {
    lime::Window* w = gfxtest::window(64, 64);
    if (!w) SKIP_OR_FAIL_UNDER_CI() << "no GL";
    // Sets the size again so that the pixel positions below hold even if the window handed back
    // was resized earlier.
    w->resize(64, 64);
    auto root = openfl::Lib::current();
    auto shape = std::make_shared<openfl::Shape>();
    // The 16 by 16 square at (8, 8) covers pixels 8 to 23, so (16, 16) lies inside it and (2, 2)
    // shows the bare stage colour.
    shape->x = 8;
    shape->y = 8;
    shape->graphics.beginFill(0xFF0000);
    shape->graphics.drawRect(0, 0, 16, 16);
    shape->graphics.endFill();
    auto fps = std::make_shared<openfl::FPS>(40, 40, 0xFFFFFF);
    root->addChild(shape);
    root->addChild(fps);
    w->stage().color = 0x0000FF;
    w->renderFrame();
    auto img = w->renderer().readPixels();
    // The root belongs to the window and not to this test, so both children come off before the
    // checks and are not drawn again later.
    root->removeChild(shape.get());
    root->removeChild(fps.get());
    EXPECT_TRUE(gfxtest::near(gfxtest::px(img, 16, 16), {255, 0, 0, 255}));
    EXPECT_TRUE(gfxtest::near(gfxtest::px(img, 2, 2), {0, 0, 255, 255}));
    // Looks at the green channel alone: the red square and the blue background both have none, so
    // a value above 200 can only come from the white text.
    bool white = false;  // the counter's text is drawn
    for (int y = 40; y < 64; ++y)
        for (int x = 40; x < 64; ++x) white = white || gfxtest::px(img, x, y)[1] > 200;
    EXPECT_TRUE(white);
}
