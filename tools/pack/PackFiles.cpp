/*
 * Writes files in binary form and spreads independent jobs over a few threads. Workers take jobs
 * from a shared counter, so a long job holds up only its own thread.
 */
#include "pack/PackFiles.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace pack {

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    // An error here is dropped because opening the file below then fails and throws.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path.string());
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("write failed: " + path.string());
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void runParallel(std::vector<std::function<void()>> tasks, unsigned threads) {
    std::atomic<std::size_t> next{0};
    std::mutex errorMutex;
    std::exception_ptr firstError;
    auto worker = [&] {
        for (;;) {
            // The atomic increment gives each index to exactly one worker, so no task runs twice.
            std::size_t i = next.fetch_add(1);
            if (i >= tasks.size()) return;
            try {
                tasks[i]();
            } catch (...) {
                std::lock_guard<std::mutex> lock(errorMutex);
                if (!firstError) firstError = std::current_exception();
            }
        }
    };
    // At least 1, even for zero tasks or zero threads, as the calling thread is itself a worker.
    unsigned n = std::max(1u, std::min<unsigned>(threads, unsigned(tasks.size())));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < n; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
    // Rethrown only after the joins, since the workers use this function's locals by reference.
    if (firstError) std::rethrow_exception(firstError);
}

unsigned workerCount() {
    unsigned n = std::thread::hardware_concurrency();
    // The standard lets hardware_concurrency return 0 when the count is unknown.
    if (n == 0) n = 4;
    return std::min(n, 8u);
}

}  // namespace pack
