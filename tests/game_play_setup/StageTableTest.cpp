// Every stage built from its table on a play screen: each prop's picture, place, scroll factor,
// size, flags and animations, the props the screen keeps under their names, the drawing order and
// what the "distractions" setting leaves out; the school's pieces sized from its sky.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BackgroundDancer.h"
#include "BackgroundGirls.h"
#include "StageData.h"
#include "flixel/FlxAnimation.h"
#include "PlaySetupSupport.h"

namespace {

// One sprite a stage must have. `member`: the play screen's member holding it ("" for a sprite the
// stage alone holds); `child` >= 0: the child of that group member. `sized`: width the integer part
// of that factor times the frame width (0: unsized, -1: checked by the school test).
struct Prop {
    const char* stage;
    const char* member;
    int child;
    const char* asset;  // end of the picture's key
    // All four are compared exactly with the sprite, so a place or factor changed in the stage
    // must be changed here to the same value.
    double x, y, sfX, sfY, sized;
    // `aa` is compared with antialiasing as it stands, while the other two are negated: `still`
    // expects active to be false and `hidden` expects visible to be false.
    bool aa, still, hidden;
    const char* anims;    // animations in order: name, frame rate, "once" when not looped
    const char* playing;  // the animation playing, "" for none
    // With distractions off such a prop is still built and still checked for picture, place and
    // flags; only its slot in the drawing order has to be missing.
    bool distr;           // added only with distractions on
    bool added;           // added by the stage build (the set-up adds the others later)
};

// Rows of one stage must stand in drawing order, because the test counts slots while it walks
// them. For philly with distractions on, the sky is slot 0, the city 1, the group of lights 2,
// behindTrain 3, the train 4 and the street 5. With distractions off, the lights and the train
// drop out, so behindTrain becomes 2 and the street 3.
const Prop kProps[] = {
    {"halloween", "halloweenBG", -1, "week2/images/halloween_bg.png", -200, -100, 1, 1, 0, true, false, false,
     "idle 30, lightning 24 once", "idle", false, true},
    {"lab", "", -1, "images/Quorvex/Background/bg.png", -400, -360, 0.9, 0.9, 0, true, true, false, "", "", false,
     true},
    {"lab", "", -1, "images/Quorvex/Background/bg_wires.png", -400, -70, 1.3, 1.3, 0, true, true, false, "", "", false,
     true},
    {"limo", "", -1, "week4/images/limo/limoSunset.png", -120, -50, 0.1, 0.1, 0, false, false, false, "", "", false,
     true},
    {"limo", "", -1, "week4/images/limo/bgLimo.png", -200, 480, 0.4, 0.4, 0, false, false, false, "drive 24", "drive",
     false, true},
    {"limo", "grpLimoDancers", 0, "week4/images/limo/limoDancer.png", 130, 80, 0.4, 0.4, 0, true, false, false,
     "danceLeft 24 once, danceRight 24 once", "danceLeft", true, true},
    {"limo", "grpLimoDancers", 1, "week4/images/limo/limoDancer.png", 500, 80, 0.4, 0.4, 0, true, false, false,
     "danceLeft 24 once, danceRight 24 once", "danceLeft", true, true},
    {"limo", "grpLimoDancers", 2, "week4/images/limo/limoDancer.png", 870, 80, 0.4, 0.4, 0, true, false, false,
     "danceLeft 24 once, danceRight 24 once", "danceLeft", true, true},
    {"limo", "grpLimoDancers", 3, "week4/images/limo/limoDancer.png", 1240, 80, 0.4, 0.4, 0, true, false, false,
     "danceLeft 24 once, danceRight 24 once", "danceLeft", true, true},
    {"limo", "grpLimoDancers", 4, "week4/images/limo/limoDancer.png", 1610, 80, 0.4, 0.4, 0, true, false, false,
     "danceLeft 24 once, danceRight 24 once", "danceLeft", true, true},
    {"limo", "limo", -1, "week4/images/limo/limoDrive.png", -120, 550, 1, 1, 0, true, false, false, "drive 24", "drive",
     false, false},
    {"limo", "fastCar", -1, "week4/images/limo/fastCarLol.png", -300, 160, 1, 1, 0, false, false, false, "", "", true,
     false},
    {"mall", "", -1, "week5/images/christmas/bgWalls.png", -1000, -500, 0.2, 0.2, 0.8, true, true, false, "", "", false,
     true},
    {"mall", "upperBoppers", -1, "week5/images/christmas/upperBop.png", -240, -90, 0.33, 0.33, 0.85, true, false, false,
     "bop 24 once", "", true, true},
    {"mall", "", -1, "week5/images/christmas/bgEscalator.png", -1100, -600, 0.3, 0.3, 0.9, true, true, false, "", "",
     false, true},
    {"mall", "", -1, "week5/images/christmas/christmasTree.png", 370, -250, 0.4, 0.4, 0, true, false, false, "", "",
     false, true},
    {"mall", "bottomBoppers", -1, "week5/images/christmas/bottomBop.png", -300, 140, 0.9, 0.9, 0, true, false, false,
     "bop 24 once", "", true, true},
    {"mall", "", -1, "week5/images/christmas/fgSnow.png", -600, 700, 1, 1, 0, true, true, false, "", "", false, true},
    {"mall", "santa", -1, "week5/images/christmas/santa.png", -840, 150, 1, 1, 0, true, false, false, "idle 24 once",
     "", true, true},
    {"mallEvil", "", -1, "week5/images/christmas/evilBG.png", -400, -500, 0.2, 0.2, 0.8, true, true, false, "", "",
     false, true},
    {"mallEvil", "", -1, "week5/images/christmas/evilTree.png", 300, -300, 0.2, 0.2, 0, true, false, false, "", "",
     false, true},
    {"mallEvil", "", -1, "week5/images/christmas/evilSnow.png", -200, 700, 1, 1, 0, true, false, false, "", "", false,
     true},
    {"philly", "", -1, "week3/images/philly/sky.png", -100, 0, 0.1, 0.1, 0, false, false, false, "", "", false, true},
    {"philly", "", -1, "week3/images/philly/city.png", -10, 0, 0.3, 0.3, 0.85, false, false, false, "", "", false,
     true},
    {"philly", "phillyCityLights", 0, "week3/images/philly/win0.png", -10, 0, 0.3, 0.3, 0.85, true, false, true, "", "",
     true, true},
    {"philly", "phillyCityLights", 1, "week3/images/philly/win1.png", -10, 0, 0.3, 0.3, 0.85, true, false, true, "", "",
     true, true},
    {"philly", "phillyCityLights", 2, "week3/images/philly/win2.png", -10, 0, 0.3, 0.3, 0.85, true, false, true, "", "",
     true, true},
    {"philly", "phillyCityLights", 3, "week3/images/philly/win3.png", -10, 0, 0.3, 0.3, 0.85, true, false, true, "", "",
     true, true},
    {"philly", "phillyCityLights", 4, "week3/images/philly/win4.png", -10, 0, 0.3, 0.3, 0.85, true, false, true, "", "",
     true, true},
    {"philly", "", -1, "week3/images/philly/behindTrain.png", -40, 50, 1, 1, 0, false, false, false, "", "", false,
     true},
    {"philly", "phillyTrain", -1, "week3/images/philly/train.png", 2000, 360, 1, 1, 0, false, false, false, "", "",
     true, true},
    {"philly", "", -1, "week3/images/philly/street.png", -40, 50, 1, 1, 0, false, false, false, "", "", false, true},
    {"school", "", -1, "week6/images/weeb/weebSky.png", 0, 0, 0.1, 0.1, -1, false, false, false, "", "", false, true},
    {"school", "", -1, "week6/images/weeb/weebSchool.png", -200, 0, 0.6, 0.9, -1, false, false, false, "", "", false,
     true},
    {"school", "", -1, "week6/images/weeb/weebStreet.png", -200, 0, 0.95, 0.95, -1, false, false, false, "", "", false,
     true},
    {"school", "", -1, "week6/images/weeb/weebTreesBack.png", -30, 130, 0.9, 0.9, -1, false, false, false, "", "",
     false, true},
    {"school", "", -1, "week6/images/weeb/weebTrees.png", -580, -800, 0.85, 0.85, -1, false, false, false,
     "treeLoop 12", "treeLoop", false, true},
    {"school", "", -1, "week6/images/weeb/petals.png", -200, -40, 0.85, 0.85, -1, false, false, false, "leaves 24",
     "leaves", false, true},
    {"school", "bgGirls", -1, "week6/images/weeb/bgFreaks.png", -100, 190, 0.9, 0.9, -1, false, false, false,
     "danceLeft 24 once, danceRight 24 once", "danceLeft", true, true},
    {"schoolEvil", "", -1, "week6/images/weeb/animatedEvilSchool.png", 400, 200, 0.8, 0.9, 0, false, false, false,
     "idle 24", "idle", false, true},
    {"stage", "", -1, "images/stageback.png", -600, -200, 0.9, 0.9, 0, true, true, false, "", "", false, true},
    {"stage", "", -1, "images/stagefront.png", -650, 600, 0.9, 0.9, 1.1, true, true, false, "", "", false, true},
    {"stage", "", -1, "images/stagecurtains.png", -500, -300, 1.3, 1.3, 0.9, true, true, false, "", "", false, true},
};

// Each name here needs its branch in StageTable::member. An unknown name gives null there, which
// the check for unfilled members would take for a pass.
const char* const kMembers[] = {"halloweenBG", "phillyCityLights", "phillyTrain",   "limo",  "grpLimoDancers",
                                "fastCar",     "upperBoppers",     "bottomBoppers", "santa", "bgGirls"};

// Builds the text that a row's `anims` holds, in the order the name list gives, for example
// "danceLeft 24 once, danceRight 24 once". The frame rate is cut to its integer part, and a sprite
// without animations gives "".
std::string animations(FlxSprite& s) {
    std::string out;
    for (auto& n : s.animation.getNameList()) {
        const FlxAnimation* a = s.animation.getByName(n);
        out += (out.empty() ? "" : ", ") + n + " " + std::to_string(int(a->frameRate())) + (a->looped ? "" : " once");
    }
    return out;
}

// The size test has to come first: with an `end` longer than `s` the unsigned subtraction would
// wrap to a huge position and compare would throw.
bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

struct StageCase {
    const char* stage;
    bool distractions;
};

// Both lookups read `ps`, so they may be called only once play(chart) has succeeded.
class StageTable : public play_test::PlayScreenTest, public ::testing::WithParamInterface<StageCase> {
protected:
    // Null has two meanings here: the screen has not filled the member, or the name has no branch.
    // The empty name of an unnamed prop also ends up at null.
    std::shared_ptr<FlxBasic> member(const std::string& name) const {
        if (name == "halloweenBG") return ps->halloweenBG;
        if (name == "phillyCityLights") return ps->phillyCityLights;
        if (name == "phillyTrain") return ps->phillyTrain;
        if (name == "limo") return ps->limo;
        if (name == "grpLimoDancers") return ps->grpLimoDancers;
        if (name == "fastCar") return ps->fastCar;
        if (name == "upperBoppers") return ps->upperBoppers;
        if (name == "bottomBoppers") return ps->bottomBoppers;
        if (name == "santa") return ps->santa;
        if (name == "bgGirls") return ps->bgGirls;
        return nullptr;
    }
    // Finds the sprite a named row describes: the member itself when `child` is negative,
    // otherwise that child of the group. A wrong type or a child index past the end gives null,
    // which the test reports as a failed row instead of reading out of range.
    std::shared_ptr<FlxSprite> sprite(const Prop& p) const {
        auto m = member(p.member);
        if (p.child < 0) return std::dynamic_pointer_cast<FlxSprite>(m);
        // Groups of different element types are unrelated classes, even where one element derives
        // from the other, so each kind of group needs a cast of its own. A stage with a group of a
        // third type would need another branch here.
        if (auto g = std::dynamic_pointer_cast<FlxTypedGroup<FlxSprite>>(m))
            return size_t(p.child) < g->members.size() ? g->members[p.child] : nullptr;
        if (auto g = std::dynamic_pointer_cast<FlxTypedGroup<BackgroundDancer>>(m))
            return size_t(p.child) < g->members.size() ? g->members[p.child] : nullptr;
        return nullptr;
    }
};

TEST_P(StageTable, PropsStandAsTheStageHasThem) {
    const StageCase& c = GetParam();
    // The setting has to be saved before play, since the stage is built in there and leaves out
    // props according to it.
    save->set("distractions", c.distractions);
    eng::Value chart = play_test::makeChart("Bopeebo");
    chart.set("stage", c.stage);
    ASSERT_TRUE(play(chart));
    // `fuzzy` marks the end of the stage's part of the member list: whatever stands in a slot
    // before it was added by the stage build. Its slot is therefore also the number of slots the
    // table has to account for.
    const int stageEnd = slotOf(ps->fuzzy);
    ASSERT_GE(stageEnd, 0);

    std::vector<std::string> named;  // the members this stage fills
    int slot = 0;
    for (const Prop& p : kProps) {
        if (std::string(p.stage) != c.stage) continue;
        const std::string what = std::string(c.stage) + " " + p.asset;
        // A group with several rows enters its name several times, as the five lights of philly
        // do. That does no harm, as the list is only searched.
        if (*p.member) named.push_back(p.member);
        std::shared_ptr<FlxSprite> s;
        if (*p.member) {
            s = sprite(p);
        } else if (slot < stageEnd) {
            // An unnamed sprite can be reached only by its position, so this relies on `slot`
            // having been advanced correctly by the rows before. One missing or misplaced row
            // makes the rows after it look at the wrong sprite. Past the stage's end `s` stays
            // null and the assertion below stops the test.
            s = std::dynamic_pointer_cast<FlxSprite>(ps->members[slot]);
        }
        ASSERT_TRUE(s) << what;
        ASSERT_TRUE(s->graphic()) << what;
        // Only the end of the key is compared, so whatever path stands before the asset's name
        // does not matter.
        EXPECT_TRUE(endsWith(s->graphic()->key, p.asset)) << what << ": " << s->graphic()->key;
        // With distractions on, only x is checked for the car. With them off it must still stand
        // at the table's -300, 160.
        if (std::string(p.member) == "fastCar" && c.distractions) {
            EXPECT_EQ(s->x, -12600) << what;  // the set-up's reset of the car
        } else {
            EXPECT_EQ(s->x, p.x) << what;
            EXPECT_EQ(s->y, p.y) << what;
        }
        EXPECT_EQ(s->scrollFactor.x, p.sfX) << what;
        EXPECT_EQ(s->scrollFactor.y, p.sfY) << what;
        // An unsized prop keeps scale 1, except on schoolEvil, where the scale is 6 but the width
        // must still be that of the frame: there the hitbox does not follow the scale. Rows with
        // -1 match neither branch and get no size check here.
        if (p.sized == 0) {
            EXPECT_EQ(s->scale.x, std::string(c.stage) == "schoolEvil" ? 6 : 1) << what;
            EXPECT_EQ(s->width, s->frameWidth) << what;
        } else if (p.sized > 0) {
            // A frame 1005 wide with factor 0.9 gives 904.5 and so a width of 904. The height is
            // not rounded by itself but follows the scale really applied, hence the comparison
            // with scale.x instead of the factor.
            EXPECT_EQ(s->width, std::floor(s->frameWidth * p.sized)) << what;
            EXPECT_DOUBLE_EQ(s->height, s->frameHeight * s->scale.x) << what;
        }
        EXPECT_EQ(s->antialiasing, p.aa) << what;
        EXPECT_EQ(s->active, !p.still) << what;
        EXPECT_EQ(s->visible, !p.hidden) << what;
        EXPECT_EQ(animations(*s), p.anims) << what;
        EXPECT_EQ(s->animation.name(), p.playing) << what;

        // Drawing order: the stage's own sprites and groups, in table order, before everything else.
        if (!p.added || p.child > 0) continue;
        // The slot belongs to the group, not to its children, so child 0 stands for the whole
        // group and the later children were skipped above. Counting them too would shift the slots
        // of all rows that follow.
        std::shared_ptr<FlxBasic> drawn = *p.member ? member(p.member) : s;
        // slotOf gives -1 for an object that is not in the list. Leaving the loop body before
        // `slot` is advanced lets the next row take the place this prop would have had.
        if (p.distr && !c.distractions) {
            EXPECT_EQ(slotOf(drawn), -1) << what;
            continue;
        }
        EXPECT_EQ(slotOf(drawn), slot) << what;
        ++slot;
    }
    // Catches what the rows cannot show by themselves: a sprite the stage adds after its last row
    // here would leave `slot` short of the end.
    EXPECT_EQ(slot, stageEnd) << c.stage;
    // The members another stage fills stay null.
    for (const char* name : kMembers)
        if (std::find(named.begin(), named.end(), name) == named.end()) {
            EXPECT_FALSE(member(name)) << name;
        }
    // The sound depends on the stage alone: philly must have it with distractions off as well.
    EXPECT_EQ(bool(ps->trainSound), std::string(c.stage) == "philly");
    if (ps->trainSound) {
        EXPECT_TRUE(endsWith(ps->trainSound->id(), "week3/sounds/train_passes.ogg")) << ps->trainSound->id();
    }
}

// Stages with props that depend on distractions run with the setting on and off; the others have
// no such row and run once.
INSTANTIATE_TEST_SUITE_P(Stages, StageTable,
                         ::testing::Values(StageCase{"halloween", true}, StageCase{"lab", true},
                                           StageCase{"limo", true}, StageCase{"limo", false}, StageCase{"mall", true},
                                           StageCase{"mall", false}, StageCase{"mallEvil", true},
                                           StageCase{"philly", true}, StageCase{"philly", false},
                                           StageCase{"school", true}, StageCase{"school", false},
                                           StageCase{"schoolEvil", true}, StageCase{"stage", true}),
                         [](const auto& info) {
                             // gtest needs a unique name for each case, made of letters, digits
                             // and underscores. The suffix keeps the two runs of one stage apart,
                             // as in "limo_distractions" and "limo".
                             return std::string(info.param.stage) + (info.param.distractions ? "_distractions" : "");
                         });

// Every stage the chart can name has its row; any other id gets the default stage's.
TEST(StageRows, EveryIdFindsItsRowAndOthersTheDefault) {
    for (const char* id : {"halloween", "lab", "limo", "mall", "mallEvil", "philly", "school", "schoolEvil", "stage"})
        EXPECT_EQ(std::string(StageData::find(id).requested), id);
    EXPECT_EQ(std::string(StageData::find("nowhere").curStage), "stage");
    EXPECT_EQ(std::string(StageData::find("").curStage), "stage");
    // The lookup is case-sensitive: "Stage" is not the id "stage" and reaches the same row only as
    // the default.
    EXPECT_EQ(std::string(StageData::find("Stage").curStage), "stage");
    // Compares addresses, not contents: find must return a reference into the table itself, and
    // the default row must stay the last one in all().
    EXPECT_EQ(&StageData::find("nowhere"), &StageData::all().back());
}

using SchoolStage = play_test::PlayScreenTest;

// Each school piece is sized from the sky's width, six times the sky's picture; the crowd by the pixel zoom.
TEST_F(SchoolStage, PiecesAreSizedFromTheSky) {
    save->set("distractions", true);
    eng::Value chart = play_test::makeChart("Bopeebo");
    chart.set("stage", "school");
    ASSERT_TRUE(play(chart));
    // Six background pieces take slots 0 to 5 and the crowd takes slot 6, which is why
    // distractions have to be on here.
    ASSERT_EQ(slotOf(ps->fuzzy), 7);
    auto piece = [&](int i) { return std::dynamic_pointer_cast<FlxSprite>(ps->members[i]); };
    const double w = std::floor(piece(0)->frameWidth * 6);
    // In slot order: sky, school, street, back trees, trees, petals. If the sky's frame were 301
    // wide, w would be 1806, the back trees 1444 (from 1444.8) and the trees 2528 (from 2528.4).
    const double widths[] = {w, w, w, std::floor(w * 0.8), std::floor(w * 1.4), w};
    for (int i = 0; i < 6; ++i) {
        auto s = piece(i);
        // The target width is shared but the frame widths are each piece's own, so the scales may
        // differ from piece to piece.
        EXPECT_DOUBLE_EQ(s->scale.x, std::floor(widths[i]) / s->frameWidth) << i;
        EXPECT_DOUBLE_EQ(s->width, s->frameWidth * s->scale.x) << i;  // hitbox updated
        // The picture is scaled about its centre, so the offset has to make up for half the
        // growth. A frame 300 wide scaled to 1800 needs -750 to keep hitbox and picture together.
        EXPECT_DOUBLE_EQ(s->offset.x, -0.5 * (s->width - s->frameWidth)) << i;
    }
    const std::vector<int> loop = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    EXPECT_EQ(piece(4)->animation.getByName("treeLoop")->frames, loop);
    auto girls = ps->bgGirls;
    EXPECT_EQ(girls->width, std::floor(girls->frameWidth * playSession().daPixelZoom));
    EXPECT_EQ(girls->animation.frameName().find("dissuaded"), std::string::npos) << girls->animation.frameName();
}

// In "roses" the crowd starts frightened, unless distractions are off (then it is not shown either).
TEST_F(SchoolStage, RosesFrightensTheCrowdAtOnce) {
    for (bool distractions : {true, false}) {
        // Saved anew before each play, so that the second round builds its screen with
        // distractions off.
        save->set("distractions", distractions);
        eng::Value chart = play_test::makeChart("Roses");
        chart.set("stage", "school");
        ASSERT_TRUE(play(chart));
        // The crowd must exist in both rounds; with distractions off it is built but neither
        // frightened nor put in the drawing list.
        ASSERT_TRUE(ps->bgGirls);
        // Comparing with 0 asks for the name to begin with this text, not merely to contain it.
        const bool scared = ps->bgGirls->animation.frameName().find("BG fangirls dissuaded") == 0;
        EXPECT_EQ(scared, distractions) << ps->bgGirls->animation.frameName();
        EXPECT_EQ(slotOf(ps->bgGirls) >= 0, distractions);
    }
}

}  // namespace
