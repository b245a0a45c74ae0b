// The character table: for every id, the animations it adds (frames, loop flags, rates, offsets, as
// tables/CharacterAnimations.h lists them), the animation playing after construction, scale, hit
// box, smoothing and facing.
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
#include "tables/CharacterAnimations.h"

using character_test::frameNames;
using character_test::numbered;

namespace {

// Two plain doubles with no constructor, so a table row can write the pair inline as {x, y}; it is
// compared with the sprite's offset and not with its position.
struct Off {
    double x, y;
};

// The closing steps of an id; its animations are the character table's (tables/CharacterAnimations.h).
struct CharSpec {
    // Used as the key into the character table, as the constructor argument and, with dashes
    // turned to underscores, as the test name, so two rows must not share an id.
    std::string id;
    std::string playing;  // after construction (the table's first play, then dance())
    Off offsetAfter;      // offset after construction
    double scale = 1;
    bool flipX = false;
    bool smooth = true;
    // Read only when scale is not 1. With scale 6 and a shrink of 100, a frame 40 wide would give
    // an expected width of 6 * 40 - 100 = 140.
    int hitboxShrink = 0;  // subtracted from the scaled size
};

// Returns a reference, so an unknown id gets a static empty list instead of a temporary. An empty
// list makes loops over it check nothing, which is why the closing-steps test first asserts that
// it is not empty.
const std::vector<character_table::Anim>& anims(const CharSpec& s) {
    const character_table::Character* c = character_table::find(s.id);
    static const std::vector<character_table::Anim> none;
    return c ? c->anims : none;
}

// Built on the first call, so the suite instantiation and the tests see the filled list whatever
// the order of static initialisation. Each row gives id, playing animation, offset, scale, flipX,
// smoothing and hit box shrink.
const std::vector<CharSpec>& specs() {
    static const std::vector<CharSpec> v = {
        {"bf", "idle", {-5, 0}, 1, true, true, 0},
        {"bf-car", "idle", {-5, 0}, 1, true, true, 0},
        {"bf-christmas", "idle", {-5, 0}, 1, true, true, 0},
        {"bf-pixel", "idle", {0, 0}, 6, true, false, 100},
        {"bf-pixel-dead", "firstDeath", {0, 0}, 6, true, false, 0},
        {"dad", "idle", {0, 0}, 1, false, true, 0},
        {"gf", "danceRight", {0, -9}, 1, false, true, 0},
        {"gf-car", "danceRight", {0, 0}, 1, false, true, 0},
        {"gf-christmas", "danceRight", {0, -9}, 1, false, true, 0},
        {"gf-pixel", "danceRight", {0, 0}, 6, false, false, 0},
        {"mom", "idle", {0, 0}, 1, false, true, 0},
        {"mom-car", "idle", {0, 0}, 1, false, true, 0},
        {"monster", "idle", {0, 0}, 1, false, true, 0},
        {"monster-christmas", "idle", {0, 0}, 1, false, true, 0},
        {"parents-christmas", "idle", {0, 0}, 1, false, true, 0},
        {"pico", "idle", {0, 0}, 1, true, true, 0},
        {"senpai", "idle", {0, 0}, 6, false, false, 0},
        {"senpai-angry", "idle", {0, 0}, 6, false, false, 0},
        {"spirit", "idle", {-220, -280}, 6, false, false, 0},
        {"spooky", "danceRight", {0, 0}, 1, false, true, 0},
        {"quossel", "idle", {0, 0}, 1, false, true, 0},
        {"quorvex", "idle", {0, 85}, 1, false, true, 0},
        {"quorvex2", "idle", {34, 77}, 1, false, true, 0},
    };
    return v;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CharSpec. Failure output then names the id instead of dumping the bytes of the struct.
void PrintTo(const CharSpec& s, std::ostream* os) { *os << s.id; }

class CharacterTable : public ::testing::TestWithParam<CharSpec> {
protected:
    // A skip or fatal failure raised in SetUp keeps GoogleTest from running the test body, so the
    // bodies can assume that the pack is loaded.
    void SetUp() override { REQUIRE_PACK(); }
};

}  // namespace

// The game's own list of character ids (the one the chart editor offers, read as the game reads it)
// is exactly the ids of this table, and the game's character table builds each of them.
TEST(CharacterTableIds, TableCoversTheGamesCharacterList) {
    REQUIRE_PACK();
    std::vector<std::string> game = CoolUtil::coolTextFile(Paths::txt("characterList"));
    // Adding or removing a character means changing this count together with the game's list, the
    // character table and specs().
    ASSERT_EQ(game.size(), 23u);
    std::vector<std::string> table, closing;
    for (const character_table::Character& c : character_table::characters()) table.push_back(c.id);
    for (const CharSpec& s : specs()) closing.push_back(s.id);
    // Sorting makes the comparison independent of order, yet a duplicate still shows: an id listed
    // twice on one side leaves the vectors unequal.
    std::sort(game.begin(), game.end());
    std::sort(table.begin(), table.end());
    std::sort(closing.begin(), closing.end());
    EXPECT_EQ(game, table);
    EXPECT_EQ(game, closing);
    for (const std::string& id : game) {
        auto c = std::make_shared<Character>(0, 0, id);
        EXPECT_NE(c->frames(), nullptr) << id;
        EXPECT_FALSE(c->animation.getNameList().empty()) << id;
    }
}

TEST_P(CharacterTable, AnimationsOffsetsAndClosingSteps) {
    const CharSpec& spec = GetParam();
    // The position is not zero so that the last two checks can tell whether construction moved the
    // sprite; closing adjustments may appear in offset but not in x or y.
    auto c = std::make_shared<Character>(10, 20, spec.id);
    ASSERT_NE(c->frames(), nullptr) << "atlas missing";
    EXPECT_EQ(c->curCharacter, spec.id);
    EXPECT_FALSE(c->isPlayer);

    // Exactly the table's names, in the table's order of offsets.
    ASSERT_FALSE(anims(spec).empty()) << "no animations in the character table";
    std::vector<std::string> wantNames;
    for (const auto& a : anims(spec)) wantNames.push_back(a.name);
    std::vector<std::string> have = c->animation.getNameList();
    // Both name lists are sorted, so nothing here depends on the order getNameList returns. Order
    // is checked further down, on the offset keys.
    std::sort(have.begin(), have.end());
    std::vector<std::string> sortedWant = wantNames;
    std::sort(sortedWant.begin(), sortedWant.end());
    EXPECT_EQ(have, sortedWant);

    std::vector<std::string> offsetKeys;
    for (const auto& a : anims(spec)) {
        SCOPED_TRACE(a.name);
        FlxAnimation* anim = c->animation.getByName(a.name);
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(anim->looped, a.looped);
        EXPECT_DOUBLE_EQ(anim->frameRate(), a.frameRate);
        EXPECT_FALSE(anim->flipX);
        EXPECT_FALSE(anim->flipY);
        std::vector<std::string> names = frameNames(*c, a.name);
        ASSERT_FALSE(names.empty());
        // With indices the exact frames and their order are known: index 3 must give the prefix
        // followed by 0003. Without them only the prefix is checked, and the number of frames is
        // left open apart from being at least one.
        if (!a.indices.empty()) {
            EXPECT_EQ(names, numbered(a.prefix, a.indices));
        } else {
            for (const std::string& n : names) EXPECT_TRUE(n.starts_with(a.prefix)) << n;
        }
        std::optional<FlxPoint> off = c->offsetFor(a.name);
        // This has to be an ASSERT: once both sides agree on having an offset, testing a.offset
        // alone is enough to dereference off below.
        ASSERT_EQ(off.has_value(), a.offset.has_value());
        if (a.offset) {
            EXPECT_DOUBLE_EQ(off->x, a.offset->x);
            EXPECT_DOUBLE_EQ(off->y, a.offset->y);
            offsetKeys.push_back(a.name);
        }
    }
    // Compared unsorted, so the offsets must have been added in table order. Animations without an
    // offset are left out of the expected keys.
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
    // The opponent built from the same id serves as the reference, so the expected player frames
    // need no table of their own.
    auto opp = std::make_shared<Character>(0, 0, spec.id, false);
    auto ply = std::make_shared<Character>(0, 0, spec.id, true);
    EXPECT_TRUE(ply->isPlayer);
    EXPECT_EQ(ply->flipX, !spec.flipX);
    // Besides the ids starting with "bf", pico keeps its sides too. These are the same ids whose
    // rows in specs() have flipX true.
    bool exchanges = !spec.id.starts_with("bf") && spec.id != "pico";
    for (const auto& a : anims(spec)) {
        std::string other = a.name;
        // Position 4 is just past "sing", and only the direction word is replaced, so any suffix
        // survives: "singLEFTmiss" would become "singRIGHTmiss". Names ending in "-alt" are
        // expected to keep their own frames.
        if (exchanges && a.name.starts_with("singLEFT") && !a.name.ends_with("-alt"))
            other.replace(4, 4, "RIGHT");
        else if (exchanges && a.name.starts_with("singRIGHT") && !a.name.ends_with("-alt"))
            other.replace(4, 5, "LEFT");
        EXPECT_EQ(frameNames(*ply, a.name), frameNames(*opp, other)) << a.name;
        // Offsets stay with the names.
        EXPECT_EQ(ply->offsetFor(a.name).has_value(), opp->offsetFor(a.name).has_value());
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so "bf-pixel-dead"
// becomes "bf_pixel_dead". The results must stay distinct, or registration fails.
INSTANTIATE_TEST_SUITE_P(EveryId, CharacterTable, ::testing::ValuesIn(specs()), [](const auto& info) {
    std::string n = info.param.id;
    for (char& ch : n)
        if (ch == '-') ch = '_';
    return n;
});

TEST(CharacterTableVariants, BfTracesItsFrameCountAndFollowsTheMicSetting) {
    REQUIRE_PACK();
    // FlxG::save is global state, so the previous pointer is kept and put back after the loop.
    auto saved = FlxG::save;
    FlxG::save = std::make_shared<FlxSave>();
    // The setting missing, false, true: only true loads the purple atlas, with the same 15 animations.
    std::vector<std::pair<eng::Value, bool>> cases = {
        {eng::Value(), false}, {eng::Value(false), false}, {eng::Value(true), true}};
    for (auto& [mic, isPurple] : cases) {
        SCOPED_TRACE(mic.toString());
        // A new record for each case keeps the previous setting from carrying over. For the null
        // value the key is left out altogether, which is the "missing" case.
        FlxG::save->data = eng::Value::record();
        if (!mic.isNull()) FlxG::save->data.set("quorvexmic", mic);
        // The capture must exist before the character is built, because the frame-count line is
        // expected from the construction.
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
    // "BF" and "bf " differ from a listed id only in case or a trailing space, so they show that
    // ids are matched exactly. The id is still stored in curCharacter as given.
    for (const char* id : {"tankman", "BF", "", "bf "}) {
        auto c = std::make_shared<Character>(0, 0, id);
        EXPECT_EQ(c->frames(), nullptr) << id;
        EXPECT_TRUE(c->animation.getNameList().empty()) << id;
        EXPECT_EQ(c->animation.curAnim(), nullptr) << id;
        EXPECT_EQ(c->curCharacter, id);
    }
}
