/*
 * Pins down how the variant value type converts, compares, describes, copies, moves and edits its
 * contents, largely through tables of cases. A failed check is seen in two ways: called directly,
 * an operation goes on and yields a fallback result, while inside checkMessage the failure arrives
 * as an exception whose text is returned. vectorOf and mapOf build trees that serve both as input
 * and as expected results. Many tests therefore rest on the equality of values, which has its own
 * table of cases.
 */
#include "data/KVValue.h"
#include "data/KVJsonValueFormatter.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVValuePrinter.h"
#include "utility/KVAssertException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using korvane::data::JsonValueFormatter;
using korvane::data::Value;
using korvane::data::ValueMap;
using korvane::data::ValueMapNull;
using korvane::data::ValueVector;
using korvane::data::ValueVectorNull;
using korvane::test::AssertThrowingScope;
using korvane::utility::AssertException;

namespace {

// The elements of an initializer list are const, so each is copied in, and the vector is built one
// element at a time. The tests on vectors made at their final size use this as the contrasting way
// of building.
Value vectorOf(std::initializer_list<Value> elements)
{
    Value v(Value::kVector);
    for (const Value& element : elements)
        v.pushBack(element);
    return v;
}

// Members go in through the subscript, which adds a null member for a new key and then has it
// assigned. A key given twice would end with its last value.
Value mapOf(std::initializer_list<std::pair<const char*, Value>> members)
{
    Value m(Value::kMap);
    for (const auto& member : members)
        m[member.first] = member.second;
    return m;
}

// The check message of a failed check, or the empty text when none was raised.
template <class Call> std::string checkMessage(Call call)
{
    // The scope lives as long as this function, so failed checks become exceptions for this call
    // and go back to giving fallback results afterwards.
    AssertThrowingScope throwing;
    try
    {
        call();
    }
    catch (const AssertException& e)
    {
        return e.what();
    }
    return std::string();
}

// Just the end of an exception's text is compared, so anything put before the message does not
// matter. The size check comes first because the subtraction is unsigned and would wrap for a
// shorter text. An empty text, which means that no check failed, therefore never passes for an
// expected message.
bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

TEST(ValueTest, constructorsGiveTheirKindsAndEmptyValues)
{
    struct Case
    {
        Value value;
        Value::Type type;
    };
    // The type number 8 stands in one row to pin the value of kMap. A null character pointer gives
    // an empty text, not a null value.
    const Case cases[] = {
        {Value(), Value::kNull},
        {Value(static_cast<unsigned char>(7)), Value::kByte},
        {Value(7), Value::kInt},
        {Value(7.0f), Value::kFloat},
        {Value(7.0), Value::kDouble},
        {Value(true), Value::kBool},
        {Value(std::string("x")), Value::kString},
        {Value("x"), Value::kString},
        {Value(static_cast<const char*>(nullptr)), Value::kString},
        {Value(Value::kVector), Value::kVector},
        {Value(Value::Type(8)), Value::kMap},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.getType(), c.type);

    EXPECT_EQ(Value(static_cast<const char*>(nullptr)).asString(), "");
    EXPECT_EQ(Value(Value::Type(8)).size(), 0u);
    EXPECT_EQ(Value(Value::Type(8)).getType(), 8);
    // A value made from a kind alone starts at that kind's zero: 0, 0.0, false, the empty text or
    // an empty container.
    EXPECT_EQ(Value(Value::kInt).asInt(), 0);
    EXPECT_EQ(Value(Value::kDouble).asDouble(), 0.0);
    EXPECT_FALSE(Value(Value::kBool).asBool());
    EXPECT_EQ(Value(Value::kString).asString(), "");
    EXPECT_EQ(Value(Value::kVector).size(), 0u);
    EXPECT_EQ(Value::Null.getType(), Value::kNull);
    EXPECT_TRUE(ValueMapNull.empty());
    EXPECT_TRUE(ValueVectorNull.empty());
}

TEST(ValueTest, onlyTheNullKindIsNull)
{
    EXPECT_TRUE(Value().isNull());
    EXPECT_TRUE(Value::Null.isNull());
    EXPECT_TRUE(Value(Value::kNull).isNull());
    const Value notNull[] = {Value(static_cast<unsigned char>(0)), Value(0), Value(0.0f), Value(0.0),
                             Value(false), Value(""), Value(Value::kVector), Value(Value::kMap)};
    for (const Value& value : notNull)
        EXPECT_FALSE(value.isNull()) << "kind " << value.getType();

    Value map(Value::kMap);
    EXPECT_TRUE(map["absent"].isNull());
    EXPECT_TRUE(map.at("other").isNull());
    Value text("x");
    Value moved(std::move(text));
    EXPECT_TRUE(text.isNull());
    EXPECT_FALSE(moved.isNull());
    moved.clear();
    EXPECT_TRUE(moved.isNull());
}

TEST(ValueTest, scalarConversionsFollowTheConversionTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A row holds a value and the result expected from each conversion. asFloat has no column,
    // since it must equal the double result narrowed to float.
    struct Case
    {
        const char* name;
        Value value;
        unsigned char asByte;
        // The least int is spelled -2147483647 - 1 in the rows, as 2147483648 by itself does not
        // fit an int.
        int asInt;
        double asDouble;
        bool asBool;
        std::string asString;
    };
    // An int becomes a byte by keeping its low eight bits: 300 gives 300 - 256 = 44 and -7 gives
    // 256 - 7 = 249. A double loses its fraction, so 257.9 gives int 257 and byte 1, but a
    // negative double gives byte 0. Numbers beyond the int range stop at its ends: 1e10 gives
    // 2147483647 and byte 255. A text is read as far as it forms a decimal number, and its byte
    // follows its int, so -42 gives 214. Of the texts here only "0" and "false" are false; the
    // empty one is true.
    const Case cases[] = {
        {"null", Value(), 0, 0, 0.0, false, ""},
        {"byte 65", Value(static_cast<unsigned char>(65)), 65, 65, 65.0, true, "A"},
        {"byte 200", Value(static_cast<unsigned char>(200)), 200, 200, 200.0, true, "\xC8"},
        {"byte 0", Value(static_cast<unsigned char>(0)), 0, 0, 0.0, false, std::string(1, '\0')},
        {"int -7", Value(-7), 249, -7, -7.0, true, "-7"},
        {"int 300", Value(300), 44, 300, 300.0, true, "300"},
        {"int 0", Value(0), 0, 0, 0.0, false, "0"},
        {"float 1.5", Value(1.5f), 1, 1, 1.5, true, "1.5000000"},
        {"float 0.1", Value(0.1f), 0, 0, static_cast<double>(0.1f), true, "0.1000000"},
        {"float -0.0", Value(-0.0f), 0, 0, 0.0, false, "-0.0000000"},
        {"double 2.5", Value(2.5), 2, 2, 2.5, true, "2.5000000000000000"},
        {"double -2.5", Value(-2.5), 0, -2, -2.5, true, "-2.5000000000000000"},
        {"double 3", Value(3.0), 3, 3, 3.0, true, "3.0000000000000000"},
        {"double 2.25", Value(2.25), 2, 2, 2.25, true, "2.2500000000000000"},
        {"double 1e10", Value(1e10), 255, 2147483647, 1e10, true, "10000000000.0000000000000000"},
        {"double -1e10", Value(-1e10), 0, -2147483647 - 1, -1e10, true, "-10000000000.0000000000000000"},
        {"double 257.9", Value(257.9), 1, 257, 257.9, true, "257.8999999999999773"},
        {"double -3", Value(-3.0), 0, -3, -3.0, true, "-3.0000000000000000"},
        {"double NaN", Value(nan), 0, 0, nan, true, "nan"},
        {"bool true", Value(true), 1, 1, 1.0, true, "true"},
        {"bool false", Value(false), 0, 0, 0.0, false, "false"},
        {"text 12abc", Value("12abc"), 12, 12, 12.0, true, "12abc"},
        {"text abc", Value("abc"), 0, 0, 0.0, true, "abc"},
        {"text empty", Value(""), 0, 0, 0.0, true, ""},
        {"text 0", Value("0"), 0, 0, 0.0, false, "0"},
        {"text false", Value("false"), 0, 0, 0.0, false, "false"},
        {"text FALSE", Value("FALSE"), 0, 0, 0.0, true, "FALSE"},
        {"text 0.0", Value("0.0"), 0, 0, 0.0, true, "0.0"},
        {"text eleven nines", Value("99999999999"), 255, 2147483647, 99999999999.0, true, "99999999999"},
        {"text minus eleven nines", Value("-99999999999"), 0, -2147483647 - 1, -99999999999.0, true,
         "-99999999999"},
        {"text blanks and sign", Value(" \t-42xyz"), 214, -42, -42.0, true, " \t-42xyz"},
        {"text plus", Value("+7"), 7, 7, 7.0, true, "+7"},
        {"text exponent", Value("1.5e3x"), 1, 1, 1500.0, true, "1.5e3x"},
        {"text leading point", Value(" -.5"), 0, 0, -0.5, true, " -.5"},
        {"text dangling exponent", Value("2e"), 2, 2, 2.0, true, "2e"},
        {"text hexadecimal", Value("0x10"), 0, 0, 0.0, true, "0x10"},
        {"text infinity word", Value("inf"), 0, 0, 0.0, true, "inf"},
        {"text nan word", Value("nan"), 0, 0, 0.0, true, "nan"},
        {"text 300", Value("300"), 44, 300, 300.0, true, "300"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asByte(), c.asByte);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        // NaN is unequal to itself, so EXPECT_EQ could not confirm it.
        if (std::isnan(c.asDouble))
        {
            EXPECT_TRUE(std::isnan(c.value.asDouble()));
            EXPECT_TRUE(std::isnan(c.value.asFloat()));
        }
        else
        {
            // -0.0 == 0.0 holds, so a lost sign would show up in asString and not here.
            EXPECT_EQ(c.value.asDouble(), c.asDouble);
            EXPECT_EQ(c.value.asFloat(), static_cast<float>(c.asDouble));
        }
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(ValueTest, textsReadAsFloatingNumbersKeepTheirPrecisionAndLimits)
{
    EXPECT_EQ(Value("0.1").asFloat(), 0.1f);
    EXPECT_EQ(Value("0.1").asDouble(), 0.1);
    EXPECT_EQ(Value("1e999").asDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Value("-1e999").asDouble(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(Value("1e-999").asDouble(), 0.0);
    // 1e39 fits a double but is beyond the largest float, about 3.4e38, so asFloat gives infinity.
    EXPECT_EQ(Value("1e39").asFloat(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Value(1e300).asFloat(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Value(5e9f).asByte(), 255);
}

TEST(ValueTest, outParameterConversionsTouchTheArgumentOnlyForScalars)
{
    struct Case
    {
        Value value;
        // True when the conversion writes to its argument. Null and containers leave the argument
        // alone, though the forms that return a value give 0, false or an empty text for them.
        bool stores;
    };
    const Case cases[] = {
        {Value(), false},
        {Value(Value::kVector), false},
        {Value(Value::kMap), false},
        {Value(5), true},
        {Value("5"), true},
        {Value(5.0f), true},
        {Value(true), true},
        {Value(static_cast<unsigned char>(5)), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value.getType());
        // The starting values differ from the expected results: the scalars in the table convert
        // to the numbers 5 or 1, never to 99, and to the flag true, so a missing write is noticed.
        unsigned char b = 99;
        int i = 99;
        float f = 99.0f;
        double d = 99.0;
        bool flag = false;
        std::string text = "untouched";
        c.value.asByte(b);
        c.value.asInt(i);
        c.value.asFloat(f);
        c.value.asDouble(d);
        c.value.asBool(flag);
        c.value.asString(text);
        if (c.stores)
        {
            EXPECT_EQ(b, c.value.asByte());
            EXPECT_EQ(i, c.value.asInt());
            EXPECT_EQ(f, c.value.asFloat());
            EXPECT_EQ(d, c.value.asDouble());
            EXPECT_EQ(flag, c.value.asBool());
            EXPECT_EQ(text, c.value.asString());
        }
        else
        {
            EXPECT_EQ(b, 99);
            EXPECT_EQ(i, 99);
            EXPECT_EQ(f, 99.0f);
            EXPECT_EQ(d, 99.0);
            EXPECT_FALSE(flag);
            EXPECT_EQ(text, "untouched");
        }
    }
}

TEST(ValueTest, containersFailTheConversionCheckAndGiveTheFallback)
{
    const Value containers[] = {vectorOf({1, 2}), mapOf({{"a", 1}})};
    for (const Value& c : containers)
    {
        // No throwing scope is active here, so the failed check lets the call go on and return its
        // fallback.
        EXPECT_EQ(c.asByte(), 0);
        EXPECT_EQ(c.asInt(), 0);
        EXPECT_EQ(c.asFloat(), 0.0f);
        EXPECT_EQ(c.asDouble(), 0.0);
        EXPECT_FALSE(c.asBool());
        EXPECT_EQ(c.asString(), "");
        const std::string expected = "Only base type (bool, string, float, double, int) could be converted";
        EXPECT_TRUE(endsWith(checkMessage([&] { c.asInt(); }), expected));
        EXPECT_TRUE(endsWith(checkMessage([&] { c.asString(); }), expected));
        EXPECT_TRUE(endsWith(checkMessage([&] { c.asBool(); }), expected));
        EXPECT_TRUE(endsWith(checkMessage([&] { c.asByte(); }), expected));
        EXPECT_TRUE(endsWith(checkMessage([&] { c.asDouble(); }), expected));
    }
    // Null and a text without digits convert without a failed check, unlike containers.
    EXPECT_EQ(checkMessage([] { Value("x").asInt(); }), "");
    EXPECT_EQ(checkMessage([] { Value().asInt(); }), "");
}

TEST(ValueTest, equalityComparesKindsAndUsesAnAbsoluteTolerance)
{
    struct Case
    {
        const char* name;
        Value a;
        Value b;
        bool equal;
    };
    // Kinds must match first, so int 1 and double 1.0 differ. Floating numbers are equal when they
    // are at most 2^-23 = 1.1920928955078125e-7 apart, whatever their size: 0.0 equals exactly
    // that number but not 1.2e-7. At 100 a difference of 0.0000001 still passes, while
    // neighbouring doubles at 1e10 are 2^-19, about 1.9e-6, apart and so already differ. Elements
    // of containers follow the same rule.
    const Case cases[] = {
        {"nulls", Value(), Value(), true},
        {"int and double of one number", Value(1), Value(1.0), false},
        {"byte and bool of one byte", Value(static_cast<unsigned char>(1)), Value(true), false},
        {"float and double", Value(1.0f), Value(1.0), false},
        {"bytes", Value(static_cast<unsigned char>(3)), Value(static_cast<unsigned char>(3)), true},
        {"bools", Value(false), Value(false), true},
        {"different ints", Value(1), Value(2), false},
        {"floats one epsilon apart", Value(1.0f), Value(1.0000001f), true},
        {"floats two epsilons apart", Value(1.0f), Value(1.0000003f), false},
        {"large doubles within the absolute tolerance", Value(100.0), Value(100.0000001), true},
        {"doubles at the tolerance", Value(0.0), Value(1.1920928955078125e-7), true},
        {"doubles past the tolerance", Value(0.0), Value(1.2e-7), false},
        {"huge doubles one step apart", Value(1e10), Value(std::nextafter(1e10, 2e10)), false},
        {"NaNs", Value(std::nan("")), Value(std::nan("")), false},
        {"texts", Value("abc"), Value(std::string("abc")), true},
        {"texts with embedded NUL", Value(std::string("a\0b", 3)), Value(std::string("a\0c", 3)), false},
        {"texts of other lengths", Value("ab"), Value("abc"), false},
        {"vectors", vectorOf({1, "x"}), vectorOf({1, "x"}), true},
        {"vectors of other lengths", vectorOf({1, 2}), vectorOf({1, 2, 3}), false},
        {"vectors in other orders", vectorOf({1, 2}), vectorOf({2, 1}), false},
        {"vectors with tolerant doubles", vectorOf({1.0}), vectorOf({1.00000001}), true},
        {"maps", mapOf({{"a", 1}, {"b", 2}}), mapOf({{"b", 2}, {"a", 1}}), true},
        {"map and bigger map", mapOf({{"a", 1}}), mapOf({{"a", 1}, {"b", 2}}), false},
        {"bigger map and map", mapOf({{"a", 1}, {"b", 2}}), mapOf({{"a", 1}}), false},
        {"maps with other keys", mapOf({{"a", 1}}), mapOf({{"b", 1}}), false},
        {"maps with other values", mapOf({{"a", 1}}), mapOf({{"a", 2}}), false},
        {"nested trees", mapOf({{"v", vectorOf({mapOf({{"x", true}})})}}),
         mapOf({{"v", vectorOf({mapOf({{"x", true}})})}}), true},
        {"empty vector and empty map", Value(Value::kVector), Value(Value::kMap), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        // Swapping the operands catches a comparison that walks the members of one side only, as
        // with a map and a bigger map that contains it.
        EXPECT_EQ(c.b == c.a, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
        Value mutableA = c.a;
        EXPECT_EQ(mutableA == c.b, c.equal);
        EXPECT_EQ(mutableA != c.b, !c.equal);
    }
    Value nan(std::nan(""));
    // Two separate NaN values are unequal in the table above, yet a value compared with itself is
    // equal, so being the same object outweighs the number.
    EXPECT_TRUE(nan == nan);
}

TEST(ValueTest, descriptionIndentsEachLevelWithTabs)
{
    struct Case
    {
        const char* name;
        Value value;
        std::string description;
    };
    // A description starts and ends with a line break, and a null adds nothing between them. A
    // nested container starts on a line of its own below its key, with its brackets one tab deeper
    // than those around it and its members one tab deeper still. The maps have one member each, so
    // the expected texts do not depend on the iteration order.
    const Case cases[] = {
        {"null", Value(), "\n\n"},
        {"int", Value(5), "\n5\n"},
        {"text", Value("hi"), "\nhi\n"},
        {"map of one int", mapOf({{"a", 1}}), "\n{\n\ta: 1\n}\n"},
        {"vector", vectorOf({1, 2, 3}), "\n[\n\t0: 1\n\t1: 2\n\t2: 3\n]\n"},
        {"empty vector", Value(Value::kVector), "\n[\n]\n"},
        {"nested", mapOf({{"v", vectorOf({true, mapOf({{"f", 0.5f}})})}}),
         "\n{\n\tv: \n\t[\n\t\t0: true\n\t\t1: \n\t\t{\n\t\t\tf: 0.5000000\n\t\t}\n\t]\n}\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.getDescription(), c.description);
    }
}

TEST(ValueTest, constLookupsOfMissingMembersGiveTheSharedNull)
{
    const Value number(7);
    const Value pair = vectorOf({1, 2});
    const Value map = mapOf({{"k", 3}});
    // Addresses are compared, since any null value would equal Value::Null; this shows that the
    // one shared object is handed out.
    EXPECT_EQ(&number.at("x"), &Value::Null);
    EXPECT_EQ(&number.at(0), &Value::Null);
    EXPECT_EQ(&pair.at(5), &Value::Null);
    EXPECT_EQ(&pair.at(2), &Value::Null);
    EXPECT_EQ(&pair.at("k"), &Value::Null);
    EXPECT_EQ(&map.at("missing"), &Value::Null);
    EXPECT_EQ(&map.at(0), &Value::Null);
    EXPECT_EQ(pair.at(1).asInt(), 2);
    EXPECT_EQ(map.at("k").asInt(), 3);
    EXPECT_TRUE(map.exists("k"));
    EXPECT_FALSE(map.exists("missing"));
    EXPECT_FALSE(number.exists("k"));
    EXPECT_FALSE(pair.exists("k"));
    EXPECT_EQ(Value::Null.getType(), Value::kNull);
    // Const lookups treat a missing member or a wrong kind as an ordinary result, so no check
    // fails.
    EXPECT_EQ(checkMessage(
                  [&]
                  {
                      number.at("x");
                      pair.at(9);
                      map.exists("z");
                  }),
              "");
}

TEST(ValueTest, sizeCountsTextsElementsAndMembersAndFailsForScalars)
{
    EXPECT_EQ(Value("abc").size(), 3u);
    EXPECT_EQ(vectorOf({1, 2}).size(), 2u);
    EXPECT_EQ(mapOf({{"a", 1}}).size(), 1u);
    EXPECT_TRUE(Value("").empty());
    EXPECT_TRUE(Value(Value::kMap).empty());
    // Null and numbers have no size: outside a throwing scope the answer is 0, which makes a
    // number count as empty too.
    EXPECT_EQ(Value().size(), 0u);
    EXPECT_EQ(Value(4).size(), 0u);
    EXPECT_TRUE(Value(4).empty());
    EXPECT_TRUE(endsWith(checkMessage([] { Value().size(); }), "This type doesn't have size()."));
    EXPECT_TRUE(endsWith(checkMessage([] { Value(1.0).size(); }), "This type doesn't have size()."));
}

TEST(ValueTest, mutableAccessInsertsIntoMapsButNeverGrowsVectors)
{
    Value map(Value::kMap);
    // The bare subscript is enough to add a member, whose value is null until something is
    // assigned.
    map["k"];
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at("k").getType(), Value::kNull);
    map["k"] = 1;
    // insert keeps the value already there: the iterator points to the old member with 1, and the
    // 2 is dropped.
    auto inserted = map.insert("k", 2);
    EXPECT_FALSE(inserted.second);
    EXPECT_EQ(inserted.first->second.asInt(), 1);
    EXPECT_EQ(map.at("k").asInt(), 1);
    inserted = map.insert("j", 2);
    EXPECT_TRUE(inserted.second);
    EXPECT_EQ(map.at("j").asInt(), 2);
    EXPECT_NE(map.find("j"), map.mapEnd());
    EXPECT_EQ(map.find("none"), map.mapEnd());

    Value vector = vectorOf({1, 2});
    vector[1] = "two";
    EXPECT_EQ(vector.at(1).asString(), "two");
    // The index equals the size, so there is no such element. The assignment goes to a value
    // outside the vector, which keeps its two elements.
    vector[2] = 3;
    EXPECT_EQ(vector.size(), 2u);
    EXPECT_TRUE(endsWith(checkMessage([&] { vector[2]; }), "Out of bounds"));
}

TEST(ValueTest, mutableAccessOfTheWrongKindFailsItsCheckAndChangesNothing)
{
    Value number(5);
    Value vector = vectorOf({1});
    Value map = mapOf({{"a", 1}});

    // Each of these subscripts fails its check and returns a spare value that is no part of its
    // operand, so the assigned 3 is lost.
    number["k"] = 3;
    vector["k"] = 3;
    map[0] = 3;
    EXPECT_EQ(number, Value(5));
    EXPECT_EQ(vector, vectorOf({1}));
    EXPECT_EQ(map, mapOf({{"a", 1}}));
    // The discarded member is fresh each time.
    EXPECT_EQ(number["k"].getType(), Value::kNull);

    EXPECT_FALSE(number.insert("k", 1).second);
    EXPECT_EQ(number.erase("k"), 0u);
    // For the wrong kind begin and end are equal, so a loop over them does nothing.
    EXPECT_EQ(vector.mapBegin(), vector.mapEnd());
    EXPECT_EQ(number.vectorBegin(), number.vectorEnd());
    EXPECT_EQ(map.vectorConstBegin(), map.vectorConstEnd());
    const Value& constNumber = number;
    EXPECT_EQ(constNumber.mapBegin(), constNumber.mapEnd());
    EXPECT_EQ(constNumber.find("x"), constNumber.mapConstEnd());
    EXPECT_EQ(number, Value(5));

    const std::string mustBeMap = "Must be a map.";
    const std::string mustBeVector = "Must be a vector.";
    EXPECT_TRUE(endsWith(checkMessage([&] { number["k"]; }), mustBeMap));
    EXPECT_TRUE(endsWith(checkMessage([&] { number.find("k"); }), mustBeMap));
    EXPECT_TRUE(endsWith(checkMessage([&] { number.insert("k", 1); }), mustBeMap));
    EXPECT_TRUE(endsWith(checkMessage([&] { number.erase("k"); }), mustBeMap));
    EXPECT_TRUE(endsWith(checkMessage([&] { vector.mapBegin(); }), mustBeMap));
    EXPECT_TRUE(endsWith(checkMessage([&] { map[0]; }), mustBeVector));
    EXPECT_TRUE(endsWith(checkMessage([&] { map.vectorEnd(); }), mustBeVector));
    // The iterator comes from another value, but number is no vector, so its kind check fails and
    // nothing is erased, as the size below confirms.
    EXPECT_TRUE(endsWith(checkMessage([&] { number.erase(vector.vectorBegin()); }), mustBeVector));
    EXPECT_EQ(vector.size(), 1u);
}

TEST(ValueTest, copiesAreDeepAndMovesLeaveTheSourceNull)
{
    Value source = mapOf({{"list", vectorOf({1, 2})}, {"name", "x"}});
    Value copy = source;
    // This and the next change reach into the nested list, so a copy that shared it would alter
    // source as well.
    copy["list"][0] = 9;
    copy["list"].pushBack(3);
    copy["name"] = "y";
    EXPECT_EQ(source, mapOf({{"list", vectorOf({1, 2})}, {"name", "x"}}));
    EXPECT_EQ(copy, mapOf({{"list", vectorOf({9, 2, 3})}, {"name", "y"}}));

    Value assigned;
    assigned = source;
    EXPECT_EQ(assigned, source);

    Value moved = std::move(copy);
    EXPECT_EQ(copy.getType(), Value::kNull);
    EXPECT_EQ(moved.at("list").size(), 3u);
    Value moveAssigned(3);
    moveAssigned = std::move(moved);
    EXPECT_EQ(moved.getType(), Value::kNull);
    EXPECT_EQ(moveAssigned.at("name").asString(), "y");
}

TEST(ValueTest, assignmentsFromItselfOrFromItsOwnChildrenAreSafe)
{
    Value v = mapOf({{"a", vectorOf({1, "two"})}});
    Value& self = v;
    v = self;
    EXPECT_EQ(v, mapOf({{"a", vectorOf({1, "two"})}}));
    // Moving a value onto itself must keep its contents, though a move to another value leaves the
    // source null.
    v = std::move(self);
    EXPECT_EQ(v, mapOf({{"a", vectorOf({1, "two"})}}));

    Value holder = mapOf({{"n", 42}, {"t", "text"}});
    // The right side is a member of the map being replaced. Its value has to be taken over before
    // the old map is destroyed, or the assignment would read freed memory.
    holder = holder["n"];
    EXPECT_EQ(holder, Value(42));
    holder = mapOf({{"t", "text"}});
    holder = holder["t"];
    EXPECT_EQ(holder, Value("text"));

    v = v["a"];
    EXPECT_EQ(v, vectorOf({1, "two"}));
    // The same holds for a move out of an element: the list that owns "two" goes away in the
    // assignment.
    v = std::move(v[1]);
    EXPECT_EQ(v, Value("two"));

    Value list = vectorOf({"first"});
    // The argument refers to an element of the very list that grows. If growing relocates the
    // elements, the new one must be copied before the old storage is released.
    for (int i = 0; i < 20; ++i)
        list.pushBack(list.at(0));
    EXPECT_EQ(list.size(), 21u);
    EXPECT_EQ(list.at(20).asString(), "first");
}

TEST(ValueTest, scalarAssignmentsResetTheKind)
{
    Value v(Value::kMap);
    v = 5;
    EXPECT_EQ(v, Value(5));
    v = 2.5f;
    EXPECT_EQ(v, Value(2.5f));
    v = 2.5;
    EXPECT_EQ(v, Value(2.5));
    v = true;
    EXPECT_EQ(v, Value(true));
    v = static_cast<unsigned char>(9);
    EXPECT_EQ(v, Value(static_cast<unsigned char>(9)));
    v = "text";
    EXPECT_EQ(v, Value("text"));
    v = static_cast<const char*>(nullptr);
    EXPECT_EQ(v, Value(""));
    v = std::string("moved");
    EXPECT_EQ(v, Value("moved"));
    const std::string copied = "copied";
    v = copied;
    EXPECT_EQ(v, Value("copied"));
    v = 1;
    v = static_cast<const char*>(nullptr);
    EXPECT_EQ(v, Value(""));
}

TEST(ValueTest, resetKeepsTheSameKindAndEmptiesAnotherKind)
{
    Value text("keep");
    // Asking for the kind it already has leaves the contents alone; a different kind starts from
    // that kind's zero or empty value.
    text.reset(Value::kString);
    EXPECT_EQ(text.asString(), "keep");
    text.reset(Value::kInt);
    EXPECT_EQ(text, Value(0));
    Value list = vectorOf({1});
    list.reset(Value::kVector);
    EXPECT_EQ(list.size(), 1u);
    list.reset(Value::kMap);
    EXPECT_EQ(list, Value(Value::kMap));
    list.clear();
    EXPECT_EQ(list.getType(), Value::kNull);
    list.reset(Value::kDouble);
    EXPECT_EQ(list, Value(0.0));
}

TEST(ValueTest, pushBackAppendsToVectorsOnly)
{
    Value map = mapOf({{"a", 1}});
    // On a map or a number pushBack does nothing and fails no check, unlike the subscript, which
    // reports the wrong kind.
    map.pushBack(2);
    EXPECT_EQ(map, mapOf({{"a", 1}}));
    Value number(1);
    number.pushBack(2);
    EXPECT_EQ(number, Value(1));
    EXPECT_EQ(checkMessage([&] { map.pushBack(Value(3)); }), "");

    Value list(Value::kVector);
    Value element("moved");
    list.pushBack(std::move(element));
    list.pushBack(Value(2));
    EXPECT_EQ(element.getType(), Value::kNull);
    EXPECT_EQ(list, vectorOf({"moved", 2}));
}

// A copy, like a parsed array, is made at its final size, its elements in the block of its vector: it must
// grow, shrink and be copied again like a vector built one element at a time, and stay apart from its
// source.
TEST(ValueTest, vectorsMadeAtTheirFinalSizeGrowShrinkAndCopyLikeAnyVector)
{
    const Value source = vectorOf({"a text longer than the inline room", 1, vectorOf({2, 3}), mapOf({{"k", 4}})});
    const Value parsed = JsonValueFormatter().parseString(R"(["a parsed text beyond the inline room", [1], {}, []])");
    // The starts have 4, 4, 1, 0 and 0 elements: a built tree, a parsed one, two parsed arrays
    // nested in it and a vector made from its kind alone.
    for (const Value& start : {source, parsed, parsed.at(1), parsed.at(3), Value(Value::kVector)})
    {
        Value copy(start);
        ASSERT_EQ(copy, start);
        for (int i = 0; i < 40; ++i)
            copy.pushBack(Value("element number " + std::to_string(i) + " with a long text"));
        EXPECT_EQ(copy.size(), start.size() + 40);
        EXPECT_EQ(copy.at(static_cast<unsigned>(start.size()) + 39).asString(), "element number 39 with a long text");
        // Taken before the erase, this copy must keep its start.size() + 40 elements while the
        // other loses 20.
        Value second(copy);
        copy.erase(copy.vectorBegin(), copy.vectorBegin() + 20);
        EXPECT_EQ(copy.size(), start.size() + 20);
        EXPECT_EQ(second.size(), start.size() + 40);
        second = copy;
        EXPECT_EQ(second, copy);
        // An element that is itself the copy of a copy, appended to its own source.
        copy.pushBack(Value(copy));
        // The last element is a copy of the vector as it was before the append, which is what
        // second still holds.
        EXPECT_EQ(copy.at(static_cast<unsigned>(copy.size()) - 1), second);
    }
    EXPECT_EQ(source.size(), 4u);
    EXPECT_EQ(source.at(0).asString(), "a text longer than the inline room");
}

// Vectors and maps keep their elements in the block of the container object itself. On a 32-bit
// processor the container objects are not a multiple of 8 bytes, and elements placed straight
// after them would hold their 8-byte numbers misaligned.
TEST(ValueTest, elementsAndMembersInTheContainersBlockAreAlignedForTheirNumbers)
{
    const auto aligned = [](const void* address) {
        return reinterpret_cast<std::uintptr_t>(address) % alignof(Value) == 0;
    };
    const Value built = vectorOf({1.5, 2, "a text longer than the inline room", mapOf({{"k", 4.25}})});
    const Value copied(built); // made at its final size: in one block
    const Value parsed = JsonValueFormatter().parseString(
        R"([1.5, 2, "a parsed text beyond the inline room", {"k": 4.25, "l": "a text beyond the inline room"}])");
    // The first two are vectors and the last two are the maps inside them, which is why the loop
    // asks for the kind. Together they cover containers made by copying and by parsing.
    for (const Value* vector : {&copied, &parsed, &parsed.at(3), &copied.at(3)})
    {
        if (vector->getType() == Value::kVector)
        {
            for (auto element = vector->vectorConstBegin(); element != vector->vectorConstEnd(); ++element)
                EXPECT_TRUE(aligned(&*element));
        }
        else
        {
            for (auto member = vector->mapConstBegin(); member != vector->mapConstEnd(); ++member)
                EXPECT_TRUE(aligned(&member->second));
        }
    }
    const Value copiedMap(parsed.at(3));
    for (auto member = copiedMap.mapConstBegin(); member != copiedMap.mapConstEnd(); ++member)
        EXPECT_TRUE(aligned(&member->second));
    EXPECT_EQ(parsed.at(0).asDouble(), 1.5);
    EXPECT_EQ(parsed.at(3).at("k").asDouble(), 4.25);
}

TEST(ValueTest, eraseRemovesMembersAndElements)
{
    Value map = mapOf({{"a", 1}, {"b", 2}, {"c", 3}});
    EXPECT_EQ(map.erase("a"), 1u);
    EXPECT_EQ(map.erase("a"), 0u);
    map.erase(map.find("b"));
    EXPECT_EQ(map, mapOf({{"c", 3}}));
    map.erase(map.mapConstBegin(), map.mapConstEnd());
    EXPECT_TRUE(map.empty());

    Value list = vectorOf({0, 1, 2, 3, 4});
    // Erasing index 1 leaves 0, 2, 3, 4 and returns the iterator of the element that followed, 2.
    // The next call removes the half-open range of indices 1 and 2, which hold 2 and 3, and
    // returns the iterator of 4.
    auto next = list.erase(list.vectorBegin() + 1);
    EXPECT_EQ(next->asInt(), 2);
    next = list.erase(list.vectorConstBegin() + 1, list.vectorConstBegin() + 3);
    EXPECT_EQ(next->asInt(), 4);
    EXPECT_EQ(list, vectorOf({0, 4}));
    next = list.erase(list.vectorBegin(), list.vectorEnd());
    EXPECT_EQ(next, list.vectorEnd());
    EXPECT_TRUE(list.empty());
}

TEST(ValueTest, iterationVisitsEveryElementInOrderAndEveryMemberOnce)
{
    Value list = vectorOf({1, 2, 3});
    int expected = 1;
    for (auto it = list.vectorConstBegin(); it != list.vectorConstEnd(); ++it)
        EXPECT_EQ(it->asInt(), expected++);
    for (auto it = list.vectorBegin(); it != list.vectorEnd(); ++it)
        *it = it->asInt() * 10;
    EXPECT_EQ(list, vectorOf({10, 20, 30}));

    Value map = mapOf({{"a", 1}, {"b", 2}});
    int sum = 0;
    // The order of the members is not assumed, so the sum 1 + 2 = 3 stands for having seen both.
    // Replacing a value during the walk neither adds nor removes a member, so the iterator stays
    // usable.
    for (auto it = map.mapBegin(); it != map.mapEnd(); ++it)
    {
        sum += it->second.asInt();
        it->second = it->first;
    }
    EXPECT_EQ(sum, 3);
    EXPECT_EQ(map, mapOf({{"a", "a"}, {"b", "b"}}));
}

TEST(ValueTest, textsOfEveryLengthSurviveCopiesMovesAndAssignments)
{
    std::vector<std::string> texts;
    // Neighbouring lengths such as 7 and 8 or 13 to 16 help to catch a limit on short texts that
    // is off by one.
    for (size_t length : {0, 1, 7, 8, 13, 14, 15, 16, 31, 200})
    {
        std::string text;
        // Positions 1, 4, 7 and so on hold a NUL, so a long text begins with a, NUL, c, d, NUL, f.
        // Code that stops at the first NUL would cut each text of two or more characters down to
        // one.
        for (size_t i = 0; i < length; ++i)
            text += static_cast<char>(i % 3 == 1 ? '\0' : 'a' + i % 26);
        texts.push_back(text);
    }
    for (const std::string& a : texts)
    {
        SCOPED_TRACE(a.size());
        Value original(a);
        EXPECT_EQ(original.size(), a.size());
        EXPECT_EQ(original.asString(), a);
        Value copy(original);
        EXPECT_EQ(copy, original);
        Value moved(std::move(copy));
        EXPECT_EQ(copy.getType(), Value::kNull);
        EXPECT_EQ(moved.asString(), a);
        // Pairing each text with each other one and with itself makes longer, equal and shorter
        // texts replace one another, through copy, text and move assignment.
        for (const std::string& b : texts)
        {
            Value target(b);
            target = original;
            EXPECT_EQ(target.asString(), a);
            Value assigned(b);
            assigned = a;
            EXPECT_EQ(assigned, original);
            Value moveAssigned(b);
            moveAssigned = Value(a);
            EXPECT_EQ(moveAssigned.asString(), a);
            EXPECT_EQ(Value(a) == Value(b), a == b);
        }
        Value list(Value::kVector);
        for (int i = 0; i < 40; ++i)
            list.pushBack(original);
        EXPECT_EQ(list.at(39).asString(), a);
        Value text("x");
        std::string out = "untouched";
        original.asString(out);
        EXPECT_EQ(out, a);
        // The number replaces a text, so the value must give up its old contents along with its
        // kind.
        text = static_cast<int>(a.size());
        EXPECT_EQ(text.asInt(), static_cast<int>(a.size()));
    }
}
