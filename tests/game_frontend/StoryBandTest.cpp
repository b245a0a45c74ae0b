// The story menu's characters stand inside the coloured band (rows 56 to 455) for every week.
#include <string>

#include "FrontEndSupport.h"
#include "MenuCharacter.h"
#include "flixel/FlxGroup.h"
#include "support/Footprint.h"

namespace {

using frontend_test::FrontEndTest;
using testing_support::Footprint;
using testing_support::footprint;

// Adds nothing to the base fixture, so each test calls initSave itself before it starts the menu.
class StoryBandTest : public FrontEndTest {};

TEST_F(StoryBandTest, EveryWeeksCharactersStandInsideTheBand) {
    VelkEngineData::initSave();
    auto st = start(std::make_shared<StoryMenuState>());
    // DOWN comes before every week but the first, so the counter and curWeek advance together. The
    // assertion ends the test if they part, as later measurements would then be reported for the
    // wrong week.
    for (int week = 0; week < 9; ++week) {
        if (week > 0) press(FlxKey::DOWN);
        ASSERT_EQ(st->curWeek, week);
        frames(30);
        for (int i = 0; i < 3; ++i) {
            auto ch = st->grpWeekCharacters->members[size_t(i)];
            // A week may leave a position empty; its hidden character has no pixels to measure.
            if (!ch->visible) continue;
            const Footprint f = footprint(*game_, *ch);
            SCOPED_TRACE("week " + std::to_string(week) + " character " + std::to_string(i) + " at (" +
                         std::to_string(f.left) + ", " + std::to_string(f.top) + ") .. (" + std::to_string(f.right) +
                         ", " + std::to_string(f.bottom) + ")");
            ASSERT_FALSE(f.empty());
            // Both limits belong to the band: rows 56 to 455 are 400 rows, and a figure may touch
            // the first and the last.
            EXPECT_GE(f.top, 56);
            EXPECT_LE(f.bottom, 455);
        }
        if (week == 6) {
            // Steps the game with no time passing, so the picture is taken without moving the
            // clock on.
            game_->step(0);
            shot("story_menu_week6");
        }
    }
}

// The opponent on the left stands on the same floor as the player in the middle, at a size near his.
TEST_F(StoryBandTest, EveryWeeksOpponentStandsOnThePlayersFloor) {
    VelkEngineData::initSave();
    auto st = start(std::make_shared<StoryMenuState>());
    for (int week = 0; week < 9; ++week) {
        if (week > 0) press(FlxKey::DOWN);
        ASSERT_EQ(st->curWeek, week);
        frames(30);
        auto opponent = st->grpWeekCharacters->members[0], player = st->grpWeekCharacters->members[1];
        if (!opponent->visible) continue;
        const Footprint o = footprint(*game_, *opponent), p = footprint(*game_, *player);
        ASSERT_FALSE(o.empty() || p.empty());
        // The bounds of a footprint are inclusive, hence the + 1: rows 100 to 399 are 300 rows.
        const int oh = o.bottom - o.top + 1, ph = p.bottom - p.top + 1;
        SCOPED_TRACE("week " + std::to_string(week) + ": opponent (" + std::to_string(o.left) + ", " +
                     std::to_string(o.top) + ") .. (" + std::to_string(o.right) + ", " + std::to_string(o.bottom) +
                     "), player (" + std::to_string(p.left) + ", " + std::to_string(p.top) + ") .. (" +
                     std::to_string(p.right) + ", " + std::to_string(p.bottom) + ")");
        EXPECT_NEAR(o.bottom, p.bottom, 12);
        // A lower limit only: beside a player 300 rows tall the opponent needs at least 180.
        EXPECT_GE(oh, ph * 0.6);
        // The opponent may overlap the left quarter of the player at most. With a player from
        // column 500 to 700, his right edge must stay below 550.
        EXPECT_LT(o.right, p.left + (p.right - p.left) / 4);  // beside the player, not in front of him
        if (week == 1) {
            game_->step(0);
            shot("story_menu_week1");
        }
    }
}

// Each difficulty's word stands level with the arrows either side of it, once its short drop has ended.
TEST_F(StoryBandTest, DifficultyWordStandsLevelWithItsArrows) {
    VelkEngineData::initSave();
    auto st = start(std::make_shared<StoryMenuState>());
    // The counter is the number of presses, not the difficulty. Starting on normal, the passes see
    // 1, 2 and 0, which is why the trace message prints curDifficulty.
    for (int d = 0; d < 3; ++d) {
        if (d > 0) press(FlxKey::RIGHT);
        // Thirty frames, a quarter of a second, outlast the word's drop; measured earlier, it
        // would still be above its resting place.
        frames(30);
        const Footprint word = footprint(*game_, *st->sprDifficulty);
        const Footprint left = footprint(*game_, *st->leftArrow);
        const Footprint right = footprint(*game_, *st->rightArrow);
        ASSERT_FALSE(word.empty() || left.empty() || right.empty());
        // Dividing by 2.0 keeps the half pixel: rows 300 to 345 have their middle at 322.5. The
        // left arrow alone stands for the height of both.
        const double wordMiddle = (word.top + word.bottom) / 2.0, arrowMiddle = (left.top + left.bottom) / 2.0;
        SCOPED_TRACE("difficulty " + std::to_string(st->curDifficulty) + ": word rows " + std::to_string(word.top) +
                     " .. " + std::to_string(word.bottom) + ", arrow rows " + std::to_string(left.top) + " .. " +
                     std::to_string(left.bottom));
        EXPECT_NEAR(wordMiddle, arrowMiddle, 4);
        EXPECT_GT(word.left, left.right);
        EXPECT_LT(word.right, right.left);
    }
}

}  // namespace
