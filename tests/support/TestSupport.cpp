#include "support/TestSupport.h"

#include <unistd.h>

#include <cstdlib>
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

}  // namespace testing_support

// The GL driver that SDL loads allocates memory it never frees, and SDL unloads the driver
// before exit, so LeakSanitizer would report those blocks from an unnamed module. Keeping every
// shared object loaded lets the reports name the driver, which tests/support/lsan.supp suppresses.
extern "C" int dlclose(void*) { return 0; }
