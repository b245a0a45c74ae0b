// Health icons (cells per id, mirroring, smoothing, tracker), background dancers (alternation, scare)
// and the wiggle effect's uniforms.
#include <gtest/gtest.h>

#include "BackgroundDancer.h"
#include "BackgroundGirls.h"
#include "CharacterTestSupport.h"
#include "HealthIcon.h"
#include "WiggleEffect.h"
#include "core/Enum.h"
#include "core/Reflection.h"

using character_test::frameNames;
using character_test::numbered;
using character_test::span;

// [SECTION] Health icons

namespace {

struct IconRow {
    std::string id;
    // Cell numbers on the icon sheet, in frame order. A repeated cell such as {21, 21} still makes
    // two frames, so setCurFrame(1) has a frame to select; "gf" has one frame and "quorvex2" has
    // three.
    std::vector<int> cells;
    // Expected antialiasing of an icon constructed with this id; playing another row later does
    // not change it.
    bool smooth;
};

// This list is both the set of test parameters and the expected content of each icon, since an
// icon carries the animations of all rows. A new row therefore changes the count expected from
// every icon.
const std::vector<IconRow>& iconRows() {
    static const std::vector<IconRow> rows = {
        {"bf", {0, 1}, true},
        {"bf-car", {0, 1}, true},
        {"bf-christmas", {0, 1}, true},
        {"bf-pixel", {21, 21}, false},
        {"spooky", {2, 3}, true},
        {"pico", {4, 5}, true},
        {"mom", {6, 7}, true},
        {"mom-car", {6, 7}, true},
        {"tankman", {8, 9}, true},
        {"face", {10, 11}, true},
        {"dad", {12, 13}, true},
        {"senpai", {22, 22}, false},
        {"senpai-angry", {22, 22}, false},
        {"spirit", {23, 23}, false},
        {"bf-old", {14, 15}, true},
        {"gf", {16}, true},
        {"gf-christmas", {16}, true},
        {"gf-pixel", {16}, false},
        {"parents-christmas", {17, 18}, true},
        {"monster", {19, 20}, true},
        {"monster-christmas", {19, 20}, true},
        {"quorvex", {24, 25}, true},
        {"quossel", {34, 34}, true},
        {"quorvexBroken", {26, 27}, true},
        {"quorvex2", {30, 31, 32}, true},
        {"ragequorvex", {28, 29}, true},
    };
    return rows;
}

// Has to stay in the namespace of IconRow for GoogleTest to find it; failures then show the id.
void PrintTo(const IconRow& r, std::ostream* os) { *os << r.id; }

class Icons : public ::testing::TestWithParam<IconRow> {
protected:
    // Loading is checked here so that a skip or fatal failure stops the test before its body
    // builds an icon.
    void SetUp() override { REQUIRE_PACK(); }
};

}  // namespace

TEST_P(Icons, CellsMirroringAndSmoothing) {
    const IconRow& row = GetParam();
    for (bool player : {false, true}) {
        SCOPED_TRACE(player ? "player" : "opponent");
        auto icon = std::make_shared<HealthIcon>(row.id, player);
        ASSERT_NE(icon->frames(), nullptr);
        EXPECT_EQ(icon->frameWidth, 150);
        EXPECT_EQ(icon->frameHeight, 150);
        // The equal count together with the lookup of each row below proves that the icon has
        // these animations and no others.
        EXPECT_EQ(icon->animation.getNameList().size(), iconRows().size());
        // Every row is added, mirrored on the player's side, never advancing.
        for (const IconRow& r : iconRows()) {
            FlxAnimation* a = icon->animation.getByName(r.id);
            ASSERT_NE(a, nullptr) << r.id;
            EXPECT_EQ(a->frames, r.cells) << r.id;
            EXPECT_DOUBLE_EQ(a->frameRate(), 0);
            EXPECT_FALSE(a->looped);
            EXPECT_EQ(a->flipX, player);
            EXPECT_FALSE(a->flipY);
        }
        EXPECT_EQ(icon->animation.name(), row.id);
        EXPECT_EQ(icon->antialiasing, row.smooth);
        EXPECT_DOUBLE_EQ(icon->scrollFactor.x, 0);
        EXPECT_DOUBLE_EQ(icon->scrollFactor.y, 0);
        // The holder picks the cell; frame rate 0 keeps it.
        for (size_t f = 0; f < row.cells.size(); ++f) {
            icon->setCurFrame(int(f));
            // Thirty steps of 1/60 s make half a second, in which an animation at 24 frames per
            // second would move on 12 frames. frameIndex is the cell on the sheet and not the
            // position in the animation: for "quorvex2", frame 2 must read 32.
            for (int i = 0; i < 30; ++i) icon->update(1.0 / 60);
            EXPECT_EQ(icon->animation.frameIndex(), row.cells[f]);
        }
    }
}

// Dashes are not allowed in GoogleTest names, so "bf-old" is registered as "bf_old".
INSTANTIATE_TEST_SUITE_P(EveryId, Icons, ::testing::ValuesIn(iconRows()), [](const auto& info) {
    std::string n = info.param.id;
    for (char& ch : n)
        if (ch == '-') ch = '_';
    return n;
});

TEST(IconRules, IdWithoutRowPlaysNothingAndIgnoresFrameChanges) {
    REQUIRE_PACK();
    // This is a valid character id that has no icon row. The sheet still loads, but no animation
    // is current, so the frame change and the update must both cope with a null animation.
    // Smoothing stays on although the id contains "pixel".
    auto icon = std::make_shared<HealthIcon>("bf-pixel-dead");
    EXPECT_EQ(icon->animation.curAnim(), nullptr);
    EXPECT_TRUE(icon->antialiasing);
    icon->setCurFrame(1);
    icon->update(0.1);
    EXPECT_EQ(icon->animation.curAnim(), nullptr);
}

TEST(IconRules, PixelRuleFollowsOnlyTheConstructionId) {
    REQUIRE_PACK();
    auto icon = std::make_shared<HealthIcon>("dad", true);
    // Any row can be played on any icon. The picture changes to a row listed as unsmoothed, yet
    // antialiasing stays as the constructor set it for "dad"; the second icon shows the same in
    // the other direction.
    icon->animation.play("senpai");
    EXPECT_TRUE(icon->antialiasing);
    EXPECT_TRUE(icon->animation.curAnim()->flipX);
    auto px = std::make_shared<HealthIcon>("spirit");
    px->animation.play("dad");
    EXPECT_FALSE(px->antialiasing);
}

TEST(IconRules, TrackerPlacement) {
    REQUIRE_PACK();
    auto icon = std::make_shared<HealthIcon>("pico");
    icon->x = 7;
    icon->y = 8;
    icon->update(0.016);
    EXPECT_DOUBLE_EQ(icon->x, 7);  // no tracker: stays put
    EXPECT_DOUBLE_EQ(icon->y, 8);
    auto text = std::make_shared<FlxSprite>(100, 200);
    text->makeGraphic(64, 20);
    icon->sprTracker = text;
    icon->velocity.set(1000, 1000);  // the motion update runs first, the tracker wins
    icon->update(0.016);
    // The icon sits 10 pixels past the right edge of the tracker and 30 above its top: 100 + 64 +
    // 10 = 174 and 200 - 30 = 170. The velocity alone would have added 16 to each coordinate in
    // this step.
    EXPECT_DOUBLE_EQ(icon->x, 100 + 64 + 10);
    EXPECT_DOUBLE_EQ(icon->y, 200 - 30);
    text->x = -50;
    // The width field is changed without touching the 64 pixel graphic, which shows that placement
    // reads the tracker's current width at each update: -50 + 12 + 10 = -28.
    text->width = 12;
    icon->update(0.016);
    EXPECT_DOUBLE_EQ(icon->x, -50 + 12 + 10);
}

TEST(IconRules, ByNameAccess) {
    REQUIRE_PACK();
    // Arguments given by name are converted: the number 2 counts as true for the player flag, so
    // the icon is mirrored.
    auto icon =
        std::dynamic_pointer_cast<HealthIcon>(eng::createInstance("HealthIcon", {eng::Value("mom"), eng::Value(2)}));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->animation.name(), "mom");
    EXPECT_TRUE(icon->animation.curAnim()->flipX);
    // A null id falls back to the default "bf", and 0 counts as false for the player flag.
    auto plain =
        std::dynamic_pointer_cast<HealthIcon>(eng::createInstance("HealthIcon", {eng::Value(), eng::Value(0)}));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->animation.name(), "bf");
    EXPECT_FALSE(plain->animation.curAnim()->flipX);

    auto sprite = std::make_shared<FlxSprite>();
    // The value holds a pointer to the object base class, hence the upcast. The setter has to
    // recover the sprite type from it and keep the same object.
    ASSERT_TRUE(eng::setProperty(*icon, "sprTracker", eng::Value(std::static_pointer_cast<eng::Object>(sprite))));
    EXPECT_EQ(icon->sprTracker, sprite);
    // Not a sprite: stored as null.
    auto effect = std::make_shared<WiggleEffect>();
    for (const eng::Value& bad :
         {eng::Value(3), eng::Value("bf"), eng::Value(std::static_pointer_cast<eng::Object>(effect))}) {
        // The valid sprite is put back before each bad value, so the null seen afterwards comes
        // from that write and not from the one before.
        icon->sprTracker = sprite;
        eng::setProperty(*icon, "sprTracker", bad);
        EXPECT_EQ(icon->sprTracker, nullptr) << bad.toString();
    }
    EXPECT_EQ(eng::findClass("HealthIcon")->fieldNames().front(), "sprTracker");
    // An empty instance has not gone through the constructor's set-up, so it has neither frames
    // nor a tracker.
    auto empty = std::dynamic_pointer_cast<HealthIcon>(eng::createEmptyInstance("HealthIcon"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->sprTracker, nullptr);
    EXPECT_EQ(empty->frames(), nullptr);
}

// [SECTION] Background dancers

TEST(Dancers, LimoDancerAlternatesFromTheFirstFrame) {
    REQUIRE_PACK();
    auto d = std::make_shared<BackgroundDancer>(5, 6);
    EXPECT_TRUE(d->antialiasing);
    // span includes both ends, so 0 to 14 and 15 to 29 split the thirty frames into two halves of
    // fifteen.
    EXPECT_EQ(frameNames(*d, "danceLeft"), numbered("bg dancer sketch PINK", span(0, 14)));
    EXPECT_EQ(frameNames(*d, "danceRight"), numbered("bg dancer sketch PINK", span(15, 29)));
    for (const char* n : {"danceLeft", "danceRight"}) {
        EXPECT_DOUBLE_EQ(d->animation.getByName(n)->frameRate(), 24);
        EXPECT_FALSE(d->animation.getByName(n)->looped);
    }
    // Without dance: "danceLeft" once, stopping on its last frame.
    EXPECT_EQ(d->animation.name(), "danceLeft");
    // Sixty steps make one second, while 15 frames at 24 per second last only 0.625 s, so the
    // animation has certainly ended.
    for (int i = 0; i < 60; ++i) d->update(1.0 / 60);
    EXPECT_TRUE(d->animation.finished());
    // The expected index is taken from the animation itself, because a frame's index in the atlas
    // need not equal the number in its name.
    EXPECT_EQ(d->animation.frameIndex(), d->animation.getByName("danceLeft")->frames.back());

    // Each dance first flips danceDir and then plays the matching side, true meaning right. The
    // flag starts false, so the first call goes right although "danceLeft" was already showing.
    const std::vector<std::pair<const char*, bool>> sides = {
        {"danceRight", true}, {"danceLeft", false}, {"danceRight", true}};
    for (auto [name, dir] : sides) {
        // Three steps last 0.05 s, longer than one frame at 24 per second (about 0.042 s). The
        // animation has thus left its first frame, and curFrame 0 afterwards is the work of dance.
        for (int i = 0; i < 3; ++i) d->update(1.0 / 60);  // mid-animation: still restarts
        d->dance();
        EXPECT_EQ(d->animation.name(), name);
        EXPECT_EQ(d->danceDir, dir);
        EXPECT_EQ(d->animation.curAnim()->curFrame(), 0);
    }
}

TEST(Dancers, SchoolCrowdSkipsFrame14AndScaresForGood) {
    REQUIRE_PACK();
    auto g = std::make_shared<BackgroundGirls>(0, 0);
    EXPECT_FALSE(g->antialiasing);
    // The left side has 14 frames and the right side 15; frame 14 belongs to neither.
    EXPECT_EQ(frameNames(*g, "danceLeft"), numbered("BG girls group", span(0, 13)));
    EXPECT_EQ(frameNames(*g, "danceRight"), numbered("BG girls group", span(15, 29)));
    EXPECT_EQ(g->animation.name(), "danceLeft");
    // Two calls take danceDir from false to true and back, which ends on the left side again.
    g->dance();
    g->dance();
    EXPECT_EQ(g->animation.name(), "danceLeft");
    EXPECT_FALSE(g->danceDir);

    // Right after construction, the scare shows the frightened "danceRight".
    auto s = std::make_shared<BackgroundGirls>(0, 0);
    // The scare replaces the frames behind the same two animation names and also turns the
    // direction once, so the new picture shows without a separate call to dance.
    s->getScared();
    EXPECT_TRUE(s->danceDir);
    EXPECT_EQ(s->animation.name(), "danceRight");
    EXPECT_EQ(frameNames(*s, "danceLeft"), numbered("BG fangirls dissuaded", span(0, 13)));
    EXPECT_EQ(frameNames(*s, "danceRight"), numbered("BG fangirls dissuaded", span(15, 29)));
    // The next dance flips back to "danceLeft", whose first frame still comes from the frightened
    // set: ordinary dancing does not undo the scare.
    s->dance();
    EXPECT_EQ(frameNames(*s, s->animation.name()).front(), "BG fangirls dissuaded0000");
}

TEST(Dancers, ByNameAccess) {
    REQUIRE_PACK();
    for (const char* cls : {"BackgroundDancer", "BackgroundGirls"}) {
        SCOPED_TRACE(cls);
        auto o = eng::createInstance(cls, {eng::Value(3), eng::Value(4)});
        auto s = std::dynamic_pointer_cast<FlxSprite>(o);
        ASSERT_NE(s, nullptr);
        EXPECT_DOUBLE_EQ(s->x, 3);
        EXPECT_EQ(s->animation.name(), "danceLeft");
        eng::callMethod(*o, "dance");
        EXPECT_TRUE(eng::getProperty(*o, "danceDir").asBool());
        // The flag is already true after the first dance, so this write leaves the direction at
        // right and the next dance must turn left.
        ASSERT_TRUE(eng::setProperty(*o, "danceDir", true));
        eng::callMethod(*o, "dance");
        EXPECT_EQ(s->animation.name(), "danceLeft");
        EXPECT_EQ(eng::findClass(cls)->fieldNames().front(), "danceDir");
        // Compares addresses: the class must be linked to FlxSprite's one class record, not to an
        // equal copy.
        EXPECT_EQ(eng::findClass(cls)->base(), &FlxSprite::staticClassInfo());
        auto empty = std::dynamic_pointer_cast<FlxSprite>(eng::createEmptyInstance(cls));
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->frames(), nullptr);
        eng::callMethod(*empty, "dance");  // no animations: nothing happens
    }
    // The method can be read by name as a function value even on an instance whose constructor
    // set-up was skipped.
    EXPECT_TRUE(eng::getProperty(*eng::createEmptyInstance("BackgroundGirls"), "getScared").isFunction());
}

// [SECTION] Wiggle effect

TEST(Wiggle, NewEffectTellsTheShaderOnlyTheTime) {
    WiggleEffect e;
    ASSERT_NE(e.shader, nullptr);
    EXPECT_EQ(e.shader->uTime->value(), std::vector<double>{0});
    // These lists are empty, not zero: a uniform gets its value only when its setter runs. The
    // effectType field already reads DREAMY below while its uniform has nothing yet.
    for (auto* p : {e.shader->effectType.get(), e.shader->uSpeed.get(), e.shader->uFrequency.get(),
                    e.shader->uWaveAmplitude.get()})
        EXPECT_TRUE(p->value().empty()) << p->name();
    EXPECT_EQ(e.effectType, WiggleEffectType::DREAMY);
    EXPECT_EQ(eng::getProperty(e, "effectType").asEnum()->name(), "DREAMY");
}

TEST(Wiggle, SettersWriteTheirUniforms) {
    // Pairs each type with the number its uniform must carry, which is the position of the type in
    // the enum, counted from 0.
    struct Case {
        WiggleEffectType type;
        double index;
    };
    WiggleEffect e;
    for (const Case& k : std::vector<Case>{{WiggleEffectType::DREAMY, 0},
                                           {WiggleEffectType::WAVY, 1},
                                           {WiggleEffectType::HEAT_WAVE_HORIZONTAL, 2},
                                           {WiggleEffectType::HEAT_WAVE_VERTICAL, 3},
                                           {WiggleEffectType::FLAG, 4}}) {
        EXPECT_EQ(e.set_effectType(k.type), k.type);
        EXPECT_EQ(e.shader->effectType->value(), std::vector<double>{k.index});
        EXPECT_EQ(e.shader->effectType->valueList().asList()->at(0).asInt(), int64_t(k.index));
        // value() presents doubles, but the list seen by name must hold a real integer for this
        // parameter.
        EXPECT_TRUE(e.shader->effectType->valueList().asList()->at(0).isInt());
    }
    // Each setter returns the value it was given. The numbers chosen are exact in binary, so the
    // uniform lists below can be compared for plain equality.
    EXPECT_DOUBLE_EQ(e.set_waveSpeed(2.5), 2.5);
    EXPECT_DOUBLE_EQ(e.set_waveFrequency(7), 7);
    EXPECT_DOUBLE_EQ(e.set_waveAmplitude(0.125), 0.125);
    EXPECT_EQ(e.shader->uSpeed->value(), std::vector<double>{2.5});
    EXPECT_EQ(e.shader->uFrequency->value(), std::vector<double>{7});
    EXPECT_EQ(e.shader->uWaveAmplitude->value(), std::vector<double>{0.125});
    EXPECT_DOUBLE_EQ(e.waveSpeed, 2.5);

    // By name: property writes run the setters; enum values by name are typed.
    ASSERT_TRUE(eng::setProperty(e, "waveAmplitude", 0.5));
    EXPECT_EQ(e.shader->uWaveAmplitude->value(), std::vector<double>{0.5});
    ASSERT_TRUE(eng::setProperty(e, "effectType", eng::makeEnum("WiggleEffectType", "WAVY")));
    EXPECT_EQ(e.shader->effectType->value(), std::vector<double>{1});
    eng::Value r = eng::callMethod(e, "set_effectType", {eng::makeEnum("WiggleEffectType", "FLAG")});
    EXPECT_EQ(r.asEnum()->index, 4);
    EXPECT_EQ(e.shader->effectType->value(), std::vector<double>{4});
    // The number 2 is the index of HEAT_WAVE_HORIZONTAL, but a bare number is not converted to an
    // enum value. The field keeps FLAG from the call before.
    eng::setProperty(e, "effectType", eng::Value(2));  // not an enum value: refused
    EXPECT_EQ(e.effectType, WiggleEffectType::FLAG);
    // The field list holds the five fields alone; the operations are listed apart.
    EXPECT_EQ(eng::findClass("WiggleEffect")->fieldNames(),
              (std::vector<std::string>{"shader", "effectType", "waveSpeed", "waveFrequency", "waveAmplitude"}));
    EXPECT_EQ(eng::findClass("WiggleEffect")->methodNames(),
              (std::vector<std::string>{"update", "set_effectType", "set_waveSpeed", "set_waveFrequency",
                                        "set_waveAmplitude"}));
}

// A plain field write by name changes the field alone; the shader keeps what the setters last gave it.
TEST(Wiggle, PlainFieldWritesSkipTheSetters) {
    WiggleEffect e;
    // These two writes run the setters and leave 2.0 and 1 in the uniforms, values that differ
    // from the field writes below. Frequency and amplitude get no such write, so their uniforms
    // must still be empty at the end.
    ASSERT_TRUE(eng::setProperty(e, "waveSpeed", 2.0));
    ASSERT_TRUE(eng::setProperty(e, "effectType", eng::makeEnum("WiggleEffectType", "WAVY")));
    struct Case {
        const char* name;
        eng::Value value;
    };
    const Case cases[] = {{"waveSpeed", 5.0},
                          {"waveFrequency", 3.0},
                          {"waveAmplitude", 0.25},
                          {"effectType", eng::makeEnum("WiggleEffectType", "FLAG")}};
    for (const Case& c : cases) {
        // setField stores straight into the field, where setProperty would run the setter;
        // getProperty then has to read the new value back.
        ASSERT_TRUE(eng::setField(e, c.name, c.value)) << c.name;
        EXPECT_EQ(eng::getProperty(e, c.name).toString(), c.value.toString()) << c.name;
    }
    EXPECT_EQ(e.waveSpeed, 5.0);
    EXPECT_EQ(e.waveFrequency, 3.0);
    EXPECT_EQ(e.waveAmplitude, 0.25);
    EXPECT_EQ(e.effectType, WiggleEffectType::FLAG);
    EXPECT_EQ(e.shader->uSpeed->value(), std::vector<double>{2.0}) << "the setter's last value";
    EXPECT_TRUE(e.shader->uFrequency->value().empty());
    EXPECT_TRUE(e.shader->uWaveAmplitude->value().empty());
    // The uniform still holds 1 for WAVY although the field now reads FLAG.
    EXPECT_EQ(e.shader->effectType->value(), std::vector<double>{1});
    eng::setField(e, "effectType", eng::Value(3));  // not an enum value: refused on this path too
    EXPECT_EQ(e.effectType, WiggleEffectType::FLAG);
}

TEST(Wiggle, UpdateAdvancesTheTime) {
    WiggleEffect e;
    e.update(0.25);
    // Time adds up across updates: 0 + 0.25 + 1.5 = 1.75.
    e.update(1.5);
    EXPECT_EQ(e.shader->uTime->value(), std::vector<double>{1.75});
    // Negative steps are added as they are, and the time may drop below zero: 1.75 - 2 = -0.25.
    e.update(-2);
    EXPECT_EQ(e.shader->uTime->value(), std::vector<double>{-0.25});
    // With its list emptied, the time counts as 0 and the next update writes a fresh single value,
    // 0 + 3 = 3.
    e.shader->uTime->setValue({});
    e.update(3);
    EXPECT_EQ(e.shader->uTime->value(), std::vector<double>{3});
    // An integer argument is accepted where the method takes a float: 3 + 1 = 4.
    eng::callMethod(e, "update", {eng::Value(1)});
    EXPECT_EQ(e.shader->uTime->value(), std::vector<double>{4});
}

TEST(Wiggle, EnumByName) {
    const eng::EnumInfo* t = eng::findEnum("WiggleEffectType");
    ASSERT_NE(t, nullptr);
    std::vector<std::string> names;
    // The order matters as well as the names, because the position of a constructor is the number
    // the shader receives.
    for (const auto& c : t->constructors) names.push_back(c.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"DREAMY", "WAVY", "HEAT_WAVE_HORIZONTAL", "HEAT_WAVE_VERTICAL", "FLAG"}));
    // Both an unknown constructor and a surplus argument to one that takes none must throw instead
    // of giving a null or partial value.
    EXPECT_THROW(eng::makeEnum("WiggleEffectType", "SPIRAL"), eng::Error);
    EXPECT_THROW(eng::makeEnum("WiggleEffectType", "FLAG", {eng::Value(1)}), eng::Error);
}

TEST(Wiggle, TypedByNameWrites) {
    auto e = std::make_shared<WiggleEffect>();
    // Serves first as the replacement shader and later as the source of the parameter handles.
    auto other = std::make_shared<WiggleShader>();
    // The effect's shader: only a WiggleShader.
    ASSERT_TRUE(eng::setProperty(*e, "shader", eng::Value(std::static_pointer_cast<eng::Object>(other))));
    EXPECT_EQ(e->shader, other);
    // An object of the wrong class clears the field to null, unlike a bad enum value, which leaves
    // the old one in place.
    eng::setProperty(*e, "shader", eng::Value(std::static_pointer_cast<eng::Object>(std::make_shared<WiggleEffect>())));
    EXPECT_EQ(e->shader, nullptr);
    e->set_waveSpeed(3);  // no shader: the field still follows, nothing fails
    e->update(1);
    EXPECT_DOUBLE_EQ(e->waveSpeed, 3);

    // A parameter takes a handle of its own kind only.
    auto s = std::make_shared<WiggleShader>();
    eng::Value floatParam = eng::getProperty(*other, "uSpeed");
    eng::Value intParam = eng::getProperty(*other, "effectType");
    ASSERT_TRUE(floatParam.isObject());
    // uTime and uSpeed are both float parameters, so the handle fits. Afterwards the two shaders
    // share one parameter object, as the pointer comparison shows.
    ASSERT_TRUE(eng::setProperty(*s, "uTime", floatParam));
    EXPECT_EQ(s->uTime, other->uSpeed);
    // An integer parameter does not fit a float field, and the field ends up null; the effectType
    // checks below show the reverse case.
    eng::setProperty(*s, "uTime", intParam);
    EXPECT_EQ(s->uTime, nullptr);
    ASSERT_TRUE(eng::setProperty(*s, "effectType", intParam));
    EXPECT_EQ(s->effectType, other->effectType);
    eng::setProperty(*s, "effectType", floatParam);
    EXPECT_EQ(s->effectType, nullptr);
    // A plain number is not a handle, so it clears the field too. Numbers are written through the
    // "value" property of a handle, as below.
    eng::setProperty(*s, "uFrequency", eng::Value(1.5));
    EXPECT_EQ(s->uFrequency, nullptr);

    // Parameter values by name: lists of numbers; a handle outliving its shader keeps its values.
    eng::Value amp = eng::getProperty(*s, "uWaveAmplitude");
    // Writing through the handle changes the shader's own parameter, which the lookup by parameter
    // name confirms.
    ASSERT_TRUE(eng::setProperty(*amp.asObject(), "value", eng::lst({eng::Value(0.5)})));
    EXPECT_EQ(s->parameter("uWaveAmplitude")->value, std::vector<double>{0.5});
    // A value that is not a list is refused and the earlier numbers stay, in contrast to the
    // handle fields, which turn null.
    eng::setProperty(*amp.asObject(), "value", eng::Value("nope"));
    EXPECT_EQ(s->parameter("uWaveAmplitude")->value, std::vector<double>{0.5});
    // Drops the test's reference to the shader; amp shares ownership of the parameter and can
    // still be read.
    s.reset();
    EXPECT_EQ(eng::getProperty(*amp.asObject(), "value").asList()->at(0).asFloat(), 0.5);
    EXPECT_EQ(eng::createInstance("WiggleShader") != nullptr, true);
    EXPECT_NE(std::dynamic_pointer_cast<WiggleEffect>(eng::createInstance("WiggleEffect")), nullptr);
}
