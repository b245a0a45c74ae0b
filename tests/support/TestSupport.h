#pragma once
// Helpers shared by every test program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testing_support {

// Root of the generated default asset pack (manifest/, assets/, mods/).
std::filesystem::path packDir();
// Folder where tests leave artefacts for review (PNG shots and the like).
std::filesystem::path outputDir();
// The repository's source tree (for small committed fixtures).
std::filesystem::path sourceDir();
// A fresh, empty folder unique to this process and name; removed at exit.
std::filesystem::path tempDir(const std::string& name);

// True under CI (CI=true in the environment). There a test whose prerequisite is missing (the
// generated pack, a GL context) fails: a CI machine without them must not pass by skipping.
bool underCi();
// How a missing prerequisite ends the test: a skip on a developer's machine, a failure under CI.
::testing::TestPartResult::Type missingPrerequisiteResult();
const char* missingPrerequisiteMessage();

}  // namespace testing_support

// Ends the current test because something it needs is missing; stream the reason into it:
//     if (!window) SKIP_OR_FAIL_UNDER_CI() << "no GL context";
// Skips on a developer's machine, fails under CI. Usable where SKIP_OR_FAIL_UNDER_CI() is.
#define SKIP_OR_FAIL_UNDER_CI()                                            \
    return GTEST_MESSAGE_(::testing_support::missingPrerequisiteMessage(), \
                          ::testing_support::missingPrerequisiteResult())
