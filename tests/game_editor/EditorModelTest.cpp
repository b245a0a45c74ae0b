// The chart editor's model: the grid maths table, and adding, deleting, selecting, sustains, undo
// and the lane keys driven by injected mouse and keys on the stepped clock.
#include "PlaySession.h"
#include "game_editor/EditorSupport.h"

#include <cmath>

namespace {

using editor_test::EditorTest;
using editor_test::nums;

TEST_F(EditorTest, OpeningAppendsOneDefaultSectionAndKeepsTheRecord) {
    // The editor edits playSession().SONG itself and adds one empty section per opening.
    EXPECT_TRUE(editor->_song == song);
    ASSERT_EQ(editor->sectionCount(), 4);
    eng::Value added = section(3);
    EXPECT_EQ(added.get("lengthInSteps").asInt(), 16);
    EXPECT_TRUE(added.get("mustHitSection").asBool());
    EXPECT_FALSE(added.get("altAnim").asBool());
    EXPECT_EQ(added.get("sectionNotes").asList()->size(), 0u);
    eng::Value made = editor->newSection();
    EXPECT_FALSE(made.get("mustHitSection").asBool());
    EXPECT_TRUE(made.get("altAnim").asBool());
    EXPECT_EQ(editor->curRenderedNotes->length(), 4);
    EXPECT_EQ(editor->_song.get("extraMember").get("kept").asList()->size(), 2u);
}

// The grid maths: section start times across a tempo change, the time and height conversions and
// the step of the music position.
TEST_F(EditorTest, GridMathsTable) {
    struct Row {
        int section;
        double start;
    };
    // Sections 0 and 1 at 150 BPM count 1600 ms each; section 2 changes to 100 BPM and counts
    // 2400 ms, and so does every later one.
    for (Row r : {Row{0, 0}, Row{1, 1600}, Row{2, 3200}, Row{3, 5600}}) {
        editor->curSection = r.section;
        EXPECT_DOUBLE_EQ(editor->sectionStartTime(), r.start) << "section " << r.section;
    }
    editor->curSection = 0;
    editor->updateGrid();
    Conductor::changeBPM(150);
    const double top = editor->gridBG->y, bottom = top + editor->gridBG->height;
    struct Conv {
        double y, time;
    };
    for (Conv c : {Conv{top, 0}, Conv{bottom, 1600}, Conv{top + 40, 100}, Conv{top + 20, 50}, Conv{top - 40, -100}}) {
        EXPECT_DOUBLE_EQ(editor->getStrumTime(c.y), c.time) << "y " << c.y;
        EXPECT_DOUBLE_EQ(editor->getYfromStrum(c.time), c.y) << "time " << c.time;
    }
    // The grid always spans 16 steps, whatever the section's length.
    section(0).set("lengthInSteps", 32);
    editor->updateGrid();
    EXPECT_EQ(editor->gridBG->height, 32 * 40);
    EXPECT_DOUBLE_EQ(editor->getStrumTime(editor->gridBG->y + editor->gridBG->height), 1600);

    // recalculateSteps reads the music position; a change exactly at the position is not taken yet.
    auto music = FlxG::sound->music;
    ASSERT_TRUE(music);
    Conductor::bpmChangeMap.clear();
    music->setTime(1234);
    EXPECT_EQ(editor->recalculateSteps(), 12);
    EXPECT_EQ(editor->curBeat, 3);
    Conductor::bpmChangeMap = {BpmChange{16, 1600, 300}};
    music->setTime(1600);
    EXPECT_EQ(editor->recalculateSteps(), 16);
    music->setTime(1750);
    EXPECT_EQ(editor->recalculateSteps(), 17);
}

TEST_F(EditorTest, BrokenTempoAndLengthFallBack) {
    // A section tempo of 0 is no change; a length below one step counts 16 steps.
    section(1).set("changeBPM", true);
    section(1).set("bpm", 0);
    section(0).set("lengthInSteps", 0);
    editor->curSection = 2;
    EXPECT_DOUBLE_EQ(editor->sectionStartTime(), 3200);
    EXPECT_EQ(editor->sectionLength(0), 16);
    editor->changeSection(0);
    EXPECT_EQ(editor->gridBG->height, 16 * 40);
    editor->changeSection(1);
    EXPECT_DOUBLE_EQ(Conductor::bpm, 150);
}

TEST(EditorTempo, SongTempoThatIsNoPositiveNumberBecomes100) {
    // Checked through a fresh editor: the record's tempo is repaired before anything divides by it.
    game_test::freshSave();
    if (!game_test::registerPack()) {
        SKIP_OR_FAIL_UNDER_CI() << "no generated pack";
        return;
    }
    auto window = eng::gfx::createHeadlessWindow(1280, 720);
    playSession().SONG = Song::parseJSONshit(R"({"song":{"song":"Zero","bpm":0,"notes":[]}})");
    eng::TraceCapture capture;
    auto game = testing_support::makeSteppedGame([] { return std::make_shared<ChartingState>(); }, 1280, 720, 60);
    game->step(1000.0 / 60);
    auto editor = std::dynamic_pointer_cast<ChartingState>(FlxG::state);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->_song.get("bpm").asFloat(), 100);
    EXPECT_TRUE(editor_test::traced(capture, "is not a positive number; editing at 100"));
    EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 150);
    editor.reset();
    game.reset();
    playSession().SONG = eng::Value();
}

TEST_F(EditorTest, ClickOnTheGridAddsSelectsAndAutosaves) {
    editor->changeSection(2);
    step();
    clickCell(6, 0);
    const eng::List& e = entries(2);
    ASSERT_EQ(e.size(), 2u);
    // Section 2 starts at 3200 ms; the top row is its start.
    EXPECT_EQ(nums(e.back()), (std::vector<double>{3200, 6, 0}));
    EXPECT_TRUE(editor->curSelectedNote == e.back());
    EXPECT_EQ(editor->stepperSusLength->value(), 0);
    // The autosave holds the chart with the new note.
    eng::Value saved = save->get("autosave");
    ASSERT_TRUE(saved.isString());
    eng::Value back = Song::parseJSONshit(saved.str());
    ASSERT_TRUE(back.isRecord());
    EXPECT_EQ(back.get("notes").asList()->at(2).get("sectionNotes").asList()->size(), 2u);
}

TEST_F(EditorTest, ClickOnANoteDeletesOnlyItsOwnLaneAndUndoRestoresIt) {
    // [400, 1, 200] and [400, 5, 0] share time and direction; a click on the lane-5 note leaves lane 1.
    auto n5 = drawnAt(400, 5);
    ASSERT_TRUE(n5);
    clickScreen(screenX(n5->x + 20), screenY(n5->y + 20));
    ASSERT_EQ(entries(0).size(), 3u);
    EXPECT_EQ(nums(entries(0)[1]), (std::vector<double>{400, 1, 200}));
    EXPECT_FALSE(drawnAt(400, 5));
    // The note with an extra element: deleted, then restored exactly by CONTROL+Z.
    auto n4 = drawnAt(800, 4);
    ASSERT_TRUE(n4);
    eng::Value original = entries(0)[2];
    clickScreen(screenX(n4->x + 20), screenY(n4->y + 20));
    ASSERT_EQ(entries(0).size(), 2u);
    hold(FlxKey::CONTROL, true);
    press(FlxKey::Z);
    hold(FlxKey::CONTROL, false);
    step();
    ASSERT_EQ(entries(0).size(), 3u);
    EXPECT_TRUE(entries(0).back() == original);  // the same entry, its fourth element included
    EXPECT_EQ(entries(0).back().asList()->at(3).asString(), "x");
    // Undo again takes it back out (redo of the delete).
    hold(FlxKey::CONTROL, true);
    press(FlxKey::Z);
    hold(FlxKey::CONTROL, false);
    EXPECT_EQ(entries(0).size(), 2u);
}

TEST_F(EditorTest, UndoRightAfterAnAddDeletesIt) {
    clickCell(3, 12);
    ASSERT_EQ(entries(0).size(), 5u);
    eng::Value added = entries(0).back();
    hold(FlxKey::CONTROL, true);
    press(FlxKey::Z);
    hold(FlxKey::CONTROL, false);
    step();
    ASSERT_EQ(entries(0).size(), 4u);
    for (const auto& e : entries(0)) EXPECT_FALSE(e == added);
    // Once more: the note comes back, the same entry.
    hold(FlxKey::CONTROL, true);
    press(FlxKey::Z);
    hold(FlxKey::CONTROL, false);
    ASSERT_EQ(entries(0).size(), 5u);
    EXPECT_TRUE(entries(0).back() == added);
}

TEST_F(EditorTest, ControlClickSelectsAndSustainKeysChangeTheSelection) {
    auto n1 = drawnAt(400, 1);
    ASSERT_TRUE(n1);
    hold(FlxKey::CONTROL, true);
    clickScreen(screenX(n1->x + 20), screenY(n1->y + 20));
    hold(FlxKey::CONTROL, false);
    step();
    // CONTROL toggled the cursor snap once; the click selected lane 1, not lane 5.
    EXPECT_FALSE(editor->doSnapShit);
    ASSERT_TRUE(editor->curSelectedNote.isList());
    EXPECT_EQ(nums(editor->curSelectedNote), (std::vector<double>{400, 1, 200}));
    EXPECT_EQ(entries(0).size(), 4u);
    EXPECT_EQ(editor->stepperSusLength->value(), 200);
    press(FlxKey::E);
    EXPECT_EQ(nums(entries(0)[1])[2], 300);
    for (int i = 0; i < 4; ++i) press(FlxKey::Q);
    EXPECT_EQ(nums(entries(0)[1])[2], 0);  // held at 0, never negative
    // A sustain of two steps draws a bar 80 pixels high under the note.
    press(FlxKey::E);
    press(FlxKey::E);
    ASSERT_EQ(editor->curRenderedSustains->length(), 1);
    EXPECT_EQ(editor->curRenderedSustains->members[0]->height, 80);
}

TEST_F(EditorTest, LaneKeysAtTheStrumLineActOnTheirOwnLane) {
    // The song at 400 ms: the strum line overlaps the notes of lanes 1 and 5.
    FlxG::sound->music->setTime(400);
    step(2);
    press(FlxKey::TWO);
    // TWO deletes lane 1 only; the lane-5 note stays, and no note is added in that frame.
    ASSERT_EQ(entries(0).size(), 3u);
    EXPECT_FALSE(drawnAt(400, 1));
    EXPECT_TRUE(drawnAt(400, 5));
    // SEVEN adds a lane-6 note at the song position.
    press(FlxKey::SEVEN);
    ASSERT_EQ(entries(0).size(), 4u);
    EXPECT_EQ(nums(entries(0).back()), (std::vector<double>{400, 6, 0}));
    FlxG::sound->music->setTime(0);
    step(2);
    eng::input::injectKey(FlxKey::ONE, true);
    eng::input::injectKey(FlxKey::TWO, true);
    step();
    eng::input::injectKey(FlxKey::ONE, false);
    eng::input::injectKey(FlxKey::TWO, false);
    step();
    // At 0 the lane-0 note overlaps: it is deleted and lane 1 is not added.
    EXPECT_EQ(entries(0).size(), 3u);
    EXPECT_FALSE(drawnAt(0, 0));
    EXPECT_FALSE(drawnAt(0, 1));
}

TEST_F(EditorTest, TypingATitleAddsNoNotesAndTheTitleIsKept) {
    openTab("Song");
    clickWidget(editor->typingShit);
    ASSERT_TRUE(editor->typingShit->hasFocus);
    // Letters that are section keys type into the field and leave the section alone.
    eng::input::injectText("/../A d");
    step();
    press(FlxKey::A);
    press(FlxKey::D);
    EXPECT_EQ(editor->curSection, 0);
    const std::string title = editor->typingShit->text();
    EXPECT_NE(title.find("/../A d"), std::string::npos);
    step();
    EXPECT_EQ(editor->_song.get("song").asString(), title);
    // Where the title becomes a file name it is made safe; the title itself stays.
    EXPECT_EQ(editor->pathTitle().find('/'), std::string::npos);
    EXPECT_EQ(editor->pathTitle().find(".."), std::string::npos);
}

TEST_F(EditorTest, TabCyclesSongSectionNoteAndSectionKeysMove) {
    EXPECT_EQ(editor->UI_box->selectedTab(), 0);
    press(FlxKey::TAB);
    EXPECT_EQ(editor->UI_box->selectedTab(), 1);
    press(FlxKey::TAB);
    press(FlxKey::TAB);
    EXPECT_EQ(editor->UI_box->selectedTab(), 0);
    hold(FlxKey::SHIFT, true);
    press(FlxKey::TAB);
    hold(FlxKey::SHIFT, false);
    EXPECT_EQ(editor->UI_box->selectedTab(), 2);

    press(FlxKey::RIGHT);
    EXPECT_EQ(editor->curSection, 1);
    EXPECT_DOUBLE_EQ(FlxG::sound->music->time(), 1600);
    press(FlxKey::D);
    EXPECT_EQ(editor->curSection, 2);
    EXPECT_DOUBLE_EQ(Conductor::bpm, 100);
    press(FlxKey::LEFT);
    EXPECT_EQ(editor->curSection, 1);
    // Past the last section: nothing changes.
    hold(FlxKey::SHIFT, true);
    press(FlxKey::RIGHT);
    hold(FlxKey::SHIFT, false);
    EXPECT_EQ(editor->curSection, 1);
}

TEST_F(EditorTest, WheelAndHeldKeysMoveTheSongTime) {
    auto music = FlxG::sound->music;
    music->setTime(1000);
    step(2);
    // One notch away from the user with snapping on: one step before the current step's start.
    eng::input::injectMouseWheel(1);
    step();
    EXPECT_NEAR(music->time(), 900, 1e-6);
    EXPECT_FALSE(music->playing());
    // Holding S for half a second moves 350 ms forward, paused.
    eng::input::injectKey(FlxKey::S, true);
    step(30);
    eng::input::injectKey(FlxKey::S, false);
    step();
    EXPECT_NEAR(music->time(), 900 + 350, 1e-6);
    EXPECT_FALSE(music->playing());
}

TEST_F(EditorTest, PlaybackAdvancesSectionsAndCreatesThem) {
    // Start in the last section and play: the editor follows and appends sections as it goes.
    editor->changeSection(3);
    step();
    press(FlxKey::SPACE);
    ASSERT_TRUE(FlxG::sound->music->playing());
    const int before = editor->sectionCount();
    step(60 * 3);  // 3 s: at 100 BPM a section lasts 2.4 s, but the advance counts 16 steps
    EXPECT_GE(editor->curSection, 4);
    EXPECT_GT(editor->sectionCount(), before);
    press(FlxKey::SPACE);
    EXPECT_FALSE(FlxG::sound->music->playing());
}

}  // namespace
