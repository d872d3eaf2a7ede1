#include <cmath>

#include <gtest/gtest.h>

#include "platform/runtime/Value.h"

using platform::runtime::Value;
using platform::runtime::ValueArray;

TEST(Value, JsonRoundTripKeepsIntsRealsNanAndNulls) {
    Value v = Value::object();
    v["int"] = 42;
    v["real"] = 2.0;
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
    EXPECT_TRUE(Value(1) == Value(1.0));
}

TEST(Value, BadJsonThrowsWithMessage) {
    EXPECT_THROW(Value::parseJson("{\"a\": "), std::runtime_error);
}
