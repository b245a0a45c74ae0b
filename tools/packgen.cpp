// packgen: writes the default asset pack.
//   packgen <outdir>                               wipe <outdir>, then write the whole pack
//   packgen --contact-sheet <packdir> <out.png>    render every character's animations for review
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "art/Art.h"
#include "assets/ManifestWriter.h"
#include "audio/Sounds.h"
#include "charts/Songs.h"
#include "data/DataFiles.h"
#include "pack/PackFiles.h"
#include "video/WebmWriter.h"

namespace {

namespace fs = std::filesystem;

// Only a folder that is empty or already holds a pack is wiped, so a mistyped argument
// never deletes anything else.
bool safeToWipe(const fs::path& dir) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) return true;
    if (!fs::is_directory(dir, ec)) return false;
    if (fs::is_empty(dir, ec)) return true;
    return fs::exists(dir / "manifest", ec) || fs::exists(dir / ".stamp", ec);
}

int generate(const fs::path& out) {
    auto started = std::chrono::steady_clock::now();
    if (!safeToWipe(out)) {
        std::fprintf(stderr, "packgen: %s is not empty and holds no pack; refusing to wipe it\n", out.string().c_str());
        return 1;
    }
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(out / "assets", ec);

    std::vector<std::function<void()>> tasks;
    // The longest jobs go first so the pool stays busy to the end.
    tasks.emplace_back([&] { generateArt(out); });
    pack::addSongTasks(out, tasks);
    pack::addSoundTasks(out, tasks);
    tasks.emplace_back([&] { pack::writeDataFiles(out); });
    tasks.emplace_back([&] { pack::writeFixtures(out); });
    tasks.emplace_back([&] { pack::writeVideos(out); });
    pack::runParallel(std::move(tasks), pack::workerCount());
    std::string error;
    if (!eng::writeManifests(out, &error)) {
        std::fprintf(stderr, "packgen: %s\n", error.c_str());
        return 1;
    }

    std::uintmax_t bytes = 0;
    std::size_t files = 0;
    for (auto& e : fs::recursive_directory_iterator(out))
        if (e.is_regular_file()) bytes += e.file_size(), ++files;
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("packgen: wrote %zu files, %.1f MiB in %.1f s to %s\n", files, double(bytes) / (1024.0 * 1024.0), secs,
                out.string().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 4 && std::string(argv[1]) == "--contact-sheet") return renderContactSheet(argv[2], argv[3]);
        if (argc == 2 && argv[1][0] != '-') return generate(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "packgen: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: packgen <outdir>\n       packgen --contact-sheet <packdir> <out.png>\n");
    return 2;
}
