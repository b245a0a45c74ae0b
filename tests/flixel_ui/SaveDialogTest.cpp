// The engine's drawn save dialog behind openfl::FileReference: one outcome per dialog on the main
// thread, waiting requests shown in turn, the input mask while open, and dialogs answered as
// dismissed when the dialog service goes.
#include <filesystem>
#include <fstream>

#include "UiTestSupport.h"
#include "core/MainThreadQueue.h"
#include "flixel/FlxButton.h"
#include "flixel/FlxSaveDialog.h"
#include "flixel/FlxUIInputText.h"
#include "gfx/FileReference.h"
#include "input/FlxKeyboard.h"
#include "input/FlxMouse.h"

namespace {

using ui_test::UiTest;

// Counts how often each outcome is reported, so a dialog answered twice shows up as well as one
// never answered. The listeners keep a reference to it, so it must outlive the request.
struct Outcomes {
    int complete = 0, cancel = 0, error = 0;
    std::string path;
};

std::shared_ptr<openfl::FileReference> saveWith(Outcomes& o, const std::string& data, const std::string& name) {
    auto f = std::make_shared<openfl::FileReference>();
    // The listener belongs to the FileReference itself. Capturing the shared pointer would make
    // the object own itself and never be freed, so it holds a plain pointer.
    openfl::FileReference* raw = f.get();
    f->addEventListener(openfl::Event::COMPLETE, [&o, raw](openfl::Event&) {
        ++o.complete;
        o.path = raw->path;
    });
    f->addEventListener(openfl::Event::CANCEL, [&o](openfl::Event&) { ++o.cancel; });
    f->addEventListener(openfl::IOErrorEvent::IO_ERROR, [&o](openfl::Event&) { ++o.error; });
    // Called after the listeners are in place, so no outcome can come before there is someone to
    // count it.
    f->save(data, name);
    return f;
}

class SaveDialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        dir = testing_support::tempDir("save-dialog");
        // Clears what an earlier run left behind; otherwise the checks for a written or unwritten
        // file could be answered by an old one.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // With no chooser function set, requests go to the drawn dialog, which is what these tests
        // work with.
        openfl::FileReference::setChooser(nullptr);
        openfl::FileReference::setDefaultFolder(dir.string());
    }
    void TearDown() override {
        // The folder is static and would otherwise stay set for later tests, so it is put back
        // before the base fixture is torn down.
        openfl::FileReference::setDefaultFolder("");
        UiTest::TearDown();
    }
    // Waits for running file work, then runs a frame so its result can be delivered on the main
    // thread. Three rounds leave room for one result leading to further work.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            openfl::FileReference::waitIdle();
            frame();
        }
    }
    std::filesystem::path dir;
};

TEST_F(SaveDialogTest, OneOutcomePerDialogAndWaitingRequestsInTurn) {
    ASSERT_TRUE(FlxSaveDialog::installed());
    Outcomes a, b;
    // Both requests are made before any frame runs, so the second has to wait while the first
    // dialog is up.
    auto fa = saveWith(a, "first", "a.json");
    auto fb = saveWith(b, "second", "b.json");
    frame();
    auto dlg = FlxSaveDialog::current();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->nameField->text(), "a.json");
    EXPECT_TRUE(fa->pending());
    key(FlxKey::ENTER);
    // The second request's dialog follows the first.
    auto next = FlxSaveDialog::current();
    ASSERT_TRUE(next);
    EXPECT_NE(next, dlg);
    EXPECT_EQ(next->nameField->text(), "b.json");
    key(FlxKey::ESCAPE);
    EXPECT_FALSE(FlxSaveDialog::isOpen());
    settle();
    EXPECT_EQ(a.complete, 1);
    EXPECT_EQ(a.cancel + a.error, 0);
    // The reported path is absolute and normalized, with the suggested name kept, as the field was
    // not edited.
    EXPECT_EQ(a.path, (std::filesystem::absolute(dir).lexically_normal() / "a.json").string());
    EXPECT_EQ(b.cancel, 1);
    EXPECT_EQ(b.complete + b.error, 0);
    EXPECT_FALSE(fa->pending());
    EXPECT_FALSE(fb->pending());
    // A cancelled request must not leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "b.json"));
    settle();
    EXPECT_EQ(a.complete + b.cancel, 2);  // nothing more arrives
}

// Records what the screen's members see of the keyboard and the mouse.
struct Probe : FlxBasic {
    int keys = 0, clicks = 0;
    void update(double) override {
        if (FlxG::keys->justPressed(FlxKey::Q)) ++keys;
        if (FlxG::mouse->justPressed()) ++clicks;
    }
};

TEST_F(SaveDialogTest, WhileOpenTheScreenSeesNoKeysButtonsOrText) {
    auto field = std::make_shared<FlxUIInputText>(10, 10, 100, "", 8);
    screen->add(field);
    auto probe = std::make_shared<Probe>();
    screen->add(probe);
    // The baseline: field and probe do get input before the dialog opens. Without it, the
    // unchanged counts below would prove nothing.
    click(15, 15);
    ASSERT_TRUE(field->hasFocus);
    EXPECT_EQ(probe->clicks, 1);
    Outcomes o;
    auto f = saveWith(o, "x", "x.json");
    frame();
    ASSERT_TRUE(FlxSaveDialog::isOpen());
    type("typed");
    key(FlxKey::Q);
    click(15, 15);
    EXPECT_EQ(probe->keys, 0);
    // Still the one click from before the dialog, though the same point was clicked again.
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_EQ(field->text(), "");
    // Looks for the typed text anywhere in the name, since the field already held the suggested
    // "x.json".
    EXPECT_NE(FlxSaveDialog::current()->nameField->text().find("typed"), std::string::npos);
    // ESCAPE closes the dialog in this step; the screen does not see that ESCAPE either.
    key(FlxKey::ESCAPE);
    settle();
    EXPECT_EQ(o.cancel, 1);
    // Closed: keys, clicks and text reach the screen again.
    key(FlxKey::Q);
    EXPECT_EQ(probe->keys, 1);
    click(15, 15);
    EXPECT_EQ(probe->clicks, 2);
    type("z");
    // Exactly "z": what was typed while the dialog was open was not saved up for this field.
    EXPECT_EQ(field->text(), "z");
}

TEST_F(SaveDialogTest, StaysOnTopAcrossAScreenSwitch) {
    Outcomes o;
    auto f = saveWith(o, "x", "kept.json");
    frame();
    auto dlg = FlxSaveDialog::current();
    ASSERT_TRUE(dlg);
    auto next = std::make_shared<ui_test::UiScreen>();
    FlxG::switchState(next);
    frame();
    frame();
    ASSERT_EQ(FlxG::state, next);
    EXPECT_EQ(FlxSaveDialog::current(), dlg);
    ASSERT_FALSE(FlxG::cameras.list.empty());
    EXPECT_TRUE(FlxG::cameras.list.back()->exists);
    // The dialog draws through the last camera in the list, the one on top. The switch must leave
    // that camera alive and last, or the dialog would be covered or lost.
    EXPECT_EQ(dlg->nameField->cameras.at(0), FlxG::cameras.list.back());
    key(FlxKey::ENTER);
    settle();
    EXPECT_EQ(o.complete, 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "kept.json"));
    // The fixture's pointer still names the old screen, so it is moved to the one now running
    // before teardown.
    screen = next;
}

TEST_F(SaveDialogTest, DialogsAreAnsweredDismissedWhenTheServiceGoes) {
    Outcomes a, b;
    auto fa = saveWith(a, "1", "one.json");
    auto fb = saveWith(b, "2", "two.json");
    frame();
    ASSERT_TRUE(FlxSaveDialog::isOpen());
    // At this point one dialog is open and one request is waiting, and both have to be answered.
    FlxSaveDialog::uninstall();
    EXPECT_FALSE(FlxSaveDialog::isOpen());
    // The answers are queued for the main thread, so they are delivered here without running a
    // frame.
    eng::MainThreadQueue::instance().drainOnMainThread();
    EXPECT_EQ(a.cancel, 1);
    EXPECT_EQ(b.cancel, 1);
    // The keyboard and mouse were masked for the open dialog; removing the service must turn them
    // back on or the game would stay deaf to input.
    EXPECT_TRUE(FlxG::keys->enabled);
    EXPECT_TRUE(FlxG::mouse->enabled);
    // The service is shared by the whole program, and other tests here expect to find it
    // installed.
    FlxSaveDialog::install();
}

}  // namespace
