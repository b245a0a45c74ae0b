// The chart becomes the sorted note list with its sustain pieces; bad numbers and members are
// skipped; the per-song offset marker is read or created inside the song's data folder only.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "core/Trace.h"
#include "PlaySetupSupport.h"

namespace {

namespace fs = std::filesystem;
using eng::Value;

// What a generated note is compared on: its time in ms, its lane within one side (0 to 3), whether
// the player must press it, and whether it is a piece of a hold rather than a head.
struct NoteView {
    double time;
    int lane;
    bool mustPress;
    bool sustain;
};

// One table row. The offset and optimise values go into the save before the chart is played; the
// expected notes are listed in the order the set-up must leave them, holds included.
struct ChartCase {
    const char* name;
    Value sections;  // the chart's "notes"
    double offsetSetting;
    bool optimize;
    std::vector<NoteView> expected;
};

// The side flag decides whose notes the raw lanes are: with true, 0 to 3 belong to the player and
// 4 to 7 to the opponent; with false it is the other way round. So raw lane 4 is the player's lane
// 0 in a false section and the opponent's lane 0 in a true one.
Value section(bool mustHit, std::initializer_list<Value> entries) {
    return eng::rec({{"sectionNotes", eng::lst(entries)}, {"mustHitSection", mustHit}, {"lengthInSteps", 16}});
}

// At 100 BPM a step is 150 ms.
std::vector<ChartCase> chartCases() {
    const double inf = std::numeric_limits<double>::infinity();
    // NaN compares false with everything, so a range check that only looks for values too low or
    // too high would let it through; the rows use it both as a time and as a hold length.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A hold gives one piece per whole step, the first one step after its head: 400 ms over 150 is
    // 2 pieces, so a head at 1000 is followed by 1150 and 1300. The offset is added before the
    // clamp: 100 - 300 = -200 becomes 0, and its single piece then lies at 150, not at -50.
    return {
        {"opponent sustain of the worked example",
         eng::lst({section(true, {eng::lst({1000, 5, 400})})}),
         0,
         false,
         {{1000, 1, false, false}, {1150, 1, false, true}, {1300, 1, false, true}}},
        {"player lanes by section side",
         eng::lst({section(false, {eng::lst({10, 4, 0}), eng::lst({20, 0, 0})}),
                   section(true, {eng::lst({30, 3, 0}), eng::lst({40, 7, 0})})}),
         0,
         false,
         {{10, 0, true, false}, {20, 0, false, false}, {30, 3, true, false}, {40, 3, false, false}}},
        {"shorter than a step gives no piece, one step gives one",
         eng::lst({section(true, {eng::lst({0, 0, 149}), eng::lst({500, 1, 150})})}),
         0,
         false,
         {{0, 0, true, false}, {500, 1, true, false}, {650, 1, true, true}}},
        {"negative time clamps to 0, pieces from there",
         eng::lst({section(true, {eng::lst({100, 2, 150})})}),
         -300,
         false,
         {{0, 2, true, false}, {150, 2, true, true}}},
        {"sorted stably across sections: chords keep chart order",
         eng::lst({section(true, {eng::lst({600, 2, 0})}),
                   section(true, {eng::lst({300, 1, 0}), eng::lst({300, 0, 0}), eng::lst({300, 1, 0})})}),
         0,
         false,
         {{300, 1, true, false}, {300, 0, true, false}, {300, 1, true, false}, {600, 2, true, false}}},
        {"optimise mode drops the opponent",
         eng::lst({section(true, {eng::lst({10, 0, 0}), eng::lst({20, 4, 300})})}),
         0,
         true,
         {{10, 0, true, false}}},
        {"offset setting moves every note",
         eng::lst({section(true, {eng::lst({100, 0, 0})})}),
         25,
         false,
         {{125, 0, true, false}}},
        {"short, non-numeric and out-of-range entries are skipped",
         eng::lst({section(true, {eng::lst({100}), eng::lst({100, 1}), eng::lst({"100", 1, 0}), eng::lst({100, "1", 0}),
                                  eng::lst({nan, 1, 0}), eng::lst({inf, 1, 0}), eng::lst({100, 8, 0}),
                                  eng::lst({100, -1, 0}), eng::lst({100, 1e300, 0}), eng::lst({100, 1, nan}),
                                  eng::lst({200, 1, 1e300}), Value(5), eng::lst({300, 3.7, 0})})}),
         0,
         false,
         {{300, 3, false, false}}},  // 3.7 is above 3: the other side
        {"sections without a note list and sections of the wrong kind are skipped",
         eng::lst({Value(3), eng::rec({{"sectionNotes", 4}}),
                   eng::rec({{"mustHitSection", "yes"}, {"sectionNotes", eng::lst({eng::lst({5, 4, 0})})}})}),
         0,
         false,
         {{5, 0, true, false}}},
        {"notes that are no list play nothing", Value("nope"), 0, false, {}},
    };
}

class ChartToNotes : public play_test::PlayScreenTest {};

TEST_F(ChartToNotes, TableOfCharts) {
    for (const ChartCase& c : chartCases()) {
        SCOPED_TRACE(c.name);
        eng::TraceCapture trace;
        // Both settings have to be in the save before play(), since the notes are built during the
        // set-up it runs.
        save->set("offset", c.offsetSetting);
        save->set("optimize", c.optimize);
        Value chart = play_test::makeChart("Chart Case", 100);
        chart.set("notes", c.sections);
        auto ps = play(chart);
        ASSERT_TRUE(ps);
        EXPECT_EQ(playSession().curSong, "Chart Case");
        const auto all = generatedNotes();
        // Must stop the test on a mismatch, because the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(all.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const auto& n = all[i];
            const NoteView& e = c.expected[i];
            EXPECT_EQ(n->strumTime, e.time) << i;
            EXPECT_EQ(n->noteData, e.lane) << i;
            EXPECT_EQ(n->mustPress, e.mustPress) << i;
            EXPECT_EQ(n->isSustainNote, e.sustain) << i;
            EXPECT_EQ(n->scrollFactor.x, 0) << i;
            // The player's notes sit on the right half until they spawn and follow their receptor.
            const bool spawned = i + ps->unspawnNotes.size() < all.size();
            // The notes already spawned are the earliest ones, so they are the front of the list:
            // with 4 notes in all and 3 still waiting, only index 0 has spawned and is left out of
            // the position check.
            if (!e.sustain && !spawned) {
                EXPECT_EQ(n->x, 50 + Note::swagWidth * e.lane + (e.mustPress ? 640 : 0)) << i;
            }
            if (e.sustain) {
                // A piece links to the entry right before it, either the head or the previous
                // piece: in the first row 1300 links to 1150 and 1150 to 1000. No row begins with
                // a piece, so i - 1 stays in range.
                EXPECT_EQ(n->getPrevNote(), all[i - 1]) << i;
            }
        }
        EXPECT_TRUE(ps->generatedMusic);
    }
    save->set("offset", 0);
    save->set("optimize", false);
}

TEST_F(ChartToNotes, BadTempoPlaysAt100AndLongSustainsAreCut) {
    // Zero, negative, NaN, text and a missing value each have to fall back to the same tempo.
    for (Value bpm : {Value(0), Value(-5), Value(std::numeric_limits<double>::quiet_NaN()), Value("fast"), Value()}) {
        SCOPED_TRACE(bpm.toString());
        eng::TraceCapture trace;
        Value chart = play_test::makeChart("Tempo", 100);
        chart.set("bpm", bpm);
        // A hold of 1e8 ms would be 666,666 pieces at 150 ms each, far above the 10,000 that one
        // hold may have.
        chart.set("notes", eng::lst({section(true, {eng::lst({0, 0, 1e8})})}));
        auto ps = play(chart);
        ASSERT_TRUE(ps);
        EXPECT_EQ(Conductor::bpm, 100);
        EXPECT_EQ(Conductor::stepCrochet, 150);
        const auto all = generatedNotes();
        // One head plus the cut hold. The last piece is 10,000 steps after the head at 0, which is
        // 1,500,000 ms.
        ASSERT_EQ(all.size(), 1u + 10000u);
        EXPECT_EQ(all.back()->strumTime, 150.0 * 10000);
        bool traced = false;
        for (auto& l : trace.lines()) traced |= l.find("playing at 100") != std::string::npos;
        EXPECT_TRUE(traced);
    }
}

TEST_F(ChartToNotes, DifficultyThreeTakesTheErectAudioAndThePlainMarkerFolder) {
    auto ps = play(play_test::makeChart("Dad Battle"), 3);
    ASSERT_TRUE(ps);
    // Difficulty 3 puts "erect" before the folder name, which is the title in lower case without
    // its space.
    EXPECT_EQ(ps->vocals->id(), "songs:assets/songs/erectdadbattle/Voices.ogg");
}

// A play screen whose working folder is a temporary copy of the song's data folder.
class OffsetMarker : public play_test::PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        // The base set-up has to run first, as havePack is read after it; without the pack no copy
        // is made.
        if (havePack) workInDataCopy("offset-marker");
    }
    void TearDown() override {
        // The offset lives in the session, not in the play screen, so a value left here would name
        // the marker created by a later song that has none.
        playSession().songOffset = 0;
        PlayScreenTest::TearDown();
    }
    // Matches the extension exactly, so "12.OFFSET" is not listed. Directory iteration has no
    // fixed order, hence the sort before comparing.
    std::vector<std::string> markers() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(root / "assets" / "data" / "bopeebo"))
            if (e.path().extension() == ".offset") out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(OffsetMarker, MissingMarkerIsCreatedWithTheCurrentOffset) {
    auto ps = play(play_test::makeChart("Bopeebo"));
    ASSERT_TRUE(ps);
    EXPECT_EQ(markers(), std::vector<std::string>{"0.offset"});
    // The file is empty: the offset is carried by its name alone.
    EXPECT_EQ(fs::file_size(root / "assets" / "data" / "bopeebo" / "0.offset"), 0u);
    // A second song without a marker after an offset of 20 is written with 20 and played with it.
    fs::remove(root / "assets" / "data" / "bopeebo" / "0.offset");
    playSession().songOffset = 20;
    Value chart = play_test::makeChart("Bopeebo");
    ps = play(chart);
    EXPECT_EQ(markers(), std::vector<std::string>{"20.offset"});
    // The chart's first note, at 100, is moved by the session's offset although the marker was
    // only just created.
    EXPECT_EQ(generatedNotes().front()->strumTime, 100 + 20);
}

TEST_F(OffsetMarker, MarkerNamesGiveTheOffset) {
    const fs::path dir = root / "assets" / "data" / "bopeebo";
    struct Case {
        std::vector<std::string> files;
        std::vector<std::string> dirs;
        double expected;
    };
    // The number is the name without its last extension, so "-7.5.offset" reads as -7.5, and
    // exponents count: "1e1" is 10.
    const std::vector<Case> cases = {
        {{"3.offset"}, {}, 3},
        {{"-7.5.offset"}, {}, -7.5},
        {{"1e1.offset"}, {}, 10},
        {{"+5.offset"}, {}, 5},                          // a leading plus sign is a sign
        {{"+-5.offset", "++5.offset"}, {}, 0},           // two signs make no number
        {{"12.OFFSET", "abc.offset"}, {"9.offset"}, 0},  // case-sensitive; no number; a directory
    };
    for (const Case& c : cases) {
        // Each case must start without markers, including one the previous play created. The loose
        // match also takes the upper-case name and the directory, which is why whole trees are
        // removed.
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".off") != std::string::npos ||
                e.path().filename().string().find(".OFF") != std::string::npos)
                fs::remove_all(e.path());
        // The stream is closed at once, so the empty file exists before play() looks for it.
        for (auto& f : c.files) std::ofstream(dir / f).close();
        for (auto& d : c.dirs) fs::create_directory(dir / d);
        // Without this reset the rows expecting 0 could see the offset of an earlier row, such as
        // the 5 read from "+5.offset".
        playSession().songOffset = 0;
        auto ps = play(play_test::makeChart("Bopeebo"));
        ASSERT_TRUE(ps);
        EXPECT_EQ(playSession().songOffset, c.expected) << c.files[0];
    }
}

TEST_F(OffsetMarker, TitlesThatAreNoPlainFolderReachNoFile) {
    // The first title would lead back into the real song folder, the second one level above the
    // data folder; the others hold a separator or a colon. The play screen still has to start for
    // each.
    for (const char* title : {"../bopeebo", "..", "a/b", "c:d"}) {
        SCOPED_TRACE(title);
        eng::TraceCapture trace;
        auto ps = play(play_test::makeChart(title));
        ASSERT_TRUE(ps);
        EXPECT_FALSE(ps->executeModchart);
        bool traced = false;
        for (auto& l : trace.lines()) traced |= l.find("not a plain folder name") != std::string::npos;
        EXPECT_TRUE(traced);
    }
    // A marker written for "../bopeebo" would show up here, and one for ".." directly under
    // assets, as checked below.
    EXPECT_TRUE(markers().empty());
    EXPECT_FALSE(fs::exists(root / "assets" / "data" / "0.offset"));
    EXPECT_FALSE(fs::exists(root / "assets" / "0.offset"));
}

TEST_F(OffsetMarker, ScriptFileTurnsOptimiseOff) {
    // Optimise is switched on in the save so that finding it off after the set-up can only come
    // from the script's presence.
    save->set("optimize", true);
    // The script must be in the song's folder before play(); the temporary stream writes and
    // closes it at the end of this statement.
    std::ofstream(root / "assets" / "data" / "bopeebo" / "modchart.lua") << "-- nothing\n";
    auto ps = play(play_test::makeChart("Bopeebo"));
    ASSERT_TRUE(ps);
    EXPECT_TRUE(ps->executeModchart);
    EXPECT_FALSE(PlayStateChangeables::Optimize);
    // The script, here one that defines no event, runs in its host.
    EXPECT_NE(playSession().luaModchart, nullptr);
}

}  // namespace
