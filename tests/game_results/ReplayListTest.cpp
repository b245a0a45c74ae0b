// The replay list: only regular ".velkReplay" files are listed, rows and details, an empty folder,
// refusal of another version and of an unreadable file, the checked chart load, and a screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Alphabet.h"
#include "LoadReplayState.h"
#include "PlaySession.h"
#include "Replay.h"
#include "flixel/FlxGroup.h"
#include "flixel/FlxText.h"
#include "game_overlays/OverlaysSupport.h"

namespace {

namespace fs = std::filesystem;
using overlays_test::OverlaysTest;

// Drives the replay list state with hand-built replay files in a private working folder. The
// function here builds the JSON text of one record, leaving the version field out when the version
// is empty; the fixture's write() stores it under assets/replays and openList() switches to the
// state, so the cases write their files before they open the list. Key presses then move the
// selection or try to load a row. A refusal shows in three places: FlxG::state is still the same
// list, the shared play session has no replay flagged for loading, and, where a case captures it,
// the trace names the reason.
std::string record(const std::string& song, int diff, const std::string& version) {
    return R"({"timestamp":"2026-12-31 10:00:00","noteSpeed":1,)" +
           (version.empty() ? std::string() : R"("replayGameVer":")" + version + R"(",)") +
           R"("songNotes":[[1000,0,0,5]],"sf":10,"ana":{"anaArray":[]},"isDownscroll":false,"songDiff":)" +
           std::to_string(diff) + R"(,"songName":")" + song + R"(","songJudgements":["sick"]})";
}

class ReplayList : public OverlaysTest {
protected:
    void SetUp() override {
        OverlaysTest::SetUp();
        old_ = fs::current_path();
        // The counter outlives the fixture object, which is built anew for each case, so every
        // case gets a folder name of its own and no case lists the files of another.
        static int n = 0;
        dir_ = testing_support::tempDir("replay-list-" + std::to_string(n++));
        // The replay folder is a relative path, so the working folder has to change before the
        // folder is created or any file is written.
        fs::current_path(dir_);
        fs::create_directories("assets/replays");
    }
    void TearDown() override {
        fs::current_path(old_);
        // The play session is shared by all cases in the process. Without these resets a replay,
        // its load flag or a song record would still be set when the next case starts.
        playSession().rep.reset();
        playSession().loadRep = false;
        playSession().SONG = eng::Value();
        OverlaysTest::TearDown();
    }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the list reads it. A stream creates no folders; SetUp has to have made this one.
        std::ofstream("assets/replays/" + name, std::ios::binary) << text;
    }
    std::shared_ptr<LoadReplayState> openList() {
        FlxG::switchState(std::make_shared<LoadReplayState>());
        // The steps let the requested switch take place before FlxG::state is read. If another
        // state is active the cast gives null, which is why callers assert the returned pointer
        // before using it.
        step(3);
        auto s = std::dynamic_pointer_cast<LoadReplayState>(FlxG::state);
        EXPECT_TRUE(s);
        return s;
    }
    fs::path old_, dir_;
};

TEST_F(ReplayList, RowsDetailsAndRefusals) {
    // The times in the file names are out of step with the alphabet: by time the order would be
    // Old, Bad, Overtime, Fresh, while the expected rows run Bad, Fresh, Old, Overtime. This pins
    // the sort to the names.
    write("replay-Fresh-time1700000000000.velkReplay", record("Fresh", 2, "1.2"));
    write("replay-Old-time1600000000000.velkReplay", record("Bopeebo", 0, "1.1"));
    write("replay-Bad-time1650000000000.velkReplay", "{not json");
    write("replay-Overtime Song-time1690000000000.velkReplay", record("Overtime Song", 1, "1.2"));
    // A good record under the wrong extension, then a folder with the right one, so each half of
    // the filter is tested by itself.
    write("notes.txt", record("Fresh", 1, "1.2"));
    fs::create_directories("assets/replays/folder.velkReplay");
    auto s = openList();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->actualNames,
              (std::vector<std::string>{
                  "replay-Bad-time1650000000000.velkReplay", "replay-Fresh-time1700000000000.velkReplay",
                  "replay-Old-time1600000000000.velkReplay", "replay-Overtime Song-time1690000000000.velkReplay"}));
    // A label is the file name up to the first "time", then the difficulty. "Overtime Song" is
    // therefore cut inside its own title and leaves "replay-Over". The unreadable file has no
    // difficulty to give and shows the default, NORMAL.
    EXPECT_EQ(s->controlsStrings, (std::vector<std::string>{"replay-Bad- NORMAL", "replay-Fresh- HARD",
                                                            "replay-Old- EASY", "replay-Over NORMAL"}));
    // Row 0: unreadable, refused.
    EXPECT_NE(s->poggerDetails->text().find("Unreadable"), std::string::npos);
    {
        eng::TraceCapture cap;
        press(FlxKey::ENTER);
        step(2);
        EXPECT_EQ(FlxG::state, s);
        EXPECT_FALSE(playSession().rep);
        EXPECT_FALSE(playSession().loadRep);
        EXPECT_TRUE(cap.contains("unreadable or of another version"));
    }
    // Up from the first row selects the last; then the other version.
    press(FlxKey::UP);
    EXPECT_EQ(s->curSelected, 3);
    press(FlxKey::UP);
    EXPECT_EQ(s->curSelected, 2);
    EXPECT_EQ(s->poggerDetails->text(),
              "Replay Details - \nDate Created: 2026-12-31 10:00:00\nSong: Bopeebo\nReplay Version: 1.1 "
              "(OUTDATED not useable!)\n");
    press(FlxKey::ENTER);
    step(2);
    EXPECT_EQ(FlxG::state, s);
    EXPECT_FALSE(playSession().loadRep);
    press(FlxKey::UP);
    EXPECT_EQ(s->curSelected, 1);
    EXPECT_NE(s->poggerDetails->text().find("Song: Fresh\nReplay Version: 1.2 (Latest)"), std::string::npos);
    EXPECT_EQ(s->getWeekNumbFromSong("Fresh"), 1);
    EXPECT_EQ(s->getWeekNumbFromSong("Tutorial"), 0);
}

TEST_F(ReplayList, MissingChartIsRefusedAndTheScreenIsShot) {
    // This record is readable and of the accepted version, so the refusal below can only come from
    // the chart. By name it sorts after Fresh, which makes it row 1, one DOWN from the start.
    write("replay-Nowhere-time1700000000001.velkReplay", record("Nowhere", 1, "1.2"));
    write("replay-Fresh-time1700000000000.velkReplay", record("Fresh", 2, "1.2"));
    auto s = openList();
    ASSERT_TRUE(s);
    stepSeconds(0.5);
    shot("replay_list.png");
    // Rows of white bold letters over the tinted backdrop; the details line in white at the top left.
    overlays_test::Pixel corner = pixel(1270, 700);
    EXPECT_GT(corner.r, corner.g);  // the pink tint of the backdrop
    EXPECT_GT(corner.b, corner.g);
    press(FlxKey::DOWN);
    EXPECT_EQ(s->curSelected, 1);
    eng::TraceCapture cap;
    press(FlxKey::ENTER);
    step(2);
    EXPECT_EQ(FlxG::state, s);
    EXPECT_TRUE(cap.contains("could not be loaded"));
    EXPECT_FALSE(playSession().loadRep);
    // Although the replay itself could be read, it must not stay in the session once its chart has
    // failed.
    EXPECT_FALSE(playSession().rep);
}

TEST_F(ReplayList, EmptyFolderShowsItsRowAndLoadsNothing) {
    auto s = openList();
    ASSERT_TRUE(s);
    // The placeholder is a row without a file: controlsStrings has one entry while actualNames has
    // none. ENTER on row 0 therefore must not look up a file name.
    EXPECT_EQ(s->controlsStrings, (std::vector<std::string>{"No Replays..."}));
    EXPECT_TRUE(s->actualNames.empty());
    press(FlxKey::ENTER);
    step(2);
    EXPECT_EQ(FlxG::state, s);
    EXPECT_FALSE(playSession().loadRep);
    // With a single row the selection wraps onto itself and stays at 0.
    press(FlxKey::DOWN);
    EXPECT_EQ(s->curSelected, 0);
}

}  // namespace
