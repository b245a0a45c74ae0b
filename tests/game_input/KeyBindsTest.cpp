// Stored key names: the repair of missing and keypad names with its trace order, and the reset.
#include <gtest/gtest.h>

#include "GameInputSupport.h"
#include "core/Reflection.h"

using namespace game_input_test;

namespace {

// Fixture for checks on the save slot. A test either leaves the slot empty or fills it with every
// default and then disturbs single keys, so that what the check writes or traces can be pinned to
// those keys.
class KeyBindsTest : public GameInputTest {
protected:
    static void storeDefaults() {
        for (const auto& e : KeyBinds::entries()) store(e.key, e.defaultName);
    }
};

}  // namespace

// With nothing stored, each of the nine names is traced as missing, the kill key last. The closing
// line joins the direction keys in another order, left-down-up-right, which is why it reads
// A-S-W-D although the trace begins with UP.
TEST_F(KeyBindsTest, EmptySlotGetsEveryDefaultInTraceOrder) {
    eng::TraceCapture capture;
    KeyBinds::keyCheck();
    EXPECT_EQ(messages(capture), (std::vector<std::string>{"No UP", "No DOWN", "No LEFT", "No RIGHT", "No GUP",
                                                           "No GDOWN", "No GLEFT", "No GRIGHT", "No KILL", "A-S-W-D"}));
    const std::pair<const char*, const char*> expect[] = {{"upBind", "W"},
                                                          {"downBind", "S"},
                                                          {"leftBind", "A"},
                                                          {"rightBind", "D"},
                                                          {"killBind", "R"},
                                                          {"gpupBind", "DPAD_UP"},
                                                          {"gpdownBind", "DPAD_DOWN"},
                                                          {"gpleftBind", "DPAD_LEFT"},
                                                          {"gprightBind", "DPAD_RIGHT"}};
    for (auto& [key, value] : expect) EXPECT_EQ(FlxG::save->get(key).asString(), value) << key;
    // Holds only while nothing earlier in the test flushes, since a flush would create the file.
    EXPECT_FALSE(std::filesystem::exists(FlxG::save->filePath())) << "the repair does not flush";

    // A second check on a repaired slot writes nothing and traces only the final line.
    const eng::Value before = FlxG::save->data.deepCopy();
    // Without the clear, the ten lines of the first check would still be in the capture and the
    // exact comparison below would fail.
    capture.clear();
    KeyBinds::keyCheck();
    EXPECT_EQ(messages(capture), std::vector<std::string>{"A-S-W-D"});
    EXPECT_TRUE(eng::Value::deepEquals(FlxG::save->data, before));
}

TEST_F(KeyBindsTest, RepairTable) {
    // Each row: one stored value (the rest hold their defaults), the value after the check, and the trace.
    struct Row {
        const char* key;
        eng::Value stored;
        eng::Value after;
        std::vector<std::string> trace;
    };
    // Length decides before the keypad rule does. LEFT_STICK_DIGITAL_RIGHT has 24 characters and
    // passes, whereas NUMPADONE three times over has 27, so that row gets the traced repair and
    // not the silent keypad one. The last trace line shows the names after the repair: in A-S-?-D
    // the kept "?" stands in the up position.
    const Row rows[] = {
        {"leftBind", "NUMPADFOUR", "A", {"A-S-W-D"}},                  // keypad keys never stay directions, silently
        {"upBind", "xNUMPADx", "W", {"A-S-W-D"}},                      // anywhere in the name
        {"rightBind", "numpadone", "numpadone", {"A-S-W-numpadone"}},  // case-sensitive
        {"gpleftBind", "NUMPADFOUR", "NUMPADFOUR", {"A-S-W-D"}},       // no keypad test for gamepad names
        {"killBind", "NUMPADZERO", "NUMPADZERO", {"A-S-W-D"}},         // nor for the kill key
        {"upBind", "?", "?", {"A-S-?-D"}},                             // unknown names pass
        {"downBind", eng::Value(), "S", {"No DOWN", "A-S-W-D"}},       // null counts as missing
        {"gprightBind", eng::Value(), "DPAD_RIGHT", {"No GRIGHT", "A-S-W-D"}},
        {"upBind", "FOO", "FOO", {"A-S-FOO-D"}},  // unknown but of a name's length: passes
        {"gpupBind", "LEFT_STICK_DIGITAL_RIGHT", "LEFT_STICK_DIGITAL_RIGHT", {"A-S-W-D"}},  // the longest name
        // Not text, or longer than any name: the default, with one short line naming the key.
        {"downBind",
         eng::Value(int64_t(7)),
         "S",
         {"save value downBind: not a key name (7); set to its default S", "A-S-W-D"}},
        {"upBind",
         eng::Value(std::string(8 << 20, 'W')),
         "W",
         {"save value upBind: not a key name (text of 8388608 characters); set to its default W", "A-S-W-D"}},
        {"rightBind",
         "NUMPADONENUMPADONENUMPADONE",
         "D",
         {"save value rightBind: not a key name (\"NUMPADONENUMPADONENUMPADONE\"); set to its default D", "A-S-W-D"}},
        {"gpleftBind",
         true,
         "DPAD_LEFT",
         {"save value gpleftBind: not a key name (true); set to its default DPAD_LEFT", "A-S-W-D"}},
        {"killBind",
         eng::rec({{"a", 1}}),
         "R",
         {"save value killBind: not a key name (a record of 1 entry); set to its default R", "A-S-W-D"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.key) + " = " + r.stored.toString());
        useFreshSaveSlot();
        // Defaults go in first and the row's value over them; the other way round, the default
        // would wipe out the case under test.
        storeDefaults();
        store(r.key, r.stored);
        eng::TraceCapture capture;
        KeyBinds::keyCheck();
        EXPECT_TRUE(eng::Value::deepEquals(FlxG::save->get(r.key), r.after)) << FlxG::save->get(r.key).toString();
        EXPECT_EQ(messages(capture), r.trace);
    }
}

TEST_F(KeyBindsTest, ResetBindsWritesDefaultsAndReloadsPlayerOneWithoutFlushing) {
    storeDefaults();
    store("killBind", "K");
    store("upBind", "I");
    store("gpupBind", "Y");
    ASSERT_TRUE(FlxG::save->flush());
    PlayerSettings::init();
    ASSERT_TRUE(PlayerSettings::player1);
    auto& c = *PlayerSettings::player1->controls;
    EXPECT_EQ(c.getInputsFor(Control::RESET, Device::keys()), std::vector<int>{FlxKey::K});

    // The reference c was taken before this call, so the checks that follow also require the reset
    // to rebind the existing controls in place and not swap them for a new object.
    KeyBinds::resetBinds();
    EXPECT_EQ(FlxG::save->get("killBind").asString(), "R");
    EXPECT_EQ(FlxG::save->get("upBind").asString(), "W");
    EXPECT_EQ(FlxG::save->get("gpupBind").asString(), "DPAD_UP");
    EXPECT_EQ(c.getInputsFor(Control::RESET, Device::keys()), std::vector<int>{FlxKey::R});
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::gamepad(0)), std::vector<int>{11});

    // A second save object bound to the same name reads what is on disk, where K must remain
    // although memory now says R.
    FlxSave onDisk;
    onDisk.bind(FlxG::save->name);
    EXPECT_EQ(onDisk.get("killBind").asString(), "K") << "no flush";

    PlayerSettings::reset();
    EXPECT_NO_THROW(KeyBinds::resetBinds()) << "no player to reload";
}

TEST_F(KeyBindsTest, GamepadFlagByName) {
    EXPECT_EQ(eng::getStatic("KeyBinds", "gamepad")->asBool(), false);
    EXPECT_TRUE(eng::setStatic("KeyBinds", "gamepad", true));
    EXPECT_TRUE(KeyBinds::gamepad);
    eng::Value check = *eng::getStatic("KeyBinds", "keyCheck");
    eng::TraceCapture capture;
    // The function value fetched by name must act like a direct keyCheck(): the slot starts empty,
    // so W under upBind shows that the repair ran.
    check.call();
    EXPECT_EQ(FlxG::save->get("upBind").asString(), "W");
}
