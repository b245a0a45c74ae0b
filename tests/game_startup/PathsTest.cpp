// Asset path search, the song-folder rule, the text helpers and the level loader.
#include <gtest/gtest.h>

#include "CoolUtil.h"
#include "LoadingState.h"
#include "Paths.h"
#include "PlaySession.h"
#include "StartupSupport.h"
#include "assets/LimeAssets.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxState.h"
#include "support/TestSupport.h"

namespace {

// Builds a small asset tree once for the suite and registers its libraries anew for each test,
// since both the engine reset and TearDown clear shared state. The tests compare the paths that
// come back, so most files need only exist.
class PathsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = testing_support::tempDir("paths").string();
        using startup_test::writeFile;
        // The three introText files each hold the name of their library and lie in all three
        // places, so a search that stops in the wrong one shows up in the path.
        writeFile(root_, "assets/week1/data/introText.txt", "week1");
        writeFile(root_, "assets/shared/data/introText.txt", "shared");
        writeFile(root_, "assets/shared/data/sharedOnly.txt", "shared");
        writeFile(root_, "assets/shared/images/x.xml", "<TextureAtlas/>");
        writeFile(root_, "assets/week1/images/x.png", "not really a png");
        writeFile(root_, "assets/shared/sounds/missnote2.ogg", "");
        writeFile(root_, "assets/data/introText.txt", "default");
    }
    void SetUp() override {
        startup_test::resetEngine();
        startup_test::registerLibraries(root_, {"default", "shared", "week1"});
        // The level and the difficulty are global, so a value left by an earlier test would change
        // where the search starts or which song folder is built.
        Paths::currentLevel.reset();
        playSession().storyDifficulty = 1;
    }
    void TearDown() override {
        Paths::currentLevel.reset();
        playSession().storyDifficulty = 1;
        playSession().storyWeek = 0;
        lime::Assets::reset();
    }
    static inline std::string root_;
};

// Without a level the search is skipped, even though "shared" also has an introText. The path
// carries no library prefix and is not tested for existence: menuBGBlue is in none of the
// libraries.
TEST_F(PathsTest, SearchWithoutLevelGoesToTheDefaultLibrary) {
    EXPECT_EQ(Paths::image("menuBGBlue"), "assets/images/menuBGBlue.png");
    EXPECT_EQ(Paths::txt("introText"), "assets/data/introText.txt");
}

// A file found in the level's library or in "shared" comes back with that library's name and a
// colon in front. If neither has it, the plain default path is returned, whether or not a file is
// there.
TEST_F(PathsTest, SearchOrderLevelSharedDefault) {
    struct Case {
        const char* level;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"week1", "introText", "week1:assets/week1/data/introText.txt"},
        {"week1", "sharedOnly", "shared:assets/shared/data/sharedOnly.txt"},
        {"week1", "nowhere", "assets/data/nowhere.txt"},
        // week0 names no library: the search moves on to "shared".
        {"week0", "introText", "shared:assets/shared/data/introText.txt"},
        {"week3", "nowhere", "assets/data/nowhere.txt"},
    };
    for (const Case& c : cases) {
        Paths::setCurrentLevel(c.level);
        EXPECT_EQ(Paths::txt(c.key), c.expected) << c.level << " " << c.key;
    }
}

// The same file can be found or missed depending on the asset type the caller asks for, because a
// library only answers for an entry of the matching type.
TEST_F(PathsTest, ExistenceTestsUseTheCallersType) {
    Paths::setCurrentLevel("week1");
    // x.png is an IMAGE in week1; asked as TEXT it is not found there.
    EXPECT_EQ(Paths::image("x"), "week1:assets/week1/images/x.png");
    EXPECT_EQ(Paths::file("images/x.png"), "assets/images/x.png");
    // file() defaults to TEXT: the atlas description is found in shared.
    EXPECT_EQ(Paths::file("images/x.xml"), "shared:assets/shared/images/x.xml");
    EXPECT_EQ(Paths::sound("missnote2"), "shared:assets/shared/sounds/missnote2.ogg");
}

// Giving a library skips the search and the existence test: week6 is not even registered, yet its
// path is built. "preload" and "default" both mean the plain path without a prefix.
TEST_F(PathsTest, NamedLibrariesNeedNoTest) {
    Paths::setCurrentLevel("week1");
    EXPECT_EQ(Paths::image("x", "week6"), "week6:assets/week6/images/x.png");
    EXPECT_EQ(Paths::image("x", "preload"), "assets/images/x.png");
    EXPECT_EQ(Paths::image("x", "default"), "assets/images/x.png");
    EXPECT_EQ(Paths::getLibraryPath("a.png"), "assets/a.png");
    EXPECT_EQ(eng::getStatic("Paths", "getLibraryPath")->call({"a.png"}).asString(), "assets/a.png");
    EXPECT_EQ(Paths::font("vcr.ttf"), "assets/fonts/vcr.ttf");
}

// The title becomes a folder name in lower case with hyphens for spaces, and some whole names then
// have an alias: "Dad Battle" turns into "dad-battle" and then "dadbattle". Difficulty 3 puts
// "erect" in front of the result. No songs library is registered here, so these paths are built
// without a lookup.
TEST_F(PathsTest, SongFolders) {
    struct Case {
        const char* title;
        int difficulty;
        std::string inst, voices;
    };
    const Case cases[] = {
        {"Dad Battle", 2, "songs:assets/songs/dadbattle/Inst.ogg", "songs:assets/songs/dadbattle/Voices.ogg"},
        {"Philly Nice", 1, "songs:assets/songs/philly/Inst.ogg", "songs:assets/songs/philly/Voices.ogg"},
        {"Tutorial", 0, "songs:assets/songs/tutorial/Inst.ogg", "songs:assets/songs/tutorial/Voices.ogg"},
        {"Satin Panties", 1, "songs:assets/songs/satin-panties/Inst.ogg",
         "songs:assets/songs/satin-panties/Voices.ogg"},
        {"Dad Battle", 3, "songs:assets/songs/erectdadbattle/Inst.ogg", "songs:assets/songs/erectdadbattle/Voices.ogg"},
        // Only the whole folder name is aliased.
        {"Dad Battle Two", 1, "songs:assets/songs/dad-battle-two/Inst.ogg",
         "songs:assets/songs/dad-battle-two/Voices.ogg"},
    };
    for (const Case& c : cases) {
        // The difficulty is not an argument; the path functions take it from the session, so it
        // has to be set before each call.
        playSession().storyDifficulty = c.difficulty;
        EXPECT_EQ(Paths::inst(c.title), c.inst) << c.title;
        EXPECT_EQ(Paths::voices(c.title), c.voices) << c.title;
    }
}

// Lower case matters because the level is used as a library name, and those are registered in
// lower case.
TEST_F(PathsTest, LevelIsStoredInLowerCase) {
    Paths::setCurrentLevel("Week2");
    EXPECT_EQ(*Paths::currentLevel, "week2");
    EXPECT_EQ(eng::getStatic("Paths", "currentLevel")->asString(), "week2");
}

// The result is that of trimming the whole text, splitting it at line feeds and trimming each
// piece. So "\n\n x \n\n y \n" loses its outer blank lines but keeps the inner one, and a text
// with nothing in it gives one empty line, not an empty list.
TEST_F(PathsTest, CoolTextFileLineRule) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"crlf", "a\r\nb\r\n", {"a", "b"}}, {"blanks", "\n\n x \n\n y \n", {"x", "", "y"}}, {"empty", "", {""}},
        {"spaces", "   \t ", {""}},         {"inner", "a b\n c d ", {"a b", "c d"}},
    };
    for (const Case& c : cases) {
        startup_test::writeFile(root_, std::string("assets/data/") + c.name + ".txt", c.text);
    }
    // The files were written after SetUp had registered the libraries, so "default" is registered
    // again to take them in.
    startup_test::registerLibraries(root_, {"default"});
    for (const Case& c : cases) {
        EXPECT_EQ(CoolUtil::coolTextFile(Paths::txt(c.name)), c.lines) << c.name;
        EXPECT_EQ(CoolUtil::coolStringFile(c.text), c.lines) << c.name;
    }
}

// A missing asset gives no lines at all, unlike an empty file, which gives one empty line. The
// trace has to name the path, as the caller gets no other sign of the failure.
TEST_F(PathsTest, CoolTextFileOnMissingAssetIsEmptyWithTrace) {
    eng::TraceCapture capture;
    EXPECT_TRUE(CoolUtil::coolTextFile("assets/data/none.txt").empty());
    bool named = false;
    for (const auto& l : capture.lines()) named = named || l.find("assets/data/none.txt") != std::string::npos;
    EXPECT_TRUE(named);
}

// Numbers outside 0 to 2 have no difficulty name, which reflection reports as null. numberArray
// takes the end first and then the start, leaves the end out and starts at 0 by default: (14, 10)
// gives 10 to 13. A start at or past the end gives an empty list.
TEST(CoolUtil, DifficultiesAndRanges) {
    EXPECT_EQ(CoolUtil::difficultyFromInt(0), "Easy");
    EXPECT_EQ(CoolUtil::difficultyFromInt(1), "Normal");
    EXPECT_EQ(CoolUtil::difficultyFromInt(2), "Hard");
    EXPECT_EQ(CoolUtil::difficultyFromInt(3), std::nullopt);
    EXPECT_EQ(CoolUtil::difficultyFromInt(-1), std::nullopt);
    EXPECT_TRUE(eng::getStatic("CoolUtil", "difficultyFromInt")->call({3}).isNull());
    EXPECT_EQ(CoolUtil::numberArray(5), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(CoolUtil::numberArray(14, 10), (std::vector<int>{10, 11, 12, 13}));
    EXPECT_TRUE(CoolUtil::numberArray(3, 3).empty());
    EXPECT_TRUE(CoolUtil::numberArray(2, 5).empty());
}

// getNextState has a side effect besides its result: it sets the current level from storyWeek,
// even for weeks such as 3 and 6 whose libraries are not registered here.
TEST_F(PathsTest, LevelLoaderSetsTheWeekAndReturnsTheTarget) {
    for (int week : {0, 3, 6}) {
        playSession().storyWeek = week;
        auto target = std::make_shared<FlxState>();
        // The pointers are compared, so the caller must get back its own state and not a loading
        // screen around it.
        EXPECT_EQ(LoadingState::getNextState(target, true), target);
        EXPECT_EQ(*Paths::currentLevel, "week" + std::to_string(week));
    }
    // Week 1's library is searched first once the loader has set it.
    playSession().storyWeek = 1;
    // Only the level set by this call matters here, so the returned state is dropped.
    LoadingState::getNextState(std::make_shared<FlxState>());
    EXPECT_EQ(Paths::txt("introText"), "week1:assets/week1/data/introText.txt");
}

}  // namespace
