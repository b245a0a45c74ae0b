// The pause menu over a screen with the play screen's cameras: its layout and tweens, the selection,
// the per-song offset steps with the marker rename (and refused renames), the pause music, leaving,
// and the drawn picture.
#include <unistd.h>

#include <fstream>

#include "Alphabet.h"
#include "OverlaysSupport.h"
#include "Paths.h"
#include "PauseSubState.h"
#include "PlaySession.h"
#include "PlayState.h"
#include "PlayStateChangeables.h"
#include "flixel/FlxText.h"

using namespace overlays_test;
namespace fs = std::filesystem;

namespace {

// Opens a PauseSubState over the two-camera screen, drives it with one-frame key presses or direct
// update() calls, and checks the menu's fields, the session, the marker files and the drawn
// pixels. SetUp gives each test a temporary folder as its current path, so markers reached by
// relative path stay inside it. The song, offset, difficulty and replay flag live in the shared
// playSession(), so they are set before open() and put back in TearDown. A test that wants another
// song or marker has to arrange it before the key press that uses it.
class PauseMenuTest : public OverlaysTest {
protected:
    void SetUp() override {
        OverlaysTest::SetUp();
        setSong("Dad Battle");
        playSession().storyDifficulty = 2;
        playSession().songOffset = 0;
        playSession().loadRep = false;
        // The marker lives in the file system's "assets/data/<song folder>/": run in a folder of our own.
        oldCwd = fs::current_path();
        static int n = 0;
        root = testing_support::tempDir("pause-menu-" + std::to_string(++n));
        // The folder rule is the play screen's ("Dad Battle" -> "dadbattle").
        folder = root / "assets/data" / PlayState::songFolderName("Dad Battle");
        fs::create_directories(folder);
        fs::current_path(root);
    }
    // The menu reference is dropped and the old working directory restored before the base class
    // tears down the game the menu belonged to.
    void TearDown() override {
        menu.reset();
        fs::current_path(oldCwd);
        playSession().SONG = nullptr;
        playSession().songOffset = 0;
        playSession().storyDifficulty = 1;
        playSession().loadRep = false;
        OverlaysTest::TearDown();
    }
    static void setSong(const char* title) {
        eng::Value song = eng::Value::record();
        song.set("song", title);
        playSession().SONG = song;
    }
    void open() {
        // The screen below stays frozen but is still drawn, which the picture test relies on to
        // see white through the backdrop.
        screen->persistentUpdate = false;
        screen->persistentDraw = true;
        menu = std::make_shared<PauseSubState>(100, 200);
        screen->openSubState(menu);
        step();
        ASSERT_EQ(screen->subState, menu);
    }
    static void touch(const fs::path& p) { std::ofstream(p).flush(); }
    // Directory iteration has no fixed order, so the names are sorted before they are compared
    // with literal lists.
    std::vector<std::string> markers() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> entryTexts() const {
        std::vector<std::string> out;
        for (auto& a : menu->grpMenuShit->members)
            if (a) out.push_back(a->text);
        return out;
    }
    // Finds a text by its row because the title and difficulty are looked up by position. The
    // tolerance of 8 covers the 5 px they slide (15 to 20, 47 to 52), yet the rows are 32 px
    // apart, so one cannot be taken for the other. Returns null when no text is near.
    std::shared_ptr<FlxText> textAt(double y0) const {
        for (auto& m : menu->members)
            if (auto t = std::dynamic_pointer_cast<FlxText>(m);
                t && t != menu->perSongOffset && std::abs(t->y - y0) < 8)
                return t;
        return nullptr;
    }

    fs::path oldCwd, root, folder;
    std::shared_ptr<PauseSubState> menu;
};

// The entries before an accepted offset step; kShort is what remains afterwards, without "Resume".
const std::vector<std::string> kFull = {"Resume", "Restart Song", "Exit to menu"};
const std::vector<std::string> kShort = {"Restart Song", "Exit to menu"};

TEST_F(PauseMenuTest, OpensWithTitleDifficultyOffsetLineAndTweens) {
    open();
    EXPECT_EQ(menu->menuItems, kFull);
    EXPECT_EQ(entryTexts(), kFull);
    EXPECT_EQ(menu->curSelected, 0);
    ASSERT_EQ(menu->cameras.size(), 1u);
    EXPECT_EQ(menu->cameras[0], screen->camHUD) << "the last camera of the list";
    EXPECT_EQ(menu->perSongOffset->text(),
              "Additive Offset (Left, Right): 0 - Description - Adds value to global offset, per song.");
    // Just above the selected entry, clear of the play screen's lines that show through.
    EXPECT_DOUBLE_EQ(menu->perSongOffset->y, 720 * 0.48 - 30);

    auto title = textAt(15), diff = textAt(47);
    ASSERT_TRUE(title && diff);
    EXPECT_EQ(title->text(), "Dad Battle");
    EXPECT_EQ(diff->text(), "HARD");
    // Checks the right edge, not x, so the expectation holds for any text width: both lines end at
    // 1260.
    EXPECT_NEAR(title->x + title->width, 1280 - 20, 1e-6);
    EXPECT_NEAR(diff->x + diff->width, 1280 - 20, 1e-6);
    EXPECT_EQ(title->alpha, 0);

    // Entries: the selected one opaque, the others at 0.6, rows 70 px apart.
    const auto& items = menu->grpMenuShit->members;
    EXPECT_EQ(items[0]->alpha, 1);
    EXPECT_EQ(items[1]->alpha, 0.6);
    // targetY is the row relative to the selection, so the third entry has 2 while entry 0 is
    // selected.
    EXPECT_EQ(items[2]->targetY, 2);

    // One second is enough for the opening tweens to finish, so the values below are their end
    // points.
    stepSeconds(1);
    EXPECT_NEAR(title->alpha, 1, 1e-9);
    EXPECT_NEAR(title->y, 20, 1e-9);
    EXPECT_NEAR(diff->y, 52, 1e-9);
    EXPECT_NEAR(std::dynamic_pointer_cast<FlxSprite>(menu->members[0])->alpha, 0.6, 1e-9) << "backdrop";
}

TEST_F(PauseMenuTest, SelectionWrapsAround) {
    open();
    struct Row {
        int key;
        int selected;
    };
    // Each row continues from the one before: from 0, UP wraps to 2, then DOWN wraps to 0 and
    // walks through 1 and 2 back to 0.
    const Row rows[] = {{FlxKey::UP, 2}, {FlxKey::DOWN, 0}, {FlxKey::DOWN, 1}, {FlxKey::DOWN, 2}, {FlxKey::DOWN, 0}};
    for (const Row& r : rows) {
        press(r.key);
        EXPECT_EQ(menu->curSelected, r.selected);
        for (int k = 0; k < 3; ++k) {
            // With entry 2 selected the rows are -2, -1 and 0, so the selected entry is the one at
            // 0.
            EXPECT_EQ(menu->grpMenuShit->members[k]->targetY, k - r.selected);
            EXPECT_EQ(menu->grpMenuShit->members[k]->alpha, k == r.selected ? 1 : 0.6);
        }
    }
}

TEST_F(PauseMenuTest, OffsetStepsRenameTheMarkerAndShortenTheListOnce) {
    // The marker's name must match the current offset, 0 here, or the step would be refused.
    touch(folder / "0.offset");
    open();
    // Moves to the last entry on purpose, so that the selection is out of range once the list
    // shrinks to two.
    press(FlxKey::UP);  // "Exit to menu", index 2
    ASSERT_EQ(menu->curSelected, 2);
    press(FlxKey::LEFT);
    EXPECT_EQ(playSession().songOffset, -1);
    EXPECT_EQ(markers(), (std::vector<std::string>{"-1.offset"}));
    EXPECT_EQ(menu->perSongOffset->text(),
              "Additive Offset (Left, Right): -1 - Description - Adds value to global offset, per song.");
    EXPECT_EQ(menu->menuItems, kShort);
    EXPECT_EQ(entryTexts(), kShort);
    EXPECT_EQ(menu->curSelected, 0) << "index 2 is past the short list: wraps to Restart Song";
    EXPECT_TRUE(menu->offsetChanged);
    ASSERT_EQ(menu->cameras.size(), 1u);
    EXPECT_EQ(menu->cameras[0], screen->camHUD);

    // A rebuilt list would show the same texts, so the entry's address is compared instead.
    auto* first = menu->grpMenuShit->members[0].get();
    press(FlxKey::LEFT);
    EXPECT_EQ(markers(), (std::vector<std::string>{"-2.offset"}));
    EXPECT_EQ(menu->grpMenuShit->members[0].get(), first) << "the list is rebuilt only once";
    // Three steps up from -2 pass through -1 and 0 and end at 1, each renaming the marker left by
    // the step before.
    press(FlxKey::RIGHT);
    press(FlxKey::RIGHT);
    press(FlxKey::RIGHT);
    EXPECT_EQ(playSession().songOffset, 1);
    EXPECT_EQ(markers(), (std::vector<std::string>{"1.offset"}));

    // UP and LEFT in one frame: only the selection moves.
    pressTogether(FlxKey::UP, FlxKey::LEFT);
    EXPECT_EQ(playSession().songOffset, 1);
    EXPECT_EQ(menu->curSelected, 1);

    // A fraction read from a marker is kept.
    fs::rename(folder / "1.offset", folder / "7.5.offset");
    // The session value has to follow the renamed file, since the next step looks for the marker
    // of the current offset; 7.5 plus 1 gives 8.5.
    playSession().songOffset = 7.5;
    press(FlxKey::RIGHT);
    EXPECT_EQ(markers(), (std::vector<std::string>{"8.5.offset"}));
}

TEST_F(PauseMenuTest, RefusedRenameKeepsTheOffsetAndTraces) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        const char* title;
    };
    // LEFT from 0 wants to rename "0.offset" to "-1.offset". The cases take away the source,
    // occupy the target, and give a title that would lead out of the data folder.
    const Case cases[] = {
        {"no marker with the old name", {}, "Dad Battle"},
        {"a marker with the new name is there", {"0.offset", "-1.offset"}, "Dad Battle"},
        {"the title is not a plain folder name", {"0.offset"}, "../../escape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& e : fs::directory_iterator(folder)) fs::remove(e.path());
        for (auto& f : c.files) touch(folder / f);
        setSong(c.title);
        playSession().songOffset = 0;
        // Closes the menu left by the previous case, if there is one, and steps so it is gone
        // before open() puts up a fresh one with the full list.
        screen->closeSubState();
        step();
        open();
        eng::TraceCapture trace;
        press(FlxKey::LEFT);
        EXPECT_EQ(playSession().songOffset, 0);
        EXPECT_TRUE(traced(trace, "Offset marker not renamed"));
        std::sort(const_cast<std::vector<std::string>&>(c.files).begin(),
                  const_cast<std::vector<std::string>&>(c.files).end());
        EXPECT_EQ(markers(), c.files) << "nothing renamed, nothing replaced";
        EXPECT_NE(menu->perSongOffset->text().find(": 0 - "), std::string::npos);
        EXPECT_EQ(menu->menuItems, kFull) << "a refused step changes nothing";
        EXPECT_FALSE(menu->offsetChanged);
    }
    EXPECT_TRUE(fs::is_directory(folder));
    // From assets/data under root, "../../escape" would resolve to this path.
    EXPECT_FALSE(fs::exists(root / "escape"));
}

TEST_F(PauseMenuTest, PauseMusicLoopsAndFadesInToHalfVolume) {
    open();
    ASSERT_TRUE(menu->pauseMusic);
    EXPECT_EQ(menu->pauseMusic->id(), Paths::music("breakfast"));
    EXPECT_TRUE(menu->pauseMusic->looped);
    EXPECT_TRUE(menu->pauseMusic->playing());
    // The start point may lie anywhere in the first half of the track; the extra 50 ms leaves room
    // for the frame already played.
    EXPECT_LE(menu->pauseMusic->time(), menu->pauseMusic->length() / 2 + 50);
    EXPECT_LT(menu->pauseMusic->volume(), 0.001);
    // 0.01 per second of the overlay's updates (driven directly: 50 s of drawn frames take too long).
    for (int i = 0; i < 50; ++i) menu->update(0.5);
    EXPECT_NEAR(menu->pauseMusic->volume(), 0.25, 0.002);
    for (int i = 0; i < 50; ++i) menu->update(0.5);
    EXPECT_NEAR(menu->pauseMusic->volume(), 0.5, 0.006);
    for (int i = 0; i < 20; ++i) menu->update(0.5);
    // One update adds 0.005, so the volume may pass 0.5 by a single increment before it stops; the
    // margin allows for that.
    EXPECT_LT(menu->pauseMusic->volume(), 0.5 + 0.006) << "stops rising at 0.5";

    // Keeps the sound alive past the menu, so its state can still be read after Resume.
    auto music = menu->pauseMusic;
    press(FlxKey::ENTER);  // Resume
    step();
    EXPECT_FALSE(screen->subState);
    EXPECT_FALSE(music->playing()) << "destroyed with the menu";
}

// The saved and live values differ where they can: scroll speed is 2.5 in the save and 3 in play.
// A live value of 1 afterwards, with 2.5 still saved, shows that only the live one was reset.
TEST_F(PauseMenuTest, ExitDuringReplayResetsOnlyThePerPlaySettings) {
    FlxG::save->set("botplay", true);
    FlxG::save->set("scrollSpeed", 2.5);
    FlxG::save->set("downscroll", true);
    playSession().loadRep = true;
    PlayStateChangeables::botPlay = true;
    PlayStateChangeables::scrollSpeed = 3;
    PlayStateChangeables::useDownscroll = true;
    open();
    press(FlxKey::UP);
    ASSERT_EQ(menu->menuItems[menu->curSelected], "Exit to menu");
    press(FlxKey::ENTER);
    // The settings are checked right after the key frame, while the new screen is only looked at
    // after a further step.
    EXPECT_FALSE(playSession().loadRep);
    EXPECT_FALSE(PlayStateChangeables::botPlay);
    EXPECT_EQ(PlayStateChangeables::scrollSpeed, 1);
    EXPECT_FALSE(PlayStateChangeables::useDownscroll);
    EXPECT_TRUE(FlxG::save->get("botplay").asBool()) << "the player's own settings stay";
    EXPECT_EQ(FlxG::save->get("scrollSpeed").asFloat(), 2.5);
    EXPECT_TRUE(FlxG::save->get("downscroll").asBool());
    step();
    ASSERT_TRUE(FlxG::state);
    EXPECT_EQ(FlxG::state->classInfo().name(), "MainMenuState");
}

TEST_F(PauseMenuTest, DrawnMenuOverTheScreen) {
    auto bg = std::make_shared<FlxSprite>();
    bg->makeGraphic(1280, 720, FlxColor(0xFFFFFFFFu));
    screen->add(bg);
    open();
    stepSeconds(1);
    shot("pause_menu.png");
    // The white play screen under the black backdrop at 0.6: grey 102.
    const std::vector<uint8_t> px = game->readPixels();
    // Indexes the one picture read above, four bytes per pixel. The fixture's pixel() reads the
    // whole picture back on each call, which is too slow for the area counts below.
    auto at = [&](int x, int y) {
        const std::size_t i = (std::size_t(y) * 1280 + std::size_t(x)) * 4;
        return Pixel{px[i], px[i + 1], px[i + 2], px[i + 3]};
    };
    const Pixel p = at(1000, 300);
    // White under black at 0.6 leaves 255 * 0.4 = 102 in each channel.
    EXPECT_NEAR(p.r, 102, 4);
    EXPECT_NEAR(p.g, 102, 4);
    EXPECT_NEAR(p.b, 102, 4);
    // The selected entry "Resume" is drawn opaque (white glyphs), the others at 0.6 (no pure white).
    auto whites = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Pixel q = at(x, y);
                // White glyphs at 0.6 over the grey come to about 255 * 0.6 + 102 * 0.4 = 194,
                // well under 235, so only opaque text is counted.
                if (q.r > 235 && q.g > 235 && q.b > 235) ++n;
            }
        return n;
    };
    EXPECT_GT(whites(90, 460, 350, 415), 2000) << "Resume";
    EXPECT_EQ(whites(110, 810, 505, 570), 0) << "Restart Song";
    // Title and difficulty at the top right, 20 px from the edge.
    EXPECT_GT(whites(1080, 1260, 25, 90), 200);
    // The strip right of the text's edge at 1260, up to the last column, must hold no glyph
    // pixels.
    EXPECT_EQ(whites(1261, 1280, 0, 100), 0);
}

}  // namespace
