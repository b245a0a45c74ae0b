// Fuzzes the replay list's listing of "assets/replays/" over a folder made from the input (files,
// folders, links; see fuzz_support::makeTree): only regular ".velkReplay" files that are no links
// are listed, each once, in byte order; each listed file is then read as the list does.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "CoolUtil.h"
#include "FuzzSupport.h"
#include "LoadReplayState.h"
#include "Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    fuzz_support::silenceTraces();
    // The replay folder lies under the working folder: work in a folder of this process's own.
    static const fs::path work = [] {
        const fs::path& p = fuzz_support::processFolder("fuzz-replay-listing");
        fs::current_path(p);
        return p;
    }();
    const fs::path folder = work / "assets" / "replays";
    fuzz_support::makeTree(folder, std::string_view(reinterpret_cast<const char*>(data), size));

    const std::vector<std::string> names = LoadReplayState::replayFiles();
    if (!std::is_sorted(names.begin(), names.end())) std::abort();
    if (std::set<std::string>(names.begin(), names.end()).size() != names.size()) std::abort();
    std::error_code ec;
    size_t expected = 0;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string n = entry.path().filename().string();
        if (fs::is_regular_file(fs::symlink_status(entry.path(), ec)) && n.size() >= 11 &&
            n.compare(n.size() - 11, 11, ".velkReplay") == 0)
            ++expected;
    }
    if (names.size() != expected) std::abort();
    for (size_t i = 0; i < names.size() && i < 8; ++i) {
        const std::string& name = names[i];
        if (!fs::is_regular_file(fs::symlink_status(folder / name, ec))) std::abort();
        auto rep = Replay::LoadReplay(name);
        if (!rep) std::abort();
        const size_t at = name.find("time");
        (void)((at == std::string::npos ? name : name.substr(0, at)) + " " +
               CoolUtil::difficultyFromInt(rep->replay.songDiff).value_or(""));
    }
    return 0;
}
