// File output and task helpers shared by every part of the pack generator.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pack {

// Writes bytes to path, creating parent folders. Throws std::runtime_error on failure.
void writeFile(const std::filesystem::path& path, std::string_view bytes);
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// Runs every task on up to `threads` worker threads. Rethrows the first exception after all
// tasks have finished; the tasks' order of completion is free, so each must write its own files.
void runParallel(std::vector<std::function<void()>> tasks, unsigned threads);

// Worker count for generation: the machine's cores, at most 8 (the machine is shared).
unsigned workerCount();

}  // namespace pack
