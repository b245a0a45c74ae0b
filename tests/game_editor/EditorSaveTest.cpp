// The chart editor's saving: the file save through the dialog (bytes pinned, parsed back equal),
// the autosave in the save slot and its load, the checked reloads, a failed save, the timed save,
// and outcomes that arrive after the editor is gone.
#include "PlaySession.h"
#include "game_editor/EditorSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using editor_test::EditorTest;
using editor_test::readFile;
using editor_test::traced;

// Equal member by member: records by their members (order aside), lists element by element,
// numbers by value (a whole real written without ".0" reads back as an integer).
::testing::AssertionResult sameChart(const eng::Value& a, const eng::Value& b, const std::string& at = "song") {
    if (a.isNumber() && b.isNumber()) {
        if (a.asFloat() == b.asFloat()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << at << ": " << a.toString() << " != " << b.toString();
    }
    if (a.type() != b.type())
        return ::testing::AssertionFailure() << at << ": " << a.typeName() << " vs " << b.typeName();
    if (a.isRecord()) {
        if (a.asRecord()->size() != b.asRecord()->size())
            return ::testing::AssertionFailure()
                   << at << ": " << a.asRecord()->size() << " members vs " << b.asRecord()->size();
        for (const auto& [k, v] : *a.asRecord()) {
            if (!b.has(k)) return ::testing::AssertionFailure() << at << "." << k << " missing";
            auto r = sameChart(v, b.get(k), at + "." + k);
            if (!r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.isList()) {
        if (a.asList()->size() != b.asList()->size())
            return ::testing::AssertionFailure() << at << ": " << a.asList()->size() << " vs " << b.asList()->size();
        for (size_t i = 0; i < a.asList()->size(); ++i) {
            auto r = sameChart((*a.asList())[i], (*b.asList())[i], at + "[" + std::to_string(i) + "]");
            if (!r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << at << ": " << a.toString() << " != " << b.toString();
}

// The chart as the editor holds it after opening, written as the chart format writes it.
const char* kSavedBytes =
    R"({"song":{"song":"Editor Test","bpm":150,"speed":1.5,"needsVoices":true,"player1":"bf","player2":"dad",)"
    R"("gfVersion":"gf","noteStyle":"normal","stage":"stage","notes":[)"
    R"({"lengthInSteps":16,"bpm":150,"changeBPM":false,"mustHitSection":true,"typeOfSection":0,"altAnim":false,)"
    R"("sectionNotes":[[0,0,0],[400,1,200],[400,5,0],[800,4,0,"x"],[1000,2,0]]},)"
    R"({"lengthInSteps":16,"bpm":150,"changeBPM":false,"mustHitSection":false,"typeOfSection":0,"altAnim":false,)"
    R"("sectionNotes":[[1700,2,0]]},)"
    R"({"lengthInSteps":16,"bpm":100,"changeBPM":true,"mustHitSection":true,"typeOfSection":0,"altAnim":false,)"
    R"("sectionNotes":[[3300,3,0]]},)"
    R"({"lengthInSteps":16,"bpm":150,"changeBPM":false,"mustHitSection":true,"sectionNotes":[],"typeOfSection":0,)"
    R"("altAnim":false}],"extraMember":{"kept":[1,2.5]},"validScore":true}})";

TEST_F(EditorTest, SaveWritesTheChartItHoldsAndItParsesBackEqual) {
    clickCell(2, 10);  // [1000, 2, 0] in section 0
    openTab("Song");
    clickWidget(button(editor->ui.song, "Save"));
    ASSERT_TRUE(editor->_file);
    settle();
    EXPECT_FALSE(editor->_file);
    // Proposed as the title in lower case with its space, ".json" after it.
    const auto path = dir / "editor test.json";
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::string bytes = readFile(path);
    EXPECT_EQ(bytes, kSavedBytes);
    EXPECT_EQ(bytes.find('\n'), std::string::npos);
    eng::Value back = Song::parseJSONshit(bytes);
    ASSERT_TRUE(back.isRecord());
    EXPECT_TRUE(sameChart(back, editor->_song));
    // The autosave holds the same JSON.
    EXPECT_EQ(save->get("autosave").asString(), bytes);
}

TEST_F(EditorTest, AutosaveAfterEachAddAndLoadAutosaveReopensOnIt) {
    clickCell(7, 3);
    const std::string text = save->get("autosave").asString();
    ASSERT_FALSE(text.empty());
    // The slot is flushed: a slot bound afresh reads the same text.
    FlxSave again;
    again.bind(save->name, save->path);
    EXPECT_EQ(again.get("autosave").asString(), text);
    // Edits after the autosave are not in it; loading it reopens the editor with the added note.
    clickWidget(button(editor->ui.section, "Clear Section"));
    openTab("Song");
    auto before = editor;
    clickWidget(button(editor->ui.song, "load autosave"));
    step(2);
    auto reopened = std::dynamic_pointer_cast<ChartingState>(FlxG::state);
    ASSERT_TRUE(reopened);
    EXPECT_NE(reopened, before);
    editor = reopened;
    EXPECT_TRUE(playSession().SONG.get("validScore").asBool());
    ASSERT_EQ(entries(0).size(), 5u);
    EXPECT_EQ(editor_test::nums(entries(0)[4]), (std::vector<double>{300, 7, 0}));
    EXPECT_EQ(editor->sectionCount(), 5);  // one more default section per opening
}

TEST_F(EditorTest, BrokenAutosaveOrChartLeavesTheChartBeingEdited) {
    openTab("Song");
    struct Case {
        const char* name;
        const char* text;
    };
    for (Case c : {Case{"not JSON", "{\"song\":{"}, Case{"notes not a list", R"({"song":{"notes":5}})"},
                   Case{"entry of texts", R"({"song":{"notes":[{"sectionNotes":[["a","b"]]}]}})"},
                   Case{"entry time infinite", R"({"song":{"notes":[{"sectionNotes":[[1e999,1,0]]}]}})"}}) {
        SCOPED_TRACE(c.name);
        save->set("autosave", c.text);
        eng::TraceCapture capture;
        clickWidget(button(editor->ui.song, "load autosave"));
        step(2);
        EXPECT_EQ(FlxG::state, editor);
        EXPECT_TRUE(traced(capture, "the chart being edited stays"));
        EXPECT_TRUE(playSession().SONG == song);
        EXPECT_EQ(entries(0).size(), 4u);
    }
    // No autosave at all.
    save->data.asRecord()->remove("autosave");
    clickWidget(button(editor->ui.song, "load autosave"));
    step(2);
    EXPECT_EQ(FlxG::state, editor);
    // "Reload JSON" of a song without a chart file: the editor stays.
    eng::TraceCapture capture;
    clickWidget(button(editor->ui.song, "Reload JSON"));
    step(2);
    EXPECT_EQ(FlxG::state, editor);
    EXPECT_TRUE(traced(capture, "cannot load the chart of editor test"));
}

TEST_F(EditorTest, ReloadJsonReadsTheSongsChartFile) {
    editor->typingShit->setText("Tutorial");
    step();
    openTab("Song");
    clickWidget(button(editor->ui.song, "Reload JSON"));
    step(2);
    auto reopened = std::dynamic_pointer_cast<ChartingState>(FlxG::state);
    ASSERT_TRUE(reopened);
    EXPECT_NE(reopened, editor);
    editor = reopened;
    EXPECT_EQ(editor->_song.get("song").asString(), "Tutorial");
    EXPECT_TRUE(editor->_song.get("validScore").asBool());
    EXPECT_TRUE(editor->_song == playSession().SONG);
    EXPECT_GT(editor->sectionCount(), 2);
}

TEST_F(EditorTest, FailedSaveShowsSaveFailedForThreeSecondsAndKeepsTheChart) {
    auto d = dir;
    openfl::FileReference::setChooser(
        [d](const std::string&) -> std::optional<std::string> { return (d / "no-such-folder" / "x.json").string(); });
    eng::TraceCapture capture;
    openTab("Song");
    clickWidget(button(editor->ui.song, "Save"));
    settle(2);
    EXPECT_TRUE(traced(capture, "Save failed"));
    step();
    EXPECT_EQ(editor->sysTextm->text(), "Save failed");
    step(60 * 3 + 5);
    EXPECT_EQ(editor->sysTextm->text().back(), 's');  // the countdown again
    EXPECT_EQ(entries(0).size(), 4u);
}

TEST_F(EditorTest, TimedSaveWritesOnItsPeriod) {
    // The pack's settings: 300 s between timed saves, the countdown shown.
    EXPECT_EQ(ChartingState::assSettings.at(4), "300");
    EXPECT_NEAR(editor->timeAuto, 300 - 2.0 / 60, 1e-9);
    step();
    EXPECT_EQ(editor->sysTextm->text().back(), 's');
    editor->timeAuto = 0.5;
    step();
    EXPECT_DOUBLE_EQ(editor->timeAuto, 300);
    settle();
    EXPECT_TRUE(std::filesystem::exists(dir / "editor test.json"));
    // A period under 10 s means never.
    ChartingState::assSettings[4] = "5";
    editor->timeAuto = 0.5;
    step();
    EXPECT_TRUE(std::isnan(editor->timeAuto));
    step(10);
    EXPECT_TRUE(std::isnan(editor->timeAuto));
}

TEST_F(EditorTest, OutcomeAfterTheEditorIsGoneIsDropped) {
    std::atomic<bool> release{false};
    auto d = dir;
    openfl::FileReference::setChooser([&release, d](const std::string& name) -> std::optional<std::string> {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return (d / name).string();
    });
    openTab("Song");
    clickWidget(button(editor->ui.song, "Save"));
    std::weak_ptr<ChartingState> gone = editor;
    editor.reset();
    FlxG::switchState(std::make_shared<FlxState>());
    step(2);
    EXPECT_TRUE(gone.expired());
    release = true;
    settle();
    EXPECT_TRUE(std::filesystem::exists(dir / "editor test.json"));
}

}  // namespace
