// How the tournament model reads the server's members: every class keeps a copy of the members it
// knows and converts them on each read, so a member of an unexpected scalar kind still reads by the
// Value rules, while a list or map where a scalar is expected reads as the default.
#pragma once

#include "data/KVValue.h"

#include <initializer_list>
#include <string>

namespace korvane::tournament::members
{

// Copies each key's member of the message into the map (null when it is missing or the message is not
// a map), replacing any earlier value.
void copyKeys(data::Value& into, const data::Value& message, std::initializer_list<const char*> keys);

bool isScalar(const data::Value& value);

int readInt(const data::Value& value);
bool readBool(const data::Value& value);
std::string readString(const data::Value& value);

int readInt(const data::Value& map, const std::string& key);
bool readBool(const data::Value& map, const std::string& key);
std::string readString(const data::Value& map, const std::string& key);

} // namespace korvane::tournament::members
