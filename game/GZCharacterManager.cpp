/*
 * Loads the game's characters from a JSON list and makes the skeleton nodes that show them. Both
 * constructors go through readCharacters, which turns each enabled entry into a CharacterInfo with
 * its look, order and unlock rule and hands it to addCharacter. The helpers before it read the two
 * structured unlock values, a price and a level. createCharacter uses none of the manager's state
 * and works from a CharacterInfo alone.
 */
#include "game/GZCharacterManager.h"

#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "game/GZResources.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/FileUtilities.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVLog.h"
#include "utility/KVStringUtil.h"

#include <algorithm>

namespace korvane::glazons {

namespace {

// "goldenGlazons:200": one item of the golden currency is all the game supports.
economy::Price parseUnlockPrice(const std::string& text)
{
    economy::Price price;
    const std::vector<std::string> items = utility::StringUtil::split(text, ",");
    KV_ASSERT(items.size() <= 1, "not ready yet to support other resources than golden glazons");
    for (const std::string& item : items)
    {
        const std::vector<std::string> parts = utility::StringUtil::split(item, ":");
        KV_ASSERT(parts.size() == 2, "resource not defined correctly");
        // The test is repeated because the assert need not stop the run; an item without exactly
        // two parts then adds nothing to the price.
        if (parts.size() != 2)
            continue;
        KV_ASSERT(parts[0] == Resources::s_goldenGlazons.getId(), "only golden glazons are supported");
        // Resources are looked up through the economy, so without one the item is left out of the
        // price.
        if (economy::Economy::getInstance() == nullptr)
            continue;
        size_t position = 0;
        // The whole item is passed on, with its id and amount; the split parts serve only the
        // checks.
        price.push_back(economy::Economy::getInstance()->getResourceFromString(item, position));
    }
    return price;
}

// A value of [2, 15] becomes world 2, level 15. If either element is null, the result is
// LevelId::Null.
level::LevelId parseLevel(const data::Value& value)
{
    // The form is asserted only when asserts throw; otherwise a missing element is left to the
    // null test below.
    if (utility::AssertHandler::getInstance()->getAssertThrowsException())
        KV_ASSERT(value.getType() == data::Value::kVector && value.size() == 2, "level not correctly defined");
    const data::Value& world = value.at(0u);
    const data::Value& number = value.at(1u);
    if (world.isNull() || number.isNull())
        return level::LevelId::Null;
    return level::LevelId(world.asInt(), number.asInt());
}

} // namespace

CharacterManager::CharacterManager() { readCharacters(kCharactersFile); }

CharacterManager::CharacterManager(const std::string& path) { readCharacters(path); }

void CharacterManager::readCharacters(const std::string& path)
{
    const data::Value list =
        data::JsonValueFormatter().parseString(stage::FileUtilities::getInstance().getStringFromFile(path));
    // A missing or malformed file is logged and leaves no characters from it; construction still
    // completes.
    if (list.getType() != data::Value::kVector)
    {
        utility::kverror("No characters: %s is missing or not a list", path.c_str());
        return;
    }
    for (auto it = list.vectorBegin(); it != list.vectorEnd(); ++it)
    {
        const data::Value& entry = *it;
        if (entry.getType() != data::Value::kMap)
            continue;
        const data::Value& enabled = entry.at("enabled");
        // An entry without "enabled" counts as enabled; only a value that reads as false leaves it
        // out.
        if (!enabled.isNull() && !enabled.asBool())
            continue;
        userinterface::CharacterUIInfo ui(entry.at("spineAtlas").asString(), entry.at("spineDefinition").asString(),
                                          entry.at("skin").asString(), "", "", "", entry.at("displayName").asString());
        userinterface::CharacterInfo character(entry.at("internalName").asString(), ui);
        character.setOrder(entry.at("order").asInt());
        const data::Value& unlock = entry.at("unlockType");
        const std::string type = unlock.at("type").asString();
        const data::Value& value = unlock.at("value");
        // Any other type, or none, sets no rule, so the character keeps the one it was constructed
        // with. For cards, a negative count is raised to 0 before the cast, because -3 as an
        // unsigned number would be enormous.
        if (type == "resources")
            character.setUnlockWithResources(parseUnlockPrice(value.asString()));
        else if (type == "cards")
            character.setUnlockWithCards(static_cast<unsigned long long>(std::max(0, value.asInt())));
        else if (type == "level")
            character.setUnlockWithLevel(parseLevel(value));
        else if (type == "norules")
            character.setUnlockWithNoRules();
        addCharacter(character);
    }
}

skeleton::SkeletonAnimation* createCharacter(const userinterface::CharacterInfo* character,
                                             const std::string& animation, bool loop, bool skipToEnd,
                                             const stage::Rgb& colour)
{
    // A null character gives a null node, so callers must check the result before using it.
    if (character == nullptr)
        return nullptr;
    const userinterface::CharacterUIInfo& ui = character->getUIInfo();
    skeleton::SkeletonAnimation* node =
        skeleton::SkeletonAnimation::create(ui.getSpineDefinitionPath(), ui.getSpineAtlasPath(), 0.5f);
    node->setSkin(ui.getSkinName());
    skeleton::TrackEntry* entry = node->setAnimation(0, animation, loop);
    // The anchor is the middle of the bottom edge, so the node's position is where the character
    // stands.
    node->setAnchorPoint(stage::Vector2(0.5f, 0.0f));
    node->setColor(colour);
    // The end pose is reached by playing the track 1000 times faster: two seconds of animation
    // pass in two milliseconds. This suits a track that does not loop, as a looping one would keep
    // racing round.
    if (skipToEnd && entry != nullptr)
        entry->setTimeScale(1000.0f);
    return node;
}

} // namespace korvane::glazons
