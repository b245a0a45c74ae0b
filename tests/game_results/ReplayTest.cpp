// Replay files: the exact bytes written, reading back, file names, refusal of bad files and a
// failed write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "Ana.h"
#include "Analysis.h"
#include "PlaySession.h"
#include "Replay.h"
#include "core/FileSystem.h"
#include "core/Trace.h"
#include "game_common/GameTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Runs each case in a fresh working folder so replay files of one case never reach another.
class ReplayFiles : public game_test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The old folder is remembered before the move, because TearDown has to return to it.
        old_ = fs::current_path();
        dir_ = testing_support::tempDir("replay-" + std::to_string(counter_++));
        fs::current_path(dir_);
        fs::create_directories("assets/replays");
        playSession().SONG = eng::Value::record();
        playSession().SONG.set("song", "Test Song");
        playSession().SONG.set("speed", 2.5);
        playSession().storyDifficulty = 2;
        // At a scroll speed of 1 the saved note speed is the chart's own, here 2.5. A case that
        // wants the player's setting to win changes this value before it saves.
        save->set("scrollSpeed", 1);
        save->set("downscroll", false);
    }
    void TearDown() override {
        fs::current_path(old_);
        GameTest::TearDown();
    }
    // The third number is the lane and the fourth the hit offset. All four are stored as reals,
    // which matters to the byte comparison: the writer has to print 100000.0 as 100000.
    static eng::Value entry(double a, double b, double c, double d) {
        return eng::Value::list({eng::Value(a), eng::Value(b), eng::Value(c), eng::Value(d)});
    }
    // Returns the bare name so that the call can stand directly inside LoadReplay, which takes a
    // name relative to assets/replays and not a path.
    std::string writeReplay(const std::string& name, const std::string& text) {
        std::ofstream("assets/replays/" + name, std::ios::binary) << text;
        return name;
    }
    fs::path old_, dir_;
    // Static because the test framework builds a new fixture object for each case; an ordinary
    // member would start at 0 every time and give each case the same folder name.
    static inline int counter_ = 0;
};

// A file that can't be read becomes empty text, so a missing replay shows up as a failed
// comparison in the case that asked for it.
std::string readAll(const fs::path& p) { return eng::fs::readText(p).value_or(""); }

TEST_F(ReplayFiles, SavedFileHasExactBytesAndReadsBackTheSameRecord) {
    // "na" is the path of a replay that has no file yet. A successful SaveReplay puts the file
    // name in its place; a failed one leaves it.
    auto rep = std::make_shared<Replay>("na");
    std::vector<eng::Value> notes = {entry(100000.0, 0.0, 1, -12.5), entry(1000.0, -1, 1, 3.0), entry(2000, 0, 3, 166)};
    std::vector<std::string> judge = {"good", "sick", "miss"};
    auto ana = std::make_shared<Analysis>();
    // The first entry has a nearest note and the second has none, so both the list form and the
    // null form of that field pass through the writer and the reader.
    ana->anaArray.push_back(std::make_shared<Ana>(
        99987.5, eng::Value::list({eng::Value(100000.0), eng::Value(1), eng::Value(0.0)}), true, "good", 1));
    ana->anaArray.push_back(std::make_shared<Ana>(1500.25, eng::Value(), false, "miss", 2));
    rep->SaveReplay(notes, judge, ana);

    std::smatch m;
    // The whole path has to match, so it is a bare file name without a folder. That is why the
    // read below puts the folder in front.
    ASSERT_TRUE(std::regex_match(rep->path, m, std::regex(R"(replay-Test Song-time(\d{13})\.velkReplay)")))
        << rep->path;
    std::string text = readAll("assets/replays/" + rep->path);
    ASSERT_TRUE(std::regex_search(text, std::regex(R"(^\{"timestamp":"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d",)")));
    // The timestamp is the one field of the text that depends on the clock. It is checked by shape
    // above and then replaced with a fixed letter, so that every other byte can be compared
    // exactly.
    std::string fixed = std::regex_replace(text, std::regex(R"("timestamp":"[^"]*")"), R"("timestamp":"T")");
    EXPECT_EQ(fixed, R"({"timestamp":"T","noteSpeed":2.5,"replayGameVer":"1.2","songNotes":[[100000,0,1,-12.5],)"
                     R"([1000,-1,1,3],[2000,0,3,166]],"sf":10,"ana":{"anaArray":[{"hitTime":99987.5,)"
                     R"("nearestNote":[100000,1,0],"hit":true,"hitJudge":"good","key":1},{"hitTime":1500.25,)"
                     R"("nearestNote":null,"hit":false,"hitJudge":"miss","key":2}]},"isDownscroll":false,)"
                     R"("songDiff":2,"songName":"Test Song","songJudgements":["good","sick","miss"]})");

    // The object holds the record as read back, with the live analysis.
    EXPECT_EQ(rep->replay.ana, ana);
    EXPECT_EQ(rep->replay.songJudgements, judge);
    ASSERT_EQ(rep->replay.songNotes.size(), 3u);
    // Compared as numbers, so the check doesn't depend on whether a value written as 100000 comes
    // back as an integer or as a real.
    for (size_t i = 0; i < notes.size(); ++i)
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ(rep->replay.songNotes[i].asList()->at(k).asFloat(), notes[i].asList()->at(k).asFloat());

    auto back = Replay::LoadReplay(rep->path);
    EXPECT_EQ(back->replay.songName, "Test Song");
    EXPECT_EQ(back->replay.songDiff, 2);
    EXPECT_EQ(back->replay.sf, 10);
    EXPECT_EQ(back->replay.replayGameVer, "1.2");
    ASSERT_EQ(back->replay.ana->anaArray.size(), 2u);
    EXPECT_EQ(back->replay.ana->anaArray[0]->hitTime, 99987.5);
    EXPECT_TRUE(back->replay.ana->anaArray[0]->hit);
    EXPECT_TRUE(back->replay.ana->anaArray[1]->nearestNote.isNull());
    EXPECT_EQ(back->replay.ana->anaArray[1]->key, 2);
    // Writing the loaded record again must give the original text, real timestamp included. This
    // catches a field that the reader drops or changes even where no check above looks at it.
    EXPECT_EQ(Replay::toJsonText(back->replay), text);
}

TEST_F(ReplayFiles, ScrollSpeedAboveOneIsTheNoteSpeedAndTitlesAreSanitisedForTheFileName) {
    // A setting of 3.25 takes the place of the chart's 2.5 set in SetUp.
    save->set("scrollSpeed", 3.25);
    save->set("downscroll", true);
    playSession().SONG.set("song", "../Evil/Song:Name");
    auto rep = std::make_shared<Replay>("na");
    // Empty lists are a valid record: the save goes through, and the path becomes a real file
    // name.
    rep->SaveReplay({}, {}, std::make_shared<Analysis>());
    // Traced: ".." becomes one underscore and "/" another, giving "__Evil"; the next "/" and the
    // ":" give one each, so the result is "__Evil_Song_Name". A match at position 0 means the path
    // starts with this text.
    EXPECT_EQ(rep->path.rfind("replay-__Evil_Song_Name-time", 0), 0u) << rep->path;
    // An empty parent means that no separator of the title survived, so the file can't land
    // outside the replay folder.
    EXPECT_EQ(fs::path(rep->path).parent_path(), fs::path());
    EXPECT_EQ(rep->replay.noteSpeed, 3.25);
    EXPECT_TRUE(rep->replay.isDownscroll);
    // The record keeps the title as it was (which the reader refuses as a song folder name).
    EXPECT_EQ(rep->replay.songName, "../Evil/Song:Name");

    struct Case {
        const char* in;
        const char* out;
    };
    // Each pair of dots turns into one underscore, so four dots give two, while a single dot
    // stays. Other characters are replaced byte by byte: "Ü" and "ï" take two bytes each in UTF-8,
    // hence two underscores on either side of the "n".
    const Case cases[] = {
        {"Dad Battle", "Dad Battle"}, {"a..b", "a_b"}, {"....", "__"}, {"x\ny", "x_y"}, {"Ünï", "__n__"},
        {"ok_-.1", "ok_-.1"}};
    for (const Case& c : cases) EXPECT_EQ(Replay::fileTitle(c.in), c.out) << c.in;
    EXPECT_EQ(Replay::fileTitle(std::string(500, 'a')).size(), Replay::kMaxFileTitleBytes);
}

TEST_F(ReplayFiles, FailedWriteTracesAndKeepsNoFile) {
    // With a plain file in the place of the folder, no path below it can be opened, so the write
    // has to fail.
    fs::remove_all("assets/replays");
    std::ofstream("assets/replays") << "a file where the folder should be";
    eng::TraceCapture cap;
    auto rep = std::make_shared<Replay>("na");
    rep->SaveReplay({entry(10, 0, 0, 1)}, {"sick"}, std::make_shared<Analysis>());
    // The path still says that there is no file, which keeps later code from looking for one.
    EXPECT_EQ(rep->path, "na");
    EXPECT_TRUE(cap.contains("could not write the replay file"));
    EXPECT_EQ(rep->replay.songJudgements.size(), 1u);  // statistics still shown
}

TEST_F(ReplayFiles, BadFilesAreRefusedAndKeepTheDefaults) {
    // The baseline record. Each bad case below changes one piece of this text, so a refusal can be
    // put down to that change alone.
    const std::string good =
        R"({"timestamp":"t","noteSpeed":1,"replayGameVer":"1.2","songNotes":[[1,0,0,2]],"sf":10,)"
        R"("ana":{"anaArray":[{"hitTime":1,"nearestNote":null,"hit":false,"hitJudge":"miss","key":0}]},)"
        R"("isDownscroll":false,"songDiff":0,"songName":"Fresh","songJudgements":["sick"]})";
    {
        // The baseline has to load first, or the refusals below would prove nothing. Its name and
        // its difficulty of 0 also differ from the defaults, "No Song Found" and 1, so the two
        // outcomes can be told apart.
        auto rep = Replay::LoadReplay(writeReplay("good.velkReplay", good));
        EXPECT_EQ(rep->replay.songName, "Fresh");
        EXPECT_EQ(rep->replay.songDiff, 0);
    }
    struct Case {
        const char* from;
        const char* to;
    };
    // Most rows swap one value. The "anaArray" row puts a bare number in front of the first
    // object. The "songNotes" row makes the field a number and moves the old list under a key "x",
    // so the text stays valid JSON and only the type of the field is wrong.
    const Case cases[] = {
        {R"([[1,0,0,2]])", R"([[1,0,0]])"},        // short note entry
        {R"([[1,0,0,2]])", R"([[1,0,4,2]])"},      // lane out of range
        {R"([[1,0,0,2]])", R"([[1,0,0.5,2]])"},    // lane not whole
        {R"([[1,0,0,2]])", R"([[1,"x",0,2]])"},    // not a number
        {R"([[1,0,0,2]])", R"([[1e999,0,0,2]])"},  // not finite
        {R"(["sick"])", R"(["great"])"},           // unknown judgement
        {R"(["sick"])", R"(["sick","bad"])"},      // lengths differ
        {R"("sf":10)", R"("sf":0)"},               // sf out of range
        {R"("sf":10)", R"("sf":21)"},
        {R"("songDiff":0)", R"("songDiff":3)"},
        {R"("songName":"Fresh")", R"("songName":"../../etc")"},
        {R"("songName":"Fresh")", R"("songName":"a/b")"},
        {R"("songName":"Fresh")", R"("songName":"")"},
        {R"("key":0)", R"("key":7)"},
        {R"("hitTime":1)", R"("hitTime":null)"},
        {R"("anaArray":[)", R"("anaArray":[3,)"},
        {R"("songNotes":)", R"("songNotes":5,"x":)"},
        {R"({"timestamp")", R"([{"timestamp")"},  // not JSON at all
    };
    for (const Case& c : cases) {
        std::string text = good;
        size_t at = text.find(c.from);
        // Stops the case when a pattern no longer occurs in the baseline; otherwise there would be
        // nothing to replace, and position npos would make replace throw.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::string(c.from).size(), c.to);
        // A new capture for each row, so a trace left by an earlier refusal can't satisfy this
        // one.
        eng::TraceCapture cap;
        auto rep = Replay::LoadReplay(writeReplay("bad.velkReplay", text));
        // A refused file still gives an object, not null. It holds the defaults as a whole: none
        // of the fields that were good in the file are carried over.
        EXPECT_EQ(rep->replay.songName, "No Song Found") << c.to;
        EXPECT_EQ(rep->replay.songDiff, 1) << c.to;
        EXPECT_TRUE(rep->replay.songNotes.empty()) << c.to;
        EXPECT_TRUE(cap.contains("failed!")) << c.to;
    }
    // Oversized and missing files.
    {
        eng::TraceCapture cap;
        // One byte over the size limit.
        std::string big(Replay::kMaxFileBytes + 1, ' ');
        auto rep = Replay::LoadReplay(writeReplay("big.velkReplay", big));
        EXPECT_EQ(rep->replay.songName, "No Song Found");
        auto none = Replay::LoadReplay("missing.velkReplay");
        EXPECT_EQ(none->replay.songName, "No Song Found");
        EXPECT_TRUE(cap.contains("failed!"));
    }
    // A record without a version reads as another version.
    std::string nover = good;
    // The comma goes together with the field, so the remaining text is still valid JSON.
    nover.replace(nover.find(R"("replayGameVer":"1.2",)"), std::string(R"("replayGameVer":"1.2",)").size(), "");
    auto rep = Replay::LoadReplay(writeReplay("nover.velkReplay", nover));
    EXPECT_EQ(rep->replay.songName, "Fresh");
    // The load itself accepts such a record. Turning down another version is up to the caller, who
    // compares this field with Replay::version.
    EXPECT_NE(rep->replay.replayGameVer, Replay::version);
}

}  // namespace
