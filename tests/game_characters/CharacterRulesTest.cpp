// Dance, sing-return and player rules of characters over stepped frames, ids without animations,
// and by-name access.
#include <gtest/gtest.h>

#include "Boyfriend.h"
#include "Character.h"
#include "CharacterTestSupport.h"
#include "Conductor.h"
#include "core/Reflection.h"
#include "core/Trace.h"

using character_test::frameNames;

namespace {

// A binary-exact frame time, so hold limits are crossed at a known frame.
constexpr double kDt = 1.0 / 128;

class Rules : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_PACK();
        Conductor::changeBPM(100);  // a step of 150 ms
    }
};

// Frames of kDt until the character leaves its sing pose (0 when it never does within `limit`).
int framesUntilNotSinging(Character& c, int limit = 1000) {
    for (int i = 1; i <= limit; ++i) {
        c.update(kDt);
        if (!c.animation.name().starts_with("sing")) return i;
    }
    return 0;
}

}  // namespace

TEST_F(Rules, DefaultCharacterIsAnOpponentBf) {
    auto c = std::make_shared<Character>(0, 0);
    EXPECT_EQ(c->curCharacter, "bf");
    EXPECT_TRUE(c->flipX);
    EXPECT_EQ(c->animation.name(), "idle");
    EXPECT_DOUBLE_EQ(c->offset.x, -5);
    EXPECT_DOUBLE_EQ(c->offset.y, 0);
}

TEST_F(Rules, GirlfriendTwoStepAndSingNames) {
    auto gf = std::make_shared<Character>(0, 0, "gf");
    EXPECT_TRUE(gf->danced);
    EXPECT_EQ(gf->animation.name(), "danceRight");
    gf->dance();
    EXPECT_EQ(gf->animation.name(), "danceLeft");
    EXPECT_FALSE(gf->danced);

    struct Case {
        std::vector<std::string> plays;
        bool start, end;
    };
    for (const Case& k : std::vector<Case>{{{"singUP", "singUP"}, true, true},
                                           {{"singDOWN"}, true, false},
                                           {{"singLEFT"}, false, true},
                                           {{"singRIGHT"}, true, false},
                                           {{"cheer", "sad", "singUP-alt"}, false, false}}) {
        gf->danced = k.start;
        for (const auto& p : k.plays) gf->playAnim(p);
        EXPECT_EQ(gf->danced, k.end) << k.plays[0];
    }
    gf->playAnim("singLEFT");
    gf->dance();
    EXPECT_EQ(gf->animation.name(), "danceLeft");

    // Only "gf" itself: the other ids' sing names leave the step alone.
    auto xmas = std::make_shared<Character>(0, 0, "gf-christmas");
    bool before = xmas->danced;
    for (const char* n : {"singLEFT", "singUP", "singRIGHT"}) xmas->playAnim(n);
    EXPECT_EQ(xmas->danced, before);
}

TEST_F(Rules, HairAnimationsHoldTheDanceAndHairFallReturnsToDanceRight) {
    auto gf = std::make_shared<Character>(0, 0, "gf");
    for (const char* hair : {"hairBlow", "hairFall"}) {
        gf->playAnim(hair);
        bool d = gf->danced;
        gf->dance();
        EXPECT_EQ(gf->animation.name(), hair);
        EXPECT_EQ(gf->danced, d);
    }
    // hairFall (12 frames at 24 fps) finishes, then the next update plays danceRight.
    gf->playAnim("hairFall");
    int frames = 0;
    while (gf->animation.name() == "hairFall" && frames < 200) {
        gf->update(kDt);
        ++frames;
    }
    EXPECT_EQ(gf->animation.name(), "danceRight");
    EXPECT_GT(frames, 60);  // 0.5 s of animation at least
    // hairBlow loops: it never finishes, the dance stays held.
    gf->playAnim("hairBlow");
    for (int i = 0; i < 300; ++i) gf->update(kDt);
    EXPECT_EQ(gf->animation.name(), "hairBlow");
}

TEST_F(Rules, SpookyDancesWithoutIdle) {
    auto s = std::make_shared<Character>(0, 0, "spooky");
    EXPECT_EQ(s->animation.name(), "danceRight");
    EXPECT_TRUE(s->danced);
    s->dance();
    EXPECT_EQ(s->animation.name(), "danceLeft");
    s->dance();
    EXPECT_EQ(s->animation.name(), "danceRight");
}

// The opponent's hold limit: 4 steps (6.1 for "dad") of singing, counted only while singing.
TEST_F(Rules, SingReturnAfterTheHoldLimit) {
    struct Case {
        const char* id;
        int frames;  // first frame at which the pose is left; 0: never
        const char* after;
    };
    // 4 * 150 ms = 0.6 s -> 77 frames of 1/128 s; 6.1 * 150 ms = 0.915 s -> 118 frames.
    for (const Case& k : std::vector<Case>{{"mom", 77, "idle"},
                                           {"dad", 118, "idle"},
                                           {"pico", 77, "idle"},
                                           {"spooky", 77, "danceLeft"},
                                           {"gf", 77, "danceRight"},  // singUP inverted the step first
                                           {"bf", 0, ""},
                                           {"bf-car", 0, ""},
                                           {"bf-pixel", 0, ""}}) {
        SCOPED_TRACE(k.id);
        auto c = std::make_shared<Character>(0, 0, k.id);
        c->playAnim("singUP");
        ASSERT_EQ(c->animation.name(), "singUP");
        eng::TraceCapture capture;
        EXPECT_EQ(framesUntilNotSinging(*c, 400), k.frames);
        if (k.frames) {
            EXPECT_EQ(c->animation.name(), k.after);
            EXPECT_DOUBLE_EQ(c->holdTimer, 0);
            EXPECT_TRUE(capture.contains("dance"));
        }
    }
}

TEST_F(Rules, HoldTimerDoesNotGrowOutsideSingingButIsStillCompared) {
    auto mom = std::make_shared<Character>(0, 0, "mom");
    for (int i = 0; i < 200; ++i) mom->update(kDt);
    EXPECT_DOUBLE_EQ(mom->holdTimer, 0);
    // A timer set past the limit resets on the next frame even without singing.
    mom->holdTimer = 5;
    mom->playAnim("singDOWN");
    mom->playAnim("idle");
    mom->update(kDt);
    EXPECT_DOUBLE_EQ(mom->holdTimer, 0);
    EXPECT_EQ(mom->animation.name(), "idle");
}

TEST_F(Rules, PlayingAMissingNameKeepsTheAnimationAndClearsTheOffset) {
    auto dad = std::make_shared<Character>(0, 0, "dad");
    dad->playAnim("singUP");
    EXPECT_DOUBLE_EQ(dad->offset.y, 50);
    dad->playAnim("hey");
    EXPECT_EQ(dad->animation.name(), "singUP");
    EXPECT_DOUBLE_EQ(dad->offset.x, 0);
    EXPECT_DOUBLE_EQ(dad->offset.y, 0);
    // A stored offset for a name without animation applies all the same.
    dad->addOffset("hey", 3, 4);
    dad->playAnim("hey");
    EXPECT_EQ(dad->animation.name(), "singUP");
    EXPECT_DOUBLE_EQ(dad->offset.x, 3);
    EXPECT_DOUBLE_EQ(dad->offset.y, 4);
}

TEST_F(Rules, OffsetEntriesWithMissingOrNullElementsCountAsZero) {
    auto dad = std::make_shared<Character>(0, 0, "dad");
    struct Case {
        eng::Value entry;
        double x, y;
    };
    for (const Case& k : std::vector<Case>{{eng::lst({}), 0, 0},
                                           {eng::lst({eng::Value(7)}), 7, 0},
                                           {eng::lst({eng::Value(), eng::Value(2.5)}), 0, 2.5},
                                           {eng::Value("junk"), 0, 0}}) {
        dad->animOffsets.set("singUP", k.entry);
        dad->playAnim("singUP");
        EXPECT_DOUBLE_EQ(dad->offset.x, k.x) << k.entry.toString();
        EXPECT_DOUBLE_EQ(dad->offset.y, k.y) << k.entry.toString();
    }
}

TEST_F(Rules, DebugModeStopsDanceButNotTheHoldReset) {
    auto mom = std::make_shared<Character>(0, 0, "mom");
    ASSERT_TRUE(eng::setProperty(*mom, "debugMode", true));
    mom->playAnim("singLEFT");
    mom->dance();
    EXPECT_EQ(mom->animation.name(), "singLEFT");
    EXPECT_EQ(framesUntilNotSinging(*mom, 100), 0);
    EXPECT_LT(mom->holdTimer, 0.6);  // reset at the limit although dance did nothing
    EXPECT_EQ(mom->animation.name(), "singLEFT");
}

// A player from "dad" faces the other way and trades its left and right frames; one from "bf" does not.
TEST_F(Rules, PlayerExchange) {
    auto opp = std::make_shared<Character>(0, 0, "dad");
    auto ply = std::make_shared<Character>(0, 0, "dad", true);
    EXPECT_TRUE(ply->flipX);
    EXPECT_EQ(frameNames(*ply, "singLEFT"), frameNames(*opp, "singRIGHT"));
    EXPECT_EQ(frameNames(*ply, "singRIGHT"), frameNames(*opp, "singLEFT"));
    EXPECT_EQ(ply->offsetFor("singLEFT")->x, -10);  // offsets stay with the names
    auto bf = std::make_shared<Boyfriend>(0, 0, "bf");
    auto bfOpp = std::make_shared<Character>(0, 0, "bf");
    EXPECT_FALSE(bf->flipX);
    EXPECT_EQ(frameNames(*bf, "singLEFT"), frameNames(*bfOpp, "singLEFT"));

    // Pico: the same frames per name on both sides, misses included; only the facing differs.
    auto po = std::make_shared<Character>(0, 0, "pico");
    auto pp = std::make_shared<Character>(0, 0, "pico", true);
    for (const char* n : {"singLEFT", "singRIGHT", "singLEFTmiss", "singRIGHTmiss", "singUP"})
        EXPECT_EQ(frameNames(*pp, n), frameNames(*po, n)) << n;
    EXPECT_TRUE(po->flipX);
    EXPECT_FALSE(pp->flipX);
    EXPECT_EQ(frameNames(*po, "singLEFT").front().rfind("Pico Note Right0", 0), 0u);
}

TEST_F(Rules, BoyfriendMissReturnsToIdleAtFrameTen) {
    auto bf = std::make_shared<Boyfriend>(0, 0);
    EXPECT_EQ(bf->curCharacter, "bf");
    EXPECT_TRUE(bf->isPlayer);
    EXPECT_FALSE(bf->stunned);
    bf->playAnim("singLEFTmiss");
    int frames = 0;
    while (bf->animation.name() == "singLEFTmiss" && frames < 400) {
        bf->update(kDt);
        ++frames;
    }
    ASSERT_EQ(bf->animation.name(), "idle");
    // The miss counted as singing until it finished; "idle" restarted at frame 10 with its offset.
    EXPECT_EQ(bf->animation.curAnim()->curFrame(), 10);
    EXPECT_DOUBLE_EQ(bf->offset.x, -5);
    bf->update(kDt);
    EXPECT_DOUBLE_EQ(bf->holdTimer, 0);
    // bf ids never return by the timer.
    bf->playAnim("singUP");
    for (int i = 0; i < 300; ++i) bf->update(kDt);
    EXPECT_EQ(bf->animation.name(), "singUP");
    EXPECT_DOUBLE_EQ(bf->holdTimer, 300 * kDt);
}

TEST_F(Rules, BoyfriendDeathTurnsIntoItsLoop) {
    for (const char* id : {"bf", "bf-pixel-dead"}) {
        SCOPED_TRACE(id);
        auto bf = std::make_shared<Boyfriend>(0, 0, id);
        bf->playAnim("firstDeath");
        int frames = 0;
        while (bf->animation.name() == "firstDeath" && frames < 1000) {
            bf->update(kDt);
            ++frames;
        }
        EXPECT_EQ(bf->animation.name(), "deathLoop");
        for (int i = 0; i < 300; ++i) bf->update(kDt);
        EXPECT_EQ(bf->animation.name(), "deathLoop");
    }
}

TEST_F(Rules, BoyfriendDebugModeFreezesItsRules) {
    auto bf = std::make_shared<Boyfriend>(0, 0);
    bf->playAnim("singUPmiss");
    bf->holdTimer = 0.25;
    bf->debugMode = true;
    for (int i = 0; i < 300; ++i) bf->update(kDt);
    EXPECT_EQ(bf->animation.name(), "singUPmiss");
    EXPECT_TRUE(bf->animation.finished());  // the engine update still ran
    EXPECT_DOUBLE_EQ(bf->holdTimer, 0.25);
    bf->playAnim("firstDeath");
    for (int i = 0; i < 500; ++i) bf->update(kDt);
    EXPECT_EQ(bf->animation.name(), "firstDeath");
}

TEST_F(Rules, LoopingMissNeverReturns) {
    auto pico = std::make_shared<Boyfriend>(0, 0, "pico");
    pico->playAnim("singUPmiss");
    pico->debugMode = false;
    // Both timers count: the return to idle comes from the opponent rule after 2 steps (0.3 s).
    EXPECT_EQ(framesUntilNotSinging(*pico, 400), 39);
    EXPECT_EQ(pico->animation.name(), "idle");
}

TEST_F(Rules, PlayerTimerDoublesForIdsOutsideTheBfFamily) {
    struct Case {
        const char* id;
        int frames;
    };
    // 2 steps (0.3 s) -> 39 frames; dad 3.05 steps (0.4575 s) -> 59 frames.
    for (const Case& k : std::vector<Case>{{"mom", 39}, {"dad", 59}, {"bf", 0}}) {
        auto p = std::make_shared<Boyfriend>(0, 0, k.id);
        p->playAnim("singDOWN");
        EXPECT_EQ(framesUntilNotSinging(*p, 300), k.frames) << k.id;
    }
}

// No current animation: every rule is skipped, nothing fails.
TEST_F(Rules, IdsWithoutAnimationsAreSafe) {
    for (bool player : {false, true}) {
        auto c = std::make_shared<Character>(0, 0, "tankman", player);
        EXPECT_EQ(c->flipX, player);
        c->holdTimer = 0.1;
        for (int i = 0; i < 10; ++i) c->update(kDt);
        c->dance();
        c->playAnim("singLEFT");
        EXPECT_EQ(c->animation.curAnim(), nullptr);
        EXPECT_DOUBLE_EQ(c->holdTimer, 0.1);
    }
    auto bf = std::make_shared<Boyfriend>(0, 0, "tankman");
    bf->holdTimer = 0.2;
    for (int i = 0; i < 10; ++i) bf->update(kDt);
    EXPECT_DOUBLE_EQ(bf->holdTimer, 0.2);
    // "gf-car" and "gf-pixel" as players lack the left and right poses: no exchange, still dancing.
    for (const char* id : {"gf-car", "gf-pixel"}) {
        auto g = std::make_shared<Boyfriend>(0, 0, id);
        EXPECT_EQ(g->animation.name(), "danceRight") << id;
        EXPECT_TRUE(g->flipX);
        g->dance();
        EXPECT_EQ(g->animation.name(), "danceLeft");
        for (int i = 0; i < 100; ++i) g->update(kDt);
    }
    // A player from an id with singLEFT but no singRIGHT misses: the pair of misses is left alone.
    auto mom = std::make_shared<Boyfriend>(0, 0, "mom");
    EXPECT_FALSE(mom->animation.exists("singLEFTmiss"));
}

TEST_F(Rules, ByNameAccess) {
    const eng::ClassInfo* info = eng::findClass("Character");
    ASSERT_NE(info, nullptr);
    std::vector<std::string> own;
    for (const auto& m : info->ownMembers()) own.push_back(m.name);
    EXPECT_EQ(own, (std::vector<std::string>{"animOffsets", "debugMode", "isPlayer", "curCharacter", "holdTimer",
                                             "update", "danced", "dance", "playAnim", "addOffset"}));
    const std::vector<std::string> members = info->memberNames();
    EXPECT_EQ(std::vector<std::string>(members.begin(), members.begin() + 10), own) << "own members first";
    // The field list holds fields only, in declared order, then the sprite's; methods are listed apart.
    std::vector<std::string> fields = info->fieldNames();
    EXPECT_EQ(
        std::vector<std::string>(fields.begin(), fields.begin() + 6),
        (std::vector<std::string>{"animOffsets", "debugMode", "isPlayer", "curCharacter", "holdTimer", "danced"}));
    for (const char* method : {"update", "dance", "playAnim", "addOffset"})
        EXPECT_EQ(std::find(fields.begin(), fields.end(), method), fields.end()) << method;
    const std::vector<std::string> methods = info->methodNames();
    EXPECT_EQ(std::vector<std::string>(methods.begin(), methods.begin() + 4),
              (std::vector<std::string>{"update", "dance", "playAnim", "addOffset"}));
    EXPECT_NE(std::find(fields.begin(), fields.end(), "flipX"), fields.end());  // then the sprite's

    auto made = eng::createInstance("Character", {eng::Value(1.0), eng::Value(2.0), eng::Value(), eng::Value(true)});
    auto c = std::dynamic_pointer_cast<Character>(made);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->curCharacter, "bf");
    EXPECT_TRUE(c->isPlayer);
    EXPECT_FALSE(c->flipX);
    EXPECT_DOUBLE_EQ(c->x, 1);

    eng::callMethod(*c, "playAnim", {eng::Value("singUP")});
    EXPECT_EQ(c->animation.name(), "singUP");
    eng::callMethod(*c, "addOffset", {eng::Value("singUP"), eng::Value(9)});
    eng::callMethod(*c, "playAnim", {eng::Value("singUP"), eng::Value(true)});
    EXPECT_DOUBLE_EQ(c->offset.x, 9);
    EXPECT_DOUBLE_EQ(c->offset.y, 0);
    EXPECT_TRUE(eng::getProperty(*c, "dance").isFunction());

    // animOffsets takes only name-keyed maps.
    eng::Value rec = eng::rec({{"idle", eng::lst({eng::Value(1), eng::Value(2)})}});
    ASSERT_TRUE(eng::setProperty(*c, "animOffsets", rec));
    c->playAnim("idle");
    EXPECT_DOUBLE_EQ(c->offset.y, 2);
    for (const eng::Value& bad : {eng::Value(5), eng::lst({eng::Value(1)}), eng::Value("idle")}) {
        eng::setProperty(*c, "animOffsets", bad);
        EXPECT_TRUE(eng::getProperty(*c, "animOffsets").isNull()) << bad.toString();
        c->playAnim("idle");  // no map: offset (0, 0), no failure
        c->addOffset("idle", 1, 1);
        EXPECT_DOUBLE_EQ(c->offset.x, 0);
    }

    auto empty = std::dynamic_pointer_cast<Character>(eng::createEmptyInstance("Character"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(eng::getProperty(*empty, "animOffsets").isNull());
    EXPECT_TRUE(eng::getProperty(*empty, "curCharacter").isNull());
    EXPECT_EQ(empty->frames(), nullptr);
    empty->update(kDt);
    empty->dance();

    auto bf = std::dynamic_pointer_cast<Boyfriend>(
        eng::createInstance("Boyfriend", {eng::Value(0), eng::Value(0), eng::Value("pico")}));
    ASSERT_NE(bf, nullptr);
    EXPECT_TRUE(bf->isPlayer);
    EXPECT_EQ(bf->curCharacter, "pico");
    EXPECT_EQ(eng::findClass("Boyfriend")->fieldNames().front(), "stunned");
    EXPECT_EQ(eng::findClass("Boyfriend")->base(), info);
    ASSERT_TRUE(eng::setProperty(*bf, "stunned", true));
    EXPECT_TRUE(bf->stunned);
    auto emptyBf = std::dynamic_pointer_cast<Boyfriend>(eng::createEmptyInstance("Boyfriend"));
    ASSERT_NE(emptyBf, nullptr);
    emptyBf->update(kDt);
}
