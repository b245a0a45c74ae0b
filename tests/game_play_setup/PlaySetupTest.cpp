// Set-up of a play screen on every stage: members in drawing order, cameras, characters, strum
// line, HUD and the key listener; settings and replay overrides; listeners and script hosts that
// must not outlive the screen; the song folder rule.
#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <string>
#include <vector>

#include "DialogueBox.h"
#include "HealthIcon.h"
#include "Main.h"
#include "MainMenuState.h"
#include "ModchartState.h"
#include "PlaySession.h"
#include "Replay.h"
#include "assets/Image.h"
#include "core/Trace.h"
#include "flixel/FlxBar.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxText.h"
#include "flixel/FlxTrail.h"
#include "gfx/Events.h"
#include "gfx/Filters.h"
#include "gfx/Stage.h"
#include "gfx/Texture.h"
#include "PlaySetupSupport.h"

namespace {

using play_test::makeChart;

// One row of the stage table: what a run asks for (stage name, distractions setting, difficulty)
// and what the finished screen must then report.
struct StageCase {
    // The name written into the chart, which may differ from the one the screen settles on:
    // "halloween" becomes "spooky", and the unknown "nowhere" falls back to "stage".
    const char* requested;
    bool distractions;
    int difficulty;
    const char* curStage;
    double zoom;
    // Doubles as the expected slot of `fuzzy`: with three stage sprites at slots 0 to 2, `fuzzy`
    // sits at slot 3. Adding or removing a stage sprite means changing this number.
    int stageSprites;  // members before `fuzzy`
};

// Stages with extra moving parts appear twice, so the two counts show what distractions add:
// "mall" goes from 4 to 7, "philly" from 4 to 6. The two rows at difficulty 3 keep their stage's
// usual zoom and count, and are there for the receptor atlas and the vocals path.
const StageCase kStages[] = {
    {"stage", false, 1, "stage", 0.9, 3},
    {"halloween", false, 1, "spooky", 1.05, 1},
    {"lab", false, 1, "lab", 0.8, 2},
    {"limo", false, 1, "limo", 0.9, 2},
    {"limo", true, 1, "limo", 0.9, 3},
    {"mall", false, 1, "mall", 0.8, 4},
    {"mall", true, 1, "mall", 0.8, 7},
    {"mallEvil", false, 1, "mallEvil", 1.05, 3},
    {"philly", false, 1, "philly", 1.05, 4},
    {"philly", true, 1, "philly", 1.05, 6},
    {"school", false, 1, "school", 1.05, 6},
    {"school", true, 1, "school", 1.05, 7},
    {"schoolEvil", true, 1, "schoolEvil", 1.05, 1},
    {"nowhere", false, 1, "stage", 0.9, 3},
    {"stage", false, 3, "stage", 0.9, 3},
    {"school", false, 3, "school", 1.05, 6},
};

class StageSetup : public play_test::PlayScreenTest, public ::testing::WithParamInterface<StageCase> {};

// Runs once per row of `kStages`. It builds the screen through play(), which also steps one frame,
// so the checks see the screen just after its first update. It ends by switching away to check the
// clean-up.
TEST_P(StageSetup, BuildsTheScreenInOrder) {
    const StageCase& c = GetParam();
    save->set("distractions", c.distractions);
    // The song position bar has to be on, because its two sprites are in the order list below and
    // slotOf() gives -1 for a null pointer.
    save->set("songPosition", true);
    openfl::Stage* stage = openfl::Lib::stage();
    ASSERT_TRUE(stage);
    // The listener must be absent beforehand, or finding it after set-up would not show that this
    // screen added it.
    EXPECT_FALSE(stage->hasEventListener("keyDown"));

    eng::Value chart = makeChart("Bopeebo");
    chart.set("stage", c.requested);
    // The two school stages get the pixel characters and note style. The later checks read names
    // and style back from the chart, so they follow whatever is set here.
    if (std::string(c.requested) == "school" || std::string(c.requested) == "schoolEvil") {
        chart.set("player2", "senpai");
        chart.set("gfVersion", "gf-pixel");
        chart.set("player1", "bf-pixel");
        chart.set("noteStyle", "pixel");
    }
    auto ps = play(chart, c.difficulty);
    ASSERT_TRUE(ps);
    EXPECT_EQ(playSession().instance, ps);
    EXPECT_EQ(playSession().curStage, c.curStage);
    EXPECT_DOUBLE_EQ(ps->defaultCamZoom, c.zoom);
    // Compared with the requested name, since by now `curStage` reads "spooky" for that row.
    EXPECT_EQ(ps->isHalloween, std::string(c.requested) == "halloween");

    // Stage, fuzzy, characters, receptors, notes, camera point, HUD: in this drawing order.
    const int fuzzy = slotOf(ps->fuzzy);
    EXPECT_EQ(fuzzy, c.stageSprites);
    EXPECT_FALSE(ps->fuzzy->visible);
    // Stops the test here if a character is missing, as the placement checks further down
    // dereference all three.
    ASSERT_TRUE(playSession().gf && playSession().dad && playSession().boyfriend);
    std::vector<std::shared_ptr<FlxBasic>> order = {ps->fuzzy, playSession().gf};
    // On "limo" the car sprite goes between the girlfriend and the opponent, so it is drawn over
    // her and under him.
    if (playSession().curStage == "limo") order.push_back(ps->limo);
    for (auto o : std::vector<std::shared_ptr<FlxBasic>>{
             playSession().dad, playSession().boyfriend, playSession().strumLineNotes, ps->notes, ps->camFollow,
             playSession().songPosBG, playSession().songPosBar, ps->songName, ps->healthBarBG, ps->healthBar,
             ps->velkEngineWatermark, ps->scoreTxt, ps->iconP1, ps->iconP2})
        order.push_back(o);
    // Slots must strictly rise. Starting at -1 also catches absent members: slotOf() returns -1
    // for them, which is not greater than -1 or any earlier slot.
    int last = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        const int slot = slotOf(order[i]);
        EXPECT_GT(slot, last) << "member " << i;
        last = slot;
    }
    // Neither label may be a member here, since this run is no replay and does not turn bot play
    // on.
    EXPECT_EQ(slotOf(ps->replayTxt), -1);
    EXPECT_EQ(slotOf(ps->botPlayState), -1);
    if (playSession().curStage == "limo" && c.distractions) {
        // The car is added after `fuzzy`, so it is not part of the row's sprite count, and before
        // the girlfriend, so it passes behind the characters.
        EXPECT_GT(slotOf(ps->fastCar), fuzzy);
        EXPECT_LT(slotOf(ps->fastCar), slotOf(playSession().gf));
        EXPECT_EQ(ps->fastCar->x, -12600);
        EXPECT_TRUE(ps->fastCarCanDrive);
    }
    if (playSession().curStage == "schoolEvil") {
        // The trail is looked up by type among the members. Its distance from begin() is an index
        // of the same kind as slotOf() returns, so the two can be compared.
        auto trail = std::find_if(ps->members.begin(), ps->members.end(),
                                  [](auto& m) { return std::dynamic_pointer_cast<FlxTrail>(m) != nullptr; });
        ASSERT_NE(trail, ps->members.end());
        EXPECT_LT(trail - ps->members.begin(), slotOf(playSession().gf));
    }

    // Characters and their placement.
    EXPECT_EQ(playSession().dad->curCharacter, chart.get("player2").asString());
    EXPECT_EQ(playSession().boyfriend->curCharacter, chart.get("player1").asString());
    EXPECT_EQ(playSession().gf->scrollFactor.x, 0.95);
    // The player starts from (770, 450) and some stages shift that point: "limo" gives (1030,
    // 230), "school" gives (970, 670). Stages not listed here, such as "philly", keep the base.
    double bfX = 770, bfY = 450;
    if (playSession().curStage == "lab") bfX += 400;
    if (playSession().curStage == "limo") bfX += 260, bfY -= 220;
    if (playSession().curStage == "mall") bfX += 200;
    if (playSession().curStage == "mallEvil") bfX += 320;
    if (playSession().curStage == "school" || playSession().curStage == "schoolEvil") bfX += 200, bfY += 220;
    EXPECT_EQ(playSession().boyfriend->x, bfX);
    EXPECT_EQ(playSession().boyfriend->y, bfY);

    // Cameras: the game camera alone draws by default, the HUD camera on top, transparent.
    ASSERT_EQ(FlxG::cameras.list.size(), 2u);
    EXPECT_EQ(FlxG::cameras.list[0], ps->camGame);
    EXPECT_EQ(FlxG::cameras.list[1], ps->camHUD);
    EXPECT_EQ(FlxG::cameras.defaults, std::vector<std::shared_ptr<FlxCamera>>{ps->camGame});
    // The colour is ARGB, so shifting right by 24 bits leaves the alpha byte. It must be 0, or the
    // HUD camera would paint over the game camera beneath it.
    EXPECT_EQ(uint32_t(ps->camHUD->bgColor) >> 24, 0u);
    EXPECT_DOUBLE_EQ(ps->camGame->zoom(), c.zoom);
    EXPECT_EQ(ps->camGame->target.lock(), ps->camFollow);
    // No FPS counter has measured a frame yet: the lerp takes the frame-rate cap instead of 0.
    EXPECT_DOUBLE_EQ(ps->camGame->followLerp, 0.04 * 30 / FlxG::updateFramerate());
    // The whole camera lists are compared, so an object that is on the HUD camera and on another
    // one as well fails too.
    const std::vector<std::shared_ptr<FlxCamera>> hud = {ps->camHUD};
    for (auto o : std::vector<std::shared_ptr<FlxBasic>>{
             playSession().strumLineNotes, ps->notes, ps->healthBar, ps->healthBarBG, ps->iconP1, ps->iconP2,
             ps->scoreTxt, playSession().songPosBG, playSession().songPosBar, ps->velkEngineWatermark, ps->songName})
        EXPECT_EQ(o->cameras, hud);
    // An empty list means the object uses the default cameras, which were checked above to be the
    // game camera alone.
    EXPECT_TRUE(playSession().boyfriend->cameras.empty());
    EXPECT_TRUE(ps->persistentUpdate);
    EXPECT_TRUE(ps->persistentDraw);

    // Strum line, the countdown's receptors and the note list.
    ASSERT_TRUE(ps->strumLine);
    EXPECT_EQ(ps->strumLine->y, 50);
    EXPECT_EQ(ps->strumLine->width, 1280);
    // The length is asserted first because the loop below indexes up to slot 7 of this group.
    ASSERT_EQ(playSession().strumLineNotes->length(), 8);
    EXPECT_EQ(playSession().cpuStrums->length(), 4);
    EXPECT_EQ(playSession().playerStrums->length(), 4);
    // Receptors stand 112 pixels apart: the opponent's at 50, 162, 274 and 386, the player's at
    // 690, 802, 914 and 1026. The shared group holds the opponent's four first, so the player's
    // receptor `i` is the same object as its member `4 + i`.
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(playSession().cpuStrums->members[i]->x, 50 + 112 * i) << i;
        EXPECT_DOUBLE_EQ(playSession().playerStrums->members[i]->x, 690 + 112 * i) << i;
        EXPECT_EQ(playSession().playerStrums->members[i]->ID, i);
        EXPECT_EQ(playSession().strumLineNotes->members[4 + i], playSession().playerStrums->members[i]);
    }
    const bool pixel = chart.get("noteStyle").asString() == "pixel";
    auto receptor = playSession().playerStrums->members[0];
    EXPECT_TRUE(receptor->animation.exists(pixel ? "purplel" : "purple"));
    EXPECT_EQ(receptor->animation.name(), "static");
    // Pixel receptors are left out, as the atlas names checked here belong to the normal note
    // style.
    if (!pixel) {
        // The receptor atlas: "piss" at difficulty 3.
        ASSERT_TRUE(receptor->graphic());
        EXPECT_NE(receptor->graphic()->key.find(c.difficulty == 3 ? "piss" : "NOTE_assets"), std::string::npos)
            << receptor->graphic()->key;
    }
    EXPECT_TRUE(ps->generatedMusic);
    // Four sections with two notes each make eight. generatedNotes() counts the spawned and the
    // waiting notes together, because the first frame may already have moved one across.
    EXPECT_EQ(generatedNotes().size(), 8u);
    EXPECT_TRUE(ps->startingSong);
    EXPECT_TRUE(ps->startedCountdown);
    // A beat at 120 BPM is 500 ms, so the countdown begins at -2500. One step of about 8.3 ms
    // brings it to about -2491.7, inside the tolerance of 10.
    EXPECT_NEAR(Conductor::songPosition, -5 * 500, 10);  // five beats at 120 BPM, one frame on

    // Vocals from the song folder, with "erect" in front at difficulty 3.
    ASSERT_TRUE(ps->vocals);
    EXPECT_EQ(ps->vocals->id(), c.difficulty == 3 ? "songs:assets/songs/erectbopeebo/Voices.ogg"
                                                  : "songs:assets/songs/bopeebo/Voices.ogg");

    // HUD.
    EXPECT_EQ(ps->healthBarBG->y, 720 * 0.9);
    EXPECT_EQ(ps->healthBar->x, ps->healthBarBG->x + 4);
    EXPECT_EQ(ps->healthBar->max(), 2);
    // Difficulty 3 has no name of its own in this line, so the text stops after the dash.
    std::string mark = c.difficulty == 3 ? "Bopeebo - " : "Bopeebo - Normal";
    if (Main::watermarks) mark += " | VE " + MainMenuState::velkEngineVer;
    EXPECT_EQ(ps->velkEngineWatermark->text(), mark);
    // The score line is centred on the spot set-up chose, every frame.
    EXPECT_EQ(ps->scoreTxt->x,
              ps->originalX - double(ps->scoreTxt->text().size()) * ps->scoreTxt->frameHeight / 2 + 335);
    // The icon is centred vertically on the bar's top edge, hence half its own height above it.
    // The tolerance absorbs floating-point rounding.
    EXPECT_NEAR(ps->iconP1->y, ps->healthBar->y - ps->iconP1->height / 2, 1e-9);

    // The replay record and the key listener.
    ASSERT_TRUE(playSession().rep);
    // SetUp cleared the record, so this one was made by the screen. "na" is the path of a record
    // that was not loaded from a file.
    EXPECT_EQ(playSession().rep->path, "na");
    EXPECT_TRUE(stage->hasEventListener("keyDown"));

    // Leaving the screen takes the listener off.
    FlxG::switchState(std::make_shared<FlxState>());
    // switchState() takes effect during the next step. The local pointer still keeps the old
    // screen alive here, so the listener has to go when the screen is left, not when its memory is
    // freed.
    step();
    EXPECT_FALSE(stage->hasEventListener("keyDown"));
    EXPECT_EQ(playSession().instance, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Stages, StageSetup, ::testing::ValuesIn(kStages));

using PlaySetup = play_test::PlayScreenTest;

// Puts settings into the save and leftovers into the session, then starts a freeplay song. The
// settings must reach `PlayStateChangeables` and the leftovers must be reset.
TEST_F(PlaySetup, SettingsCountersAndPresenceTexts) {
    save->set("downscroll", true);
    save->set("frames", 8);
    save->set("scrollSpeed", 2.5);
    save->set("botplay", true);
    save->set("optimize", false);
    // These values stand for what a previous song left behind. They are non-zero so that a counter
    // the screen forgot to reset would show up.
    playSession().sicks = 5;
    playSession().misses = 3;
    playSession().repPresses = 2;
    playSession().highestCombo = 39;  // an earlier song's
    eng::Value chart = makeChart("Bopeebo");
    chart.set("player2", "monster-christmas");
    chart.set("stage", "lab");
    auto ps = play(chart, 2);
    ASSERT_TRUE(ps);
    EXPECT_TRUE(PlayStateChangeables::useDownscroll);
    EXPECT_EQ(PlayStateChangeables::safeFrames, 8);
    EXPECT_EQ(PlayStateChangeables::scrollSpeed, 2.5);
    EXPECT_TRUE(PlayStateChangeables::botPlay);
    EXPECT_EQ(playSession().sicks, 0);
    EXPECT_EQ(playSession().misses, 0);
    EXPECT_EQ(playSession().repPresses, 0);
    EXPECT_EQ(playSession().highestCombo, 0);
    EXPECT_EQ(ps->storyDifficultyText, "Hard");
    // The icon name drops the variant suffix: "monster-christmas" becomes "monster".
    EXPECT_EQ(ps->iconRPC, "monster");
    EXPECT_EQ(ps->detailsText, "Freeplay");
    EXPECT_EQ(ps->detailsPausedText, "Paused - Freeplay");
    EXPECT_EQ(ps->dialogue.front(), "HEY!");
    ASSERT_TRUE(ps->one && ps->two && ps->three);
    EXPECT_EQ(ps->one->size(), 4u);
    // Downscroll places the strum line and the HUD; bot play shows its label.
    EXPECT_EQ(ps->strumLine->y, 720 - 165);
    EXPECT_EQ(ps->healthBarBG->y, 50);
    // The watermark keeps its place near the bottom, 648 + 45 = 693, although downscroll moves the
    // health bar to the top.
    EXPECT_EQ(ps->velkEngineWatermark->y, 720 * 0.9 + 45);
    // The replay label is absent and its slot is -1, so this passes as soon as the bot play label
    // is a member at all.
    EXPECT_GT(slotOf(ps->botPlayState), slotOf(ps->replayTxt));
    EXPECT_EQ(slotOf(ps->replayTxt), -1);
    // The opponent placement and the lab's.
    EXPECT_EQ(playSession().dad->y, 100 + 130 + 70);
    // The lab moves the opponent by (-60, +70). The extra 130 in y belongs to this character,
    // which makes (40, 300) from the base of (100, 100).
    EXPECT_EQ(playSession().dad->x, 100 - 60);
    ASSERT_TRUE(ps->filterMap);
    EXPECT_EQ(ps->filterMap->size(), 5u);
    // The game must run the screen's own filter list, not just have filtering switched on.
    EXPECT_EQ(FlxG::game->filters(), ps->filters);
    EXPECT_TRUE(FlxG::game->filtersEnabled);
}

// Story mode adds up results over a week, so `goods` and the highest combo survive a new song
// while `misses` restarts at 0. In freeplay, as the test above shows, the highest combo is reset
// as well.
TEST_F(PlaySetup, StoryModeKeepsCountersAndNamesTheWeek) {
    playSession().isStoryMode = true;
    playSession().storyWeek = 7;
    playSession().goods = 4;
    playSession().misses = 2;
    playSession().highestCombo = 12;  // the week's so far
    eng::Value chart = makeChart("Bopeebo");
    // Without a stage in the chart the screen has to choose one. In week 7 that is "lab", whereas
    // the empty record in a later test ends up on "stage".
    chart.asRecord()->remove("stage");
    chart.set("player2", "gf");
    auto ps = play(chart);
    ASSERT_TRUE(ps);
    EXPECT_EQ(playSession().goods, 4);
    EXPECT_EQ(playSession().misses, 0);
    EXPECT_EQ(playSession().highestCombo, 12);
    EXPECT_EQ(ps->detailsText, "Story Mode: Vs Quorvex - Pellodine");
    EXPECT_EQ(playSession().curStage, "lab");
    // The opponent "gf" takes the girlfriend's place (then the lab's shift) and hides her.
    EXPECT_EQ(playSession().dad->x, playSession().gf->x - 60);
    EXPECT_EQ(playSession().dad->y, playSession().gf->y + 70);
    EXPECT_FALSE(playSession().gf->visible);
    // No fade-in in story mode: the receptors stand on the strum line.
    EXPECT_EQ(playSession().playerStrums->members[0]->y, ps->strumLine->y);
    EXPECT_EQ(playSession().playerStrums->members[0]->alpha, 1.0);
    // Week 7 colours the health bar.
    EXPECT_EQ(ps->storyDifficultyText, "Normal");
}

// The test sets none of these options in the save, so downscroll and the 7 safe frames have to
// come from the record. Playback also turns bot play on, yet shows the replay label in place of
// the bot play one.
TEST_F(PlaySetup, ReplayPlaybackTakesTheRecordsSettings) {
    playSession().loadRep = true;
    playSession().rep = std::make_shared<Replay>("some.velkReplay");
    playSession().rep->replay.isDownscroll = true;
    playSession().rep->replay.sf = 7;
    auto ps = play(makeChart("Bopeebo"));
    ASSERT_TRUE(ps);
    EXPECT_TRUE(PlayStateChangeables::useDownscroll);
    EXPECT_EQ(PlayStateChangeables::safeFrames, 7);
    EXPECT_TRUE(PlayStateChangeables::botPlay);
    EXPECT_EQ(ps->strumLine->y, 720 - 165);
    EXPECT_GT(slotOf(ps->replayTxt), 0);
    EXPECT_EQ(slotOf(ps->botPlayState), -1);
    EXPECT_EQ(ps->replayTxt->cameras, std::vector<std::shared_ptr<FlxCamera>>{ps->camHUD});
    // A loaded record must be kept, not replaced by a new one with the path "na".
    EXPECT_EQ(playSession().rep->path, "some.velkReplay");
    // TearDown does not touch this flag, so it is cleared here; otherwise the next test would find
    // it still set.
    playSession().loadRep = false;
}

TEST_F(PlaySetup, OptimiseModeBuildsNoStageAndShowsNoCharacters) {
    save->set("optimize", true);
    // The chart asks for "stage", so finding "limo" unchanged afterwards shows that the stage step
    // was skipped.
    playSession().curStage = "limo";
    auto ps = play(makeChart("Bopeebo"));
    ASSERT_TRUE(ps);
    EXPECT_EQ(playSession().curStage, "limo");
    // With no stage sprites in front of it, `fuzzy` is the first member.
    EXPECT_EQ(slotOf(ps->fuzzy), 0);
    EXPECT_EQ(slotOf(playSession().gf), -1);
    EXPECT_EQ(slotOf(playSession().boyfriend), -1);
    // The limo placement still moves the player; no car was built to reset.
    EXPECT_EQ(playSession().boyfriend->x, 770 + 260);
    // The opponent has no receptors in this mode. The player's four move towards the middle, the
    // first going from 690 to 415, and no opponent notes remain.
    EXPECT_EQ(playSession().strumLineNotes->length(), 4);
    EXPECT_EQ(playSession().cpuStrums->length(), 0);
    EXPECT_DOUBLE_EQ(playSession().playerStrums->members[0]->x, 415);
    for (auto& n : generatedNotes()) EXPECT_TRUE(n->mustPress);
}

// The pictures of the screen are held once, as textures, from the moment they load (before the first
// draw): their bitmaps drop the decoded pixels and give back the file's own when read.
TEST_F(PlaySetup, LoadedPicturesDropTheirPixelsAndReadBackTheFile) {
    // Stays empty if the callback never ran or found no picture, which keeps that case apart from
    // a real answer of false.
    std::optional<bool> residentBeforeDrawing;
    // The signal fires inside play(), after the screen is built and before its first draw, which
    // is the one moment that tells uploading on load from uploading on draw.
    auto seen = FlxG::signals.postStateSwitch.addOnce([&] {
        if (playSession().boyfriend && playSession().boyfriend->graphic())
            residentBeforeDrawing = playSession().boyfriend->graphic()->bitmap()->pixelsResident();
    });
    auto ps = play(makeChart("Bopeebo"));
    // The callback writes to a local variable, so it must not stay registered beyond this test,
    // even if it never fired.
    FlxG::signals.postStateSwitch.remove(seen);
    ASSERT_TRUE(ps);
    ASSERT_TRUE(residentBeforeDrawing.has_value());
    EXPECT_FALSE(*residentBeforeDrawing) << "uploaded as loaded";
    // Two more frames are drawn to check that drawing does not bring the pixels back.
    step(2);
    ASSERT_TRUE(playSession().boyfriend && playSession().boyfriend->graphic());
    auto bitmap = playSession().boyfriend->graphic()->bitmap();
    ASSERT_TRUE(bitmap);
    EXPECT_FALSE(bitmap->pixelsResident());
    auto file = eng::loadImageFile(testing_support::packDir() / "assets/shared/images/characters/BOYFRIEND.png");
    ASSERT_TRUE(file);
    ASSERT_EQ(bitmap->width(), file->width);
    ASSERT_EQ(bitmap->height(), file->height);
    // toImage() is the read that makes the bitmap fetch its pixels again. From here on they stay
    // resident, which the last check confirms two frames later.
    EXPECT_TRUE(bitmap->toImage().rgba == file->rgba);
    step(2);
    EXPECT_TRUE(bitmap->pixelsResident()) << "a bitmap that was read keeps its pixels";
}

// The static picture stays hidden unless a script shows it: until then it holds no texture, and
// shown it uploads the file's pixels again.
TEST_F(PlaySetup, HiddenStaticPictureHoldsNoTextureUntilShown) {
    auto ps = play(makeChart("Bopeebo"));
    ASSERT_TRUE(ps);
    step(2);
    ASSERT_TRUE(ps->fuzzy && ps->fuzzy->graphic() && ps->fuzzy->graphic()->bitmap());
    EXPECT_FALSE(ps->fuzzy->visible);
    auto bitmap = ps->fuzzy->graphic()->bitmap();
    EXPECT_FALSE(bitmap->pixelsResident());
    // The live total is taken just before asking for the texture, so the difference is that one
    // upload. Had the texture been kept since loading, the difference would be 0 instead of width
    // x height x 4 bytes.
    const size_t before = eng::gfx::Texture::liveBytes();
    // Asking for the texture directly stands in for a script showing the picture.
    auto texture = bitmap->texture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(eng::gfx::Texture::liveBytes() - before,
              size_t(texture->storedWidth()) * size_t(texture->storedHeight()) * 4)
        << "the texture was let go after loading";
    // A second request must return the same texture object, not upload again.
    EXPECT_EQ(bitmap->texture(), texture) << "uploaded once";
    auto file = eng::loadImageFile(testing_support::packDir() / "assets/images/Quorvex/game/static.png");
    ASSERT_TRUE(file);
    EXPECT_TRUE(bitmap->toImage().rgba == file->rgba);
}

// Two kinds of bad input. A null song is replaced by the tutorial chart, while a value that is no
// record becomes an empty record and plays with no notes, on "stage" at 100 BPM.
TEST_F(PlaySetup, NullSongLoadsTheTutorialAndAnEmptyRecordStillPlays) {
    auto ps = play(eng::Value());
    ASSERT_TRUE(ps);
    EXPECT_EQ(playSession().SONG.get("song").asString(), "Tutorial");
    EXPECT_FALSE(generatedNotes().empty());

    eng::TraceCapture trace;
    ps = play(eng::Value(17));  // not a song record
    ASSERT_TRUE(ps);
    EXPECT_TRUE(playSession().SONG.isRecord());
    EXPECT_TRUE(generatedNotes().empty());
    EXPECT_EQ(playSession().curStage, "stage");
    EXPECT_EQ(Conductor::bpm, 100);
}

// A host left by an earlier screen must be gone once the new one is built. A second host, put in
// while the screen runs, must be gone once it is left.
TEST_F(PlaySetup, StaleScriptHostIsClosedOnCreateAndDestroy) {
    playSession().luaModchart = std::make_shared<ModchartState>();
    auto ps = play(makeChart("Bopeebo"));
    ASSERT_TRUE(ps);
    EXPECT_EQ(playSession().luaModchart, nullptr);
    playSession().luaModchart = std::make_shared<ModchartState>();
    FlxG::switchState(std::make_shared<FlxState>());
    step();
    EXPECT_EQ(playSession().luaModchart, nullptr);
}

TEST_F(PlaySetup, EveryStageListenerGoesWithTheScreen) {
    openfl::Stage* stage = openfl::Lib::stage();
    ASSERT_TRUE(stage);
    auto ps = play(makeChart("Bopeebo"));
    ASSERT_TRUE(ps);
    // Starting a background video is what adds the two focus listeners; the key listener is there
    // from set-up.
    ps->backgroundVideo("assets/videos/daWeirdVid/dontDelete.webm");
    EXPECT_TRUE(stage->hasEventListener("keyDown"));
    EXPECT_TRUE(stage->hasEventListener("deactivate"));
    EXPECT_TRUE(stage->hasEventListener("activate"));
    // A restart builds a new screen; the old one's listeners go with it.
    FlxG::resetState();
    step();
    auto next = std::dynamic_pointer_cast<PlayState>(FlxG::state);
    ASSERT_TRUE(next);
    // The old screen is still held by `ps`, so the new one cannot have reused its address and the
    // comparison is meaningful.
    EXPECT_NE(next, ps);
    EXPECT_FALSE(stage->hasEventListener("deactivate"));
    EXPECT_FALSE(stage->hasEventListener("activate"));
    // This key listener belongs to the new screen, as the restart removed the old one's. Leaving
    // that screen must remove it as well.
    EXPECT_TRUE(stage->hasEventListener("keyDown"));
    // Drops the local pointer only. The fixture has a member of the same name that holds the first
    // screen until TearDown.
    ps.reset();
    FlxG::switchState(std::make_shared<FlxState>());
    step();
    EXPECT_FALSE(stage->hasEventListener("keyDown"));
}

TEST_F(PlaySetup, FocusLossDuringAVideoPausesOnce) {
    // Videos open by path from the working directory: here a folder of its own with the pack's videos.
    struct InVideoFolder {
        // This initialiser runs before the constructor body, so it records the folder from before
        // the change.
        std::filesystem::path old = std::filesystem::current_path();
        InVideoFolder() {
            auto root = testing_support::tempDir("focus-video");
            std::filesystem::create_directories(root / "assets");
            // A link lets the relative video path resolve without copying the files.
            std::filesystem::create_directory_symlink(testing_support::packDir() / "assets" / "videos",
                                                      root / "assets" / "videos");
            std::filesystem::current_path(root);
        }
        // Restores the folder on every way out of the test, including an early return from a
        // failed ASSERT. The fixture's own restore does nothing here, as `oldCwd` was never set.
        ~InVideoFolder() { std::filesystem::current_path(old); }
    } inVideoFolder;
    openfl::Stage* stage = openfl::Lib::stage();
    auto ps = play(makeChart("Bopeebo"));
    ASSERT_TRUE(ps);
    // Without a video nothing listens for focus.
    stage->setFocus(true);
    // Focus is given first so that taking it away is a real change; the step then gives a pause
    // the chance to happen.
    stage->setFocus(false);
    step();
    EXPECT_FALSE(ps->paused);
    ps->backgroundVideo("assets/videos/daWeirdVid/dontDelete.webm");
    EXPECT_TRUE(playSession().webmHandler->paused);  // the song has not started
    EXPECT_GT(slotOf(ps->videoSprite), 0);
    // The video sits behind the characters, so its slot comes before the girlfriend's.
    EXPECT_LT(slotOf(ps->videoSprite), slotOf(playSession().gf));
    EXPECT_EQ(playSession().webmHandler->webm->name, "WEBM SHIT");
    stage->setFocus(true);
    stage->setFocus(false);
    step();
    EXPECT_TRUE(ps->paused);
    // The screen must stop updating beneath the pause menu, or the song would run on.
    EXPECT_FALSE(ps->persistentUpdate);
    ASSERT_TRUE(ps->subState);
    // Holding the first menu keeps its address in use, so a second menu opened by the next focus
    // loss could not pass for the same one.
    auto first = ps->subState;
    stage->setFocus(true);
    stage->setFocus(false);
    step();
    EXPECT_EQ(ps->subState, first);
}

// Names become lower-case folder names. Some songs have a spelling of their own: spaces vanish in
// "dadbattle", become a hyphen in "winter-horrorland", and "Philly Nice" shortens to "philly".
TEST(SongFolderName, OnlyPlainNamesReachFiles) {
    EXPECT_EQ(PlayState::songFolderName("Dad Battle"), "dadbattle");
    EXPECT_EQ(PlayState::songFolderName("Philly Nice"), "philly");
    EXPECT_EQ(PlayState::songFolderName("Winter Horrorland"), "winter-horrorland");
    // Leading dots are allowed as part of a longer name; only "." and ".." as whole names are
    // refused.
    EXPECT_EQ(PlayState::songFolderName("..x"), "..x");
    // Each of these yields an empty string: an empty name, the two dot folders, names with a
    // slash, backslash or colon, and names with control characters.
    for (const char* bad : {"", ".", "..", "../etc", "a/b", "a\\b", "c:x", "tab\tname", "new\nline"})
        EXPECT_EQ(PlayState::songFolderName(bad), "") << bad;
}

}  // namespace
