/*
 * Follows a save slot through its life: bind picks a JSON file from a name and a folder and loads
 * it, set changes the record in memory, and flush writes a temporary file and renames it over the
 * slot. The fixture points VELK_SAVE_DIR at a folder of its own, so slots land under base_.
 * Persistence is checked by binding a second FlxSave to the same slot, which has just the file to
 * go on. Slots that cannot be loaded must be moved aside, so that the next flush does not destroy
 * them.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/FileSystem.h"
#include "core/FlxSave.h"
#include "core/Trace.h"
#include "support/TestSupport.h"

using eng::Value;
namespace stdfs = std::filesystem;

namespace {

class FlxSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The running test's name goes into the folder name, which keeps the slots of one test out
        // of another's.
        base_ = testing_support::tempDir(std::string("save-") +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        setenv("VELK_SAVE_DIR", base_.c_str(), 1);
    }
    // The hook and the environment belong to the whole process. The hook may also capture a test's
    // locals by reference, so it must not outlive the test body, however that ends.
    void TearDown() override {
        FlxSave::beforeRenameHook = nullptr;
        unsetenv("VELK_SAVE_DIR");
    }
    std::vector<std::string> filesIn(const stdfs::path& folder) { return eng::fs::listFolder(folder).names; }

    stdfs::path base_;
};

TEST_F(FlxSaveTest, StoresUnderTheOverriddenFolderAndReadsBackEveryKind) {
    FlxSave save;
    ASSERT_TRUE(save.bind("brevok", "velk"));
    EXPECT_EQ(save.filePath(), base_ / "velk" / "brevok.json");
    save.set("downscroll", true);
    save.set("offset", 0);
    // A real with a whole value. It has to be written as 1.0, since a plain 1 would come back as
    // an Int and fail the isFloat check below.
    save.set("scrollSpeed", 1.0);
    save.set("upBind", "W");
    save.set("nothing", Value());
    Value scores = eng::rec({{"Tutorial", 5000}, {"Dadbattle-hard", 12}});
    save.set("songScores", scores);
    ASSERT_TRUE(save.flush());

    FlxSave again;
    ASSERT_TRUE(again.bind("brevok", "velk"));
    EXPECT_TRUE(Value::deepEquals(again.data, save.data));
    EXPECT_TRUE(again.get("offset").isInt());
    EXPECT_TRUE(again.get("scrollSpeed").isFloat());
    // A member that holds null is present, unlike "ghost", which was not set at all.
    EXPECT_TRUE(again.has("nothing"));
    EXPECT_FALSE(again.has("ghost"));
    EXPECT_EQ(again.get("songScores").get("Dadbattle-hard").asInt(), 12);
    EXPECT_EQ(again.data.asRecord()->keys(), save.data.asRecord()->keys());
}

TEST_F(FlxSaveTest, UnknownMembersSurviveALoadAndASave) {
    stdfs::create_directories(base_ / "Tobrin");
    eng::fs::writeText(base_ / "Tobrin" / "flixel.json", R"({"futureKey":{"a":[1,2.5]},"x":1})");
    FlxSave save;
    ASSERT_TRUE(save.bind("flixel"));
    // Changes x from 1 to 2 in place. The member nobody asks for must be written back as it was,
    // with 1 still an Int and 2.5 still a real.
    save.set("x", 2);
    ASSERT_TRUE(save.flush());
    EXPECT_EQ(*eng::fs::readText(base_ / "Tobrin" / "flixel.json"), R"({"futureKey":{"a":[1,2.5]},"x":2})");
}

TEST_F(FlxSaveTest, ACrashBeforeTheRenameKeepsTheOldSlot) {
    FlxSave save;
    ASSERT_TRUE(save.bind("brevok", "velk"));
    save.set("score", 1);
    ASSERT_TRUE(save.flush());

    save.set("score", 2);
    stdfs::path seenTemp;
    // The hook runs once the temporary file is written and before it replaces the slot. Returning
    // false makes flush give up there and report failure, so the slot still holds score 1.
    FlxSave::beforeRenameHook = [&](const stdfs::path& temp) {
        seenTemp = temp;
        // Simulate the process dying mid-way through the temporary file.
        eng::fs::writeText(temp, R"({"score":)");
        return false;
    };
    EXPECT_FALSE(save.flush());
    // The hook is static and would stop the flush of the reloaded save as well.
    FlxSave::beforeRenameHook = nullptr;
    EXPECT_TRUE(eng::fs::exists(seenTemp));

    FlxSave reloaded;
    {
        eng::TraceCapture trace;
        ASSERT_TRUE(reloaded.bind("brevok", "velk"));
        EXPECT_TRUE(trace.lines().empty());  // the leftover temporary is not the slot
    }
    EXPECT_EQ(reloaded.get("score").asInt(), 1);
    // The next flush replaces the leftover temporary and the slot.
    reloaded.set("score", 3);
    ASSERT_TRUE(reloaded.flush());
    EXPECT_EQ(filesIn(base_ / "velk"), (std::vector<std::string>{"brevok.json"}));
    FlxSave third;
    third.bind("brevok", "velk");
    EXPECT_EQ(third.get("score").asInt(), 3);
}

TEST_F(FlxSaveTest, ACorruptSlotIsKeptAsideReportedAndNotOverwritten) {
    // Covers text that is cut off, empty, not UTF-8 or followed by more text. Being valid JSON is
    // not enough either: a list or a string is refused because a slot has to be a record.
    const char* broken[] = {"{\"score\":", "", "[1,2]", "\"text\"", "\xff\xfe{}", "{} trailing"};
    int n = 0;
    for (const char* content : broken) {
        // One folder for each row, so the file counts below see just that row's files.
        std::string folder = "case" + std::to_string(n++);
        stdfs::create_directories(base_ / folder);
        eng::fs::writeText(base_ / folder / "brevok.json", content);

        FlxSave save;
        eng::TraceCapture trace;
        // Binding still succeeds and starts from an empty record, so a damaged slot costs the
        // saved data but leaves the save usable.
        ASSERT_TRUE(save.bind("brevok", folder));
        EXPECT_TRUE(save.data.isRecord());
        EXPECT_TRUE(save.data.asRecord()->empty());
        ASSERT_EQ(trace.lines().size(), 1u) << content;
        EXPECT_NE(trace.lines()[0].find("corrupt"), std::string::npos) << trace.lines()[0];

        std::vector<std::string> names = filesIn(base_ / folder);
        // A single name left shows that the slot was renamed, not copied. The flush below then
        // adds a new brevok.json beside it, which makes two.
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].rfind("brevok.json.corrupt-", 0), 0u) << names[0];

        save.set("fresh", true);
        ASSERT_TRUE(save.flush());
        EXPECT_EQ(*eng::fs::readText(base_ / folder / names[0]), content);  // kept byte for byte
        EXPECT_EQ(filesIn(base_ / folder).size(), 2u);
    }
}

TEST_F(FlxSaveTest, TwoCorruptionsInARowKeepBothCopies) {
    stdfs::create_directories(base_ / "f");
    // The two loads follow each other at once, so the suffix after "corrupt-" must differ even
    // then; with equal names the second copy would replace the first.
    for (const char* content : {"{1", "{2"}) {
        eng::fs::writeText(base_ / "f" / "s.json", content);
        FlxSave save;
        eng::TraceCapture trace;
        save.bind("s", "f");
    }
    std::vector<std::string> names = filesIn(base_ / "f");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(*eng::fs::readText(base_ / "f" / names[0]), *eng::fs::readText(base_ / "f" / names[1]));
}

TEST_F(FlxSaveTest, AnUnreadableSlotIsMovedAsideTooAndTheNextFlushWorks) {
    // A folder where the slot file should be cannot be read as a slot.
    stdfs::create_directories(base_ / "f" / "s.json" / "inner");
    FlxSave save;
    eng::TraceCapture trace;
    ASSERT_TRUE(save.bind("s", "f"));
    EXPECT_TRUE(trace.contains("could not be read"));
    save.set("k", 1);
    ASSERT_TRUE(save.flush());
    std::vector<std::string> names = filesIn(base_ / "f");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(eng::fs::isFolder(base_ / "f" / names[1]));  // "s.json.corrupt-..." sorts after "s.json"
    // The inner folder shows that the whole tree was moved aside with its contents.
    EXPECT_TRUE(eng::fs::isFolder(base_ / "f" / names[1] / "inner"));
}

TEST_F(FlxSaveTest, NamesCannotLeaveTheBaseFolder) {
    FlxSave save;
    // Separators in the slot name turn into dashes, so "../../evil" becomes the single file name
    // "..-..-evil". In the folder the "." and ".." parts are dropped, so "../up/./x" becomes up/x.
    ASSERT_TRUE(save.bind("../../evil", "../up/./x"));
    stdfs::path p = save.filePath();
    EXPECT_EQ(p.parent_path(), base_ / "up" / "x");
    EXPECT_EQ(p.filename(), "..-..-evil.json");
    FlxSave none;
    eng::TraceCapture trace;
    // A name that is just ".." is refused outright: the save stays unbound, and a flush on it
    // returns false.
    EXPECT_FALSE(none.bind(".."));
    EXPECT_FALSE(none.isBound());
    EXPECT_FALSE(none.flush());
}

TEST_F(FlxSaveTest, FlushFailureKeepsDataAndReports) {
    // A file where the slot folder should be makes the write fail.
    eng::fs::writeText(base_ / "blocked", "x");
    FlxSave save;
    // Binding does not notice that the folder is a file; the trouble shows at the flush, which
    // must leave the record in memory as it was.
    ASSERT_TRUE(save.bind("brevok", "blocked"));
    save.set("k", 1);
    eng::TraceCapture trace;
    EXPECT_FALSE(save.flush());
    EXPECT_FALSE(trace.lines().empty());
    EXPECT_EQ(save.get("k").asInt(), 1);
}

TEST_F(FlxSaveTest, EraseAndClose) {
    FlxSave save;
    save.bind("slot", "f");
    save.set("a", 1);
    save.flush();
    // Erasing removes the file and empties the record but keeps the binding, which is why the set
    // and close below still reach the same slot.
    EXPECT_TRUE(save.erase());
    EXPECT_FALSE(eng::fs::exists(base_ / "f" / "slot.json"));
    EXPECT_FALSE(save.has("a"));
    save.set("b", 2);
    // There is no flush between the set and this call, so close has to write the pending change
    // itself; the second save reading 2 proves it.
    save.close();
    EXPECT_FALSE(save.isBound());
    FlxSave again;
    again.bind("slot", "f");
    EXPECT_EQ(again.get("b").asInt(), 2);
}

TEST_F(FlxSaveTest, BaseFolderFollowsXdgWithoutTheOverride) {
    // The override comes first, so it has to go before the other rules show: an absolute
    // XDG_DATA_HOME is used as it is, otherwise .local/share under HOME.
    unsetenv("VELK_SAVE_DIR");
    setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(FlxSave::baseFolder(), stdfs::path("/tmp/xdg-test"));
    setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(FlxSave::baseFolder(), stdfs::path("/home/someone/.local/share"));
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
