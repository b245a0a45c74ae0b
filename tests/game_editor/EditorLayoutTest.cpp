// The chart editor's texts and controls where a player can read and reach them: the FPS counter in
// the top-left corner leaves the snap line free, and the Section panel holds all its controls.
#include <string>

#include "flixel/FlxUICheckBox.h"
#include "flixel/FlxUITabMenu.h"
#include "game_editor/EditorSupport.h"
#include "gfx/TextField.h"
#include "support/Footprint.h"

namespace {

using editor_test::EditorTest;
using testing_support::Footprint;
using testing_support::footprint;

// Gives the bounds as text for failure messages, corner to corner: left 4, top 6, right 90, bottom
// 20 reads "(4, 6) .. (90, 20)".
std::string box(const Footprint& f) {
    return "(" + std::to_string(f.left) + ", " + std::to_string(f.top) + ") .. (" + std::to_string(f.right) + ", " +
           std::to_string(f.bottom) + ")";
}

class EditorLayout : public EditorTest {
protected:
    void SetUp() override {
        useChooser = false;
        EditorTest::SetUp();
        // Checked after the base set-up, and only when that left ready true; both tests measure
        // drawn pixels.
        if (ready && !window) SKIP_OR_FAIL_UNDER_CI() << "no GL context";
    }
};

TEST_F(EditorLayout, FpsCounterLeavesTheSnapLineFree) {
    moveScreen(1200, 700);
    step(2);
    const Footprint snap = footprint(*game, *editor->snapText);
    ASSERT_FALSE(snap.empty());
    // The counter stands over the game at (10, 3); its widest usual readings.
    for (const char* reading : {"FPS: 120", "FPS: 300"}) {
        openfl::FPS fps(10, 3, 0xFFFFFF);
        fps.setText(reading);
        auto bmp = fps.bitmap();
        ASSERT_TRUE(bmp && bmp->width() > 0);
        // -1 means no ink found yet. The scan keeps the furthest column and row whose alpha is
        // above 24, so fainter edge pixels do not widen the reading.
        int right = -1, bottom = -1;
        for (int y = 0; y < bmp->height(); ++y)
            for (int x = 0; x < bmp->width(); ++x)
                if ((bmp->getPixel32(x, y) >> 24) > 24) {
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
        // A blank bitmap must fail here, or the check below would pass having measured no text.
        ASSERT_GE(right, 0);
        // Bitmap positions become screen positions by adding the counter's place: ink ending at
        // column 50 ends at x = 60.
        const int inkRight = 10 + right, inkBottom = 3 + bottom;
        int covered = 0;
        // Scans from the screen corner to one pixel past the ink, so text that merely touches the
        // snap line fails too.
        for (int y = 0; y <= inkBottom + 1; ++y)
            for (int x = 0; x <= inkRight + 1; ++x) covered += snap.at(x, y);
        EXPECT_EQ(covered, 0) << reading << " ends at (" << inkRight << ", " << inkBottom << "); snap line at "
                              << box(snap);
    }
}

TEST_F(EditorLayout, SectionPanelHoldsItsControls) {
    moveScreen(1200, 700);
    openTab("Section");
    step(2);
    shot("editor-layout-section.png");
    // A panel box that already took in the check box would satisfy the four comparisons below
    // whatever the layout.
    const Footprint panel = footprint(*game, *editor->UI_box, {editor->check_altAnim.get()});
    ASSERT_FALSE(panel.empty());
    const Footprint alt = footprint(*game, *editor->check_altAnim);
    ASSERT_FALSE(alt.empty());
    SCOPED_TRACE("panel " + box(panel) + ", Alternate Animation " + box(alt));
    // Edges may coincide; one pixel outside fails.
    EXPECT_GE(alt.top, panel.top);
    EXPECT_LE(alt.bottom, panel.bottom);
    EXPECT_GE(alt.left, panel.left);
    EXPECT_LE(alt.right, panel.right);
}

}  // namespace
