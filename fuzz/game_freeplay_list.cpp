// Fuzzes the free-play song list ("data/freeplaySonglist.txt"): the line rule, the "song:icon:week"
// fields, then what the menu builds for each entry (its name in the bold alphabet, its icon, the
// best-score key). Every non-blank line gives one song named by its text up to the first ":".
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Alphabet.h"
#include "CoolUtil.h"
#include "FreeplayState.h"
#include "FuzzSupport.h"
#include "HealthIcon.h"
#include "Highscore.h"
#include "flixel/FlxG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::silenceTraces();
    FlxG::width = 1280;
    FlxG::height = 720;
    const std::vector<std::string> lines =
        CoolUtil::coolStringFile(fuzz_support::expandInput(data, size, size_t(2) << 20));
    const std::vector<SongMetadata> songs = FreeplayState::parseSongList(lines);
    size_t k = 0;
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        if (k >= songs.size() || songs[k].songName != line.substr(0, line.find(':'))) std::abort();
        ++k;
    }
    if (k != songs.size()) std::abort();
    // The menu's rows for the first songs, on the whole names (a row builds at most
    // Alphabet::kMaxRowChars letters of any name).
    for (size_t i = 0; i < songs.size() && i < 8; ++i) {
        auto row = std::make_shared<Alphabet>(0, 30 + 70.0 * double(i), songs[i].songName, true, false);
        if (row->listOAlphabets.size() > Alphabet::kMaxRowChars) std::abort();
        auto icon = songs[i].songCharacter ? std::make_shared<HealthIcon>(*songs[i].songCharacter)
                                           : std::make_shared<HealthIcon>();
        icon->sprTracker = row;
        icon->update(1.0 / 60);
        (void)Highscore::getScore(FreeplayState::scoreKey(songs[i].songName), 1);
        row->destroy();
        icon->destroy();
    }
    return 0;
}
