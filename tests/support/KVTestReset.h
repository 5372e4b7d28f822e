// Program-wide state that one test may leave behind for the next when a test program runs whole
// (ctest runs one case per process; a developer runs build/release/tests/test_<folder>): singletons,
// installed services, factories. Each owner registers a reset here and the shared test main runs it,
// in the order the resets were added, so the next test starts as in a fresh process.
//
//     static const bool kQueueReset = korvane::test::addReset("modal queue", [] { ... });
//
// A reset runs after every test, or after every test suite for state that a suite's own set-up
// (SetUpTestSuite) prepares for all of its tests: a replaced data store, loaded definitions.
#pragma once

#include <functional>

namespace korvane::test {

using ResetFunction = std::function<void()>;

enum class ResetScope
{
    kAfterEachTest,
    kAfterEachSuite,
};

// Adds a reset; the name only helps a reader of a failure. Returns true, so that a static
// initialiser can register it.
bool addReset(const char* name, ResetFunction reset, ResetScope scope = ResetScope::kAfterEachTest);

// Runs every registered reset of the scope (the test main does so after each test and suite).
void runResets(ResetScope scope);

} // namespace korvane::test
