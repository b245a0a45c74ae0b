#include "support/TestSupport.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace testing_support {
namespace {
std::mutex gMutex;
std::vector<std::filesystem::path>& created() {
    static std::vector<std::filesystem::path> dirs;
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit([] {
            std::error_code ec;
            for (auto& d : created()) std::filesystem::remove_all(d, ec);
        });
    }
    return dirs;
}
}  // namespace

std::filesystem::path packDir() {
    if (const char* env = std::getenv("TEST_PACK_DIR")) return env;
    return TEST_PACK_DIR;
}

std::filesystem::path outputDir() {
    std::filesystem::path p = TEST_OUTPUT_DIR;
    std::filesystem::create_directories(p);
    return p;
}

std::filesystem::path sourceDir() { return TEST_SOURCE_DIR; }

std::filesystem::path tempDir(const std::string& name) {
    std::lock_guard<std::mutex> lock(gMutex);
    static int counter = 0;
    auto p = std::filesystem::temp_directory_path() /
             ("vsq-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name);
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    created().push_back(p);
    return p;
}

bool underCi() {
    const char* ci = std::getenv("CI");
    return ci && (std::strcmp(ci, "true") == 0 || std::strcmp(ci, "1") == 0);
}

::testing::TestPartResult::Type missingPrerequisiteResult() {
    return underCi() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip;
}

const char* missingPrerequisiteMessage() {
    return underCi() ? "A prerequisite of this test is missing; under CI (CI=true) that is a failure, not a skip:" : "";
}

}  // namespace testing_support

// Shared objects stay loaded until the process ends, so LeakSanitizer's report (which runs at
// exit) can name the module of every frame and tests/support/lsan.supp can suppress the GL
// driver's own leaks by name. A frame of an unloaded object prints as "<unknown module>", and no
// suppression matches it. Two locks: every object is opened RTLD_NODELETE, so even a dlclose that
// bypasses the one below cannot unmap it; and dlclose, which SDL and the GL loaders call, does
// nothing. Both are resolved before the sanitizer's own interceptors, which still see every load.
extern "C" void* dlopen(const char* file, int flags) noexcept {
    using Open = void* (*)(const char*, int);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
    return next(file, flags | RTLD_NODELETE);
}
extern "C" int dlclose(void*) noexcept { return 0; }
