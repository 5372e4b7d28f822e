// The social network's JSON texts from the Java side, read into native records.
#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"
#include "native/KVJavaCallbacks.h"
#include "utility/KVAssertHandler.h"

namespace korvane::native
{

namespace
{

constexpr int kFacebook = 1;

// The caller must have checked that the object is a map. The network comes from the caller, not
// from the JSON.
SocialUserRecord userFrom(const korvane::data::Value& object, int network)
{
    SocialUserRecord user;
    user.network = network;
    user.id = object.at("id").asString();
    user.name = object.at("name").asString();
    user.firstName = object.at("first_name").asString();
    user.lastName = object.at("last_name").asString();
    user.installed = object.at("installed").asBool();
    return user;
}

} // namespace

// Takes no network argument: the record is marked kFacebook both on success and when the text is
// not an object, in which case no other field is filled in.
SocialUserRecord parseSocialCurrentUser(const std::string& json)
{
    korvane::data::Value object = korvane::data::JsonValueFormatter().parseString(json);
    KV_ASSERT(object.getType() == korvane::data::Value::kMap,
              "Object passed for current social user is not a JSON object!");
    // Repeats the asserted condition so that a bad text still gives a usable record where the
    // assert lets execution go on.
    if (object.getType() != korvane::data::Value::kMap)
    {
        SocialUserRecord empty;
        empty.network = kFacebook;
        return empty;
    }
    return userFrom(object, kFacebook);
}

// A text that is not an array gives an empty list. Entries that are not objects are skipped, so
// [{...}, 5, {...}] yields two records, in their original order.
std::vector<SocialUserRecord> parseSocialFriends(int network, const std::string& json)
{
    std::vector<SocialUserRecord> friends;
    korvane::data::Value list = korvane::data::JsonValueFormatter().parseString(json);
    KV_ASSERT(list.getType() == korvane::data::Value::kVector,
              "Java_com_Korvane_KorvaneGameActivity_socialSetFriends passed JSON that is not an array!");
    if (list.getType() != korvane::data::Value::kVector)
        return friends;
    for (auto it = list.vectorBegin(); it != list.vectorEnd(); ++it)
    {
        KV_ASSERT(it->getType() == korvane::data::Value::kMap,
                  "Object in social friend list not a JSON object!");
        if (it->getType() != korvane::data::Value::kMap)
            continue;
        friends.push_back(userFrom(*it, network));
    }
    return friends;
}

SentRequestsResult parseSentRequestsResult(bool failed, const std::string& json)
{
    SentRequestsResult result;
    if (failed)
        return result;
    korvane::data::Value object = korvane::data::JsonValueFormatter().parseString(json);
    KV_ASSERT(
        object.getType() == korvane::data::Value::kMap,
        "JSON sent to Java_com_Korvane_KorvaneGameActivity_socialCompletedSendRequests is not an object!");
    if (object.getType() != korvane::data::Value::kMap)
        return result;
    const korvane::data::Value& error = object.at("error");
    const korvane::data::Value& request = object.at("request");
    // Only a non-empty string counts as an error; a null, an empty string or an object under this
    // key does not.
    bool hasError = error.getType() == korvane::data::Value::kString && !error.asString().empty();
    // The type tests come first so that asString is reached only for scalar values.
    bool noRequest = request.getType() == korvane::data::Value::kNull ||
                     request.getType() == korvane::data::Value::kVector ||
                     request.getType() == korvane::data::Value::kMap || request.asString().empty();
    if (hasError || noRequest)
        return result;
    // The only place where failed is cleared, after both the error and the request have been
    // checked.
    result.failed = false;
    result.requestId = request.asString();
    // Recipients arrive as separate keys, "to[0]", "to[1]" and so on, and reading stops at the
    // first gap: with to[0], to[1] and to[3] present, only two are taken.
    for (unsigned index = 0;; ++index)
    {
        std::string key = "to[" + std::to_string(index) + "]";
        if (!object.exists(key))
            break;
        const korvane::data::Value& recipient = object.at(key);
        // A structured recipient has no text form; it counts as an empty one.
        bool scalar = recipient.getType() != korvane::data::Value::kVector &&
                      recipient.getType() != korvane::data::Value::kMap;
        // An empty entry is still added, so a position in recipients matches the number in its
        // key.
        result.recipients.push_back(scalar ? recipient.asString() : std::string());
    }
    return result;
}

} // namespace korvane::native
