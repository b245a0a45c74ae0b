// The callback counter, the loading screen's start step, the manifest registration and the
// embedded fonts.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "EmbeddedAssets.h"
#include "LoadingState.h"
#include "ManifestResources.h"
#include "MultiCallback.h"
#include "PlaySession.h"
#include "StartupSupport.h"
#include "assets/LimeAssets.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxState.h"
#include "gfx/Renderer.h"
#include "gfx/Text.h"
#include "gfx/Window.h"
#include "support/TestSupport.h"

namespace {

// A counter made for several pending callbacks hands out one function for each add and runs its
// own callback when none is left unfired. Keys are "index:name", numbered from 0 in the order of
// the adds. getUnfired lists them in that order, while getFired follows the order of firing, so
// calling b before a gives 1:b and then 0:a.
TEST(MultiCallback, FiresItsCallbackWhenTheLastPendingOneFires) {
    int calls = 0;
    auto counter = std::make_shared<MultiCallback>([&] { ++calls; });
    auto a = counter->add("a");
    auto b = counter->add("b");
    EXPECT_EQ(counter->length, 2);
    EXPECT_EQ(counter->getUnfired(), (std::vector<std::string>{"0:a", "1:b"}));
    // Firing out of order is allowed: b leaves 0:a pending, so the counter's own callback must not
    // run yet.
    b();
    EXPECT_EQ(calls, 0);
    a();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(counter->getFired(), (std::vector<std::string>{"1:b", "0:a"}));
    EXPECT_TRUE(counter->getUnfired().empty());
    // A second call of a fired callback does nothing but log; a key added later runs it again.
    a();
    EXPECT_EQ(calls, 1);
    // Reaching zero does not close the counter. Two keys were added before, so this one gets index
    // 2, and an add without a name is listed as "untitled".
    auto c = counter->add();
    EXPECT_EQ(counter->getUnfired(), (std::vector<std::string>{"2:untitled"}));
    c();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(counter->numRemaining, 0);
}

// The log id decides whether a counter writes trace lines. Without one, even the repeated call of
// a fired callback stays silent.
TEST(MultiCallback, TraceLinesOnlyWithALogId) {
    {
        // This capture lives in its own scope, so it is gone before the second one starts and the
        // two sets of lines cannot mix.
        eng::TraceCapture capture;
        auto quiet = std::make_shared<MultiCallback>([] {});
        auto f = quiet->add("x");
        f();
        f();
        EXPECT_TRUE(capture.lines().empty());
    }
    eng::TraceCapture capture;
    auto loud = std::make_shared<MultiCallback>([] {}, "LOAD");
    auto f = loud->add("x");
    f();
    f();
    std::vector<std::string> messages;
    // Cutting from "LOAD: " drops whatever the trace puts before the message. A line without that
    // text would make substr throw, which also fails the test.
    for (auto& l : capture.lines()) messages.push_back(l.substr(l.find("LOAD: ")));
    // The first call gives two lines: the count is already lowered when the "fired" line is
    // written, hence 0 remaining, and the completion line follows it. The second call adds only
    // the "already fired" line.
    EXPECT_EQ(messages, (std::vector<std::string>{"LOAD: fired 0:x, 0 remaining", "LOAD: all callbacks fired",
                                                  "LOAD: already fired 0:x"}));
}

// The function returned by add must not keep its counter alive. Here the counter ends with the
// inner scope, so the late call finds nothing to count and the callback stays unrun, although it
// was the last one pending.
TEST(MultiCallback, CallbackOutlivingItsCounterDoesNothing) {
    std::function<void()> f;
    // Declared outside the scope because the counter's callback holds a reference to it and the
    // check comes after the counter has gone.
    int calls = 0;
    {
        auto counter = std::make_shared<MultiCallback>([&] { ++calls; });
        f = counter->add("late");
    }
    f();
    EXPECT_EQ(calls, 0);
}

// Runs a LoadingState as the first state of a game whose clock the tests step by hand. The game's
// initialState function fills screen_, so that pointer is of use only once the game has asked for
// its state; target_ is the state the screen should hand over to.
class LoadingScreen : public ::testing::Test {
protected:
    void SetUp() override {
        startup_test::resetEngine();
        // needsVoices is false so that a test can check that no vocal key becomes pending.
        playSession().SONG = eng::rec({{"song", "Tutorial"}, {"needsVoices", false}});
        makeGame();
    }
    void makeGame() {
        // The old game is destroyed before the next one is built, so two games never exist side by
        // side when a test calls this again after SetUp.
        game_.reset();
        target_ = std::make_shared<FlxState>();
        // The initialState function reads target_ when it runs, not when it is made, so target_
        // has to be set first. It also captures this, which is fine as long as the fixture
        // outlives game_.
        game_ = std::make_shared<FlxGame>(
            FlxGame::Options{.gameWidth = 1280,
                             .gameHeight = 720,
                             .initialState = [this] { return screen_ = std::make_shared<LoadingState>(target_); },
                             .steppedClock = true,
                             .saveName = ""});
    }
    void TearDown() override {
        // The game goes before the engine is reset and the song cleared, so its states are not
        // torn down on top of state that has already been wiped.
        game_.reset();
        startup_test::resetEngine();
        // The session is shared by the tests in the process, so a week left over from one would
        // choose the library in the next.
        playSession().storyWeek = 0;
        playSession().SONG = eng::Value();
    }
    // The first step, at time 0, is what gets the screen created. A screen without a counter
    // yields the marker "<no counter>", so a test fails on a readable value and not on a null
    // pointer.
    std::vector<std::string> pendingKeysAfterCreate() {
        game_->step(0);
        return screen_->callbacks ? screen_->callbacks->getUnfired() : std::vector<std::string>{"<no counter>"};
    }
    std::shared_ptr<FlxState> target_;
    std::shared_ptr<LoadingState> screen_;
    std::shared_ptr<FlxGame> game_;
};

TEST_F(LoadingScreen, MissingLibrariesFireAtOnceAndTheIntroTimerEndsIt) {
    // Only the songs library exists; "shared" and "tutorial" have no manifest.
    auto root = testing_support::tempDir("songs-lib");
    // The file exists but cannot be decoded, so the instrumental's load ends in failure. The
    // screen must still move on, which shows that a failed load counts as settled.
    startup_test::writeFile(root, "assets/songs/tutorial/Inst.ogg", "not an ogg");
    startup_test::registerLibraries(root, {"songs"});

    // The capture has to start before the first step, since the missing libraries are reported
    // during it.
    eng::TraceCapture capture;
    auto pending = pendingKeysAfterCreate();
    bool missingShared = false, missingTutorial = false;
    for (auto& l : capture.lines()) {
        // Only the end of each line is compared because the trace may put a prefix before the
        // message, and the flags accept the two reports in either order.
        missingShared = missingShared || l.ends_with("Missing library: shared");
        missingTutorial = missingTutorial || l.ends_with("Missing library: tutorial");
    }
    EXPECT_TRUE(missingShared);
    EXPECT_TRUE(missingTutorial);
    // introComplete first, the instrumental's load; no vocal key for a song without voices.
    ASSERT_GE(pending.size(), 1u);
    EXPECT_EQ(pending[0], "0:introComplete");
    for (auto& k : pending) EXPECT_EQ(k.find("Voices"), std::string::npos) << k;
    // However fast the loads settle, the screen waits for the 1.5-second intro.
    for (int i = 0; i < 80; ++i) game_->step(1000.0 / 60);
    EXPECT_EQ(game_->currentState(), screen_);
    // The instrumental's failed load settles on a worker: on a busy machine that can take longer than the
    // stepped frames, so keep stepping (for a bounded while) until it has.
    for (int i = 0; i < 2000 && game_->currentState() != target_; ++i) {
        game_->step(1000.0 / 60);
        if (i >= 200) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(game_->currentState(), target_);
}

// Only "songs" is registered, so the "Missing library" lines reveal which names the screen asked
// for: "shared" for both weeks, plus "tutorial" for week 0 and "week2" for week 2.
TEST_F(LoadingScreen, WeekLibraryChosenByStoryWeek) {
    auto root = testing_support::tempDir("weeks");
    startup_test::writeFile(root, "assets/songs/x.txt", "x");
    startup_test::registerLibraries(root, {"songs"});
    struct Case {
        int week;
        std::string library;
    };
    for (const Case& c : {Case{0, "tutorial"}, Case{2, "week2"}}) {
        playSession().storyWeek = c.week;
        // SetUp's game was built with the earlier week, so each case needs a new game after
        // storyWeek is set.
        makeGame();
        // A new capture for each case keeps the lines of the first week from satisfying the checks
        // of the second.
        eng::TraceCapture capture;
        game_->step(0);
        bool shared = false, week = false;
        for (auto& l : capture.lines()) {
            shared = shared || l.ends_with("Missing library: shared");
            week = week || l.ends_with("Missing library: " + c.library);
        }
        EXPECT_TRUE(shared) << c.week;
        EXPECT_TRUE(week) << c.week;
    }
}

// With no library registered, init leaves all ten names to be loaded and no ready objects.
TEST(ManifestResources, NormalStartAndRootPaths) {
    lime::Assets::reset();
    ManifestResources::init();
    EXPECT_EQ(*ManifestResources::rootPath, "./");
    EXPECT_TRUE(ManifestResources::preloadLibraries.empty());
    EXPECT_EQ(ManifestResources::preloadLibraryNames,
              (std::vector<std::string>{"songs", "shared", "tutorial", "week1", "week2", "week3", "week4", "week5",
                                        "week6", "default"}));
    EXPECT_EQ(lime::Assets::libraryPath("week3"), "./manifest/week3.json");

    // The root path is put directly before "manifest/", so it has to bring its own trailing slash.
    ManifestResources::init(eng::rec({{"rootPath", "data/"}}));
    EXPECT_EQ(lime::Assets::libraryPath("default"), "data/manifest/default.json");
    // A null rootPath counts as not given: the value returns to "./" and does not keep "data/"
    // from the previous call.
    ManifestResources::init(eng::rec({{"rootPath", eng::Value()}}));
    EXPECT_EQ(*ManifestResources::rootPath, "./");
    EXPECT_EQ(eng::getStatic("ManifestResources", "rootPath")->asString(), "./");
    lime::Assets::reset();
}

// A library registered before init is passed on as an object and its name leaves the list, so ten
// names become nine and nothing is loaded twice.
TEST(ManifestResources, RegisteredLibraryIsHandedOverAsAnObject) {
    lime::Assets::reset();
    auto root = testing_support::tempDir("registered");
    startup_test::writeFile(root, "assets/shared/a.txt", "a");
    startup_test::registerLibraries(root, {"shared"});
    ManifestResources::init();
    ASSERT_EQ(ManifestResources::preloadLibraries.size(), 1u);
    EXPECT_EQ(ManifestResources::preloadLibraries[0], lime::Assets::getLibrary("shared"));
    EXPECT_EQ(ManifestResources::preloadLibraryNames.size(), 9u);
    // The size alone would not show which name was dropped, so "shared" is looked for as well.
    EXPECT_EQ(std::count(ManifestResources::preloadLibraryNames.begin(), ManifestResources::preloadLibraryNames.end(),
                         "shared"),
              0);
    lime::Assets::reset();
}

// A font can be asked for by family name or by asset path, and both lead to the same embedded
// resource.
TEST(EmbeddedFonts, CallerNamesResolveToTheEmbeddedFonts) {
    ManifestResources::init();
    struct Case {
        const char* name;
        const char* resource;
    };
    const Case cases[] = {
        {"VCR OSD Mono", "LIME_font___ASSET__assets_fonts_vcr_ttf"},
        {"assets/fonts/vcr.ttf", "LIME_font___ASSET__assets_fonts_vcr_ttf"},
        {"Pixel Arial 11 Bold", "LIME_font___ASSET__assets_fonts_pixel_otf"},
        {"assets/fonts/Petitinho.ttf", "LIME_font___ASSET__assets_fonts_petitinho_ttf"},
        {"Petitinho", "LIME_font___ASSET__assets_fonts_petitinho_ttf"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(eng::gfx::hasFont(c.name)) << c.name;
        auto want = embedded::resource(c.resource);
        ASSERT_FALSE(want.empty()) << c.resource;
        // The addresses are compared, not the bytes: fontData has to point into the embedded
        // resource itself, so a copy with equal contents would fail.
        EXPECT_EQ(eng::gfx::fontData(c.name).data(), want.data()) << c.name;
    }
    // The same glyphs by family name and by path.
    eng::gfx::TextStyle a;
    a.font = "VCR OSD Mono";
    a.size = 20;
    // Copying the style leaves the font name as the only difference between the two pictures.
    eng::gfx::TextStyle b = a;
    b.font = "assets/fonts/vcr.ttf";
    auto ia = eng::gfx::renderText("Loading 0123", a);
    auto ib = eng::gfx::renderText("Loading 0123", b);
    // Two empty pictures would also compare equal, so the text must have drawn something.
    EXPECT_GT(ia.width, 0);
    EXPECT_EQ(ia.rgba, ib.rgba);
    // The game's fonts were registered first, in the order petitinho, pixel, vcr.
    auto fonts = openfl::Font::enumerateFonts();
    // Other fonts may follow the first three; the assertion also stops the test before it indexes
    // a shorter list.
    ASSERT_GE(fonts.size(), 3u);
    EXPECT_EQ(fonts[0]->fontName(), "Petitinho");
    EXPECT_EQ(fonts[1]->fontName(), "Pixel Arial 11 Bold");
    EXPECT_EQ(fonts[2]->fontName(), "VCR OSD Mono");
}

// The three game fonts are copies of the free faces chosen for them whose data carries the family names
// the callers ask for, so the font classes read their names from the data; the pack's vcr.ttf is the
// same face, and the faces differ from one another and from the default font. The sample lines are saved
// for a look.
TEST(EmbeddedFonts, FreeFacesCarryTheGameFonts) {
    ManifestResources::init();
    struct Case {
        const char* resource;
        const char* font;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        // Each one builds its font class and returns the name that the class has set.
        std::string (*classRead)();
        int size;
        const char* sample;
    };
    const Case cases[] = {
        {"LIME_font___ASSET__assets_fonts_vcr_ttf", "VCR OSD Mono", [] { return AssetFontVcr().name; }, 42,
         "Score:12300 | Misses:0 | (MFC) AAAA"},
        {"LIME_font___ASSET__assets_fonts_pixel_otf", "Pixel Arial 11 Bold", [] { return AssetFontPixel().name; }, 32,
         "You should not have come back here."},
        {"LIME_font___ASSET__assets_fonts_petitinho_ttf", "Petitinho", [] { return AssetFontPetitinho().name; }, 32,
         "Loading... (12/40)"},
    };
    std::vector<eng::gfx::TextImage> shown;
    for (const Case& c : cases) {
        EXPECT_EQ(eng::gfx::fontFamilyName(embedded::resource(c.resource)), c.font) << c.resource;
        EXPECT_EQ(c.classRead(), c.font) << "the class takes the family name the data carries";
        eng::gfx::TextStyle style;
        style.font = c.font;
        style.size = c.size;
        shown.push_back(eng::gfx::renderText(c.sample, style));
        eng::gfx::TextStyle fallback = style;
        fallback.font = "";
        // The styles differ only in the font, so equal pixels would mean that the named font was
        // not found and the fallback had been drawn.
        EXPECT_NE(shown.back().rgba, eng::gfx::renderText(c.sample, fallback).rgba) << c.font << " is its own face";
    }
    const auto pack = testing_support::packDir() / "assets/fonts/vcr.ttf";
    if (std::filesystem::exists(pack)) {
        std::ifstream in(pack, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto want = embedded::resource("LIME_font___ASSET__assets_fonts_vcr_ttf");
        EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(want.data()), want.size()))
            << "the pack's vcr.ttf is the embedded vcr face";
    }
    // One picture of the three samples, white on a dark backdrop.
    eng::Image sheet;
    sheet.width = 1000;
    // Each sample gets its height plus 10 pixels. As drawing starts at y = 5 and moves on by the
    // same amount, the last sample ends 5 pixels above the bottom edge and the copy loop needs no
    // check on rows.
    for (const auto& t : shown) sheet.height += t.height + 10;
    sheet.rgba.assign(size_t(sheet.width) * size_t(sheet.height) * 4, 0);
    // The index walks the alpha bytes, so i - 3 is red and i - 1 is blue. Green keeps the 0 from
    // assign, which makes the backdrop (40, 0, 70), fully opaque.
    for (size_t i = 3; i < sheet.rgba.size(); i += 4)
        sheet.rgba[i - 3] = 40, sheet.rgba[i - 1] = 70, sheet.rgba[i] = 255;
    int y = 5;
    for (const auto& t : shown) {
        for (int row = 0; row < t.height; ++row)
            for (int x = 0; x < t.width && x + 10 < sheet.width; ++x) {
                const uint8_t* src = &t.rgba[(size_t(row) * size_t(t.width) + size_t(x)) * 4];
                uint8_t* dst = &sheet.rgba[(size_t(y + row) * size_t(sheet.width) + size_t(x + 10)) * 4];
                // Blends by the source's alpha: 255 takes the text colour and 0 keeps the
                // backdrop. White at alpha 128 over a red of 40 gives (255 * 128 + 40 * 127) / 255
                // = 147. The loop stops before the fourth byte, so the sheet stays opaque.
                for (int k = 0; k < 3; ++k) dst[k] = uint8_t((src[k] * src[3] + dst[k] * (255 - src[3])) / 255);
            }
        y += t.height + 10;
    }
    EXPECT_TRUE(eng::gfx::savePNG(sheet, (testing_support::outputDir() / "game-fonts.png").string()));
}

// Embedded files and fonts can be created from their class names through reflection.
TEST(EmbeddedFonts, ClassesByName) {
    auto empty = eng::createInstance("__ASSET__assets_fonts_fonts_go_here_txt");
    // The constructor accepts an argument but makes no use of it: the length is still that of the
    // embedded text.
    auto note = eng::createInstance("__ASSET__assets_fonts_petitinho_txt", {"ignored"});
    ASSERT_TRUE(empty && note);
    EXPECT_EQ(eng::getProperty(*empty, "length").asInt(), 0);
    EXPECT_EQ(eng::getProperty(*note, "length").asInt(), 513);
    auto text = std::dynamic_pointer_cast<EmbeddedBytes>(note);
    std::string s(text->bytes.begin(), text->bytes.end());
    // Six line breaks make seven lines, as the text does not end with a break. The first double
    // break starts two characters before the last single one, which puts the empty line just
    // before the final line.
    EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 6);
    EXPECT_EQ(s.find("\r\n\r\n"), s.rfind("\r\n") - 2);  // the sixth line is empty
    EXPECT_NE(s.back(), '\n');

    auto p1 = eng::createInstance("__ASSET__OPENFL__assets_fonts_pixel_otf");
    auto p2 = eng::createInstance("__ASSET__OPENFL__assets_fonts_pixel_otf");
    ASSERT_TRUE(p1 && p2);
    // Each call must build a new object; the two share the font name but not the instance.
    EXPECT_NE(p1, p2);
    EXPECT_EQ(eng::getProperty(*p1, "fontName").asString(), "Pixel Arial 11 Bold");
    EXPECT_EQ(eng::getProperty(*p2, "fontName").asString(), "Pixel Arial 11 Bold");
    // The resource name belongs to the class, so it can be read without creating an instance.
    EXPECT_EQ(eng::getStatic("__ASSET__assets_fonts_vcr_ttf", "resourceName")->asString(),
              "LIME_font___ASSET__assets_fonts_vcr_ttf");
}

}  // namespace
