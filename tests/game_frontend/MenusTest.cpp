// The main menu, free play and the story menu on a stepped clock: selection, fly-in, choices,
// the song list, icons, best scores, difficulty and preview, the weeks, characters, tracks and
// the week start into a play screen, and the failure paths of the fault decisions.
#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <iostream>

#include "Alphabet.h"
#include "Conductor.h"
#include "FrontEndSupport.h"
#include "HealthIcon.h"
#include "Highscore.h"
#include "MenuCharacter.h"
#include "MenuItem.h"
#include "OptionsMenu.h"
#include "Paths.h"
#include "PlaySession.h"
#include "PlayState.h"
#include "VelkEngineData.h"
#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxFlicker.h"
#include "flixel/FlxFrame.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxGroup.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxText.h"

namespace fs = std::filesystem;

namespace {

using frontend_test::FrontEndTest;

// Gives an empty string when no animation is current, so a comparison with a name fails as a
// normal expectation instead of reading through a null pointer.
std::string animOf(const FlxSprite& s) { return s.animation.curAnim() ? s.animation.curAnim()->name : ""; }

// A mod folder whose free-play list replaces the game's.
void modSongList(const std::string& text) {
    // The folder name carries a hash of the list text, so tests with different lists work in
    // different folders.
    fs::path root = testing_support::tempDir("mods-" + std::to_string(std::hash<std::string>{}(text)));
    fs::create_directories(root / "listMod" / "data");
    // The stream is a temporary and closes at the end of this statement. The list is therefore
    // fully on disk before Polymod::init is given the folder.
    std::ofstream(root / "listMod" / "data" / "freeplaySonglist.txt") << text;
    Polymod::init(root.string(), {"listMod"});
}

// [SECTION] Main menu
class MainMenuTest : public FrontEndTest {
protected:
    // A skip inside the base SetUp only returns from that function, so the derived SetUp must ask
    // IsSkipped itself before it touches the save.
    void SetUp() override {
        FrontEndTest::SetUp();
        if (IsSkipped()) return;
        VelkEngineData::initSave();
    }
    // Looks a menu entry up by its position from the top, 0 to 3. The index is not checked, so the
    // test confirms the length of 4 before it relies on it.
    std::shared_ptr<FlxSprite> item(MainMenuState& m, int i) { return m.menuItems->members[size_t(i)]; }
};

// Needs firstStart to be true on entry. The items begin below the 720-pixel screen, and selection
// stays closed until the first of them has landed.
TEST_F(MainMenuTest, FirstVisitFliesItemsInBeforeSelecting) {
    auto menu = start(std::make_shared<MainMenuState>());
    EXPECT_EQ(presences.back(), "In the Menus");
    // The flag is static, so it outlives this menu object: creating the menu once is enough to
    // make the next one count as a later visit.
    EXPECT_FALSE(MainMenuState::firstStart);
    ASSERT_EQ(menu->menuItems->length(), 4);
    EXPECT_GT(item(*menu, 0)->y, 720) << "starts below the screen";
    // Had this press been taken, the selection would have gone from 0 to 1. All four items also
    // stay on "idle", because nothing counts as selected during the fly-in.
    press(FlxKey::DOWN);
    EXPECT_EQ(menu->curSelected, 0) << "no move before the first item arrives";
    for (int i = 0; i < 4; ++i) EXPECT_EQ(animOf(*item(*menu, i)), "idle");
    // After one second the first item is in place and the selection opens. The other items need
    // the further second below before their rows can be checked.
    seconds(1.0);
    EXPECT_TRUE(MainMenuState::finishedFunnyMove);
    EXPECT_EQ(animOf(*item(*menu, 0)), "selected");
    const FlxPoint mid = item(*menu, 0)->getGraphicMidpoint();
    EXPECT_DOUBLE_EQ(menu->camFollow->x, mid.x);
    seconds(1);
    // The rows are 60, 220, 380 and 540. The items arrive by a tween here, hence the tolerance; on
    // a later visit they are placed directly and must match exactly.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(item(*menu, i)->y, 60 + 160 * i, 0.01);
    shot("main_menu");
}

TEST_F(MainMenuTest, LaterVisitSelectsAtOnceAndWraps) {
    // Both statics have to be set before the menu is created: firstStart decides whether the items
    // fly in, and finishedFunnyMove whether the selection is open from the first frame.
    MainMenuState::firstStart = false;
    MainMenuState::finishedFunnyMove = true;
    auto menu = start(std::make_shared<MainMenuState>());
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(item(*menu, i)->y, 60 + 160 * i);
    EXPECT_EQ(animOf(*item(*menu, 0)), "selected");
    // UP from the first item wraps to 3 and DOWN from 3 wraps to 0. The item that loses the
    // selection must fall back to "idle", or two would look selected.
    press(FlxKey::UP);
    EXPECT_EQ(menu->curSelected, 3);
    EXPECT_EQ(animOf(*item(*menu, 3)), "selected");
    EXPECT_EQ(animOf(*item(*menu, 0)), "idle");
    press(FlxKey::DOWN);
    EXPECT_EQ(menu->curSelected, 0);

    // "donate" opens the store page and the menu stays live.
    press(FlxKey::DOWN);
    // Two steps down from 0 reach item 2. The choice must leave selectedSomethin false, since that
    // flag shuts out further input and no other screen follows here.
    press(FlxKey::DOWN);
    press(FlxKey::ENTER);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], MusicBeatState::fancyURL(MainMenuState::storeURL));
    EXPECT_FALSE(menu->selectedSomethin);
    EXPECT_EQ(menu->curSelected, 2);
}

// Follows the choice of item 1 with flashing switched off in the save: the chosen item stays
// visible, the others fade, and the next screen opens after a delay.
TEST_F(MainMenuTest, ChoosingFreePlayWithoutFlashing) {
    MainMenuState::firstStart = false;
    MainMenuState::finishedFunnyMove = true;
    auto menu = start(std::make_shared<MainMenuState>(), [] { FlxG::save->set("flashing", eng::Value(false)); });
    press(FlxKey::DOWN);
    eng::TraceCapture trace;
    press(FlxKey::ENTER);
    EXPECT_TRUE(menu->selectedSomethin);
    // Had either key been taken, ESCAPE would have left the menu or UP would have moved the
    // selection to 0. The checks below cover both.
    press(FlxKey::ESCAPE);  // ignored while choosing
    press(FlxKey::UP);
    EXPECT_EQ(menu->curSelected, 1);
    EXPECT_EQ(current<MainMenuState>(), menu);
    // Half a second falls inside the delay: the others are already fading but the menu is still
    // current. The second half second carries the test past the switch to free play.
    seconds(0.5);
    EXPECT_TRUE(item(*menu, 1)->visible) << "no flicker";
    EXPECT_LT(double(item(*menu, 0)->alpha), 1.0);
    seconds(0.5);
    EXPECT_NE(current<FreeplayState>(), nullptr);
    EXPECT_TRUE(trace.contains("Freeplay Menu Selected"));
}

TEST_F(MainMenuTest, StoryModeWithFlashingAndBackToTitle) {
    MainMenuState::firstStart = false;
    MainMenuState::finishedFunnyMove = true;
    auto menu = start(std::make_shared<MainMenuState>());
    // This shared pointer keeps the sprite alive after the menu has been replaced, so its final
    // visibility can still be read once the story menu is open.
    auto chosen = item(*menu, 0);
    press(FlxKey::ENTER);
    seconds(0.3);
    EXPECT_TRUE(FlxFlicker::isFlickering(*chosen));
    EXPECT_TRUE(FlxFlicker::isFlickering(*menu->magenta));
    seconds(0.8);
    ASSERT_NE(current<StoryMenuState>(), nullptr);
    EXPECT_FALSE(chosen->visible) << "ends invisible";

    FlxG::switchState(std::make_shared<MainMenuState>());
    // Lets the requested switch take place first, so that ESCAPE reaches the new main menu and not
    // the story menu.
    frames(2);
    press(FlxKey::ESCAPE);
    EXPECT_NE(current<TitleState>(), nullptr);
}

// The keys are written as filter4 and then filter2, yet the list must come out with filter2's
// entry first: its order follows the key numbers, not the order of writing.
TEST_F(MainMenuTest, FiltersFollowTheSaveKeysInKeyOrder) {
    MainMenuState::firstStart = false;
    auto menu = start(std::make_shared<MainMenuState>(), [] {
        FlxG::save->set("filter4", eng::Value(true));
        FlxG::save->set("filter2", eng::Value(true));
    });
    frames(1);
    // A reference to the list itself, not a copy, so the size checks further down see what later
    // frames do to it. The camera and the game must hold the same list object, which is why the
    // pointers are compared.
    auto& f = *menu->colorFilters.filters;
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0], menu->colorFilters.filterMap["Protanopia"]);
    EXPECT_EQ(f[1], menu->colorFilters.filterMap["Invert"]);
    EXPECT_EQ(FlxG::camera->filters(), menu->colorFilters.filters);
    EXPECT_EQ(game_->filters(), menu->colorFilters.filters);
    EXPECT_TRUE(game_->filtersEnabled);
    // Clearing a key takes its filter out on the next frame, from 2 entries to 1. Setting it again
    // within the same visit does not put it back, so the size stays 1.
    FlxG::save->set("filter2", eng::Value(false));
    frames(1);
    ASSERT_EQ(f.size(), 1u);
    FlxG::save->set("filter2", eng::Value(true));
    frames(1);
    EXPECT_EQ(f.size(), 1u) << "appended once per visit";
    EXPECT_EQ(MenuFilters::matrix("Tritanopia")[10], 0.06);
}

// [SECTION] Free play
TEST(FreeplayList, LinesKeysAndWeeks) {
    // Fields are split at colons as name, character and week. A missing or wordy week ("abc")
    // gives 0, leading digits count ("2x" gives 2), and fields after the third are ignored. "Bare"
    // has no character at all, which stays distinct from a default one. Eight lines with one empty
    // leave seven songs.
    auto songs = FreeplayState::parseSongList(
        {"Tutorial:gf:0", "", "Dad Battle:dad:1", "Lonely:pico", "Bare", "Odd:mom:abc", "Pref:mom:2x", "A:b:3:extra"});
    ASSERT_EQ(songs.size(), 7u) << "empty lines skipped";
    EXPECT_EQ(songs[0].songCharacter, "gf");
    EXPECT_EQ(songs[1].songName, "Dad Battle");
    EXPECT_EQ(songs[1].week, 1);
    EXPECT_EQ(songs[2].week, 0);
    EXPECT_FALSE(songs[3].songCharacter);
    EXPECT_EQ(songs[4].week, 0);
    EXPECT_EQ(songs[5].week, 2);
    EXPECT_EQ(songs[6].week, 3);

    // Two names have special keys, "Dad Battle" and "Philly Nice", and they match by exact case:
    // "dad battle" falls through to the general rule, which turns spaces into hyphens.
    EXPECT_EQ(FreeplayState::scoreKey("Dad Battle"), "Dadbattle");
    EXPECT_EQ(FreeplayState::scoreKey("Philly Nice"), "Philly");
    EXPECT_EQ(FreeplayState::scoreKey("dad battle"), "dad-battle");
    EXPECT_EQ(FreeplayState::scoreKey("Winter Horrorland"), "Winter-Horrorland");
    EXPECT_EQ(Highscore::formatSong(FreeplayState::scoreKey("Dad Battle"), 0), "Dadbattle-easy");

    // The state is filled without being started. One character serves a whole week, so C gets "x";
    // no list at all gives "dad"; a longer list is dealt out song by song. F, G and H with {"p",
    // "q"} therefore leave H, at index 7, without a character.
    FreeplayState fp;
    fp.addWeek({"A", "B", "C"}, 2, std::vector<std::string>{"x"});
    fp.addWeek({"D", "E"}, 3);
    fp.addWeek({"F", "G", "H"}, 4, std::vector<std::string>{"p", "q"});
    ASSERT_EQ(fp.songs.size(), 8u);
    EXPECT_EQ(fp.songs[2].songCharacter, "x");
    EXPECT_EQ(fp.songs[4].songCharacter, "dad");
    EXPECT_EQ(fp.songs[6].songCharacter, "q");
    EXPECT_FALSE(fp.songs[7].songCharacter);
}

class FreeplayTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        if (IsSkipped()) return;
        VelkEngineData::initSave();
    }
};

TEST_F(FreeplayTest, RowsIconsScoresDifficultyAndPreview) {
    // The score is stored under the bare song key, which is what normal reads. Easy has its own
    // key with the "-easy" suffix, so the same song shows 0 there later in the test.
    auto fp = start(std::make_shared<FreeplayState>(), [] { Highscore::setScore("Tutorial", 1000); });
    EXPECT_EQ(presences.back(), "In the Freeplay Menu");
    ASSERT_FALSE(fp->songs.empty());
    EXPECT_EQ(int(fp->grpSongs->length()), int(fp->songs.size()));
    ASSERT_EQ(fp->iconArray.size(), fp->songs.size());
    // Each icon follows the label of its own row, so icons and labels must be built in the same
    // order and number. Only the selected row is opaque; the rest stand at 0.6.
    EXPECT_EQ(fp->iconArray[0]->sprTracker, fp->grpSongs->members[0]);
    EXPECT_DOUBLE_EQ(double(fp->iconArray[0]->alpha), 1);
    EXPECT_DOUBLE_EQ(double(fp->iconArray[1]->alpha), 0.6);
    EXPECT_EQ(fp->diffText->text(), "NORMAL");
    EXPECT_EQ(fp->songs[0].songName, "Tutorial");
    ASSERT_NE(FlxG::sound->music, nullptr);
    EXPECT_TRUE(FlxG::sound->music->playing());

    // The shown score runs toward the best: 400, 640, 784, ... then snaps to 1000.
    std::vector<int> shown;
    // The value is recorded before the frame runs. Each step adds 0.4 of the remaining gap and
    // drops the fraction: 400 + 0.4 * 600 = 640, then 640 + 0.4 * 360 = 784. After 989 the step
    // would give 993, near enough for the score to snap to 1000.
    for (int i = 0; i < 11; ++i) {
        shown.push_back(fp->lerpScore);
        frames(1);
    }
    // The first frame after creation already ran one step.
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 10),
              (std::vector<int>{400, 640, 784, 870, 922, 953, 971, 982, 989, 1000}));
    EXPECT_EQ(fp->scoreText->text(), "PERSONAL BEST:1000");

    press(FlxKey::UP);
    EXPECT_EQ(fp->curSelected, int(fp->songs.size()) - 1);
    press(FlxKey::DOWN);
    EXPECT_EQ(fp->curSelected, 0);
    // targetY is the row's number less the selected one. With row 0 selected the first two rows
    // have 0 and 1; with row 1 selected row 0 moves to -1.
    EXPECT_DOUBLE_EQ(fp->grpSongs->members[0]->targetY, 0);
    EXPECT_DOUBLE_EQ(fp->grpSongs->members[1]->targetY, 1);
    press(FlxKey::DOWN);
    EXPECT_DOUBLE_EQ(fp->grpSongs->members[0]->targetY, -1);
    EXPECT_DOUBLE_EQ(double(fp->grpSongs->members[1]->alpha), 1);
    press(FlxKey::UP);
    // The order is easy, normal, hard, and it wraps both ways. From normal, LEFT gives easy, LEFT
    // again hard, and RIGHT returns to easy, which is the difficulty the song is started with
    // below.
    press(FlxKey::LEFT);
    EXPECT_EQ(fp->diffText->text(), "EASY");
    press(FlxKey::LEFT);
    EXPECT_EQ(fp->diffText->text(), "HARD");
    press(FlxKey::RIGHT);
    EXPECT_EQ(fp->diffText->text(), "EASY");
    EXPECT_EQ(fp->intendedScore, 0);
    seconds(1);
    EXPECT_GT(FlxG::sound->music->volume(), 0.4) << "the preview fades in";
    shot("free_play");

    eng::TraceCapture trace;
    press(FlxKey::ENTER);
    EXPECT_TRUE(trace.contains("CUR WEEK0"));
    auto play = current<PlayState>();
    ASSERT_NE(play, nullptr);
    // The menu hands its choice to the play screen through the shared play session, so chart,
    // difficulty and week are read from there. Difficulty 0 is the "EASY" picked above.
    EXPECT_EQ(playSession().SONG.get("song").asString(), "Tutorial");
    EXPECT_EQ(playSession().storyDifficulty, 0);
    EXPECT_EQ(playSession().storyWeek, 0);
    EXPECT_FALSE(playSession().isStoryMode);
}

TEST_F(FreeplayTest, ChallengeOnlyWhenTheOptionsSwitchTakesEffect) {
    auto fp = start(std::make_shared<FreeplayState>());
    // X and ACCEPT in one frame: the song wins, no challenge mode.
    eng::input::injectKey(FlxKey::X, true);
    eng::input::injectKey(FlxKey::ENTER, true);
    frames(1);
    eng::input::injectKey(FlxKey::X, false);
    eng::input::injectKey(FlxKey::ENTER, false);
    frames(1);
    EXPECT_NE(current<PlayState>(), nullptr);
    EXPECT_FALSE(FreeplayState::isChallenge);

    // isChallenge is static and has just been seen to be false, so the check at the end shows that
    // it was X, pressed alone this time, that set it.
    FlxG::switchState(std::make_shared<FreeplayState>());
    frames(2);
    press(FlxKey::X);
    EXPECT_NE(current<OptionsMenu>(), nullptr);
    EXPECT_TRUE(FreeplayState::isChallenge);
}

TEST_F(FreeplayTest, EmptyListShowsNothingAndOnlyLeaves) {
    // Both lines are blank and blank lines are skipped, so the list parses to no songs at all and
    // there is no row to select.
    modSongList("\n\n");
    eng::TraceCapture trace;
    auto fp = start(std::make_shared<FreeplayState>());
    EXPECT_TRUE(fp->songs.empty());
    EXPECT_EQ(fp->grpSongs->length(), 0);
    // The music object is kept for comparison: a preview would put another object in its place, so
    // an equal pointer shows that none was started.
    auto music = FlxG::sound->music;
    // With no songs, index 0 is already out of range. ENTER in particular must not look up a song,
    // and the menu has to stay current until ESCAPE.
    for (int key : {FlxKey::UP, FlxKey::DOWN, FlxKey::LEFT, FlxKey::RIGHT, FlxKey::ENTER}) press(key);
    EXPECT_EQ(current<FreeplayState>(), fp);
    EXPECT_EQ(fp->curSelected, 0);
    EXPECT_EQ(fp->curDifficulty, 1);
    EXPECT_EQ(FlxG::sound->music, music) << "no preview";
    press(FlxKey::ESCAPE);
    EXPECT_NE(current<MainMenuState>(), nullptr);
}

TEST_F(FreeplayTest, UnreadableChartKeepsTheListUsable) {
    // The first row names a song without a chart and the second a real one, so one list covers
    // both the failed load and the recovery from it.
    modSongList("No Such Song:bf:1\nTutorial:gf:0\n");
    auto fp = start(std::make_shared<FreeplayState>());
    ASSERT_EQ(fp->songs.size(), 2u);
    eng::TraceCapture trace;
    press(FlxKey::ENTER);
    EXPECT_EQ(current<FreeplayState>(), fp);
    EXPECT_TRUE(trace.contains("could not load the chart No-Such-Song"));
    // A failed load leaves the session without a song, and no play screen is created that would
    // read it.
    EXPECT_TRUE(playSession().SONG.isNull());
    press(FlxKey::DOWN);
    EXPECT_EQ(fp->curSelected, 1);
    press(FlxKey::ENTER);
    EXPECT_NE(current<PlayState>(), nullptr);
}

// Every health icon's figure lies inside the middle of its 150-pixel cell of the sheet: nothing
// reaches the cell's edge, where it would be cut (long hair hanging low did), nor the score line
// below the health bar when the icon bumps on a beat.
TEST(HealthIcons, EveryFigureLiesInsideItsCell) {
    constexpr int kRoom = 36;  // the head keeps to the middle 78 x 78 pixels
    const fs::path sheet = testing_support::packDir() / "assets" / "images" / "iconGrid.png";
    SDL_Surface* raw = IMG_Load(sheet.c_str());
    if (!raw) SKIP_OR_FAIL_UNDER_CI() << "no generated pack";
    // RGBA32 fixes the byte order to red, green, blue, alpha on every machine, which the alpha
    // lookup below depends on. Conversion makes a new surface, so the loaded one is freed
    // separately and the new one belongs to the smart pointer.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> img(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0),
                                                             SDL_FreeSurface);
    SDL_FreeSurface(raw);
    ASSERT_TRUE(img);
    const int cols = img->w / 150;
    // Rows are stepped by pitch, the row length in bytes, because a surface may pad its rows
    // beyond width * 4. Alpha is the fourth byte of the pixel, hence the + 3.
    auto alpha = [&](int x, int y) { return static_cast<const uint8_t*>(img->pixels)[y * img->pitch + x * 4 + 3]; };
    for (const HealthIcon::Row& row : HealthIcon::table())
        for (int cell : row.cells) {
            // Cells are numbered along the rows from the top left. On a sheet ten cells wide, cell
            // 23 is column 3 of row 2, so its corner lies at (450, 300).
            const int cx = (cell % cols) * 150, cy = (cell / cols) * 150;
            int edge = 0, inside = 0;
            for (int y = 0; y < 150; ++y)
                for (int x = 0; x < 150; ++x) {
                    // Columns and rows 0 to 35 and 114 to 149 form the rim, leaving 36 to 113 as
                    // the inner square. Pixels with an alpha of 24 or less are counted on neither
                    // side, so a faint edge does not fail the test.
                    const bool rim = x < kRoom || y < kRoom || x >= 150 - kRoom || y >= 150 - kRoom;
                    (rim ? edge : inside) += alpha(cx + x, cy + y) > 24;
                }
            EXPECT_EQ(edge, 0) << row.id << " cell " << cell << " reaches out of the cell's middle";
            // The inner square has 78 * 78 = 6084 pixels, so more than 1521 of them must be
            // filled. Without this check an empty cell would pass, since it has nothing on its
            // rim.
            EXPECT_GT(inside, (150 - 2 * kRoom) * (150 - 2 * kRoom) / 4)
                << row.id << " cell " << cell << " is nearly empty";
        }
}

// [SECTION] Story menu
class StoryTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        if (IsSkipped()) return;
        VelkEngineData::initSave();
    }
    // Positions are fixed: 0 is the opponent on the left, 1 bf in the middle and 2 gf on the
    // right.
    std::shared_ptr<MenuCharacter> ch(StoryMenuState& s, int i) { return s.grpWeekCharacters->members[size_t(i)]; }
};

TEST_F(StoryTest, WeeksCharactersTracksAndDifficulty) {
    auto st = start(std::make_shared<StoryMenuState>());
    EXPECT_EQ(presences.back(), "In the Story Mode Menu");
    EXPECT_EQ(st->curWeek, 0);
    EXPECT_EQ(st->txtTracklist->text(), "TRACKS\n\nTUTORIAL\n");
    // The first week has no opponent, so the left character is hidden rather than removed and the
    // group keeps its three positions.
    EXPECT_FALSE(ch(*st, 0)->visible);
    EXPECT_EQ(animOf(*st->sprDifficulty), "normal");
    EXPECT_DOUBLE_EQ(st->sprDifficulty->offset.x, 70);
    EXPECT_EQ(st->grpLocks->length(), 0);
    EXPECT_TRUE(st->difficultySelectors->visible);
    EXPECT_EQ(int(st->grpWeekText->members.size()), 9);

    // There are nine weeks, 0 to 8, and UP from the first wraps to the last. The quorvexBG sprite
    // shows for weeks 7 and 8 and must disappear again on the way back to week 0.
    press(FlxKey::UP);
    EXPECT_EQ(st->curWeek, 8);
    EXPECT_TRUE(st->quorvexBG->visible);
    press(FlxKey::DOWN);
    EXPECT_EQ(st->curWeek, 0);
    EXPECT_FALSE(st->quorvexBG->visible);
    press(FlxKey::DOWN);
    EXPECT_EQ(st->txtTracklist->text(), "TRACKS\n\nBOPEEBO\nFRESH\nDAD BATTLE\n");
    EXPECT_EQ(st->txtWeekTitle->text(), "DADDY DEAREST");
    EXPECT_DOUBLE_EQ(st->grpWeekText->members[1]->targetY, 0);
    EXPECT_DOUBLE_EQ(double(st->grpWeekText->members[1]->alpha), 1);
    EXPECT_DOUBLE_EQ(double(st->grpWeekText->members[0]->alpha), 0.6);
    EXPECT_TRUE(ch(*st, 0)->visible);
    EXPECT_FALSE(ch(*st, 0)->flipX) << "dad on the left is not mirrored";
    EXPECT_FALSE(ch(*st, 1)->flipX) << "bf in the middle is not mirrored";
    EXPECT_FALSE(ch(*st, 2)->flipX) << "gf on the right is not mirrored";
    EXPECT_DOUBLE_EQ(ch(*st, 0)->offset.x, -15);
    EXPECT_DOUBLE_EQ(ch(*st, 0)->offset.y, 130);

    // The same wrapping order as in free play: normal to easy, easy to hard, and RIGHT from hard
    // back to 0. The pictures differ in width, so each word carries its own offset, 70 for normal
    // and 20 for easy.
    press(FlxKey::LEFT);
    EXPECT_EQ(animOf(*st->sprDifficulty), "easy");
    EXPECT_DOUBLE_EQ(st->sprDifficulty->offset.x, 20);
    press(FlxKey::LEFT);
    EXPECT_EQ(animOf(*st->sprDifficulty), "hard");
    press(FlxKey::RIGHT);
    EXPECT_EQ(st->curDifficulty, 0);
    // The word drops and fades in again after each change. Twelve frames at 120 per second are 0.1
    // seconds, enough for it to rest 15 pixels below the arrow's y at full opacity.
    frames(12);
    EXPECT_DOUBLE_EQ(st->sprDifficulty->y, st->leftArrow->y + 15) << "the word dropped in";
    EXPECT_DOUBLE_EQ(double(st->sprDifficulty->alpha), 1);

    // Six steps down from week 1 end at week 7.
    for (int i = 0; i < 6; ++i) press(FlxKey::DOWN);
    EXPECT_EQ(st->curWeek, 7);
    EXPECT_TRUE(st->quorvexBG->visible);
    EXPECT_TRUE(ch(*st, 0)->flipX) << "quorvex on the left is mirrored";
    seconds(1);
    shot("story_menu_week7");
}

// The difficulty selector (left arrow, word, right arrow) stands right of the week titles and stays
// on the screen for every difficulty, the word between the arrows.
TEST_F(StoryTest, DifficultySelectorStaysOnScreen) {
    auto st = start(std::make_shared<StoryMenuState>());
    press(FlxKey::DOWN);
    struct Span {
        double left, right;
    };
    // Measures the drawn picture, not the hitbox: the left edge is x less the offset, and the
    // width is that of the current frame. Scale is not counted, and a sprite without a frame has
    // width 0.
    auto span = [](const FlxSprite& s) {
        const FlxFrame* f = s.frame();
        const double left = s.x - s.offset.x;
        return Span{left, left + (f ? f->sourceSize.x : 0)};
    };
    const MenuItem& title = *st->grpWeekText->members[1];
    const char* names[] = {"easy", "normal", "hard"};
    // The menu opens on normal, so RIGHT is pressed until the wanted number comes up: reaching
    // easy, d = 0, goes from 1 over 2 to 0. The names stand in the order of the difficulty
    // numbers.
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE(names[d]);
        while (st->curDifficulty != d) press(FlxKey::RIGHT);
        frames(12);
        ASSERT_EQ(animOf(*st->sprDifficulty), names[d]);
        const Span left = span(*st->leftArrow), word = span(*st->sprDifficulty), right = span(*st->rightArrow);
        EXPECT_GE(left.left, title.x + title.width) << "right of the week title";
        for (const Span& s : {left, word, right}) {
            EXPECT_GE(s.left, 0);
            EXPECT_LE(s.right, FlxG::width);
        }
        const double mid = (word.left + word.right) / 2;
        EXPECT_GT(mid, left.right);
        EXPECT_LT(mid, right.left);
        EXPECT_NEAR(mid, (left.right + right.left) / 2, 5) << "the word centred between the arrows";
        shot(std::string("story_menu_") + names[d]);
    }
}

TEST_F(StoryTest, ScoreLineHalvesTowardTheBest) {
    auto st = start(std::make_shared<StoryMenuState>());
    // The goal is set by hand on the running menu, so the sequence does not depend on any saved
    // score.
    st->intendedScore = 1000;
    std::vector<int> shown;
    // Each frame halves the gap and drops the fraction: 875 goes to 937.5 and shows 937. Upward
    // the line comes to rest at 999, because 999.5 is cut to 999 again; downward the same cut
    // carries it from 1 to 0. Unlike free play, there is no snap to the goal.
    for (int i = 0; i < 12; ++i) {
        frames(1);
        shown.push_back(st->lerpScore);
    }
    EXPECT_EQ(shown, (std::vector<int>{500, 750, 875, 937, 968, 984, 992, 996, 998, 999, 999, 999}));
    EXPECT_EQ(st->scoreText->text(), "WEEK SCORE:999");
    st->intendedScore = 0;
    shown.clear();
    for (int i = 0; i < 10; ++i) {
        frames(1);
        shown.push_back(st->lerpScore);
    }
    EXPECT_EQ(shown, (std::vector<int>{499, 249, 124, 62, 31, 15, 7, 3, 1, 0}));
}

TEST_F(StoryTest, WeekSevenStartsOnceIntoThePlayScreen) {
    auto st = start(std::make_shared<StoryMenuState>());
    for (int i = 0; i < 7; ++i) press(FlxKey::DOWN);
    ASSERT_EQ(st->curWeek, 7);
    eng::TraceCapture trace;
    // One ENTER fixes the week: the poses, the flashing title and the session's week, difficulty
    // and playlist are all set at once, while the play screen itself opens only after a delay.
    press(FlxKey::ENTER);
    EXPECT_TRUE(trace.contains("POINTTTTT!!!!!!!!!!!!!!"));
    EXPECT_EQ(animOf(*ch(*st, 0)), "HEPOINT");
    EXPECT_EQ(animOf(*ch(*st, 1)), "bfConfirm");
    EXPECT_TRUE(st->selectedWeek);
    EXPECT_TRUE(st->grpWeekText->members[7]->isFlashing);
    EXPECT_EQ(playSession().storyWeek, 7);
    EXPECT_EQ(playSession().storyDifficulty, 1);
    EXPECT_EQ(playSession().storyPlaylist, (std::vector<std::string>{"Vembri", "Overload", "BSOD"}));
    EXPECT_TRUE(playSession().isStoryMode);
    press(FlxKey::ESCAPE);
    press(FlxKey::UP);
    EXPECT_EQ(st->curWeek, 7) << "navigation and BACK end once a week is chosen";
    // Further ENTERs during the delay must not queue another start, which would replace the play
    // screen after it had opened.
    for (int i = 0; i < 5; ++i) press(FlxKey::ENTER);
    seconds(1);
    auto play = current<PlayState>();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(playSession().SONG.get("song").asString(), "Vembri");
    // The trace line is written once for each accepted choice, so counting it shows how many of
    // the six ENTERs had an effect.
    int switches = 0;
    for (const auto& l : trace.lines()) switches += l.find("POINTTTTT") != std::string::npos;
    EXPECT_EQ(switches, 1);
    // Gives a second delayed switch time to show itself. Comparing the pointers matters, because
    // another play screen would have the same type.
    frames(10);
    EXPECT_EQ(current<PlayState>(), play) << "no second play screen from repeated ACCEPTs";
}

TEST_F(StoryTest, TeaserWeekOpensTheDownloadPageAndReturns) {
    auto st = start(std::make_shared<StoryMenuState>());
    press(FlxKey::UP);
    ASSERT_EQ(st->curWeek, 8);
    eng::TraceCapture trace;
    press(FlxKey::ENTER);
    // The week start waits before it acts, as for a playable week. The two extra frames let the
    // following switch to the main menu finish.
    seconds(1);
    frames(2);
    EXPECT_TRUE(trace.contains("cutscene!"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], StoryMenuState::downloadURL);
    EXPECT_NE(current<MainMenuState>(), nullptr);
    // The level loader stopped the music; the main menu then starts the menu music afresh.
    EXPECT_TRUE(FlxG::sound->music && FlxG::sound->music->playing());
}

TEST_F(StoryTest, UnreadableChartGivesTheMenuBack) {
    auto st = start(std::make_shared<StoryMenuState>());
    press(FlxKey::DOWN);
    // The name is changed after the menu is built, so the week is chosen normally and only the
    // loading of its chart fails. Spaces become hyphens in the key, hence "No-Such-Song" in the
    // trace.
    st->weekData[1][0] = "No Such Song";
    eng::TraceCapture trace;
    press(FlxKey::ENTER);
    // Just over a second passes the delay at whose end the chart is read, so the failure has
    // happened by the time the flags are checked.
    seconds(1.1);
    EXPECT_EQ(current<StoryMenuState>(), st);
    EXPECT_TRUE(trace.contains("could not load the chart No-Such-Song of week 1"));
    // Both flags were raised by the choice and have to be lowered again. With selectedWeek left
    // set, the DOWN and ESCAPE below would be ignored.
    EXPECT_FALSE(st->selectedWeek);
    EXPECT_FALSE(st->stopspamming);
    press(FlxKey::DOWN);
    EXPECT_EQ(st->curWeek, 2);
    press(FlxKey::ESCAPE);
    EXPECT_NE(current<MainMenuState>(), nullptr);
}

TEST_F(StoryTest, LockedWeeksShowLocksAndRefuse) {
    // Set before the menu is created, since the locks are built with it. Weeks beyond the end of
    // the list count as locked, so two entries for nine weeks give seven locks.
    StoryMenuState::weekUnlocked = {true, true};
    auto st = start(std::make_shared<StoryMenuState>());
    EXPECT_EQ(st->grpLocks->length(), 7);
    press(FlxKey::UP);
    ASSERT_EQ(st->curWeek, 8);
    EXPECT_FALSE(st->difficultySelectors->visible);
    EXPECT_DOUBLE_EQ(double(st->grpWeekText->members[8]->alpha), 0.6);
    press(FlxKey::ENTER);
    EXPECT_FALSE(st->selectedWeek);
    // Each frame a lock takes its week item's place before the items move on.
    const double itemY = st->grpWeekText->members[8]->y;
    frames(1);
    // Locks exist only for weeks 2 to 8, so the lock of week 8 is number 6. It holds the position
    // its item had before this frame.
    EXPECT_DOUBLE_EQ(st->grpLocks->members[6]->y, itemY);
}

// [SECTION] Story-menu sprites
TEST_F(StoryTest, MenuItemEasesAndFlashes) {
    // The running menu only provides the game, the save and the graphics. The item under test is
    // built separately and updated by hand, so its steps can be counted.
    start(std::make_shared<StoryMenuState>());
    // The period is a tenth of the frame rate: 1/120 s gives 12 and 1/60 s gives 6. Half a second
    // per frame would give 0, so 2 is the lower limit, which still leaves one frame for each
    // colour.
    EXPECT_EQ(MenuItem::flashPeriod(1.0 / 120, 120), 12);
    EXPECT_EQ(MenuItem::flashPeriod(0, 120), 12) << "no frame yet: the cap";
    EXPECT_EQ(MenuItem::flashPeriod(0, 0), 12);
    EXPECT_EQ(MenuItem::flashPeriod(0.5, 120), 2) << "a slow frame still flashes";
    EXPECT_EQ(MenuItem::flashPeriod(1.0 / 60, 120), 6);

    auto item = std::make_shared<MenuItem>(0, 720, 1);
    EXPECT_EQ(item->fakeFramerate, 12);
    item->update(1.0 / 120);
    // The item starts 240 pixels from its resting row and covers 0.085 of that in one update: 20.4
    // pixels, which puts it at 699.6.
    EXPECT_NEAR(item->y, 720 - 240 * 0.085, 1e-9);
    EXPECT_EQ(item->week->color.argb, 0xFFFFFFFFu);
    item->startFlashing();
    std::vector<bool> cyan;
    // Twelve updates are one whole period, split evenly into six cyan and six white. Only the
    // number is checked, not which colour comes first.
    for (int i = 0; i < 12; ++i) {
        item->update(1.0 / 120);
        cyan.push_back(item->week->color.argb == 0xFF33FFFFu);
    }
    EXPECT_EQ(std::count(cyan.begin(), cyan.end(), true), 6);
    FlxG::save->set("fpsCap", eng::Value(0));
    item->update(1.0 / 120);  // a broken cap: no infinite step
    EXPECT_TRUE(std::isfinite(item->y));
}

TEST_F(StoryTest, HiddenCharacterKeepsItsPose) {
    start(std::make_shared<StoryMenuState>());
    MenuCharacter left(0, 100, 0.5, false);
    const double w = left.width;
    left.setCharacter("pico");
    EXPECT_TRUE(left.flipX) << "pico on the left is mirrored";
    EXPECT_EQ(animOf(left), "pico");
    // An empty name hides the character but leaves its last animation in place, so the pose is
    // still "pico" afterwards.
    left.setCharacter("");
    EXPECT_FALSE(left.visible);
    EXPECT_EQ(animOf(left), "pico");
    EXPECT_DOUBLE_EQ(left.width, w) << "the hitbox keeps its construction size";
}

TEST(FancyUrl, DefaultScheme) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"example.org/page", "http://example.org/page"},
        {"http://a.b", "http://a.b"},
        {"https://a.b/x", "https://a.b/x"},
        {"HTTPS://a.b", "http://HTTPS://a.b"},
        {"ftp://a.b", "http://ftp://a.b"},
        {"file:///etc/passwd", "http://file:///etc/passwd"},
        {"", "http://"},
        {" https://a.b", "http:// https://a.b"},
    };
    for (const Case& c : cases) EXPECT_EQ(MusicBeatState::fancyURL(c.in), c.out) << c.in;
}

}  // namespace
