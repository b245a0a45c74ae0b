// Best scores and full-combo classes: keys, strict improvement, class order, bot play, the save
// slot mirror and what load accepts; the score service is never logged in.
#include <gtest/gtest.h>

#include "FreeplayState.h"
#include "Highscore.h"
#include "NGio.h"
#include "ResultsScreen.h"
#include "StoryMenuState.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "game_common/GameTestSupport.h"
#include "services/NG.h"

namespace {

// Exercises the static score and combo maps, their copy in the save slot, and the score service
// beside them. A case calls Highscore and then looks at up to three places: the maps in memory,
// the bound slot in save, and the file as a second FlxSave reads it, which shows whether the
// change was flushed. Keys are built in two steps, with the callers turning a title into its
// folder name and formatSong adding the difficulty. The service cases don't use the fixture; they
// work on global NG and NGio state, which they set up for themselves.
class Best : public game_test::GameTest {
protected:
    // What a fresh slot bound to the same file reads: the flushed state.
    eng::Value onDisk(const char* key) {
        FlxSave other;
        other.bind("brevok", "game-tests");
        return other.get(key);
    }
};

}  // namespace

TEST_F(Best, FormatSong) {
    struct Case {
        const char* song;
        int diff;
        const char* key;
    };
    // Difficulty 0 adds "-easy" and 2 adds "-hard". Any other number tried here, 3 and -1
    // included, adds nothing and so shares the key of the normal difficulty.
    const Case cases[] = {
        {"Bopeebo", 1, "Bopeebo"},
        {"Bopeebo", 0, "Bopeebo-easy"},
        {"Bopeebo", 2, "Bopeebo-hard"},
        {"Bopeebo", 3, "Bopeebo"},
        {"Bopeebo", -1, "Bopeebo"},
        // The song argument is taken as it comes: the callers apply the folder aliases.
        {"Dad-Battle", 2, "Dad-Battle-hard"},
        {"Philly-Nice", 1, "Philly-Nice"},
        {"dad-battle", 1, "dad-battle"},
        {"Philly-Nice-2", 0, "Philly-Nice-2-easy"},
    };
    for (const Case& c : cases) EXPECT_EQ(Highscore::formatSong(c.song, c.diff), c.key) << c.song << " " << c.diff;
}

// Every caller turns the title into the key, aliases included, before it asks formatSong.
TEST_F(Best, CallersApplyTheAliasesBeforeFormatSong) {
    EXPECT_EQ(Highscore::formatSong(FreeplayState::scoreKey("Dad Battle"), 2), "Dadbattle-hard");
    EXPECT_EQ(Highscore::formatSong(FreeplayState::scoreKey("Philly Nice"), 1), "Philly");
    EXPECT_EQ(StoryMenuState::chartName("Dad Battle", 0), "Dadbattle-easy");
    EXPECT_EQ(StoryMenuState::chartName("Philly Nice", 1), "Philly");
    // The lower-case title has to reach the same key as "Dad Battle" above. Otherwise one song
    // would have two bests, depending on the screen that saved it.
    EXPECT_EQ(Highscore::formatSong(ResultsScreen::chartKey("dad battle", true), 2), "Dadbattle-hard");
    EXPECT_EQ(Highscore::formatSong(ResultsScreen::chartKey("Philly Nice", false), 1), "Philly");
    // The stored best of the aliased title is found under the aliased key.
    Highscore::saveScore(FreeplayState::scoreKey("Dad Battle"), 900, 1);
    EXPECT_EQ(onDisk("songScores").get("Dadbattle").asInt(), 900);
}

TEST_F(Best, ScoresImproveOnlyStrictly) {
    struct Step {
        int64_t score;
        int64_t stored;
    };
    // Only 5000 on the empty slot and 5001 are stored. The equal score, the lower ones, zero and
    // the negative score all leave the best as it was.
    const Step steps[] = {{5000, 5000}, {5000, 5000}, {5001, 5001}, {4999, 5001}, {0, 5001}, {-10, 5001}};
    for (const Step& s : steps) {
        Highscore::saveScore("Bopeebo", s.score, 2);
        EXPECT_EQ(Highscore::getScore("Bopeebo", 2), s.stored) << s.score;
        EXPECT_EQ(onDisk("songScores").get("Bopeebo-hard").asInt(), s.stored) << "flushed at once";
    }
}

TEST_F(Best, SaveOverAnEqualScoreWritesNothing) {
    Highscore::saveScore("Fresh", 5000, 1);
    // The slot now holds a new empty map, while Highscore still has 5000 in its own. If "Fresh"
    // turns up in the slot again, a write took place.
    save->set("songScores", eng::rec({}));  // a change to the slot that a write would overwrite
    Highscore::saveScore("Fresh", 5000, 1);
    EXPECT_FALSE(save->get("songScores").has("Fresh"));
    // One point more is an improvement, so the map in memory is written back over the empty one.
    Highscore::saveScore("Fresh", 5001, 1);
    EXPECT_EQ(save->get("songScores").get("Fresh").asInt(), 5001);
}

TEST_F(Best, StoredValuesThatAreNotNumbersCountAsAbsent) {
    // None of these is converted to a number. If the text "9999" were, it would beat the new score
    // of 10 and remain.
    for (const eng::Value& stored : {eng::Value(), eng::Value("9999"), eng::Value(true), eng::lst({1})}) {
        Highscore::songScores = eng::rec({{"Milf", stored}});
        Highscore::saveScore("Milf", 10, 1);
        EXPECT_EQ(Highscore::songScores.get("Milf").asInt(), 10) << stored.toString();
        EXPECT_TRUE(Highscore::songScores.get("Milf").isInt());
    }
    // If a real counted as absent like the values above, the 20 would replace it. As a number,
    // 20.5 is the greater and stays.
    Highscore::songScores = eng::rec({{"Milf", 20.5}});
    Highscore::saveScore("Milf", 20, 1);
    EXPECT_EQ(Highscore::songScores.get("Milf").asFloat(), 20.5) << "a real is compared as a number";
}

TEST_F(Best, WeekScores) {
    // Reading a week that was never played gives 0 and also creates its entry, which the next line
    // finds in the file.
    EXPECT_EQ(Highscore::getWeekScore(2, 0), 0);
    EXPECT_TRUE(onDisk("songScores").has("week2-easy"));
    Highscore::saveWeekScore(2, 300, 0);
    // 200 is below the stored 300, so week scores follow the same rule as song scores.
    Highscore::saveWeekScore(2, 200, 0);
    EXPECT_EQ(Highscore::getWeekScore(2, 0), 300);
    // Without arguments the call stands for week 1 on difficulty 0, as the key "week1-easy" shows.
    Highscore::saveWeekScore();
    EXPECT_TRUE(Highscore::songScores.has("week1-easy"));
}

TEST_F(Best, ReadingANeverPlayedSongCreatesItsEntry) {
    // The read has a side effect: it stores 0, or an empty class for combos, and flushes it. Later
    // saves then compare with that entry and no longer find the key absent.
    EXPECT_EQ(Highscore::getScore("Spookeez", 1), 0);
    EXPECT_EQ(onDisk("songScores").get("Spookeez").asInt(), 0);
    EXPECT_EQ(Highscore::getCombo("Spookeez", 1), "");
    EXPECT_EQ(onDisk("songCombos").get("Spookeez").asString(), "");
}

TEST_F(Best, ComboClassesInOrder) {
    struct Case {
        const char* classText;
        int order;
    };
    // The match is exact. Lower case or surrounding brackets give 0, the same as no class at all,
    // so the brackets have to come off before the text is ranked.
    const Case order[] = {{"SDCB", 1},  {"FC", 2}, {"GFC", 3}, {"MFC", 4},
                          {"Clear", 0}, {"", 0},   {"mfc", 0}, {"(MFC)", 0}};
    for (const Case& c : order) EXPECT_EQ(Highscore::getComboInt(c.classText), c.order) << c.classText;

    struct Step {
        const char* rank;
        const char* stored;
    };
    // readFirst asks for the class before anything is saved, which creates an empty entry and so
    // changes what the first save does.
    struct Sequence {
        const char* what;
        bool readFirst;
        std::vector<Step> steps;
    };
    // An absent key takes any class, even Clear. Once an entry exists, only a higher order
    // replaces it, and Clear ranks 0 just like the empty text. The class is what stands before the
    // first ")", with every "(" removed: "(G(F)C) x" is cut to "(G(F" and becomes "GF".
    const Sequence sequences[] = {
        {"first save stores even Clear", false, {{"(Clear) D", "Clear"}, {"(SDCB) A", "SDCB"}}},
        {"after a read, Clear is no better than nothing", true, {{"(Clear) D", ""}, {"(SDCB) A", "SDCB"}}},
        {"better replaces, worse and equal do not",
         false,
         {{"(FC) AA", "FC"},
          {"(GFC) AAA", "GFC"},
          {"(FC) AAAA", "GFC"},
          {"(GFC) AAAAA", "GFC"},
          {"(MFC) AAAAA", "MFC"}}},
        {"text without parentheses is taken whole", false, {{"FC", "FC"}, {"BotPlay", "FC"}}},
        {"only the part before the first bracket", false, {{"(G(F)C) x", "GF"}}},
    };
    for (const Sequence& s : sequences) {
        // Each sequence starts from an empty map, because a class left by the one before would
        // block lower ones.
        Highscore::songCombos = eng::Value::record();
        if (s.readFirst) Highscore::getCombo("Pico", 2);
        for (const Step& step : s.steps) {
            Highscore::saveCombo("Pico", step.rank, 2);
            EXPECT_EQ(Highscore::getCombo("Pico", 2), step.stored) << s.what << ": " << step.rank;
        }
    }
}

TEST_F(Best, BotPlayChangesNothing) {
    // Saved before bot play is switched on, so there are known values, 100 and FC, that the better
    // results below would replace.
    Highscore::saveScore("Pico", 100, 1);
    Highscore::saveCombo("Pico", "(FC) A", 1);
    save->set("botplay", true);
    eng::TraceCapture capture;
    Highscore::saveScore("Pico", 900, 1);
    Highscore::saveWeekScore(1, 900, 1);
    Highscore::saveCombo("Pico", "(MFC) AAAAA", 1);
    EXPECT_EQ(Highscore::songScores.get("Pico").asInt(), 100);
    // Not even an empty entry may appear for the week.
    EXPECT_FALSE(Highscore::songScores.has("week1"));
    EXPECT_EQ(Highscore::songCombos.get("Pico").asString(), "FC");
    int lines = 0;
    // Each comparison adds 0 or 1. Testing only the end of a line allows for text that the trace
    // puts in front.
    for (const std::string& l : capture.lines()) lines += l.ends_with("BotPlay detected. Score saving is disabled.");
    EXPECT_EQ(lines, 2) << "score and week score say so; the class is silent";
}

TEST_F(Best, LoadTakesStoredMapsAndDropsOnlyBadEntries) {
    struct Case {
        const char* what;
        eng::Value scores, combos;
        bool takesScores, takesCombos;
        // Compared as lists, so the order of the surviving keys counts as well as their presence.
        std::vector<std::string> scoreKeys, comboKeys;  // what the maps hold after loading, when taken
        // One line for each map that is refused as a whole and one for each dropped entry. The
        // mixed case gives four: "Fresh" and "week1" among the scores, "Fresh" and "Milf" among
        // the combos.
        size_t traces;
    };
    const Case cases[] = {
        {"both maps", eng::rec({{"A", 1}}), eng::rec({{"A", "FC"}}), true, true, {"A"}, {"A"}, 0},
        {"absent", eng::Value(), eng::Value(), false, false, {}, {}, 0},
        {"not maps", eng::Value(3), eng::Value("FC"), false, false, {}, {}, 2},
        {"only wrong member kinds", eng::rec({{"A", "x"}}), eng::rec({{"A", 2}}), true, true, {}, {}, 2},
        {"empty maps", eng::rec({}), eng::rec({}), true, true, {}, {}, 0},
        {"real scores are numbers", eng::rec({{"A", 1.5}}), eng::rec({{"A", ""}}), true, true, {"A"}, {"A"}, 0},
        {"one bad entry among good ones",
         eng::rec({{"Bopeebo", 900}, {"Fresh", eng::Value()}, {"Pico-hard", 1200}, {"week1", "10"}}),
         eng::rec({{"Bopeebo", "FC"}, {"Fresh", eng::lst({"GFC"})}, {"Pico-hard", "MFC"}, {"Milf", eng::Value()}}),
         true,
         true,
         {"Bopeebo", "Pico-hard"},
         {"Bopeebo", "Pico-hard"},
         4},
    };
    for (const Case& c : cases) {
        // A marker entry: it is still there if load leaves the map alone and gone if load puts the
        // stored map in its place.
        Highscore::songScores = eng::rec({{"kept", 7}});
        Highscore::songCombos = eng::rec({{"kept", "GFC"}});
        // The values of the previous case have to go, or the "absent" case would find them. A null
        // in the table then means that the key is not set at all, which is different from storing
        // a null.
        save->data.asRecord()->remove("songScores");
        save->data.asRecord()->remove("songCombos");
        if (!c.scores.isNull()) save->set("songScores", c.scores);
        if (!c.combos.isNull()) save->set("songCombos", c.combos);
        eng::TraceCapture capture;
        Highscore::load();
        EXPECT_EQ(Highscore::songScores.has("kept"), !c.takesScores) << c.what;
        EXPECT_EQ(Highscore::songCombos.has("kept"), !c.takesCombos) << c.what;
        if (c.takesScores) {
            EXPECT_EQ(Highscore::songScores.asRecord()->keys(), c.scoreKeys) << c.what;
        }
        if (c.takesCombos) {
            EXPECT_EQ(Highscore::songCombos.asRecord()->keys(), c.comboKeys) << c.what;
        }
        EXPECT_EQ(capture.lines().size(), c.traces) << c.what;
    }
    // Each dropped entry is named.
    eng::TraceCapture capture;
    save->set("songScores", eng::rec({{"Good", 5}, {"Broken", eng::Value()}}));
    Highscore::load();
    EXPECT_TRUE(capture.contains("dropped stored songScores entry \"Broken\""));

    // The good bests survive the next save: a better score for one song rewrites the map with the others.
    save->set("songScores", eng::rec({{"Bopeebo", 900}, {"Fresh", eng::Value()}, {"Pico", 1200}}));
    Highscore::load();
    Highscore::saveScore("Bopeebo", 1000, 1);
    EXPECT_EQ(onDisk("songScores").get("Bopeebo").asInt(), 1000);
    EXPECT_EQ(onDisk("songScores").get("Pico").asInt(), 1200) << "kept through the rewrite";
    EXPECT_FALSE(onDisk("songScores").has("Fresh")) << "the bad entry is gone";
    // 1100 is below the 1200 that survived the load. Had the good entry been lost along with the
    // bad one, 1100 would now be the best.
    Highscore::saveScore("Pico", 1100, 1);
    EXPECT_EQ(Highscore::getScore("Pico", 1), 1200) << "a kept best is replaced only by a better one";

    // A loaded map is the slot's own: later saves change it in place.
    save->set("songScores", eng::rec({}));
    Highscore::load();
    Highscore::setScore("Z", 5);
    EXPECT_EQ(save->get("songScores").get("Z").asInt(), 5);
}

TEST(ScoreService, NeverLoggedInSoNothingIsPosted) {
    ng::NG::resetForTests();
    // This test has no fixture to prepare the save, and saveScore needs one.
    game_test::freshSave();
    ng::NG::create("app");
    // The board carries the song's name and the medal exists, so that if nothing is sent, it is
    // for lack of a login and not for lack of a target.
    ng::NG::core->scoreBoards[1] = ng::ScoreBoard{1, "Bopeebo"};
    ng::NG::core->medals[7] = ng::Medal{7, "m", false};
    EXPECT_FALSE(NGio::isLoggedIn);
    Highscore::saveScore("Bopeebo", 50, 1);
    Highscore::saveWeekScore(1, 50, 1);
    NGio::postScore(50, "Bopeebo");
    NGio::unlockMedal(7);
    EXPECT_TRUE(ng::NG::sentCalls().empty());
    EXPECT_FALSE(ng::NG::core->medals[7].unlocked);
    ng::NG::resetForTests();
}

TEST(ScoreService, SignalsAreReachableAndWritableByName) {
    // Keeps the original signals, because the test overwrites both statics and has to restore them
    // at the end.
    const auto data = NGio::ngDataLoaded, scores = NGio::ngScoresLoaded;
    ASSERT_TRUE(data && scores);
    const eng::ClassInfo* info = eng::findClass("NGio");
    const auto statics = info->staticNames();
    for (const char* name : {"ngDataLoaded", "ngScoresLoaded"})
        EXPECT_NE(std::find(statics.begin(), statics.end(), name), statics.end()) << name;
    int heard = 0;
    eng::Value signal = info->getStatic("ngDataLoaded");
    ASSERT_TRUE(signal.isObject());
    // Adds a listener through the reflected signal and keeps the id that is needed to remove it.
    // The listener counts only calls without arguments. It refers to a local variable, so it must
    // be removed before the test returns.
    const eng::Value id = signal.get("add").call({eng::Value::function([&](std::vector<eng::Value>& a) -> eng::Value {
        heard += a.empty();
        return {};
    })});
    data->dispatch();
    EXPECT_EQ(heard, 1);
    // Written by name, the scores signal becomes the data signal: the fetch handler's dispatch reaches it.
    ASSERT_TRUE(info->setStatic("ngScoresLoaded", signal));
    // Both names now share one signal object; no copy was made.
    EXPECT_EQ(NGio::ngScoresLoaded, data);
    NGio().onNGScoresFetch();
    EXPECT_EQ(heard, 2);
    signal.get("remove").call({id});
    // After the removal a further dispatch leaves the count at 2.
    data->dispatch();
    EXPECT_EQ(heard, 2);
    // Writing null by name clears the pointer, and reading it back by name gives null again.
    ASSERT_TRUE(info->setStatic("ngDataLoaded", eng::Value()));
    EXPECT_FALSE(NGio::ngDataLoaded);
    EXPECT_TRUE(info->getStatic("ngDataLoaded").isNull());
    // Signals and flag are static, so they are put back for whatever test runs next.
    NGio::ngDataLoaded = data;
    NGio::ngScoresLoaded = scores;
    NGio::scoreboardsLoaded = false;
}

TEST(ScoreService, VersionReplyKeepsTheTextBeforeTheFirstBlank) {
    ng::NG::resetForTests();
    struct Case {
        const char* reply;
        const char* nums;
    };
    // Without a blank the whole reply is the number. With a leading blank nothing stands before
    // it, so the number is empty while the full reply is still kept.
    const Case cases[] = {{"v1.2.3 with notes", "v1.2.3"}, {"v2.0", "v2.0"}, {" lead", ""}, {"", ""}};
    for (const Case& c : cases) {
        NGio::onVersionReply(eng::rec({{"result", eng::rec({{"data", eng::rec({{"current_version", c.reply}})}})}}));
        EXPECT_EQ(NGio::GAME_VER, c.reply);
        EXPECT_EQ(NGio::GAME_VER_NUMS, c.nums);
        // The flag is set after every one of these replies, the empty one included, so it tells
        // that an answer came and not that it held a version.
        EXPECT_TRUE(NGio::gotOnlineVer);
    }
    eng::TraceCapture capture;
    NGio::noLogin("");
    // The last reply above left this text empty, so the leading "v" has to come from noLogin
    // itself.
    EXPECT_TRUE(NGio::GAME_VER.starts_with("v"));
    EXPECT_TRUE(capture.contains("INIT NOLOGIN"));
    EXPECT_TRUE(ng::NG::sentCalls().empty());
    // No service core is created on this path, and no call has been sent.
    EXPECT_EQ(ng::NG::core, nullptr);
}
