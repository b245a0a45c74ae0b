// The character table: for every id, the animations it adds (frames, loop flags, rates, offsets),
// the animation playing after construction, scale, hit box, smoothing and facing.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "CharacterTestSupport.h"
#include "Character.h"
#include "CoolUtil.h"
#include "Paths.h"
#include "PlayState.h"
#include "core/FlxSave.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGraphic.h"

using character_test::frameNames;
using character_test::numbered;
using character_test::span;

namespace {

struct Off {
    double x, y;
};

struct AnimSpec {
    std::string name;
    std::string prefix;
    std::vector<int> indices;  // empty: all frames of the prefix
    bool looped = false;
    std::optional<Off> offset;
    double fps = 24;
};

struct CharSpec {
    std::string id;
    std::string playing;  // after construction (the table's first play, then dance())
    Off offsetAfter;      // offset after construction
    double scale = 1;
    bool flipX = false;
    bool smooth = true;
    int hitboxShrink = 0;  // subtracted from the scaled size
    std::vector<AnimSpec> anims;
};

AnimSpec P(std::string n, std::string p, bool loop, std::optional<Off> o) { return {n, p, {}, loop, o}; }
AnimSpec I(std::string n, std::string p, std::vector<int> idx, bool loop, std::optional<Off> o) {
    return {n, p, idx, loop, o};
}
std::vector<int> cat(int first, std::vector<int> rest) {
    rest.insert(rest.begin(), first);
    return rest;
}

std::vector<AnimSpec> bf(size_t n) {
    std::vector<AnimSpec> v = {P("idle", "BF idle dance", false, Off{-5, 0}),
                               P("singUP", "BF NOTE UP0", false, Off{-29, 27}),
                               P("singLEFT", "BF NOTE LEFT0", false, Off{12, -6}),
                               P("singRIGHT", "BF NOTE RIGHT0", false, Off{-38, -7}),
                               P("singDOWN", "BF NOTE DOWN0", false, Off{-10, -50}),
                               P("singUPmiss", "BF NOTE UP MISS", false, Off{-29, 27}),
                               P("singLEFTmiss", "BF NOTE LEFT MISS", false, Off{12, 24}),
                               P("singRIGHTmiss", "BF NOTE RIGHT MISS", false, Off{-30, 21}),
                               P("singDOWNmiss", "BF NOTE DOWN MISS", false, Off{-11, -19}),
                               P("hey", "BF HEY", false, Off{7, 4}),
                               P("oh no", "BF hit", false, Off{7, 4}),
                               P("firstDeath", "BF dies", false, Off{37, 11}),
                               P("deathLoop", "BF Dead Loop", true, Off{37, 5}),
                               P("deathConfirm", "BF Dead confirm", false, Off{37, 69}),
                               P("scared", "BF idle shaking", true, Off{-4, 0})};
    v.resize(n, v[0]);
    return v;
}
std::vector<AnimSpec> gf() {
    return {P("cheer", "GF Cheer", false, Off{0, 0}),
            P("singLEFT", "GF left note", false, Off{0, -19}),
            P("singRIGHT", "GF Right Note", false, Off{0, -20}),
            P("singUP", "GF Up Note", false, Off{0, 4}),
            P("singDOWN", "GF Down Note", false, Off{0, -20}),
            I("sad", "gf sad", span(0, 12), false, Off{-2, -2}),
            I("danceLeft", "GF Dancing Beat", cat(30, span(0, 14)), false, Off{0, -9}),
            I("danceRight", "GF Dancing Beat", span(15, 29), false, Off{0, -9}),
            I("hairBlow", "GF Dancing Beat Hair blowing", {0, 1, 2, 3}, true, Off{45, -8}),
            I("hairFall", "GF Dancing Beat Hair Landing", span(0, 11), false, Off{0, -9}),
            P("scared", "GF FEAR", true, Off{-2, -17})};
}
std::vector<AnimSpec> gf3(const std::string& p, int up) {
    return {I("singUP", p, {up}, false, std::nullopt), I("danceLeft", p, cat(30, span(0, 14)), false, Off{0, 0}),
            I("danceRight", p, span(15, 29), false, Off{0, 0})};
}
std::vector<AnimSpec> five(const std::string& idle, const std::string& up, const std::string& down,
                           const std::string& left, const std::string& right, bool loop, Off o0, Off o1, Off o2, Off o3,
                           Off o4) {
    return {P("idle", idle, loop, o0), P("singUP", up, loop, o1), P("singDOWN", down, loop, o2),
            P("singLEFT", left, loop, o3), P("singRIGHT", right, loop, o4)};
}
std::vector<AnimSpec> pico() {
    return {P("idle", "Pico Idle Dance", true, Off{0, 0}),
            P("singUP", "pico Up note0", false, Off{-29, 27}),
            P("singDOWN", "Pico Down Note0", false, Off{200, -70}),
            P("singLEFT", "Pico Note Right0", false, Off{65, 9}),
            P("singRIGHT", "Pico NOTE LEFT0", false, Off{-68, -7}),
            P("singRIGHTmiss", "Pico NOTE LEFT miss", false, Off{-60, 41}),
            P("singLEFTmiss", "Pico Note Right Miss", false, Off{62, 64}),
            P("singUPmiss", "pico Up note miss", true, Off{-19, 67}),
            P("singDOWNmiss", "Pico Down Note MISS", true, Off{210, -28})};
}
std::vector<AnimSpec> senpai(const std::string& idle, const std::string& n) {
    return {P("idle", idle, false, Off{0, 0}), P("singUP", n + " UP NOTE", false, Off{5, 37}),
            P("singLEFT", n + " LEFT NOTE", false, Off{40, 0}), P("singRIGHT", n + " RIGHT NOTE", false, Off{0, 0}),
            P("singDOWN", n + " DOWN NOTE", false, Off{14, 0})};
}

const std::vector<CharSpec>& specs() {
    static const std::vector<CharSpec> v = [] {
        std::vector<CharSpec> s;
        s.push_back({"bf", "idle", {-5, 0}, 1, true, true, 0, bf(15)});
        s.push_back({"bf-car", "idle", {-5, 0}, 1, true, true, 0, bf(9)});
        s.push_back({"bf-christmas", "idle", {-5, 0}, 1, true, true, 0, bf(10)});
        {
            std::vector<AnimSpec> a;
            for (auto [n, p] : std::vector<std::pair<std::string, std::string>>{{"idle", "BF IDLE"},
                                                                                {"singUP", "BF UP NOTE"},
                                                                                {"singLEFT", "BF LEFT NOTE"},
                                                                                {"singRIGHT", "BF RIGHT NOTE"},
                                                                                {"singDOWN", "BF DOWN NOTE"},
                                                                                {"singUPmiss", "BF UP MISS"},
                                                                                {"singLEFTmiss", "BF LEFT MISS"},
                                                                                {"singRIGHTmiss", "BF RIGHT MISS"},
                                                                                {"singDOWNmiss", "BF DOWN MISS"}})
                a.push_back(P(n, p, false, Off{0, 0}));
            s.push_back({"bf-pixel", "idle", {0, 0}, 6, true, false, 100, a});
        }
        s.push_back(
            {"bf-pixel-dead",
             "firstDeath",
             {0, 0},
             6,
             true,
             false,
             0,
             {P("singUP", "BF Dies pixel", false, std::nullopt), P("firstDeath", "BF Dies pixel", false, Off{0, 0}),
              P("deathLoop", "Retry Loop", true, Off{-37, 0}),
              P("deathConfirm", "RETRY CONFIRM", false, Off{-37, 0})}});
        s.push_back({"dad",
                     "idle",
                     {0, 0},
                     1,
                     false,
                     true,
                     0,
                     {P("idle", "Dad idle dance", true, Off{0, 0}), P("singUP", "Dad Sing Note UP", true, Off{-6, 50}),
                      P("singRIGHT", "Dad Sing Note RIGHT", true, Off{0, 27}),
                      P("singDOWN", "Dad Sing Note DOWN", true, Off{0, -30}),
                      P("singLEFT", "Dad Sing Note LEFT", true, Off{-10, 10})}});
        s.push_back({"gf", "danceRight", {0, -9}, 1, false, true, 0, gf()});
        s.push_back({"gf-car", "danceRight", {0, 0}, 1, false, true, 0, gf3("GF Dancing Beat Hair blowing CAR", 0)});
        s.push_back({"gf-christmas", "danceRight", {0, -9}, 1, false, true, 0, gf()});
        s.push_back({"gf-pixel", "danceRight", {0, 0}, 6, false, false, 0, gf3("GF IDLE", 2)});
        auto mom = five("Mom Idle", "Mom Up Pose", "MOM DOWN POSE", "Mom Left Pose", "Mom Pose Left", false, {0, 0},
                        {14, 71}, {20, -160}, {250, -23}, {10, -60});
        s.push_back({"mom", "idle", {0, 0}, 1, false, true, 0, mom});
        s.push_back({"mom-car", "idle", {0, 0}, 1, false, true, 0, mom});
        s.push_back({"monster",
                     "idle",
                     {0, 0},
                     1,
                     false,
                     true,
                     0,
                     five("monster idle", "monster up note", "monster down", "Monster left note", "Monster Right note",
                          false, {0, 0}, {-20, 50}, {-30, -40}, {-30, 0}, {-51, 0})});
        s.push_back({"monster-christmas",
                     "idle",
                     {0, 0},
                     1,
                     false,
                     true,
                     0,
                     five("monster idle", "monster up note", "monster down", "Monster left note", "Monster Right note",
                          false, {0, 0}, {-20, 50}, {-40, -94}, {-30, 0}, {-51, 0})});
        s.push_back({"parents-christmas",
                     "idle",
                     {0, 0},
                     1,
                     false,
                     true,
                     0,
                     {P("idle", "Parent Christmas Idle", false, Off{0, 0}),
                      P("singUP", "Parent Up Note Dad", false, Off{-47, 24}),
                      P("singDOWN", "Parent Down Note Dad", false, Off{-31, -29}),
                      P("singLEFT", "Parent Left Note Dad", false, Off{-30, 16}),
                      P("singRIGHT", "Parent Right Note Dad", false, Off{-1, -23}),
                      P("singUP-alt", "Parent Up Note Mom", false, Off{-47, 24}),
                      P("singDOWN-alt", "Parent Down Note Mom", false, Off{-30, -27}),
                      P("singLEFT-alt", "Parent Left Note Mom", false, Off{-30, 15}),
                      P("singRIGHT-alt", "Parent Right Note Mom", false, Off{-1, -24})}});
        s.push_back({"pico", "idle", {0, 0}, 1, true, true, 0, pico()});
        s.push_back({"senpai", "idle", {0, 0}, 6, false, false, 0, senpai("Senpai Idle", "SENPAI")});
        s.push_back({"senpai-angry", "idle", {0, 0}, 6, false, false, 0, senpai("Angry Senpai Idle", "Angry Senpai")});
        {
            std::vector<AnimSpec> a = {
                P("idle", "idle spirit_", false, Off{-220, -280}), P("singUP", "up_", false, Off{-220, -240}),
                P("singRIGHT", "right_", false, Off{-220, -280}), P("singLEFT", "left_", false, Off{-200, -280}),
                P("singDOWN", "spirit down_", false, Off{170, 110})};
            s.push_back({"spirit", "idle", {-220, -280}, 6, false, false, 0, a});
        }
        {
            std::vector<AnimSpec> a = {P("singUP", "spooky UP NOTE", false, Off{-20, 26}),
                                       P("singDOWN", "spooky DOWN note", false, Off{-50, -130}),
                                       P("singLEFT", "note sing left", false, Off{130, -10}),
                                       P("singRIGHT", "spooky sing right", false, Off{-130, -14}),
                                       I("danceLeft", "spooky dance idle", {0, 2, 6}, false, Off{0, 0}),
                                       I("danceRight", "spooky dance idle", {8, 10, 12, 14}, false, Off{0, 0})};
            a[4].fps = a[5].fps = 12;
            s.push_back({"spooky", "danceRight", {0, 0}, 1, false, true, 0, a});
        }
        auto q = [](Off a, Off b, Off c, Off d, Off e) {
            return five("My mom", "Up", "Down", "Left", "Right", false, a, b, c, d, e);
        };
        s.push_back({"quossel", "idle", {0, 0}, 1, false, true, 0, q({0, 0}, {5, 37}, {14, 0}, {40, 0}, {0, 0})});
        s.push_back({"quorvex", "idle", {0, 85}, 1, false, true, 0, q({0, 85}, {17, 121}, {4, -3}, {6, 77}, {13, 70})});
        s.push_back(
            {"quorvex2", "idle", {34, 77}, 1, false, true, 0, q({34, 77}, {147, 105}, {4, -4}, {130, 85}, {123, 53})});
        return s;
    }();
    return v;
}

void PrintTo(const CharSpec& s, std::ostream* os) { *os << s.id; }

class CharacterTable : public ::testing::TestWithParam<CharSpec> {
protected:
    void SetUp() override { REQUIRE_PACK(); }
};

}  // namespace

// The game's own list of character ids (the one the chart editor offers, read as the game reads it)
// is exactly the ids of this table, and the game's character table builds each of them.
TEST(CharacterTableIds, TableCoversTheGamesCharacterList) {
    REQUIRE_PACK();
    std::vector<std::string> game = CoolUtil::coolTextFile(Paths::txt("characterList"));
    ASSERT_EQ(game.size(), 23u);
    std::vector<std::string> table;
    for (const CharSpec& s : specs()) table.push_back(s.id);
    std::sort(game.begin(), game.end());
    std::sort(table.begin(), table.end());
    EXPECT_EQ(game, table);
    for (const std::string& id : game) {
        auto c = std::make_shared<Character>(0, 0, id);
        EXPECT_NE(c->frames(), nullptr) << id;
        EXPECT_FALSE(c->animation.getNameList().empty()) << id;
    }
}

TEST_P(CharacterTable, AnimationsOffsetsAndClosingSteps) {
    const CharSpec& spec = GetParam();
    auto c = std::make_shared<Character>(10, 20, spec.id);
    ASSERT_NE(c->frames(), nullptr) << "atlas missing";
    EXPECT_EQ(c->curCharacter, spec.id);
    EXPECT_FALSE(c->isPlayer);

    // Exactly the table's names, in the table's order of offsets.
    std::vector<std::string> wantNames;
    for (const AnimSpec& a : spec.anims) wantNames.push_back(a.name);
    std::vector<std::string> have = c->animation.getNameList();
    std::sort(have.begin(), have.end());
    std::vector<std::string> sortedWant = wantNames;
    std::sort(sortedWant.begin(), sortedWant.end());
    EXPECT_EQ(have, sortedWant);

    std::vector<std::string> offsetKeys;
    for (const AnimSpec& a : spec.anims) {
        SCOPED_TRACE(a.name);
        FlxAnimation* anim = c->animation.getByName(a.name);
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(anim->looped, a.looped);
        EXPECT_DOUBLE_EQ(anim->frameRate(), a.fps);
        EXPECT_FALSE(anim->flipX);
        EXPECT_FALSE(anim->flipY);
        std::vector<std::string> names = frameNames(*c, a.name);
        ASSERT_FALSE(names.empty());
        if (!a.indices.empty()) {
            EXPECT_EQ(names, numbered(a.prefix, a.indices));
        } else {
            for (const std::string& n : names) EXPECT_TRUE(n.starts_with(a.prefix)) << n;
        }
        std::optional<FlxPoint> off = c->offsetFor(a.name);
        ASSERT_EQ(off.has_value(), a.offset.has_value());
        if (a.offset) {
            EXPECT_DOUBLE_EQ(off->x, a.offset->x);
            EXPECT_DOUBLE_EQ(off->y, a.offset->y);
            offsetKeys.push_back(a.name);
        }
    }
    EXPECT_EQ(c->animOffsets.asRecord()->keys(), offsetKeys);

    EXPECT_EQ(c->animation.name(), spec.playing);
    EXPECT_DOUBLE_EQ(c->offset.x, spec.offsetAfter.x);
    EXPECT_DOUBLE_EQ(c->offset.y, spec.offsetAfter.y);
    EXPECT_DOUBLE_EQ(c->scale.x, spec.scale);
    EXPECT_DOUBLE_EQ(c->scale.y, spec.scale);
    if (spec.scale == 1) {
        EXPECT_DOUBLE_EQ(c->width, c->frameWidth);
        EXPECT_DOUBLE_EQ(c->height, c->frameHeight);
    } else {
        EXPECT_DOUBLE_EQ(c->width, spec.scale * c->frameWidth - spec.hitboxShrink);
        EXPECT_DOUBLE_EQ(c->height, spec.scale * c->frameHeight - spec.hitboxShrink);
    }
    EXPECT_EQ(c->flipX, spec.flipX);
    EXPECT_EQ(c->antialiasing, spec.smooth);
    EXPECT_DOUBLE_EQ(c->x, 10);
    EXPECT_DOUBLE_EQ(c->y, 20);
}

// As a player the facing is inverted; ids outside the bf family trade their left and right frames.
TEST_P(CharacterTable, PlayerFlip) {
    const CharSpec& spec = GetParam();
    auto opp = std::make_shared<Character>(0, 0, spec.id, false);
    auto ply = std::make_shared<Character>(0, 0, spec.id, true);
    EXPECT_TRUE(ply->isPlayer);
    EXPECT_EQ(ply->flipX, !spec.flipX);
    bool exchanges = !spec.id.starts_with("bf") && spec.id != "pico";
    for (const AnimSpec& a : spec.anims) {
        std::string other = a.name;
        if (exchanges && a.name.starts_with("singLEFT") && !a.name.ends_with("-alt"))
            other.replace(4, 4, "RIGHT");
        else if (exchanges && a.name.starts_with("singRIGHT") && !a.name.ends_with("-alt"))
            other.replace(4, 5, "LEFT");
        EXPECT_EQ(frameNames(*ply, a.name), frameNames(*opp, other)) << a.name;
        // Offsets stay with the names.
        EXPECT_EQ(ply->offsetFor(a.name).has_value(), opp->offsetFor(a.name).has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryId, CharacterTable, ::testing::ValuesIn(specs()), [](const auto& info) {
    std::string n = info.param.id;
    for (char& ch : n)
        if (ch == '-') ch = '_';
    return n;
});

TEST(CharacterTableVariants, BfTracesItsFrameCountAndFollowsTheMicSetting) {
    REQUIRE_PACK();
    auto saved = FlxG::save;
    FlxG::save = std::make_shared<FlxSave>();
    // The setting missing, false, true: only true loads the purple atlas, with the same 15 animations.
    std::vector<std::pair<eng::Value, bool>> cases = {
        {eng::Value(), false}, {eng::Value(false), false}, {eng::Value(true), true}};
    for (auto& [mic, isPurple] : cases) {
        SCOPED_TRACE(mic.toString());
        FlxG::save->data = eng::Value::record();
        if (!mic.isNull()) FlxG::save->data.set("quorvexmic", mic);
        eng::TraceCapture capture;
        auto c = std::make_shared<Character>(0, 0, "bf");
        ASSERT_NE(c->graphic(), nullptr);
        EXPECT_GT(c->numFrames(), 15);
        EXPECT_TRUE(capture.contains("Character.cpp")) << "no frame-count line";
        EXPECT_TRUE(capture.contains(": " + std::to_string(c->numFrames())));
        EXPECT_EQ(c->animation.getNameList().size(), 15u);
        const std::string& key = c->graphic()->key;
        EXPECT_EQ(key.find("Quorvex/game/bfPurple") != std::string::npos, isPurple) << key;
        EXPECT_EQ(key.find("characters/BOYFRIEND") != std::string::npos, !isPurple) << key;
        EXPECT_TRUE(key.starts_with("shared:")) << key;
    }
    FlxG::save = saved;
}

TEST(CharacterTableVariants, AnIdOutsideTheTableHasNoFramesOrAnimations) {
    for (const char* id : {"tankman", "BF", "", "bf "}) {
        auto c = std::make_shared<Character>(0, 0, id);
        EXPECT_EQ(c->frames(), nullptr) << id;
        EXPECT_TRUE(c->animation.getNameList().empty()) << id;
        EXPECT_EQ(c->animation.curAnim(), nullptr) << id;
        EXPECT_EQ(c->curCharacter, id);
    }
}
