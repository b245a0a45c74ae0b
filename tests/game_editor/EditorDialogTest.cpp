// The chart editor with the save dialog the engine draws: while open it owns the keys and the
// mouse, ENTER answers it, it asks before replacing a file, its listing and cancel, the timed save
// starts no second dialog, and ENTER's save-and-leave waits for the save's outcome.
#include "PlayState.h"
#include "PlaySession.h"
#include "game_editor/EditorSupport.h"

namespace {

using editor_test::EditorTest;
using editor_test::readFile;
using editor_test::traced;

class EditorDialog : public EditorTest {
protected:
    void SetUp() override {
        useChooser = false;
        EditorTest::SetUp();
    }
    std::shared_ptr<FlxSaveDialog> openDialog() {
        openTab("Song");
        clickWidget(button(editor->ui.song, "Save"));
        step();
        return FlxSaveDialog::current();
    }
    void typeName(const std::string& name) {
        auto dlg = FlxSaveDialog::current();
        const size_t n = dlg->nameField->text().size();
        for (size_t i = 0; i < n; ++i) press(FlxKey::BACKSPACE);
        eng::input::injectText(name);
        step();
    }
    void clickRow(int row) {
        auto dlg = FlxSaveDialog::current();
        double x, y, w, h;
        dlg->rowRect(row, x, y, w, h);
        clickScreen(x + 20, y + h / 2);
    }
};

TEST_F(EditorDialog, WhileOpenItOwnsKeysAndMouseAndEnterAnswersIt) {
    auto dlg = openDialog();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->nameField->text(), "editor test.json");
    EXPECT_TRUE(dlg->nameField->hasFocus);
    EXPECT_EQ(dlg->folder(), std::filesystem::absolute(dir).lexically_normal().string());
    typeName("mine.json");
    EXPECT_EQ(dlg->nameField->text(), "mine.json");
    // Lane keys, section keys and a click on the grid beside the dialog reach nothing.
    press(FlxKey::THREE);
    press(FlxKey::RIGHT);
    clickScreen(330, 600);
    EXPECT_EQ(entries(0).size(), 4u);
    EXPECT_EQ(editor->curSection, 0);
    EXPECT_EQ(editor->typingShit->text(), "Editor Test");
    // ENTER answers the dialog, and only the dialog: the editor does not leave.
    press(FlxKey::ENTER);
    EXPECT_FALSE(FlxSaveDialog::isOpen());
    settle();
    EXPECT_EQ(FlxG::state, editor);
    EXPECT_FALSE(editor->_file);
    EXPECT_EQ(readFile(dir / "mine.json"), eng::text::trim(editor->chartText()));
    // The keyboard and the mouse are the editor's again.
    clickScreen(330, 600);
    EXPECT_EQ(entries(0).size(), 5u);
}

TEST_F(EditorDialog, AsksBeforeReplacingAFile) {
    {
        std::ofstream old(dir / "editor test.json");
        old << "old";
    }
    auto dlg = openDialog();
    ASSERT_TRUE(dlg);
    press(FlxKey::ENTER);
    ASSERT_TRUE(FlxSaveDialog::isOpen());
    EXPECT_TRUE(dlg->confirming());
    EXPECT_NE(dlg->askText->text().find("already exists"), std::string::npos);
    press(FlxKey::ESCAPE);  // back to the dialog, nothing written
    EXPECT_TRUE(FlxSaveDialog::isOpen());
    EXPECT_FALSE(dlg->confirming());
    clickWidget(dlg->saveButton);
    ASSERT_TRUE(dlg->confirming());
    clickWidget(dlg->replaceButton);
    EXPECT_FALSE(FlxSaveDialog::isOpen());
    settle();
    EXPECT_EQ(readFile(dir / "editor test.json"), eng::text::trim(editor->chartText()));
}

TEST_F(EditorDialog, ListingFoldersNamesAndCancel) {
    std::filesystem::create_directories(dir / "charts");
    { std::ofstream(dir / "b.json") << "b"; }
    { std::ofstream(dir / "A.json") << "a"; }
    { std::ofstream(dir / ".hidden") << "h"; }
    auto dlg = openDialog();
    ASSERT_TRUE(dlg);
    std::vector<std::string> names;
    for (auto& e : dlg->entries()) names.push_back(e.name + (e.folder ? "/" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"../", "charts/", "A.json", "b.json"}));
    clickRow(3);
    EXPECT_EQ(dlg->nameField->text(), "b.json");
    clickRow(1);
    EXPECT_EQ(dlg->folder(), (std::filesystem::absolute(dir) / "charts").lexically_normal().string());
    ASSERT_EQ(dlg->entries().size(), 1u);
    clickRow(0);
    EXPECT_EQ(dlg->entries().size(), 4u);
    // A name that is no plain file name is refused with a reason.
    typeName("../x.json");
    press(FlxKey::ENTER);
    EXPECT_TRUE(FlxSaveDialog::isOpen());
    EXPECT_NE(dlg->status().find("Not a plain file name"), std::string::npos);
    typeName("");
    clickWidget(dlg->saveButton);
    EXPECT_EQ(dlg->status(), "Type a file name");
    clickWidget(dlg->cancelButton);
    EXPECT_FALSE(FlxSaveDialog::isOpen());
    settle();
    EXPECT_FALSE(editor->_file);
    EXPECT_EQ(readFile(dir / "b.json"), "b");
    EXPECT_FALSE(std::filesystem::exists(dir / "editor test.json"));
}

TEST_F(EditorDialog, TimedSaveStartsNoDialogWhileOneIsOpen) {
    auto dlg = openDialog();
    ASSERT_TRUE(dlg);
    auto first = editor->_file;
    eng::TraceCapture capture;
    editor->timeAuto = 0.5;
    step();
    EXPECT_TRUE(traced(capture, "timed save skipped"));
    EXPECT_EQ(FlxSaveDialog::current(), dlg);
    EXPECT_EQ(editor->_file, first);
    press(FlxKey::ESCAPE);
    settle();
    EXPECT_FALSE(FlxSaveDialog::isOpen());
}

TEST_F(EditorDialog, EnterSavesThenLeavesForThePlayScreenWithTheEditedChart) {
    clickCell(3, 4);  // [400, 3, 0]
    editor->changeSection(1);
    step();
    press(FlxKey::ENTER);
    // The editor waits for the dialog.
    ASSERT_TRUE(FlxSaveDialog::isOpen());
    EXPECT_EQ(FlxG::state, editor);
    EXPECT_TRUE(editor->leaving);
    press(FlxKey::ENTER);
    settle(4);
    EXPECT_TRUE(std::filesystem::exists(dir / "editor test.json"));
    auto play = std::dynamic_pointer_cast<PlayState>(FlxG::state);
    ASSERT_TRUE(play);
    EXPECT_TRUE(playSession().SONG == song);
    EXPECT_EQ(ChartingState::lastSection, 1);
    bool found = false;
    for (const auto& e : *playSession().SONG.get("notes").asList()->at(0).get("sectionNotes").asList())
        found = found || editor_test::nums(e) == std::vector<double>{400, 3, 0};
    EXPECT_TRUE(found);
    // The play screen built its notes from the edited chart: the added one is among them.
    step(2);
    bool spawned = false;
    for (const auto& n : play->unspawnNotes)
        spawned = spawned || (n && !n->isSustainNote && n->strumTime == 400 && n->noteData == 3);
    for (const auto& n : play->notes->members)
        spawned = spawned || (n && !n->isSustainNote && n->strumTime == 400 && n->noteData == 3);
    EXPECT_TRUE(spawned);
}

}  // namespace
