// Video names given by scripts: a name may reach into a subfolder of "assets/videos/", never out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "GlobalVideo.h"
#include "ModchartState.h"
#include "PlaySession.h"
#include "core/Trace.h"
#include "game_common/GameTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Checks the rule for video names twice against one table: directly through
// GlobalVideo::staysInVideoFolder, and through a script that passes the same names to
// initBackgroundVideo. The second test reads the outcome from captured trace lines, so it depends
// on their exact wording.
struct NameCase {
    const char* name;
    bool stays;
};

// Backslashes separate folders just as slashes do. Two dots count only as a whole path part, so
// "a..b" stays while "sub/.." is refused even though it leads no higher than the folder itself. A
// colon anywhere is enough for refusal.
const NameCase kNames[] = {
    {"intro", true},
    {"daWeirdVid/dontDelete", true},
    {"songs/week7/ugh-cutscene", true},
    {"sub\\video", true},
    {"a..b", true},
    {"...", true},
    {"./intro", true},
    {"", true},
    {"..", false},
    {"../secret", false},
    {"sub/../../secret", false},
    {"sub/..", false},
    {"..\\secret", false},
    {"sub\\..\\..\\x", false},
    {"/etc/passwd", false},
    {"\\\\server\\share\\x", false},
    {"C:/Windows/x", false},
    {"c:x", false},
    {"file:///etc/passwd", false},
    {"http://example.com/v", false},
    {"intro:stream", false},
};

TEST(VideoNames, OnlyNamesThatLeaveTheVideoFolderAreRefused) {
    for (const NameCase& c : kNames) EXPECT_EQ(GlobalVideo::staysInVideoFolder(c.name), c.stays) << c.name;
}

// initBackgroundVideo starts the video of every name that stays (the trace line names its path)
// and refuses the others.
TEST(VideoNames, TheScriptFunctionFollowsTheRule) {
    game_test::freshSave();
    game_test::resetPlayState();
    playSession().instance = nullptr;  // no play screen: only the names are looked at
    const std::string folder = "lua-videonames";
    fs::create_directories("assets/data/" + folder);
    std::string script = "names = {";
    for (const NameCase& c : kNames) {
        std::string quoted;  // a Lua string literal
        // Backslashes are doubled because Lua would otherwise read them as escapes: sub\video is
        // written as sub\\video.
        for (const char* p = c.name; *p; ++p) quoted += *p == '\\' ? std::string("\\\\") : std::string(1, *p);
        script += "\"" + quoted + "\",";
    }
    script += "}\nfunction start() for _, n in ipairs(names) do initBackgroundVideo(n) end end\n";
    std::ofstream("assets/data/" + folder + "/modchart.lua", std::ios::binary) << script;
    auto rec = eng::Value::record();
    rec.set("song", eng::Value(folder));
    playSession().SONG = rec;
    auto host = ModchartState::createModchartState();
    ASSERT_TRUE(host);
    // The capture must exist before the call, since it is what collects the lines searched below.
    eng::TraceCapture traces;
    ModchartState::callLua("start", {});
    host->die();
    for (const NameCase& c : kNames) {
        const std::string plain = c.name;
        auto has = [&](const std::string& line) {
            auto lines = traces.lines();
            return std::find(lines.begin(), lines.end(), "?? " + line) != lines.end();
        };
        EXPECT_EQ(has("playing assets/videos/" + plain + ".webm"), c.stays) << plain;
        // Together with the check above, each name must yield exactly one of the two lines.
        EXPECT_EQ(has("video name refused: " + plain), !c.stays) << plain;
    }
}

}  // namespace
