/*
 * Puts the member map through growth, erasure, copying, moving and comparison, and checks it
 * against plain standard containers. Most tests fill maps with keys from keyOf, and several read
 * them back through contents, which sorts the members so that the iteration order plays no part.
 * Addresses are held across changes to show that members stay where they are while others come and
 * go. The random test applies the same steps to the map and to a standard unordered map and
 * expects them to agree throughout.
 */
#include "data/KVValueMap.h"

#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

using korvane::data::JsonValueFormatter;
using korvane::data::Value;
using korvane::data::ValueMap;
using korvane::data::ValueMapNull;

namespace {

// Members in key order, so that two maps can be compared whatever their iteration order.
std::map<std::string, int> contents(const ValueMap& map)
{
    std::map<std::string, int> out;
    // emplace refuses a key it already holds, so a member met twice is reported instead of
    // vanishing in the standard map.
    for (const auto& member : map)
        EXPECT_TRUE(out.emplace(member.first, member.second.asInt()).second) << "visited twice: " << member.first;
    return out;
}

using Model = std::unordered_map<std::string, int>;

std::map<std::string, int> sorted(const Model& model)
{
    return std::map<std::string, int>(model.begin(), model.end());
}

// Every third index gives the long form: keyOf(3) ends in "_3", while keyOf(4) is "k4". Different
// indices give different keys, which lets the tests use an index both as name and as value.
std::string keyOf(int i)
{
    // Short keys stay in the key object, long ones have their own block: both kinds are exercised.
    return i % 3 == 0 ? "a_member_name_longer_than_a_key_holds_" + std::to_string(i) : "k" + std::to_string(i);
}

} // namespace

TEST(ValueMapTest, membersKeepTheirAddressWhileTheMapGrows)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<ValueMap> map;
    };
    Case cases[] = {
        {"grown one member at a time", std::unique_ptr<ValueMap>(new ValueMap())},
        {"made as one block for two", std::unique_ptr<ValueMap>(ValueMap::create(2))},
        {"reserved for three", std::unique_ptr<ValueMap>(new ValueMap())},
    };
    // Three is far below the 2001 members to come, so this map outgrows its reserve just as the
    // one made for two outgrows its block.
    cases[2].map->reserve(3);
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ValueMap& map = *c.map;
        Value& first = map["first"];
        first = 7;
        const korvane::data::ValueMapKey* firstKey = &map.find("first")->first;
        std::vector<Value*> held;
        for (int i = 0; i < 2000; ++i)
        {
            Value& member = map[keyOf(i)];
            member = i;
            held.push_back(&member);
        }
        EXPECT_EQ(map.size(), 2001u);
        EXPECT_EQ(&map["first"], &first);
        EXPECT_EQ(&map.find("first")->first, firstKey);
        EXPECT_EQ(first.asInt(), 7);
        for (int i = 0; i < 2000; ++i)
        {
            // A lookup that missed would insert a new member at another address, so this also
            // proves that the key is still found.
            ASSERT_EQ(&map[keyOf(i)], held[i]) << keyOf(i);
            ASSERT_EQ(held[i]->asInt(), i);
        }
    }
}

TEST(ValueMapTest, referencesIntoAParsedObjectSurviveInsertionsThroughTheValue)
{
    Value root = JsonValueFormatter().parseString(R"({"a": 1, "b": {"c": 2}})");
    ASSERT_EQ(root.getType(), Value::kMap);
    Value& a = root["a"];
    Value& inner = root["b"];
    for (int i = 0; i < 100; ++i)
        root[keyOf(i)] = i;
    EXPECT_EQ(&root["a"], &a);
    EXPECT_EQ(&root["b"], &inner);
    EXPECT_EQ(a.asInt(), 1);
    EXPECT_EQ(inner.at("c").asInt(), 2);
    // A member copied from another member of the same map, while the map grows.
    root.insert("copy_of_b", root.at("b"));
    EXPECT_EQ(root.at("copy_of_b"), inner);
    // The value handed in is the map that receives it. Its copy must be taken before the new
    // member exists: with a, b, the 100 numbered keys and copy_of_b it holds 103 members, while
    // root ends with 104.
    root.insert("self", root);
    EXPECT_EQ(root.at("self").size(), root.size() - 1);
}

TEST(ValueMapTest, erasingDuringIterationVisitsEveryOtherMemberOnce)
{
    ValueMap map;
    for (int i = 0; i < 300; ++i)
        map[keyOf(i)] = i;
    std::vector<Value*> kept;
    for (auto& member : map)
    {
        if (member.second.asInt() % 2 == 1)
            kept.push_back(&member.second);
    }
    std::map<std::string, int> visited;
    // The header has no increment because erase already returns the iterator of the next member;
    // stepping on from an erased one would use a member that is gone.
    for (auto it = map.begin(); it != map.end();)
    {
        EXPECT_TRUE(visited.emplace(it->first, it->second.asInt()).second);
        if (it->second.asInt() % 2 == 0)
            it = map.erase(it);
        else
            ++it;
    }
    EXPECT_EQ(visited.size(), 300u);
    EXPECT_EQ(map.size(), 150u);
    // These pointers were taken before the erasures, so the odd members must not have been moved
    // to close the gaps.
    for (Value* value : kept)
        EXPECT_EQ(value->asInt() % 2, 1);
    for (const auto& member : contents(map))
        EXPECT_EQ(member.second % 2, 1);

    // Erased slots are used again, and a range erase returns its end.
    for (int i = 0; i < 300; i += 2)
        map[keyOf(i)] = i;
    EXPECT_EQ(contents(map).size(), 300u);
    auto last = map.find(keyOf(5));
    // How many members lie before last depends on the iteration order, so the checks use the
    // returned iterator and the new beginning, not a count.
    auto next = map.erase(map.begin(), ValueMap::const_iterator(last));
    EXPECT_EQ(next, last);
    EXPECT_EQ(map.begin(), last);
    EXPECT_EQ(map.erase(map.cbegin(), map.cend()), map.end());
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.begin(), map.end());
}

TEST(ValueMapTest, aRandomSequenceOfChangesMatchesTheStandardMap)
{
    // A fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 random(20261227);
    for (int round = 0; round < 4; ++round)
    {
        ValueMap map;
        Model model;
        // The rounds use 8, 80, 160 and 320 keys. Few keys make hits, erasures and reinsertions of
        // the same key frequent; more keys let the map grow larger.
        const int keySpace = round == 0 ? 8 : 40 << round;
        for (int step = 0; step < 6000; ++step)
        {
            const std::string key = keyOf(static_cast<int>(random() % keySpace));
            const int value = static_cast<int>(random() % 1000);
            switch (random() % 8)
            {
            case 0:
            case 1:
            {
                // try_emplace must leave an existing member's value alone, so the stored value is
                // compared with the model's and not with the new one.
                auto result = map.try_emplace(key, value);
                auto expected = model.try_emplace(key, value);
                ASSERT_EQ(result.second, expected.second);
                ASSERT_EQ(result.first->first, key);
                ASSERT_EQ(result.first->second.asInt(), expected.first->second);
                break;
            }
            case 2:
                map[key] = value;
                model[key] = value;
                break;
            case 3:
            case 4:
                ASSERT_EQ(map.erase(key), model.erase(key));
                break;
            case 5:
            {
                auto found = map.find(key);
                if (found != map.end())
                {
                    map.erase(found);
                    model.erase(key);
                }
                break;
            }
            case 6:
                ASSERT_EQ(map.count(key), model.count(key));
                break;
            default:
                // In the 6000 steps of a round this branch clears the map about four times (one
                // step in 8 * 200) and reserves room about fifteen times.
                if (random() % 200 == 0)
                {
                    map.clear();
                    model.clear();
                }
                else if (random() % 50 == 0)
                {
                    map.reserve(map.size() + random() % 100);
                }
                break;
            }
            ASSERT_EQ(map.size(), model.size());
            if (step % 500 == 0)
            {
                ASSERT_EQ(contents(map), sorted(model));
            }
        }
        EXPECT_EQ(contents(map), sorted(model));
        // Walking the map does not use its lookup, so each key of the model is also searched for
        // by name.
        for (const auto& member : model)
        {
            auto found = map.find(member.first);
            ASSERT_NE(found, map.end());
            EXPECT_EQ(found->second.asInt(), member.second);
        }
    }
}

TEST(ValueMapTest, copiesAreDeepAndMovesEmptyTheSource)
{
    for (bool ownBlock : {false, true})
    {
        SCOPED_TRACE(ownBlock ? "made as one block" : "grown");
        // Both ways of making the source end with the same three members, so the checks below must
        // not depend on which one was used.
        std::unique_ptr<ValueMap> source(ownBlock ? ValueMap::create(3) : new ValueMap());
        (*source)["n"] = 1;
        (*source)["list"] = Value(Value::kVector);
        (*source)["list"].pushBack(Value("x"));
        (*source)[keyOf(3)] = 3;

        ValueMap copy(*source);
        EXPECT_TRUE(copy == *source);
        copy["list"].pushBack(Value(2));
        copy["n"] = 5;
        EXPECT_EQ(source->at("list").size(), 1u);
        EXPECT_EQ(source->at("n").asInt(), 1);
        EXPECT_TRUE(copy != *source);

        std::unique_ptr<ValueMap> heapCopy(ValueMap::copyOf(*source));
        EXPECT_TRUE(*heapCopy == *source);

        ValueMap moved(std::move(*source));
        EXPECT_TRUE(source->empty());
        EXPECT_EQ(source->begin(), source->end());
        EXPECT_EQ(moved.size(), 3u);
        EXPECT_EQ(moved.at("list").at(0u).asString(), "x");
        // The moved-from map is usable again.
        (*source)["again"] = 1;
        EXPECT_EQ(source->size(), 1u);

        ValueMap assigned;
        assigned["old"] = 1;
        assigned = moved;
        EXPECT_TRUE(assigned == moved);
        assigned = std::move(moved);
        EXPECT_TRUE(moved.empty());
        EXPECT_EQ(assigned.size(), 3u);
        // Before the swap assigned holds the three members and source just "again", so the sizes 3
        // and 1 trade places.
        swap(assigned, *source);
        EXPECT_EQ(assigned.size(), 1u);
        EXPECT_EQ(source->size(), 3u);
        EXPECT_EQ(source->at(keyOf(3)).asInt(), 3);
    }
}

TEST(ValueMapTest, equalityIgnoresOrderAndComparesKeysAndValues)
{
    ValueMap forward;
    ValueMap backward;
    for (int i = 0; i < 50; ++i)
        forward[keyOf(i)] = i;
    for (int i = 49; i >= 0; --i)
        backward[keyOf(i)] = i;
    // Free slots used again change the order of one of them.
    backward.erase(keyOf(10));
    backward.erase(keyOf(20));
    backward[keyOf(20)] = 20;
    backward[keyOf(10)] = 10;
    EXPECT_TRUE(forward == backward);

    ValueMap otherValue(backward);
    // The int 7 and the double 7.0 are of different kinds, which makes the two members unequal.
    otherValue[keyOf(7)] = Value(7.0);
    EXPECT_TRUE(forward != otherValue);
    ValueMap otherKey(backward);
    otherKey.erase(keyOf(7));
    // The sizes are equal again at 50, so the difference must be found through the key itself;
    // after the next erase it is 50 against 49.
    otherKey["somewhere_else"] = 7;
    EXPECT_TRUE(forward != otherKey);
    otherKey.erase("somewhere_else");
    EXPECT_TRUE(forward != otherKey);
    EXPECT_TRUE(ValueMap() == ValueMapNull);
}

TEST(ValueMapTest, keysAreWholeByteStrings)
{
    ValueMap map;
    map[""] = 1;
    map[std::string("a\0b", 3)] = 2;
    map["a"] = 3;
    map[std::string(300, 'z')] = 4;
    EXPECT_EQ(map.size(), 4u);
    EXPECT_EQ(map.at("").asInt(), 1);
    EXPECT_EQ(map.at(std::string("a\0b", 3)).asInt(), 2);
    EXPECT_EQ(map.at("a").asInt(), 3);
    EXPECT_EQ(map.at(std::string(300, 'z')).asInt(), 4);
    // The 299 letters are a prefix of the stored key of 300 and must not match it.
    EXPECT_EQ(map.count(std::string(299, 'z')), 0u);
    // A missing key throws here, whereas the const Value::at gives the shared null value.
    EXPECT_THROW(map.at("missing"), std::out_of_range);
    EXPECT_FALSE(map.emplace("a", 9).second);
    EXPECT_TRUE(map.insert({"b", Value(5)}).second);
    EXPECT_EQ(map.at("b").asInt(), 5);
}
