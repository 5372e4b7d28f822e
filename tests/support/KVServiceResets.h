// Ways for tests to take down program-wide services that the code itself keeps for the life of the
// process: the test main's resets and the fixtures that stop and start the app use the same ones.
#pragma once

namespace korvane::test {

// The data store's instance goes; the next getInstance makes a store from the factory.
void dropDataStore();

// The game services the app's start-up makes (the local notifications, the resource producers, the
// garden) are destroyed where they exist.
void destroyStartupServices();

} // namespace korvane::test
