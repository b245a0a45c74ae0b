// A whole story week played with bot play, as a player starts it: week 1 chosen in the story menu
// with keys, its three songs played on the loopback output to their ends, the results screen over
// the last play screen, then the main menu; and what the week's end stored.
//
// The songs run in 100 ms updates (one update per frame, the variable step), the audio rendered
// ahead of each update so the music and the song clock stay together.
#include <filesystem>

#include "Discord.h"
#include "MainMenuState.h"
#include "PlaySession.h"
#include "ResultsScreen.h"
#include "StoryMenuState.h"
#include "TitleState.h"
#include "VelkEngineData.h"
#include "core/Trace.h"
#include "flixel/FlxText.h"
#include "flixel/FlxTransitionableState.h"
#include "game_play_setup/PlaySetupSupport.h"
#include "input/FlxKey.h"
#include "input/Input.h"

namespace fs = std::filesystem;

namespace {

constexpr double kStepMs = 100;

class StoryWeek : public play_test::LoopbackPlayTest {
protected:
    void SetUp() override {
        LoopbackPlayTest::SetUp();
        if (IsSkipped()) return;
        workInDataCopy("story-week");
        // The other songs of the week read and write their data folders too.
        for (const char* song : {"fresh", "dadbattle"})
            fs::copy(testing_support::packDir() / "assets" / "data" / song, root / "assets" / "data" / song);
        TitleState::versionURL = "";
        DiscordClient::ipcDirectory = testing_support::tempDir("no-presence").string();
        FlxTransitionableState::defaultTransIn = nullptr;
        FlxTransitionableState::defaultTransOut = nullptr;
        MainMenuState::firstStart = false;
        MainMenuState::finishedFunnyMove = true;
        VelkEngineData::initSave();
        FlxG::save->set("botplay", true);
        // Week 2 locked: the week's end opens it.
        StoryMenuState::weekUnlocked = {true, true, false, false, false, false, false, false, false};
    }
    void TearDown() override {
        FlxG::fixedTimestep = true;
        StoryMenuState::weekUnlocked.assign(9, true);
        DiscordClient::shutdown();
        DiscordClient::ipcDirectory.clear();
        playSession().storyPlaylist.clear();
        PlayStateChangeables::botPlay = false;
        LoopbackPlayTest::TearDown();
    }

    // One update of `ms`, the audio rendered first.
    void tick(double ms = kStepMs) {
        eng::audio::renderMs(ms);
        game->step(ms);
    }
    void press(int key) {
        eng::input::injectKey(key, true);
        step();
        eng::input::injectKey(key, false);
        step();
    }
};

TEST_F(StoryWeek, BotPlaysWeekOneToTheResultsAndTheMainMenu) {
    FlxG::switchState(std::make_shared<StoryMenuState>());
    step();
    auto menu = std::dynamic_pointer_cast<StoryMenuState>(FlxG::state);
    ASSERT_NE(menu, nullptr);
    press(FlxKey::DOWN);
    ASSERT_EQ(menu->curWeek, 1);
    playSession().highestCombo = 39;  // left from an earlier play
    press(FlxKey::ENTER);
    EXPECT_EQ(playSession().highestCombo, 0) << "a new week starts its combo with its counters";
    EXPECT_EQ(playSession().storyPlaylist, (std::vector<std::string>{"Bopeebo", "Fresh", "Dad Battle"}));

    // Menus and songs alike run in large variable steps from here on.
    FlxG::fixedTimestep = false;
    FlxG::maxElapsed = kStepMs / 1000;

    eng::TraceCapture trace;
    struct Played {
        std::string title;
        int score, misses;
        double health;
    };
    std::vector<Played> played;
    std::shared_ptr<PlayState> playing;
    std::shared_ptr<ResultsScreen> results;
    auto finish = [&] {
        if (playing) played.back() = {played.back().title, playing->songScore, playSession().misses, playing->health};
    };
    // About 215 s of music and three count-ins; a bound well above that ends a stuck run.
    for (int i = 0; i < 4000 && !results; ++i) {
        tick();
        auto ps = std::dynamic_pointer_cast<PlayState>(FlxG::state);
        if (ps && ps != playing) {
            finish();
            playing = ps;
            played.push_back({playSession().SONG.get("song").asString(), 0, 0, 0});
        }
        if (ps) results = std::dynamic_pointer_cast<ResultsScreen>(ps->subState);
        ASSERT_FALSE(std::dynamic_pointer_cast<MainMenuState>(FlxG::state)) << "the results screen comes first";
    }
    ASSERT_NE(results, nullptr) << "the week did not end";
    finish();

    ASSERT_EQ(played.size(), 3u);
    int sum = 0;
    const char* titles[] = {"Bopeebo", "Fresh", "Dad Battle"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(titles[i]);
        EXPECT_EQ(played[i].title, titles[i]);
        EXPECT_EQ(played[i].misses, 0) << "bot play hits every note";
        EXPECT_GT(played[i].score, 0);
        EXPECT_GT(played[i].health, 1) << "health only grew";
        sum += played[i].score;
    }
    EXPECT_TRUE(trace.contains("LOADING NEXT SONG"));
    EXPECT_TRUE(trace.contains("Fresh"));
    EXPECT_TRUE(trace.contains("Dadbattle"));

    // The week's end: the campaign adds up the songs; the next week opens and the list is saved;
    // bot play stores no week score.
    EXPECT_TRUE(playSession().storyPlaylist.empty());
    EXPECT_EQ(playSession().campaignScore, sum);
    EXPECT_EQ(playSession().campaignMisses, 0);
    EXPECT_TRUE(StoryMenuState::weekUnlocked[2]);
    EXPECT_FALSE(StoryMenuState::weekUnlocked[3]);
    const eng::List* stored = FlxG::save->get("weekUnlocked").asList();
    ASSERT_TRUE(stored && stored->size() == 9u);
    EXPECT_TRUE((*stored)[2].asBool());
    EXPECT_FALSE((*stored)[3].asBool());
    EXPECT_TRUE(trace.contains("BotPlay detected. Score saving is disabled."));
    EXPECT_EQ(Highscore::getWeekScore(1, 1), 0);
    EXPECT_FALSE(FlxG::save->get("qzvweekComplete").asBool()) << "only week 7 sets it";
    EXPECT_EQ(results->text->text(), "Week Cleared!");
    EXPECT_EQ(std::dynamic_pointer_cast<PlayState>(FlxG::state), playing) << "the results stand over the last song";

    // The results screen's ACCEPT leads to the main menu, with the menu music.
    tick();
    tick();
    press(FlxKey::ENTER);
    step();
    EXPECT_NE(std::dynamic_pointer_cast<MainMenuState>(FlxG::state), nullptr);
    ASSERT_NE(FlxG::sound->music, nullptr);
    EXPECT_NE(FlxG::sound->music->id().find("freakyMenu"), std::string::npos);
}

}  // namespace
