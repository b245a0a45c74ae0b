// Screenshots of the chart editor with a section of notes and each panel open, and of the save
// dialog over it, each checked at a few pixels and saved in the test output folder.
#include "game_editor/EditorSupport.h"

#include "flixel/FlxGridOverlay.h"

namespace {

using editor_test::EditorTest;

class EditorShots : public EditorTest {
protected:
    void SetUp() override {
        useChooser = false;
        EditorTest::SetUp();
        if (ready && !window) SKIP_OR_FAIL_UNDER_CI() << "no GL context";
    }
    static bool near(const std::array<int, 4>& p, int r, int g, int b, int tol = 3) {
        return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
    }
};

constexpr int kCell1R = 0xE7, kCell1G = 0xE6, kCell1B = 0xE6;

TEST_F(EditorShots, EditorWithNotesAndEachPanel) {
    moveScreen(1200, 700);  // the mouse away from the grid and the panels
    // The grid sits at x 320 to 640 on screen (the camera follows the strum line), its top at 358.
    EXPECT_DOUBLE_EQ(screenX(0), 320);
    EXPECT_DOUBLE_EQ(screenY(editor->gridBG->y), 358);
    for (const char* tab : {"Song", "Section", "Note", "Assets"}) {
        SCOPED_TRACE(tab);
        openTab(tab);
        step(2);
        shot(std::string("editor-") + tab + ".png");
        // Cell (5, 1) is the first grid colour; the divider at x 480 is black.
        EXPECT_TRUE(near(pixel(540, 420), kCell1R, kCell1G, kCell1B));
        auto line = pixel(480, 420);
        EXPECT_TRUE(near(line, 0, 0, 0)) << line[0] << "," << line[1] << "," << line[2];
        // The sustain bar of [400, 1, 200]: white, 8 wide, under its note.
        EXPECT_TRUE(near(pixel(384, 600), 255, 255, 255));
        // The panel body.
        auto body = pixel(930, 300);
        EXPECT_TRUE(near(body, 0x3C, 0x3C, 0x44)) << body[0] << "," << body[1] << "," << body[2];
    }
    // The lane-0 note at the top-left cell is drawn over the grid: many of its pixels are neither
    // grid colour nor the white cursor square under it.
    int drawn = 0;
    const std::vector<uint8_t> picture = game->readPixels();
    for (int y = 358; y < 398; ++y)
        for (int x = 320; x < 360; ++x) {
            auto p = at(picture, x, y);
            if (!near(p, kCell1R, kCell1G, kCell1B, 6) && !near(p, 255, 255, 255, 6)) ++drawn;
        }
    EXPECT_GT(drawn, 200);
}

TEST_F(EditorShots, SaveDialogOverTheEditor) {
    std::filesystem::create_directories(dir / "charts");
    { std::ofstream(dir / "tutorial.json") << "{}"; }
    moveScreen(1200, 700);
    openTab("Song");
    clickWidget(button(editor->ui.song, "Save"));
    moveScreen(1200, 700);
    step(2);
    ASSERT_TRUE(FlxSaveDialog::isOpen());
    shot("editor-save-dialog.png");
    // The grid beside the dialog is dimmed by half; the dialog's panel and listing are drawn on top.
    auto dimmed = pixel(330, 600);
    EXPECT_TRUE(near(dimmed, kCell1R / 2, kCell1G / 2, kCell1B / 2, 4)) << dimmed[0] << "," << dimmed[1];
    auto panel = pixel(345, 250);
    EXPECT_TRUE(near(panel, 0x3C, 0x3C, 0x44)) << panel[0] << "," << panel[1] << "," << panel[2];
    // Everything under the dialog is dimmed, the fixed position text at the right included.
    int brightest = 0;
    const std::vector<uint8_t> picture = game->readPixels();
    for (int y = 50; y < 110; ++y)
        for (int x = 1000; x < 1100; ++x) brightest = std::max(brightest, at(picture, x, y)[0]);
    EXPECT_GT(brightest, 100);
    EXPECT_LE(brightest, 130);
    auto list = pixel(920, 300);
    EXPECT_TRUE(near(list, 0xF4, 0xF4, 0xF4)) << list[0] << "," << list[1] << "," << list[2];
    // The question before replacing a file, over the dialog.
    auto dlg = FlxSaveDialog::current();
    dlg->nameField->setText("tutorial.json");
    dlg->confirm();
    step(2);
    ASSERT_TRUE(dlg->confirming());
    shot("editor-save-dialog-replace.png");
    auto ask = pixel(640, 360);
    EXPECT_TRUE(near(ask, 0x24, 0x24, 0x2A)) << ask[0] << "," << ask[1] << "," << ask[2];
    press(FlxKey::ESCAPE);
    press(FlxKey::ESCAPE);
    settle();
    EXPECT_FALSE(FlxSaveDialog::isOpen());
}

}  // namespace
