// Charts and songs from other people through the real set-up, countdown and song start: a chart
// asking for more notes and hold pieces than a play makes, songs without an instrumental (the
// silent stand-in runs the clock and ends the song after the last note), and a song end that
// happens once however often the instrumental completes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FreeplayState.h"
#include "NoteQueue.h"
#include "PlaySession.h"
#include "PlaySetupSupport.h"
#include "ResultsScreen.h"
#include "core/Trace.h"
#include "flixel/FlxBar.h"

namespace {

namespace fs = std::filesystem;
using eng::Value;

Value section(bool mustHit, Value entries) {
    return eng::rec({{"sectionNotes", std::move(entries)}, {"mustHitSection", mustHit}, {"lengthInSteps", 16}});
}

// A chart at 100 BPM (a step of 150 ms) whose notes are `entries`, all in one player section.
Value chartOf(const std::string& title, Value entries) {
    Value chart = play_test::makeChart(title, 100);
    chart.set("notes", eng::lst({section(true, std::move(entries))}));
    chart.set("needsVoices", false);
    return chart;
}

int linesWith(const eng::TraceCapture& trace, const std::string& part) {
    int n = 0;
    for (const auto& l : trace.lines()) n += l.find(part) != std::string::npos;
    return n;
}

size_t filesIn(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return 0;
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir, ec)) n += e.is_regular_file();
    return n;
}

class HostileSong : public play_test::PlayScreenTest {
protected:
    void TearDown() override {
        playSession().loopsong = false;
        playSession().storyDifficulty = 1;
        PlayScreenTest::TearDown();
    }
    // Runs 10 ms frames until the song has started.
    void runToSongStart() {
        for (int i = 0; i < 1000 && ps && !ps->songStarted; ++i) step(1, 10);
        ASSERT_TRUE(ps && ps->songStarted);
    }
    // The notes waiting and those already spawned.
    size_t notesMade() const { return ps->unspawnNotes.size() + (ps->notes ? ps->notes->members.size() : 0); }
};

// 30,000 notes each held 1e9 ms (the per-hold cut alone leaves 300 million pieces) and 200 such
// notes: every note is kept, the holds take what is left of the bound in chart order, one line says so.
TEST_F(HostileSong, AChartPastTheBoundKeepsItsNotesAndCutsItsHolds) {
    for (int count : {200, 30000}) {
        SCOPED_TRACE(count);
        eng::List entries;
        for (int i = 0; i < count; ++i) entries.push_back(eng::lst({i * 10.0, i % 4, 1e9}));
        eng::TraceCapture trace;
        auto ps = play(chartOf("Held Forever", Value::list(std::move(entries))));
        ASSERT_TRUE(ps);
        EXPECT_EQ(notesMade(), kMaxChartPieces);
        EXPECT_EQ(linesWith(trace, "more than " + std::to_string(kMaxChartPieces)), 1);
        EXPECT_LE(linesWith(trace, "is cut to"), 1) << "one line for the per-hold cut, not one per hold";
        // Sorted: the latest end is the last hold that got pieces, 10,000 steps after its head.
        const size_t holds = (kMaxChartPieces - size_t(count)) / 10000;
        const size_t last = ps->unspawnNotes.size() - 1;
        EXPECT_EQ(ps->unspawnNotes.timeAt(last), (holds - 1) * 10.0 + 150.0 * 10000);
        // The last chart note is there, at its own time.
        bool lastHead = false;
        for (size_t i = 0; i <= last && !lastHead; ++i) lastHead = ps->unspawnNotes.timeAt(i) == (count - 1) * 10.0;
        EXPECT_TRUE(lastHead);
        ps->unspawnNotes.clear();
    }
}

// No instrumental: a title naming no song folder, and a song folder without the difficulty's
// file. The silent stand-in lasts until the last note ends (its time plus its hold); the clock
// runs in real time, the position bar spans that length, and the song ends after it, once.
TEST_F(HostileSong, WithoutAnInstrumentalTheClockRunsAndTheSongEndsAfterTheLastNote) {
    struct Case {
        const char* title;
        int difficulty;
    };
    for (const Case& c : {Case{"No Such Song Anywhere", 1}, Case{"Bopeebo", 3}}) {
        SCOPED_TRACE(c.title);
        save->set("songPosition", true);
        save->set("scoreScreen", false);
        eng::TraceCapture trace;
        ASSERT_TRUE(
            play(chartOf(c.title, eng::lst({eng::lst({500, 0, 0}), eng::lst({1800, 1, 700}), eng::lst({2000, 2, 0})})),
                 c.difficulty));
        runToSongStart();
        auto music = FlxG::sound->music;
        ASSERT_TRUE(music);
        EXPECT_TRUE(music->silent());
        EXPECT_EQ(music->length(), 2500);
        EXPECT_EQ(ps->songLength, 2500);
        ASSERT_TRUE(playSession().songPosBar);
        EXPECT_EQ(playSession().songPosBar->max(), 1500);

        const double startClock = Conductor::songPosition;
        step(50, 10);
        EXPECT_NEAR(Conductor::songPosition - startClock, 500, 30) << "the clock runs with the frames";
        EXPECT_NEAR(music->time(), Conductor::songPosition, 30);
        for (int i = 0; i < 300 && Conductor::songPosition < 2400 && FlxG::state == ps; ++i) step(1, 10);
        EXPECT_GE(Conductor::songPosition, 2400);
        EXPECT_EQ(linesWith(trace, "WENT BACK TO FREEPLAY??"), 0) << "not before the last note ends";
        for (int i = 0; i < 100 && FlxG::state == ps; ++i) step(1, 10);
        EXPECT_EQ(linesWith(trace, "WENT BACK TO FREEPLAY??"), 1);
        EXPECT_TRUE(std::dynamic_pointer_cast<FreeplayState>(FlxG::state));
        ps.reset();
    }
}

// `loopsong` reads the stand-in's length too: near its end the song starts again.
TEST_F(HostileSong, LoopsongRestartsAtTheEndOfTheSilentTrack) {
    ASSERT_TRUE(play(chartOf("No Such Song Anywhere", eng::lst({eng::lst({1000, 0, 0})}))));
    runToSongStart();
    playSession().loopsong = true;
    std::shared_ptr<FlxState> first = ps;
    double switchedAt = -1;
    for (int i = 0; i < 300 && switchedAt < 0; ++i) {
        const double clock = Conductor::songPosition;
        step(1, 10);
        if (FlxG::state != first) switchedAt = clock;
    }
    playSession().loopsong = false;
    EXPECT_TRUE(std::dynamic_pointer_cast<PlayState>(FlxG::state));
    EXPECT_NEAR(switchedAt, 950, 30);
}

// The instrumental completing again after the end (a resync played it on, or a looping track)
// ends nothing more: one replay file, one trace line, and the track stays stopped under the
// results screen. The wait for each completion is skipped by moving the track near its end.
class HostileSongEnd : public play_test::LoopbackPlayTest {};

TEST_F(HostileSongEnd, TheSongEndsOnceHoweverOftenTheTrackCompletes) {
    workInDataCopy("hostile-song-end");
    save->set("scoreScreen", true);
    eng::TraceCapture trace;
    ASSERT_TRUE(play(play_test::makeChart("Bopeebo", 100)));
    for (int i = 0; i < 1000 && !ps->songStarted; ++i) frame();
    ASSERT_TRUE(ps->songStarted);
    auto music = FlxG::sound->music;
    ASSERT_TRUE(music && music->playing() && !music->silent());
    const double length = music->length();
    ASSERT_GT(length, 2000);
    int completions = 0;
    for (int i = 0; i < 1500; ++i) {
        auto m = FlxG::sound->music;
        if (m == music && m->playing() && m->time() < length - 400) {
            m->setTime(length - 200);
            ps->vocals->setTime(length - 200);
            Conductor::songPosition = length - 200;
            ++completions;
        }
        frame();
    }
    EXPECT_GE(completions, 1);
    EXPECT_EQ(filesIn(root / "assets" / "replays"), 1u);
    EXPECT_EQ(linesWith(trace, "WENT BACK TO FREEPLAY??"), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<ResultsScreen>(ps->subState));
    EXPECT_FALSE(music->playing()) << "the ended song's track is not played on";
}

}  // namespace
