// The settings the test runner puts in front of every test: headless drivers, the leak
// suppressions and UBSan halting. A runner that dropped any of them would make failures depend on
// the machine or on chance.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/TestSupport.h"

TEST(TestEnvironment, RunnerSettingsReachEveryTest) {
    if (!std::getenv("UBSAN_OPTIONS") && !std::getenv("LSAN_OPTIONS"))
        SKIP_OR_FAIL_UNDER_CI() << "not started by the test runner";
    auto value = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
    EXPECT_EQ(value("SDL_VIDEODRIVER"), "offscreen");
    EXPECT_EQ(value("ALSOFT_DRIVERS"), "null");
    EXPECT_EQ(value("SDL_AUDIODRIVER"), "dummy");
    EXPECT_NE(value("LSAN_OPTIONS").find("suppressions="), std::string::npos);
    EXPECT_NE(value("UBSAN_OPTIONS").find("halt_on_error=1"), std::string::npos);
    EXPECT_NE(value("ASAN_OPTIONS").find("intercept_tls_get_addr=0"), std::string::npos);
}
