// The Java stand-in of the app's side in a Java VM inside the app's process, when the program was
// built with a JDK: the VM starts with the stand-in's classes, the activity binds its native methods
// to this program's entry points and hands itself to the native bridge, as the Android activity
// does before the engine launches the game.
#pragma once

#include <string>
#include <vector>

namespace korvane::apprun {

// True when the program was built with a JDK.
bool jvmBuiltIn();
// Starts the VM and the stand-in activity; false with the error set.
bool startJvm(std::string& error);
// What the activity answers for a method, as a device's would: a text, or a Boolean for "true"/"false"
// when asBoolean.
bool setActivityAnswer(const std::string& method, const std::string& value, bool asBoolean = false);
// The answer the stand-in's store helper gives every later purchase: "approve", "cancel" or "fail".
bool setStoreAnswer(const std::string& answer);
// The answer the stand-in's video helper gives every later incentivised video: "complete" or "refuse".
bool setVideoAnswer(const std::string& answer);
// The calls the activity recorded since the last take (method name and arguments, one per line).
std::vector<std::string> takeActivityJournal();

} // namespace korvane::apprun
