/*
 * Pins down the JSON reader and writer with tables of values and texts, mostly by going both ways
 * between them. Integers and reals must stay apart through a round trip, so the default output
 * writes a whole real with ".0", while the Plain number style drops it. Members keep their order,
 * and null stays different from absent. Input that is broken, too deep or out of range gives an
 * empty result and a message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Json.h"

using eng::Value;

namespace {

// For texts that ought to parse. A failure is recorded with its message and a null Value is
// returned, so the test goes on instead of reading an empty optional. Tests of bad input call
// parseJson directly.
Value parse(std::string_view text) {
    std::string error;
    auto v = eng::parseJson(text, &error);
    EXPECT_TRUE(v.has_value()) << error << " in " << text;
    return v.value_or(Value());
}

TEST(Json, RoundTripKeepsIntegersRealsAbsenceAndUnknownMembers) {
    const char* chart =
        R"({"song":{"song":"Test","notes":[{"sectionNotes":[[0,1,0],[250.5,5,100]],"lengthInSteps":16,)"
        R"("mustHitSection":true}],"bpm":150,"speed":1.0,"needsVoices":false,"player1":"bf","player2":"dad",)"
        R"("extraMember":{"nested":[null,true,"x"]},"nullMember":null}})";
    Value v = parse(chart);
    Value song = v.get("song");
    EXPECT_TRUE(song.get("bpm").isInt());
    EXPECT_TRUE(song.get("speed").isFloat());
    EXPECT_FALSE(song.has("gfVersion"));
    EXPECT_TRUE(song.has("nullMember"));
    EXPECT_TRUE(song.get("nullMember").isNull());
    // Picks the second inner list, [250.5,5,100], where reals and integers stand side by side:
    // each element keeps its own kind.
    Value note = song.get("notes").asList()->at(0).get("sectionNotes").asList()->at(1);
    EXPECT_TRUE(note.asList()->at(0).isFloat());
    EXPECT_TRUE(note.asList()->at(1).isInt());

    std::string out = eng::toJson(v);
    Value back = parse(out);
    EXPECT_TRUE(Value::deepEquals(v, back)) << out;
    EXPECT_EQ(back.get("song").asRecord()->keys(), song.asRecord()->keys());
    // A second trip gives the same text: nothing drifts.
    EXPECT_EQ(eng::toJson(back), out);
    EXPECT_NE(out.find("\"speed\":1.0"), std::string::npos);
}

// One row of the table: a value and the exact text of its compact form.
struct WriteCase {
    Value v;
    const char* json;
};

TEST(Json, WritesEachKind) {
    const double inf = std::numeric_limits<double>::infinity();
    // JSON has no infinity, NaN or function, so these become null. Bytes that are not valid UTF-8
    // are replaced one by one with U+FFFD: \xff and the cut-off \xc3 give two, the three bytes of
    // the surrogate give three. Members keep insertion order, so z stays before a.
    const WriteCase cases[] = {
        {Value(), "null"},
        {Value(true), "true"},
        {Value(-5), "-5"},
        {Value(100.0), "100.0"},
        {Value(0.1), "0.1"},
        {Value(1e300), "1e+300"},
        {Value(inf), "null"},
        {Value(std::nan("")), "null"},
        {Value("a\"b\\c\n\x01"), R"("a\"b\\c\n\u0001")"},
        {Value("caf\xc3\xa9"), "\"caf\xc3\xa9\""},
        {Value("bad\xff\xc3"), "\"bad\xef\xbf\xbd\xef\xbf\xbd\""},
        {Value("\xed\xa0\x80"), "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},  // encoded surrogate
        {eng::lst({}), "[]"},
        {Value::record(), "{}"},
        {eng::rec({{"z", 1}, {"a", eng::lst({1.5, "x"})}}), R"({"z":1,"a":[1.5,"x"]})"},
        {Value::function([](std::vector<Value>&) { return Value(); }), "null"},
    };
    for (const auto& c : cases) {
        std::string out = eng::toJson(c.v);
        EXPECT_EQ(out, c.json);
        EXPECT_TRUE(eng::parseJson(out).has_value()) << out;
    }
}

TEST(Json, IndentedOutputParsesBack) {
    Value v = eng::rec({{"a", eng::lst({1, 2})}, {"b", Value::record()}});
    // An empty record stays "{}" on one line even when indenting.
    EXPECT_EQ(eng::toJson(v, 2), "{\n  \"a\": [\n    1,\n    2\n  ],\n  \"b\": {}\n}");
    EXPECT_EQ(eng::toJson(eng::lst({1}), 1, '\t'), "[\n\t1\n]");
}

TEST(Json, CyclesAreWrittenAsNull) {
    Value r = Value::record();
    r.set("self", r);
    EXPECT_EQ(eng::toJson(r), R"({"self":null})");
    // The record holds a reference to itself and would not be freed when r goes away; clearing it
    // breaks the cycle.
    r.asRecord()->clear();
}

TEST(Json, RejectsBrokenInputWithAMessage) {
    // Includes habits that looser readers accept: a trailing comma, a leading zero, a bare NaN,
    // single quotes and text after the value.
    const char* bad[] = {
        "", "{", "[1,2", "{\"a\":}", "{\"a\" 1}", "tru", "[1,]", "{} x", "\"\xff\"", "01", "[NaN]", "{'a':1}",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(eng::parseJson(text, &error).has_value()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(Json, NumbersAtTheEdges) {
    Value v = parse("[9223372036854775807,-9223372036854775808,18446744073709551615,-0.0,5e-324]");
    const eng::List& l = *v.asList();
    EXPECT_TRUE(l[0].isInt());
    // The two ends of the 64-bit range still fit an Int. The third number lies past the upper end
    // and becomes a real instead of wrapping or failing.
    EXPECT_EQ(l[0].asInt(), INT64_MAX);
    EXPECT_EQ(l[1].asInt(), INT64_MIN);
    EXPECT_TRUE(l[2].isFloat());  // beyond 64-bit integers
    EXPECT_TRUE(l[4].isFloat());
    EXPECT_TRUE(Value::deepEquals(*eng::parseJson(eng::toJson(v)), v));
    // A real beyond double range is refused with a message rather than read as infinity.
    std::string error;
    EXPECT_FALSE(eng::parseJson("[1e400]", &error).has_value());
    EXPECT_FALSE(error.empty());
}

TEST(Json, DeepNestingIsRefusedNotACrash) {
    std::string deep(100000, '[');
    std::string error;
    EXPECT_FALSE(eng::parseJson(deep, &error).has_value());
    // The brackets are never closed either, so the message has to show that the depth was the
    // reason for the refusal. Without a limit, a recursive reader could run out of stack here.
    EXPECT_NE(error.find("nested"), std::string::npos) << error;

    // Exactly kJsonMaxDepth levels must still parse, so the limit itself is allowed.
    std::string ok(eng::kJsonMaxDepth, '[');
    ok += std::string(eng::kJsonMaxDepth, ']');
    EXPECT_TRUE(eng::parseJson(ok).has_value());
}

TEST(Json, DuplicateKeysKeepTheFirstPositionAndLastValue) {
    Value v = parse(R"({"a":1,"b":2,"a":3})");
    EXPECT_EQ(v.asRecord()->keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(v.get("a").asInt(), 3);
}

TEST(Json, PlainNumbersReadBackEqualWithoutDotZeroOrExponent) {
    struct Case {
        double v;
        const char* text;
    };
    // Plain writes digits out up to 1e20 and down to 1e-6; the next powers, 1e21 and 1e-7, take an
    // exponent.
    const Case cases[] = {
        {1000.0, "1000"},   {100000.0, "100000"},
        {-1, "-1"},         {0.0, "0"},
        {-0.0, "0"},        {12.346, "12.346"},
        {0.1, "0.1"},       {1e20, "100000000000000000000"},
        {1e-6, "0.000001"}, {166.66666666666666, "166.66666666666666"},
        {1e21, "1e+21"},    {1e-7, "1e-07"},
    };
    for (const Case& c : cases) {
        std::string text = eng::toJson(Value(c.v), -1, ' ', eng::JsonNumbers::Plain);
        EXPECT_EQ(text, c.text) << c.v;
        std::optional<Value> back = eng::parseJson(text);
        ASSERT_TRUE(back.has_value()) << text;
        // Reads through asFloat because "1000" comes back as an Int. Negative zero is written as
        // "0" and still passes, since 0.0 == -0.0.
        EXPECT_EQ(back->asFloat(), c.v) << text;
    }
    // Typed output is unchanged; non-finite reals are null in both.
    EXPECT_EQ(eng::toJson(Value(1000.0)), "1000.0");
    EXPECT_EQ(eng::toJson(Value(std::nan("")), -1, ' ', eng::JsonNumbers::Plain), "null");
}

}  // namespace
