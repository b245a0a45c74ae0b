// The chart editor's sections and panels: the Section panel's copy, chorus, clear and swap
// buttons, the Song panel's shift, and every panel's widgets writing the chart, clicked with the mouse.
#include "game_editor/EditorSupport.h"

namespace {

using editor_test::EditorTest;
using editor_test::nums;

TEST_F(EditorTest, CopyLastSectionCopiesWithoutExtrasAndNeverPastTheEnd) {
    openTab("Section");
    editor->changeSection(1);
    step();
    clickWidget(button(editor->ui.section, "Copy last section"));
    // Section 0's four entries, each 16 steps of 100 ms later, extra elements dropped.
    const eng::List& e = entries(1);
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(nums(e[1]), (std::vector<double>{1600, 0, 0}));
    EXPECT_EQ(nums(e[2]), (std::vector<double>{2000, 1, 200}));
    EXPECT_EQ(nums(e[4]), (std::vector<double>{2400, 4, 0}));
    EXPECT_EQ(e[4].asList()->size(), 3u);
    // A count that points past the last section copies nothing and fails nothing.
    editor->ui.copyCount->setValue(9);
    clickWidget(button(editor->ui.section, "Copy last section"));
    for (int i = 0; i < editor->sectionCount(); ++i) EXPECT_LE(entries(i).size(), 5u);
    editor->ui.copyCount->setValue(0);
    clickWidget(button(editor->ui.section, "Copy last section"));
    EXPECT_EQ(entries(1).size(), 5u);
}

TEST_F(EditorTest, PasteChorusCopiesFromItsSourceAndNeverOntoItself) {
    openTab("Section");
    // Chorus 1 while section 1 is edited: source and destination are the same section.
    editor->changeSection(1);
    step();
    clickWidget(button(editor->ui.section, "Paste chorus"));
    EXPECT_EQ(entries(1).size(), 1u);
    // A chorus index past the last section: nothing.
    editor->ui.chorusIndex->setValue(40);
    clickWidget(button(editor->ui.section, "Paste chorus"));
    EXPECT_EQ(entries(1).size(), 1u);
    // Chorus 0 onto section 3: section 0's entries, 3 sections of section 3's length later.
    editor->ui.chorusIndex->setValue(0);
    editor->changeSection(3);
    step();
    const double step3 = Conductor::stepCrochet;
    clickWidget(button(editor->ui.section, "Paste chorus"));
    ASSERT_EQ(entries(3).size(), 4u);
    EXPECT_EQ(nums(entries(3)[0]), (std::vector<double>{3 * 16 * step3, 0, 0}));
    EXPECT_EQ(nums(entries(0)[0]), (std::vector<double>{0, 0, 0}));  // the source is untouched
}

TEST_F(EditorTest, ClearAndSwapSection) {
    openTab("Section");
    clickWidget(button(editor->ui.section, "Swap Section"));
    std::vector<double> lanes;
    for (const auto& e : entries(0)) lanes.push_back(nums(e)[1]);
    EXPECT_EQ(lanes, (std::vector<double>{4, 5, 1, 0}));
    EXPECT_EQ(editor->curRenderedNotes->length(), 4);
    clickWidget(button(editor->ui.section, "Clear Section"));
    EXPECT_TRUE(entries(0).empty());
    EXPECT_EQ(editor->curRenderedNotes->length(), 0);
    EXPECT_EQ(entries(1).size(), 1u);
}

TEST_F(EditorTest, ShiftMovesEveryNoteAndAppendsSectionsAsNeeded) {
    openTab("Song");
    stepperPlus(editor->ui.shiftSection);
    EXPECT_EQ(editor->ui.shiftSection->value(), 1);
    clickWidget(button(editor->ui.song, "Shift"));
    // 1600 ms later: one new section in front, every entry one section later, extras kept.
    ASSERT_EQ(editor->sectionCount(), 5);
    EXPECT_TRUE(entries(0).empty());
    ASSERT_EQ(entries(1).size(), 4u);
    EXPECT_EQ(nums(entries(1)[0]), (std::vector<double>{1600, 0, 0}));
    EXPECT_EQ(entries(1)[3].asList()->at(3).asString(), "x");
    EXPECT_EQ(nums(entries(2)[0]), (std::vector<double>{3300, 2, 0}));
    // Earlier by 500 ms: clamped at 0, no section added.
    editor->shiftNotes(0, 0, -500);
    EXPECT_EQ(editor->sectionCount(), 5);
    EXPECT_EQ(nums(entries(0)[0]), (std::vector<double>{1100, 0, 0}));
    // An entry whose time lies past the last section gets sections appended for it.
    section(0).get("sectionNotes").asList()->push_back(eng::Value::list({20000.0, 0, 0}));
    editor->shiftNotes(0, 0, 1);
    EXPECT_GE(editor->sectionCount(), 13);
    EXPECT_EQ(nums(entries(12)[0]), (std::vector<double>{20001, 0, 0}));
    // The milliseconds stepper's value is truncated: 12.75 shifts by 12.
    editor->ui.shiftSection->setValue(0);
    editor->ui.shiftMs->setValue(12.75);
    const double before = nums(entries(0)[0])[0];
    clickWidget(button(editor->ui.song, "Shift"));
    EXPECT_EQ(nums(entries(0)[0])[0], before + 12);
}

TEST_F(EditorTest, ResetChartEmptiesEverySectionAndRewinds) {
    editor->changeSection(2);
    step();
    openTab("Song");
    clickWidget(button(editor->ui.song, "Reset Chart"));
    for (int i = 0; i < editor->sectionCount(); ++i) EXPECT_TRUE(entries(i).empty()) << "section " << i;
    EXPECT_EQ(editor->curSection, 0);
    EXPECT_DOUBLE_EQ(FlxG::sound->music->time(), 0);
    EXPECT_EQ(editor->sectionCount(), 4);
}

TEST_F(EditorTest, SectionPanelWidgetsWriteTheSection) {
    openTab("Section");
    // The length stepper stops at 4 and stores 4.
    for (int i = 0; i < 5; ++i) stepperMinus(editor->stepperLength);
    EXPECT_EQ(editor->stepperLength->value(), 4);
    EXPECT_EQ(section(0).get("lengthInSteps").asInt(), 4);
    EXPECT_EQ(editor->gridBG->height, 160);
    // The section tempo is stored as at least 1.
    editor->stepperSectionBPM->setValue(1);
    stepperMinus(editor->stepperSectionBPM);
    EXPECT_DOUBLE_EQ(editor->stepperSectionBPM->value(), 0.1);
    EXPECT_EQ(section(0).get("bpm").asInt(), 1);
    clickWidget(editor->check_changeBPM);
    EXPECT_TRUE(section(0).get("changeBPM").asBool());
    clickWidget(editor->check_mustHitSection);
    EXPECT_FALSE(section(0).get("mustHitSection").asBool());
    clickWidget(editor->check_altAnim);
    EXPECT_TRUE(section(0).get("altAnim").asBool());
    // With the camera on the opponent the icons swap: the left one shows player 2.
    step();
    EXPECT_EQ(editor->leftIcon->animation.name(), "dad");
    EXPECT_EQ(editor->rightIcon->animation.name(), "bf");
    // A section change copies the section into the panel.
    editor->changeSection(2);
    EXPECT_TRUE(editor->check_mustHitSection->checked());
    EXPECT_EQ(editor->stepperSectionBPM->value(), 100);
}

// Opening the editor copies the section it opens at into the Section panel, and the icons follow it.
TEST_F(EditorTest, OpeningShowsTheCurrentSectionInThePanel) {
    struct Case {
        int section;
        bool mustHit, changeBPM;
        double bpm;
        const char* left;
    };
    const Case cases[] = {{1, false, false, 150, "dad"}, {2, true, true, 100, "bf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        ChartingState::lastSection = c.section;
        FlxG::switchState(std::make_shared<ChartingState>());
        step(2);
        editor = std::dynamic_pointer_cast<ChartingState>(FlxG::state);
        ASSERT_TRUE(editor);
        ASSERT_EQ(editor->curSection, c.section);
        EXPECT_EQ(editor->check_mustHitSection->checked(), c.mustHit);
        EXPECT_EQ(editor->check_changeBPM->checked(), c.changeBPM);
        EXPECT_FALSE(editor->check_altAnim->checked());
        EXPECT_EQ(editor->stepperSectionBPM->value(), c.bpm);
        EXPECT_EQ(editor->leftIcon->animation.name(), c.left);
        // Opening wrote nothing into the record.
        EXPECT_EQ(section(c.section).get("mustHitSection").asBool(), c.mustHit);
    }
}

TEST_F(EditorTest, SongPanelWidgetsWriteTheSong) {
    openTab("Song");
    stepperMinus(editor->ui.bpm);
    step();
    // 149.9 is truncated to 149 for the clock and, on the next frame, for the chart.
    EXPECT_DOUBLE_EQ(editor->tempBpm, 149);
    EXPECT_DOUBLE_EQ(Conductor::bpm, 149);
    EXPECT_EQ(editor->_song.get("bpm").asFloat(), 149);
    stepperPlus(editor->ui.speed);
    EXPECT_DOUBLE_EQ(editor->_song.get("speed").asFloat(), 1.6);
    clickWidget(editor->ui.voices);
    EXPECT_FALSE(editor->_song.get("needsVoices").asBool());
    clickWidget(editor->ui.hitsounds);
    EXPECT_TRUE(editor->playClaps);
    clickWidget(editor->ui.muteInst);
    EXPECT_EQ(FlxG::sound->music->volume(), 0);
    stepperMinus(editor->ui.vocalVol);
    EXPECT_NEAR(editor->vocals->volume(), 0.9, 1e-9);
}

TEST_F(EditorTest, NoteAndAssetsPanelsWriteTheChart) {
    // The sustain stepper writes the selected entry; without a selection it writes nothing.
    openTab("Note");
    stepperPlus(editor->stepperSusLength);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(nums(entries(0)[size_t(i)]).size(), 3u);
    EXPECT_EQ(nums(entries(0)[1])[2], 200);
    auto n1 = drawnAt(400, 1);
    ASSERT_TRUE(n1);
    hold(FlxKey::CONTROL, true);
    clickScreen(screenX(n1->x + 20), screenY(n1->y + 20));
    hold(FlxKey::CONTROL, false);
    step();
    EXPECT_EQ(editor->stepperSusLength->value(), 200);
    stepperPlus(editor->stepperSusLength);
    EXPECT_EQ(nums(entries(0)[1])[2], 200 + Conductor::stepCrochet / 2);

    openTab("Assets");
    ASSERT_TRUE(editor->ui.player2);
    EXPECT_EQ(editor->ui.player2->selectedLabel(), "dad");
    clickWidget(editor->ui.player2->header);
    ASSERT_TRUE(editor->ui.player2->isOpen());
    clickWidget(editor->ui.player2->list.at(4));  // "pico"
    EXPECT_EQ(editor->_song.get("player2").asString(), "pico");
    clickWidget(editor->ui.stage->header);
    clickWidget(editor->ui.stage->list.at(1));
    EXPECT_EQ(editor->_song.get("stage").asString(), "halloween");
}

}  // namespace
