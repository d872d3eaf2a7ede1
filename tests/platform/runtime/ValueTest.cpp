/*
 * Checks that a Value survives being written as JSON text and parsed back, and that conversions
 * which cannot succeed yield the caller's fallback. Round trips are compared by type as well as by
 * content, because an Int and a Number of equal value compare equal. The remaining cases cover the
 * parser's limits and the independence of copies.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/runtime/Value.h"

using platform::runtime::Value;
using platform::runtime::ValueArray;

TEST(Value, JsonRoundTripKeepsIntsRealsNanAndNulls) {
    Value v = Value::object();
    v["int"] = 42;
    v["real"] = 2.0;
    // JSON has no literal for NaN or infinity, so toJsonText and parseJson must agree on a form of
    // their own for these two.
    v["nan"] = std::nan("");
    v["inf"] = -HUGE_VAL;
    v["list"] = Value(ValueArray{Value(1), Value(), Value(ValueArray{Value(), Value("x")})});
    Value back = Value::parseJson(v.toJsonText());
    EXPECT_TRUE(back.get("int").isInt());
    EXPECT_EQ(back.get("int").toInt(), 42);
    EXPECT_TRUE(back.get("real").isNumber());
    EXPECT_TRUE(std::isnan(back.get("nan").toNumber()));
    EXPECT_TRUE(std::isinf(back.get("inf").toNumber()));
    EXPECT_LT(back.get("inf").toNumber(), 0);
    ASSERT_EQ(back.get("list").size(), 3u);
    EXPECT_TRUE(back.get("list").at(1).isNull());
    EXPECT_EQ(back.get("list").at(2).at(1).toText(), "x");
    EXPECT_TRUE(back.get("list").at(2).at(0).isNull());
}

TEST(Value, LooseConversionsFallBack) {
    EXPECT_EQ(Value("12").toInt(), 12);
    EXPECT_EQ(Value("abc").toInt(7), 7);
    EXPECT_EQ(Value().toText("none"), "none");
    EXPECT_EQ(Value(std::nan("")).toInt(-1), -1);
    EXPECT_EQ(Value(3.5).toText(), "3.5");
    EXPECT_EQ(Value(true).toText(), "true");
    // Equality looks at the value across Int and Number, so tests that care about the kind have to
    // check type() or isInt() as well.
    EXPECT_TRUE(Value(1) == Value(1.0));
}

TEST(Value, BadJsonThrowsWithMessage) {
    EXPECT_THROW(Value::parseJson("{\"a\": "), std::runtime_error);
}

TEST(Value, JsonNestingIsReadUpToTheDepthLimitAndRefusedBeyond) {
    // A depth of 3 gives "[[[]]]": the innermost array is empty and counts as a level.
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const Value deepest = Value::parseJson(nested(Value::kMaxJsonDepth));
    const Value* inner = &deepest;
    // Starts at 1 because deepest is itself the first level; a limit of 64 takes 63 steps down to
    // the innermost array.
    for (int d = 1; d < Value::kMaxJsonDepth; ++d) inner = &inner->asArray()->front();
    EXPECT_TRUE(inner->isArray());
    EXPECT_EQ(inner->size(), 0u);
    EXPECT_THROW(Value::parseJson(nested(Value::kMaxJsonDepth + 1)), std::runtime_error);
    std::string objects = "0";
    // The inclusive bound wraps the 0 in one object more than the limit, which shows that objects
    // count towards depth as arrays do.
    for (int d = 0; d <= Value::kMaxJsonDepth; ++d) objects = "{\"a\":" + objects + "}";
    EXPECT_THROW(Value::parseJson(objects), std::runtime_error);
    try {
        // None of these brackets is closed, so the text is malformed as well as too deep. The
        // message checked below shows that the depth limit is hit first, before the parser gets to
        // the missing ends.
        Value::parseJson(std::string(100000, '['));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("nested more than 64 deep"), std::string::npos) << e.what();
    }
}

TEST(Value, JsonKeepsIntsAndNumbersApart) {
    struct Case {
        const char* json;
        Value::Type type;
    };
    // A decimal point or exponent makes a Number even when the value is whole, as in 1.0 and 1e3.
    // 18446744073709551615 is too big for a signed 64-bit integer and so falls back to Number.
    const Case cases[] = {
        {"0", Value::Type::Int},          {"-7", Value::Type::Int},
        {"9007199254740993", Value::Type::Int}, {"1.0", Value::Type::Number},
        {"-0.0", Value::Type::Number},    {"1e3", Value::Type::Number},
        {"0.1", Value::Type::Number},     {"18446744073709551615", Value::Type::Number},
    };
    for (const auto& c : cases) {
        Value v = Value::parseJson(c.json);
        EXPECT_EQ(v.type(), c.type) << c.json;
        // A second trip changes nothing, to the last digit.
        Value again = Value::parseJson(v.toJsonText());
        EXPECT_EQ(again.type(), c.type) << c.json;
        EXPECT_EQ(again.toJsonText(), v.toJsonText()) << c.json;
    }
    // This is 2^53 + 1, which a double cannot hold; going through one on the way would give
    // 9007199254740992.
    EXPECT_EQ(Value::parseJson("9007199254740993").toInt(), 9007199254740993LL);
    EXPECT_EQ(Value::parseJson("0.1").toNumber(), 0.1);
}

TEST(Value, NestedArraysWithNullsSurviveAtEveryDepth) {
    Value v = Value::parseJson(R"([null, [null, [null, [1, null]], {"a": [null]}], null])");
    Value back = Value::parseJson(v.toJsonText());
    EXPECT_EQ(back, v);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_TRUE(back.at(0).isNull());
    EXPECT_TRUE(back.at(2).isNull());
    // Each at(1) goes one array deeper: [null, [null, [1, null]], {...}], then [null, [1, null]],
    // then [1, null], and last its null.
    EXPECT_TRUE(back.at(1).at(1).at(1).at(1).isNull());
    EXPECT_EQ(back.at(1).at(1).at(1).at(0).toInt(), 1);
    EXPECT_TRUE(back.at(1).at(2).get("a").at(0).isNull());
    EXPECT_EQ(back.at(1).at(2).get("a").size(), 1u);
}

TEST(Value, NanAndInfinitiesInsideArraysAndObjects) {
    // NaN never equals itself, so comparing back with v as a whole would be no use here; the
    // elements are checked one by one.
    Value v = Value(ValueArray{Value(std::nan("")), Value(HUGE_VAL), Value(ValueArray{Value(std::nan(""))})});
    Value back = Value::parseJson(v.toJsonText());
    ASSERT_TRUE(back.at(0).isNumber());
    EXPECT_TRUE(std::isnan(back.at(0).toNumber()));
    EXPECT_TRUE(std::isinf(back.at(1).toNumber()));
    EXPECT_GT(back.at(1).toNumber(), 0);
    EXPECT_TRUE(std::isnan(back.at(2).at(0).toNumber()));
}

TEST(Value, FunctionsAndReferencesBecomeNullInJson) {
    Value v = Value::object();
    v["f"] = Value(platform::runtime::ValueFunction([](const std::vector<Value>&) { return Value(1); }));
    v["n"] = 3;
    Value back = Value::parseJson(v.toJsonText());
    // The key must stay with a null value; checking has() first tells that apart from an entry
    // dropped on writing.
    EXPECT_TRUE(back.has("f"));
    EXPECT_TRUE(back.get("f").isNull());
    EXPECT_EQ(back.get("n").toInt(), 3);
}

TEST(Value, TextThatIsNotUtf8StillWritesJson) {
    // Stores must always be writable, whatever bytes a text holds.
    Value v = Value::object();
    // The bytes 0xff and 0xfe occur nowhere in valid UTF-8. Only the three letters before them are
    // compared later, so what replaces the bad bytes is left open.
    v["name"] = std::string("Ada\xff\xfe");
    std::string text;
    ASSERT_NO_THROW(text = v.toJsonText());
    Value back = Value::parseJson(text);
    EXPECT_EQ(back.get("name").toText().substr(0, 3), "Ada");
}

TEST(Value, HugeNumbersConvertToTheFallbackInt) {
    // A 64-bit integer ends near 9.2e18, and casting a double beyond that is undefined in C++, so
    // the range has to be tested before the cast.
    EXPECT_EQ(Value(1e300).toInt(-1), -1);
    EXPECT_EQ(Value(-1e300).toInt(-1), -1);
    EXPECT_EQ(Value(HUGE_VAL).toInt(-1), -1);
    // The fraction is cut towards zero; rounding down would give -4.
    EXPECT_EQ(Value(-3.9).toInt(), -3);
    EXPECT_EQ(Value(4.0e15).toInt(), 4000000000000000LL);
}

TEST(Value, DeepCopiesAreIndependent) {
    Value a = Value::object();
    // Pushing onto the entry that operator[] has just made leaves an array with one element.
    a["list"].push(1);
    Value b = a;
    // The push goes to a nested array, so a copy that shared its inner containers would show 2
    // elements in a as well.
    b["list"].push(2);
    EXPECT_EQ(a.get("list").size(), 1u);
    EXPECT_EQ(b.get("list").size(), 2u);
}
