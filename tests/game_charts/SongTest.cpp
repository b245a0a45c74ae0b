// Chart reader: the folder rule, trailing characters, records that keep absent and unknown members,
// and a clear "no chart" answer for every unreadable file.
#include <gtest/gtest.h>

#include <fstream>

#include "Paths.h"
#include "Section.h"
#include "Song.h"
#include "core/Json.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "game_common/GameTestSupport.h"

namespace fs = std::filesystem;

namespace {

// A library "s2charts" made of the given files (paths under its data folder), set as the current
// level so that the chart reader looks there first.
class ChartFiles : public game_test::GameTest {
protected:
    // The static counter gives each test in the run its own folder name, so files written by one
    // test are not found by the next.
    void SetUp() override {
        GameTest::SetUp();
        root_ = testing_support::tempDir("charts-" + std::to_string(++counter_));
    }
    // The level is static and would otherwise still name this test's library after the test.
    void TearDown() override {
        Paths::currentLevel.reset();
        GameTest::TearDown();
    }
    // Stores the file and notes its path for install(), which lists only the noted files. Call it
    // before install(). Binary mode keeps line ends and NUL bytes exactly as given, which the
    // tests of trailing characters need.
    void write(const std::string& dataPath, const std::string& text) {
        files_.push_back("assets/s2charts/data/" + dataPath);
        fs::path p = root_ / files_.back();
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // Turns the noted files into a library by the same route as real ones: the manifest is written
    // as JSON, read back, and registered. Its rootPath of "../" leads from the manifest folder up
    // to root_, where the paths of the assets begin. Each failed step ends the function before the
    // level is set.
    void install() {
        eng::List assets;
        for (const std::string& f : files_) assets.push_back(eng::rec({{"id", f}, {"path", f}, {"type", "TEXT"}}));
        eng::Value manifest =
            eng::rec({{"name", "s2charts"}, {"rootPath", "../"}, {"assets", eng::Value::list(assets)}});
        fs::create_directories(root_ / "manifest");
        std::ofstream(root_ / "manifest" / "s2charts.json") << eng::toJson(manifest);
        lime::AssetManifest m;
        std::string error;
        ASSERT_EQ(lime::AssetManifest::fromFile(root_ / "manifest" / "s2charts.json", m, &error),
                  lime::AssetManifest::Status::Ok)
            << error;
        auto lib = lime::AssetLibrary::fromManifest(m, "s2charts", &error);
        ASSERT_NE(lib, nullptr) << error;
        lime::Assets::registerLibrary("s2charts", lib);
        Paths::currentLevel = "s2charts";
    }
    // The title is the chart's own "song" member, so a test can tell from the loaded record which
    // file was read. It is put into the JSON unescaped and must not contain quotes or backslashes.
    static std::string chart(const std::string& title) {
        return R"({"song":{"song":")" + title +
               R"(","bpm":100,"needsVoices":true,"speed":1,"player1":"bf","player2":"dad","notes":[]}})";
    }
    fs::path root_;
    std::vector<std::string> files_;
    static inline int counter_ = 0;
};

}  // namespace

// The title expected for each case names the file that the rule must pick.
TEST_F(ChartFiles, FolderRuleChoosesTheDataFolder) {
    write("dadbattle/dadbattle-hard.json", chart("alias dad"));
    write("philly/philly.json", chart("alias philly"));
    write("dad--battle/dad--battle.json", chart("two spaces"));
    write("tutorial/my chart.json", chart("spaced name"));
    write("south/south-easy.json", chart("plain"));
    install();
    struct Case {
        const char* name;
        const char* folder;
        const char* title;
    };
    // The folder is lower-cased and its spaces become dashes, then two names are replaced:
    // dad-battle by dadbattle and philly-nice by philly. "Dad  Battle" with two spaces becomes
    // dad--battle, which is not one of them and stays. The chart name is only lower-cased, so "My
    // Chart" is looked up as "my chart.json", with its space.
    const Case cases[] = {
        {"Dadbattle-Hard", "Dad Battle", "alias dad"}, {"dadbattle-hard", "Dad-Battle", "alias dad"},
        {"Philly", "Philly Nice", "alias philly"},     {"dad--battle", "Dad  Battle", "two spaces"},
        {"My Chart", "Tutorial", "spaced name"},       {"South-easy", "South", "plain"},
    };
    for (const Case& c : cases) {
        eng::Value song = Song::loadFromJson(c.name, c.folder);
        ASSERT_TRUE(song.isRecord()) << c.folder << "/" << c.name;
        EXPECT_EQ(song.get("song").asString(), c.title) << c.folder << "/" << c.name;
    }
}

// The first line gives the chart name as the caller passed it, the second the folder and file
// after the folder rule: "Dad Battle" has become dadbattle.
TEST_F(ChartFiles, TraceLinesNameTheChartAndTheFile) {
    write("dadbattle/dadbattle.json", chart("x"));
    install();
    eng::TraceCapture capture;
    Song::loadFromJson("Dadbattle", "Dad Battle");
    // Both lines are indexed below, so fewer than two must end the test here.
    ASSERT_GE(capture.lines().size(), 2u);
    EXPECT_NE(capture.lines()[0].find(": Dadbattle"), std::string::npos) << capture.lines()[0];
    EXPECT_NE(capture.lines()[1].find(": loading dadbattle/dadbattle"), std::string::npos) << capture.lines()[1];
}

TEST_F(ChartFiles, TrailingCharactersAfterTheLastBraceAreCut) {
    write("a/a.json", chart("stray") + "\nx");
    // The length of 2 is needed: built from the bare literal, the string would end at the first
    // NUL and add nothing.
    write("b/b.json", chart("nul") + std::string("\0\0", 2));
    write("c/c.json", "  \n" + chart("spaces") + "\n\n  ");
    install();
    EXPECT_EQ(Song::loadFromJson("a", "a").get("song").asString(), "stray");
    EXPECT_EQ(Song::loadFromJson("b", "b").get("song").asString(), "nul");
    EXPECT_EQ(Song::loadFromJson("c", "c").get("song").asString(), "spaces");
}

// Every failure gives a null value, and the last trace line names the file and the reason. The
// folder "missing" is never written, so it covers a file that the library does not have.
TEST_F(ChartFiles, UnreadableChartsGiveNoRecordAndSayWhy) {
    write("empty/empty.json", "");
    write("nobrace/nobrace.json", "just some text");
    write("broken/broken.json", R"({"song": {"song": "x", }})");
    write("nosong/nosong.json", R"({"other": {}})");
    write("scalar/scalar.json", R"({"song": 3})");
    write("list/list.json", R"([{"song": {}}])");
    install();
    struct Case {
        const char* folder;
        const char* reason;
    };
    // The list file is reported as invalid JSON, not as lacking a song: everything after the last
    // brace is cut first, which takes its closing bracket and leaves an unfinished list. A file
    // without any brace fails at that cut, before parsing, so empty and plain text share one
    // reason.
    const Case cases[] = {
        {"missing", "cannot be read"},    {"empty", "no \"}\""},
        {"nobrace", "no \"}\""},          {"broken", "invalid JSON"},
        {"nosong", "no \"song\" record"}, {"scalar", "no \"song\" record"},
        {"list", "invalid JSON"},
    };
    for (const Case& c : cases) {
        eng::TraceCapture capture;
        eng::Value song = Song::loadFromJson(c.folder, c.folder);
        EXPECT_TRUE(song.isNull()) << c.folder;
        ASSERT_FALSE(capture.lines().empty());
        // Loading writes other lines before it fails, so only the last one is the verdict.
        const std::string last = capture.lines().back();
        EXPECT_NE(last.find("no chart"), std::string::npos) << last;
        EXPECT_NE(last.find(std::string(c.folder) + ".json"), std::string::npos) << last;
        EXPECT_NE(last.find(c.reason), std::string::npos) << c.folder << ": " << last;
    }
}

TEST(ChartRecord, KeepsAbsentAndUnknownMembersThroughASaveAndLoad) {
    // The text has validScore false, an unknown nested member, a whole and a fractional note time,
    // and a second member beside "song". It leaves out gfVersion, noteStyle and stage, which must
    // stay absent and not be filled with defaults.
    const std::string text = R"({"song":{"song":"Tutorial","bpm":100,"needsVoices":true,"speed":1,
        "player1":"bf","player2":"gf","notes":[{"sectionNotes":[[0,0,0],[600.5,5,300]],"lengthInSteps":16,
        "typeOfSection":0,"mustHitSection":true}],"validScore":false,"extraMember":{"deep":[1,2.5]}},
        "ignoredTop":1})";
    eng::Value song = Song::parseJSONshit(text);
    ASSERT_TRUE(song.isRecord());
    EXPECT_TRUE(song.get("validScore").asBool()) << "the reader always marks the record valid";
    for (const char* absent : {"gfVersion", "noteStyle", "stage"}) EXPECT_FALSE(song.has(absent)) << absent;
    EXPECT_TRUE(song.has("extraMember"));
    // The time 600.5 must stay a real number; cut to an integer it would move the note.
    EXPECT_TRUE(song.get("notes").asList()->at(0).get("sectionNotes").asList()->at(1).asList()->at(0).isFloat());

    // The chart editor saves the record whole; reading it back gives the same record.
    eng::Value reread = Song::parseJSONshit(eng::toJson(eng::rec({{"song", song}}), 1, '\t'));
    // The reader returns the inner record, so it was wrapped in "song" again before being written;
    // without that it would not be accepted as a chart.
    ASSERT_TRUE(reread.isRecord());
    EXPECT_TRUE(eng::Value::deepEquals(song, reread)) << eng::toJson(song) << "\n" << eng::toJson(reread);
    EXPECT_EQ(reread.asRecord()->keys(), song.asRecord()->keys());
}

// These tests use no fixture, so this one registers the pack and makes a new save itself before it
// loads anything.
TEST(ChartRecord, PackChartsAllLoad) {
    if (!game_test::registerPack()) SKIP_OR_FAIL_UNDER_CI() << "no generated pack";
    game_test::freshSave();
    // Fresh's easy chart carries text after its last brace; Tutorial has no optional members.
    eng::Value fresh = Song::loadFromJson("fresh-easy", "Fresh");
    ASSERT_TRUE(fresh.isRecord());
    EXPECT_TRUE(fresh.get("validScore").asBool());
    eng::Value tutorial = Song::loadFromJson("tutorial", "Tutorial");
    ASSERT_TRUE(tutorial.isRecord());
    EXPECT_FALSE(tutorial.has("gfVersion"));
    EXPECT_FALSE(tutorial.has("stage"));
}

// The constructor takes the name, the notes and the tempo; the other members get the defaults
// checked below. An instance has an empty stage and no validScore field, unlike a record from the
// chart reader, where stage may be absent and validScore is set.
TEST(ChartClasses, ConstructorsAndByNameAccess) {
    auto song = eng::createInstance("Song", {"Test", eng::lst({}), 150});
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(eng::getProperty(*song, "song").asString(), "Test");
    EXPECT_EQ(eng::getProperty(*song, "bpm").asFloat(), 150);
    EXPECT_TRUE(eng::getProperty(*song, "needsVoices").asBool());
    EXPECT_EQ(eng::getProperty(*song, "speed").asFloat(), 1);
    EXPECT_EQ(eng::getProperty(*song, "player1").asString(), "bf");
    EXPECT_EQ(eng::getProperty(*song, "player2").asString(), "dad");
    EXPECT_EQ(eng::getProperty(*song, "stage").asString(), "");
    EXPECT_FALSE(eng::hasField(*song, "validScore"));

    // Without an argument a section is 16 steps long, belongs to the player's side by
    // mustHitSection, and has an empty note list; an argument replaces only the length, as the 12
    // below shows.
    auto section = eng::createInstance("Section", {});
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(eng::getProperty(*section, "lengthInSteps").asInt(), 16);
    EXPECT_TRUE(eng::getProperty(*section, "mustHitSection").asBool());
    EXPECT_EQ(eng::getProperty(*section, "sectionNotes").asList()->size(), 0u);
    EXPECT_EQ(eng::getStatic("Section", "COPYCAT")->asInt(), 0);
    auto twelve = eng::createInstance("Section", {12});
    EXPECT_EQ(eng::getProperty(*twelve, "lengthInSteps").asInt(), 12);
}
