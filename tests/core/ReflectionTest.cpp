/*
 * Exercises access to C++ objects by name. ECLASS_REGISTER ties strings to the members of two
 * small classes, and the tests then read, write, call and create through those strings, with a
 * lookup that tries the object's own class before its base. The counters and altered values in the
 * classes show which path a write took. The last tests cover enums, whose values are made by
 * constructor name or index. Classes and enums are registered under names shared by the whole
 * process, so a second registration can clash with the first.
 */
#include <gtest/gtest.h>

#include "core/Enum.h"
#include "core/Json.h"
#include "core/Reflection.h"

using eng::Value;

namespace {

// A small hierarchy shaped like the game's: a base with fields, a property and methods, and a
// derived class with its own fields, a constructor with defaults and statics.
class TestBase : public eng::Object {
    ECLASS(TestBase, eng::Object)
public:
    double x = 0;
    std::string label;
    // Counts runs of setAlpha, so a test can tell a write through the setter from a direct store.
    int setterCalls = 0;

    double getAlpha() const { return alpha_; }
    // Clamps to 0..1 and returns what was stored, not what was passed: 3.0 gives 1.0.
    double setAlpha(double a) {
        ++setterCalls;
        alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a);
        return alpha_;
    }
    std::string describe() const { return "base:" + label; }
    int add(int a, int b) { return a + b; }

private:
    double alpha_ = 1;
};

class TestSong : public TestBase {
    ECLASS(TestSong, TestBase)
public:
    std::string song;
    Value notes;
    double bpm = 0;
    bool needsVoices = false;
    std::shared_ptr<TestBase> partner;

    TestSong() = default;
    // Sets needsVoices, which is false by default. That makes the flag the mark by which the
    // creation test tells this constructor from an empty instance.
    TestSong(std::string s, Value n, double b) : song(std::move(s)), notes(std::move(n)), bpm(b), needsVoices(true) {}

    // TestBase does not declare its describe virtual, so a call by name reaches this one through
    // the lookup order, own class first.
    std::string describe() const { return "song:" + song; }

    // A field with a setter that does more than store.
    double speed = 1;
    int speedSets = 0;
    // Stores twice the value, so the field itself shows the path taken: writing 3.0 leaves 6.0
    // through the setter and 3.0 without it.
    double set_speed(double v) {
        ++speedSets;
        return speed = v * 2;
    }

    // One value for the whole process; the test of statics leaves it at 7.
    static int COPYCAT;
    static std::vector<std::string> names;
    static int twice(int v) { return v * 2; }
};

int TestSong::COPYCAT = 0;
std::vector<std::string> TestSong::names = {"Easy", "Normal", "Hard"};

}  // namespace

// Defaults belong to the last parameters: the 10 is for b in add, and a has none. In TestSong the
// 120 likewise fills the third constructor argument, bpm. alpha_ is private and reached through
// its getter and setter, while readOnlyX has a reader alone, so writes to it are refused.
ECLASS_REGISTER(TestBase, .field("x", &TestBase::x)
                              .field("label", &TestBase::label)
                              .property("alpha", &TestBase::getAlpha, &TestBase::setAlpha)
                              .propertyFn("readOnlyX", [](TestBase& b) { return Value(b.x); })
                              .method("describe", &TestBase::describe)
                              .method("add", &TestBase::add, {Value(10)}))

ECLASS_REGISTER(TestSong, .constructor<std::string, Value, double>({Value(120)})
                              .empty([] { return std::make_shared<TestSong>(); })
                              .field("song", &TestSong::song)
                              .field("notes", &TestSong::notes)
                              .field("bpm", &TestSong::bpm)
                              .field("needsVoices", &TestSong::needsVoices)
                              .field("partner", &TestSong::partner)
                              .method("describe", &TestSong::describe)
                              .fieldWithSetter("speed", &TestSong::speed, &TestSong::set_speed)
                              .staticField("COPYCAT", &TestSong::COPYCAT)
                              .staticReadOnly("names", &TestSong::names)
                              .staticMethod("twice", &TestSong::twice, {Value(21)}))

namespace {

TEST(Reflection, FieldListNamesOwnFieldsFirstThenTheBase) {
    const eng::ClassInfo* c = eng::findClass("TestSong");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->base(), &TestBase::staticClassInfo());
    // eng::Object is the C++ base of TestBase but is not reported as one here, so the chain of
    // class infos ends with null.
    EXPECT_EQ(TestBase::staticClassInfo().base(), nullptr);
    // Fields and properties alone; methods are listed apart; the member list keeps both as declared.
    EXPECT_EQ(c->fieldNames(), (std::vector<std::string>{"song", "notes", "bpm", "needsVoices", "partner", "speed", "x",
                                                         "label", "alpha", "readOnlyX"}));
    // The name appears twice because the lists of the class and its base are joined without
    // removing repeats.
    EXPECT_EQ(c->methodNames(), (std::vector<std::string>{"describe", "describe", "add"}));
    EXPECT_EQ(c->memberNames(),
              (std::vector<std::string>{"song", "notes", "bpm", "needsVoices", "partner", "describe", "speed", "x",
                                        "label", "alpha", "readOnlyX", "describe", "add"}));
    EXPECT_EQ(c->staticNames(), (std::vector<std::string>{"COPYCAT", "names", "twice"}));
}

TEST(Reflection, ReadsAndWritesByNameWithBaseFallThrough) {
    auto s = std::make_shared<TestSong>("Tutorial", eng::lst({}), 100.0);
    EXPECT_EQ(eng::getProperty(*s, "song").asString(), "Tutorial");
    EXPECT_TRUE(eng::setProperty(*s, "x", 12.5));  // base-class field
    EXPECT_EQ(s->x, 12.5);
    EXPECT_TRUE(eng::setProperty(*s, "bpm", 150));  // Int into a real field
    EXPECT_EQ(s->bpm, 150.0);
    EXPECT_TRUE(eng::getProperty(*s, "bpm").isFloat());
    // Null written to a string field counts as a successful write and leaves an empty string.
    EXPECT_TRUE(eng::setProperty(*s, "label", Value()));
    EXPECT_EQ(s->label, "");
    EXPECT_TRUE(eng::getProperty(*s, "unknown").isNull());
    EXPECT_FALSE(eng::setProperty(*s, "unknown", 1));
    EXPECT_FALSE(eng::hasField(*s, "unknown"));
    EXPECT_TRUE(eng::hasField(*s, "label"));
    EXPECT_FALSE(eng::setProperty(*s, "readOnlyX", 3));
    // A method can be read as a function value but not replaced, so the write returns false.
    EXPECT_FALSE(eng::setProperty(*s, "describe", 3));

    // Through Value as a script would.
    Value v(s);
    // The Value refers to the same object, so the change shows through s as well.
    v.set("song", "Bopeebo");
    EXPECT_EQ(s->song, "Bopeebo");
    EXPECT_EQ(v.get("x").asFloat(), 12.5);
}

TEST(Reflection, PropertyWritesGoThroughTheSetter) {
    auto s = std::make_shared<TestSong>();
    // The write succeeds although 3.0 is out of range: the setter clamps it, and the read below
    // gives 1.0.
    EXPECT_TRUE(eng::setProperty(*s, "alpha", 3.0));
    EXPECT_EQ(s->setterCalls, 1);
    EXPECT_EQ(eng::getProperty(*s, "alpha").asFloat(), 1.0);
}

TEST(Reflection, PlainFieldWritesSkipTheSetterWhereTheClassHasOne) {
    auto s = std::make_shared<TestSong>();
    EXPECT_TRUE(eng::setProperty(*s, "speed", 3.0));
    EXPECT_EQ(s->speed, 6.0);
    EXPECT_EQ(s->speedSets, 1);
    // setField goes past set_speed and stores 3.0 as it is, so the counter stays at 1.
    EXPECT_TRUE(eng::setField(*s, "speed", 3.0));
    EXPECT_EQ(s->speed, 3.0) << "the field alone";
    EXPECT_EQ(s->speedSets, 1);
    EXPECT_EQ(eng::getProperty(*s, "speed").asFloat(), 3.0);
    // Elsewhere a plain write is an ordinary write: a setter-only property still runs its setter,
    // read-only members and methods stay unwritable.
    EXPECT_TRUE(eng::setField(*s, "alpha", 0.5));
    // The object is new in this test, so the single setter call comes from the setField just
    // above.
    EXPECT_EQ(s->setterCalls, 1);
    EXPECT_TRUE(eng::setField(*s, "bpm", 99));
    EXPECT_EQ(s->bpm, 99.0);
    EXPECT_FALSE(eng::setField(*s, "readOnlyX", 1));
    EXPECT_FALSE(eng::setField(*s, "describe", 1));
    EXPECT_FALSE(eng::setField(*s, "unknown", 1));
}

TEST(Reflection, MethodsComeBackBoundAndOverridesWin) {
    auto s = std::make_shared<TestSong>("Fresh", Value(), 120.0);
    // Reading a method gives a function value already bound to this object, which can be called
    // later without naming the object again.
    Value describe = eng::getProperty(*s, "describe");
    ASSERT_TRUE(describe.isFunction());
    EXPECT_EQ(describe.call().asString(), "song:Fresh");  // own method first
    EXPECT_EQ(eng::callMethod(*s, "add", {1, 2}).asInt(), 3);
    EXPECT_EQ(eng::callMethod(*s, "add", {1}).asInt(), 11);           // default
    EXPECT_EQ(eng::callMethod(*s, "add", {1, Value()}).asInt(), 11);  // null takes the default
    // Both arguments are missing: a has no default and becomes 0, b takes 10, so the sum is 10.
    EXPECT_EQ(eng::callMethod(*s, "add", {}).asInt(), 10);            // no default: zero value
    EXPECT_EQ(eng::callMethod(*s, "add", {1, 2, 3}).asInt(), 3);      // extras ignored
    // A field that is not a function cannot be called, and it raises the same error type as a name
    // that does not exist.
    EXPECT_THROW(eng::callMethod(*s, "song"), eng::Error);
    EXPECT_THROW(eng::callMethod(*s, "missing"), eng::Error);

    // A bound method keeps its object alive.
    std::weak_ptr<TestSong> weak = s;
    // From here on the function value in describe holds the last strong reference, so the object
    // must still answer the call below.
    s.reset();
    EXPECT_FALSE(weak.expired());
    EXPECT_EQ(describe.call().asString(), "song:Fresh");
    // Dropping the bound method releases the object; a reference kept elsewhere would make the
    // next check fail.
    describe = Value();
    EXPECT_TRUE(weak.expired());
}

TEST(Reflection, ObjectFieldsAcceptOnlyTheirClass) {
    auto s = std::make_shared<TestSong>();
    auto other = std::make_shared<TestBase>();
    EXPECT_TRUE(eng::setProperty(*s, "partner", Value(other)));
    EXPECT_EQ(s->partner, other);
    // A value of the wrong kind does not fail the write: it returns true and the field becomes
    // null. The partner set before makes that visible, since the old pointer must be gone.
    EXPECT_TRUE(eng::setProperty(*s, "partner", "not an object"));
    EXPECT_EQ(s->partner, nullptr);
    s->partner = std::make_shared<TestSong>();
    EXPECT_TRUE(eng::getProperty(*s, "partner").isObject());
}

TEST(Reflection, CreationByNameWithArgumentsOrWithoutConstructor) {
    // Passes two of the three arguments, so the registered 120 fills bpm. The result is cast
    // because it does not come back as a TestSong pointer.
    auto made = std::dynamic_pointer_cast<TestSong>(eng::createInstance("TestSong", {"Dadbattle", eng::lst({1})}));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->song, "Dadbattle");
    EXPECT_EQ(made->bpm, 120.0);  // default of the third argument
    EXPECT_TRUE(made->needsVoices);

    // Uses the factory given to .empty, which default-constructs the object, so the members keep
    // the initial values from the class.
    auto empty = std::dynamic_pointer_cast<TestSong>(eng::createEmptyInstance("TestSong"));
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->needsVoices);  // the constructor did not run
    EXPECT_EQ(empty->song, "");

    // An unknown class gives a null pointer here, not an exception as with an unknown method.
    EXPECT_EQ(eng::createInstance("NoSuchClass"), nullptr);
    EXPECT_EQ(eng::createEmptyInstance("NoSuchClass"), nullptr);
}

TEST(Reflection, StaticsReadableAndWritableAsRegistered) {
    EXPECT_TRUE(eng::setStatic("TestSong", "COPYCAT", 7));
    EXPECT_EQ(TestSong::COPYCAT, 7);
    EXPECT_EQ(eng::getStatic("TestSong", "COPYCAT")->asInt(), 7);
    // Registered with staticReadOnly, so the write is refused and the list read next is unchanged.
    EXPECT_FALSE(eng::setStatic("TestSong", "names", eng::lst({"x"})));  // read-only
    EXPECT_EQ(eng::getStatic("TestSong", "names")->toString(), "[Easy,Normal,Hard]");
    Value twice = *eng::getStatic("TestSong", "twice");
    EXPECT_EQ(twice.call({4}).asInt(), 8);
    // Without an argument the registered default 21 is doubled to 42.
    EXPECT_EQ(twice.call().asInt(), 42);
    // An unknown class gives an empty optional, while an unknown static of a known class gives a
    // null Value. Callers can tell the two apart. The x asked for next is a field of the base, not
    // a static.
    EXPECT_FALSE(eng::getStatic("NoSuchClass", "x").has_value());
    EXPECT_TRUE(eng::getStatic("TestSong", "x")->isNull());
    // Statics are not inherited and not instance members.
    EXPECT_FALSE(eng::hasField(TestSong(), "COPYCAT"));
}

TEST(Reflection, RegisteringANameTwiceIsRefused) {
    // ECLASS_REGISTER has already taken this name, so done() throws even though the class is the
    // same.
    EXPECT_THROW(eng::ClassBuilder<TestBase>("TestBase").done(), eng::Error);
}

TEST(Reflection, ObjectsWriteAsRecordsOfTheirFields) {
    auto s = std::make_shared<TestSong>("T", eng::lst({1}), 1.5);
    // Own fields come first, then those of the base, as in the name lists. The comparison ends
    // after x, so members written later are not pinned. The whole reals keep their ".0".
    std::string json = eng::toJson(Value(s));
    EXPECT_EQ(
        json.rfind(R"({"song":"T","notes":[1],"bpm":1.5,"needsVoices":true,"partner":null,"speed":1.0,"x":0.0,)", 0),
        0u)
        << json;
}

// [SECTION] Enums

TEST(Enums, ConstructionByNameAndIndex) {
    // The number is the count of arguments a constructor takes, none if left out; its place in the
    // list is its index.
    const eng::EnumInfo& e = eng::registerEnum("TestEase", {{"Linear"}, {"Back", 1}, {"Custom", 2}});
    // Registering the same list again returns the existing entry, as the equal addresses show. A
    // different list under a known name is an error, which the next test checks.
    EXPECT_EQ(&eng::registerEnum("TestEase", {{"Linear"}, {"Back", 1}, {"Custom", 2}}), &e);
    Value lin = eng::makeEnum("TestEase", "Linear");
    EXPECT_EQ(lin.asEnum()->index, 0);
    EXPECT_EQ(lin.asEnum(), eng::makeEnumByIndex("TestEase", 0).asEnum());  // one shared value
    Value custom = e.make("Custom", {1, "x"});
    EXPECT_EQ(custom.asEnum()->index, 2);
    EXPECT_EQ(custom.asEnum()->name(), "Custom");
    EXPECT_EQ(custom.toString(), "Custom(1,x)");
    // Values with arguments are equal when their arguments are: each make call builds its own
    // value, and 2 in place of 1 makes them differ.
    EXPECT_TRUE(custom == e.make("Custom", {1, "x"}));
    EXPECT_FALSE(custom == e.make("Custom", {2, "x"}));
    // JSON gets the index alone, so the arguments 1 and "x" do not appear in the output.
    EXPECT_EQ(eng::toJson(custom), "2");
}

TEST(Enums, MisuseRaisesAnError) {
    eng::registerEnum("TestDir", {{"Left"}, {"Right"}, {"To", 1}});
    struct Bad {
        const char* ctor;
        std::vector<Value> args;
    };
    // In order: an unknown name, an argument too many, one too few, one too many again, and a
    // known name in the wrong case.
    const Bad bad[] = {{"Up", {}}, {"Left", {1}}, {"To", {}}, {"To", {1, 2}}, {"left", {}}};
    for (const auto& b : bad) EXPECT_THROW(eng::makeEnum("TestDir", b.ctor, b.args), eng::Error) << b.ctor;
    // With three constructors the valid indexes are 0 to 2, so 3 is the first one past the end.
    EXPECT_THROW(eng::makeEnumByIndex("TestDir", 3), eng::Error);
    EXPECT_THROW(eng::makeEnumByIndex("TestDir", -1), eng::Error);
    EXPECT_THROW(eng::makeEnum("NoSuchEnum", "A"), eng::Error);
    EXPECT_THROW(eng::registerEnum("TestDir", {{"Left"}}), eng::Error);
}

}  // namespace
