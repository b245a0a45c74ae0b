/*
 * Checks the dynamic value type through its public calls: printing, equality, copying, conversion
 * to plain numbers, records and functions. Scalars are compared by result, while lists are also
 * checked for shared storage, since copying a value copies only a handle to its list. Conversions
 * are given a fallback that no valid row produces, so a refused input can be told from a real
 * result. Each test builds its own values and depends on no other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Value.h"

using eng::Value;

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct TextCase {
    Value v;
    const char* text;
};

// Reals print with at most 15 significant digits, which is why 0.1 + 0.2 gives 0.3. Integers must
// not pass through a double on the way: 9007199254740993 is 2^53 + 1, which a double cannot hold.
TEST(ValueText, FollowsTheNumberAndNullRules) {
    const TextCase cases[] = {
        {Value(), "null"},
        {Value(true), "true"},
        {Value(false), "false"},
        {Value(0), "0"},
        {Value(-42), "-42"},
        {Value(int64_t{9007199254740993}), "9007199254740993"},
        {Value(100.0), "100"},
        {Value(0.5), "0.5"},
        {Value(-2.25), "-2.25"},
        {Value(0.1 + 0.2), "0.3"},
        {Value(1.0 / 3.0), "0.333333333333333"},
        {Value(1e21), "1e+21"},
        {Value(123456789012345678.0), "1.23456789012346e+17"},
        {Value(kNaN), "NaN"},
        {Value(kInf), "Infinity"},
        {Value(-kInf), "-Infinity"},
        {Value("text"), "text"},
        {eng::lst({1, 2.5, "a", Value()}), "[1,2.5,a,null]"},
        {eng::rec({{"a", 1}, {"b", false}}), "{ a : 1, b : false }"},
        {Value::record(), "{}"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.v.toString(), c.text) << c.text;
}

TEST(ValueText, SelfHoldingListPrintsWithoutEndlessRecursion) {
    Value l = Value::list();
    // The pushed copy shares storage with l, so the list now contains itself and a plain recursive
    // print would never end.
    l.asList()->push_back(l);
    std::string s = l.toString();
    EXPECT_NE(s.find("..."), std::string::npos);
    l.asList()->clear();  // break the cycle so the list is freed
}

TEST(ValueKinds, IntegerAndRealStayApart) {
    EXPECT_TRUE(Value(3).isInt());
    EXPECT_TRUE(Value(3.0).isFloat());
    // 2^40 does not fit 32 bits, so this fails if integers are narrowed on the way in.
    EXPECT_TRUE(Value(int64_t{1} << 40).isInt());
    EXPECT_EQ(Value(int64_t{1} << 40).asInt(), int64_t{1} << 40);
    // Script equality compares numbers by value, structural equality keeps the kinds apart.
    EXPECT_TRUE(Value(1) == Value(1.0));
    EXPECT_FALSE(Value::deepEquals(Value(1), Value(1.0)));
    EXPECT_FALSE(Value("1") == Value(1));
    EXPECT_FALSE(Value() == Value(false));
}

TEST(ValueKinds, ScalarsAreSmallAndListsShareStorage) {
    // Checked while compiling: a larger Value stops the build instead of failing a test.
    static_assert(sizeof(Value) <= 24);
    Value a = eng::lst({1});
    Value b = a;
    // The push through b shows up in a because both hold the same list; the later push to the deep
    // copy must leave a at two items.
    b.asList()->push_back(2);
    EXPECT_EQ(a.asList()->size(), 2u);
    Value c = a.deepCopy();
    c.asList()->push_back(3);
    EXPECT_EQ(a.asList()->size(), 2u);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
}

struct IntCase {
    Value v;
    int64_t expected;
};

// Reals are cut toward zero, and whatever has no int64 result returns the fallback. The limits are
// uneven: 2^63 is one too large and gives -7, while -2^63 is exactly INT64_MIN and is kept.
TEST(ValueConversion, AsIntNeverOverflowsOrReadsGarbage) {
    const IntCase cases[] = {
        {Value(2.9), 2},
        {Value(-2.9), -2},
        {Value(kNaN), -7},
        {Value(kInf), -7},
        {Value(-kInf), -7},
        {Value(1e300), -7},
        {Value(9223372036854775808.0), -7},
        {Value(-9223372036854775808.0), INT64_MIN},
        {Value(true), 1},
        {Value("  42px"), 42},
        {Value("-0x10"), -16},
        {Value("abc"), -7},
        {Value("99999999999999999999"), -7},
        {Value(), -7},
        {Value::list(), -7},
    };
    for (const auto& c : cases) EXPECT_EQ(c.v.asInt(-7), c.expected) << c.v.toString();
}

TEST(ValueConversion, CheckedRealToInteger) {
    // The fraction is dropped before the range counts, so 2147483647.9 still fits and 2147483648.0
    // does not.
    EXPECT_EQ(eng::realToInt32(2147483647.9), 2147483647);
    EXPECT_EQ(eng::realToInt32(2147483648.0), std::nullopt);
    // Written as a subtraction because 2147483648 does not fit an int, so the negated literal
    // would have a wider type.
    EXPECT_EQ(eng::realToInt32(-2147483648.5), -2147483647 - 1);
    EXPECT_EQ(eng::realToInt32(kNaN), std::nullopt);
    EXPECT_EQ(eng::realToInt64(-0.0), 0);
    EXPECT_EQ(eng::realToInt64(kInf), std::nullopt);
}

TEST(ValueConversion, AsBoolAndAsFloat) {
    EXPECT_FALSE(Value().asBool());
    EXPECT_FALSE(Value(0).asBool());
    EXPECT_FALSE(Value(kNaN).asBool());
    EXPECT_FALSE(Value("").asBool());
    EXPECT_TRUE(Value("false").asBool());  // a non-empty text is true
    EXPECT_TRUE(Value(0.1).asBool());
    EXPECT_TRUE(Value::record().asBool());
    EXPECT_DOUBLE_EQ(Value("1.5e2xyz").asFloat(), 150.0);
    EXPECT_DOUBLE_EQ(Value(7).asFloat(), 7.0);
    EXPECT_DOUBLE_EQ(Value("x").asFloat(-1.0), -1.0);
}

TEST(ValueRecord, TellsAbsentFromNullAndKeepsOrder) {
    Value r = Value::record();
    r.set("b", 1);
    r.set("a", Value());
    r.set("c", "x");
    EXPECT_TRUE(r.has("a"));
    // get() answers null for a stored null and for a missing key alike; only has() tells them
    // apart.
    EXPECT_TRUE(r.get("a").isNull());
    EXPECT_FALSE(r.has("zzz"));
    EXPECT_TRUE(r.get("zzz").isNull());
    r.set("b", 2.5);  // replaces in place
    EXPECT_EQ(r.asRecord()->keys(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_TRUE(r.get("b").isFloat());
    EXPECT_TRUE(r.asRecord()->remove("a"));
    EXPECT_FALSE(r.asRecord()->remove("a"));
    EXPECT_EQ(r.asRecord()->keys(), (std::vector<std::string>{"b", "c"}));
}

TEST(ValueRecord, LargeRecordLookupsStayCorrectAcrossRemovals) {
    eng::Record r;
    for (int i = 0; i < 40; ++i) r.set("k" + std::to_string(i), i);
    // Removes k0, k3 up to k39, 14 of 40 entries. Later entries move forward, so a lookup relying
    // on old positions would return a wrong value or none below.
    for (int i = 0; i < 40; i += 3) ASSERT_TRUE(r.remove("k" + std::to_string(i)));
    for (int i = 0; i < 40; ++i) {
        const Value* v = r.find("k" + std::to_string(i));
        if (i % 3 == 0)
            EXPECT_EQ(v, nullptr) << i;
        else
            ASSERT_TRUE(v && v->asInt() == i) << i;
    }
    // A removed key that is set again counts as new and goes to the end, not back to its old
    // place.
    r.set("k0", "back");
    EXPECT_EQ(r.keys().back(), "k0");
}

TEST(ValueFunction, CallsAndRefusesNonFunctions) {
    Value f = Value::function([](std::vector<Value>& args) { return Value(args.size()); });
    EXPECT_EQ(f.call({1, 2, 3}).asInt(), 3);
    EXPECT_THROW(Value(1).call(), eng::Error);
    EXPECT_EQ(f.toString(), "<function>");
}

}  // namespace
