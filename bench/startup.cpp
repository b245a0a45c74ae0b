// Start-up: runs the game on the generated pack (headless: offscreen video, null audio) until the
// caching screen has handed over to the title, and reports the time from the process start, the
// peak resident memory of the whole run, and that time as a ratio to decoding the same character
// PNG files on one thread with the game's decoder.
//
//   ./bench_startup [runs]     (from any folder; the pack and the game's path are built in)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/Image.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double toTitleMs = -1;
    long peakKb = 0;
};

// Starts the game with its output on a pipe; stops it once the title screen has been created.
Run runGame(const std::string& game, const std::string& pack) {
    int out[2];
    if (pipe(out) != 0) return {};
    const auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        if (chdir(pack.c_str()) != 0) _exit(127);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        execl(game.c_str(), game.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    Run r;
    std::string seen;
    char buf[4096];
    bool caching = false;
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
        seen.append(buf, size_t(n));
        if (!caching && seen.find("Finished caching") != std::string::npos) caching = true;
        // The title screen traces its asset count when it has been created.
        if (caching && seen.find("TitleState.cpp") != std::string::npos) {
            r.toTitleMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
    }
    kill(pid, SIGTERM);
    while (read(out[0], buf, sizeof buf) > 0) {
    }
    close(out[0]);
    int status = 0;
    rusage use{};
    wait4(pid, &status, 0, &use);
    r.peakKb = use.ru_maxrss;
    return r;
}

double decodeAlone(const std::string& pack, size_t* files, double* mib) {
    std::vector<std::vector<char>> bytes;
    for (const auto& e : std::filesystem::directory_iterator(pack + "/assets/shared/images/characters")) {
        if (e.path().extension() != ".png") continue;
        std::ifstream f(e.path(), std::ios::binary);
        bytes.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    *files = bytes.size();
    *mib = 0;
    const auto t0 = Clock::now();
    for (const auto& b : bytes) {
        auto img = eng::decodeImage(b.data(), b.size());
        if (img) *mib += double(img->rgba.size()) / (1024.0 * 1024.0);
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string pack = BENCH_PACK_DIR, game = BENCH_GAME_PATH;
    std::vector<double> times;
    long peak = 0;
    for (int i = 0; i < runs; ++i) {
        Run r = runGame(game, pack);
        if (r.toTitleMs < 0) {
            std::fprintf(stderr, "startup: the game did not reach the title screen\n");
            return 1;
        }
        times.push_back(r.toTitleMs);
        peak = std::max(peak, r.peakKb);
    }
    std::sort(times.begin(), times.end());
    size_t files = 0;
    double mib = 0;
    const double alone = decodeAlone(pack, &files, &mib);
    const double median = times[times.size() / 2];
    std::printf("startup: start to title median %.0f ms (best %.0f, %d runs), peak resident %.0f MB\n", median,
                times.front(), runs, double(peak) / 1024.0);
    std::printf(
        "startup: decoding the %zu character PNGs (%.0f MiB of pixels) on one thread: %.0f ms; start to "
        "title = %.2f x that\n",
        files, mib, alone, median / alone);
    return 0;
}
