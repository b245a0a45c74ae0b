// Fuzzes the readers of the start-up's outside text: the loading-line file of the caching screen
// (lines and "--" pieces, and the progress text built from a chosen line) and the data-file line
// rule of the text helpers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Caching.h"
#include "CoolUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto entries = Caching::parseFunnyLines(text);
    if (entries.empty()) __builtin_trap();  // the rule always yields at least one entry
    size_t pieces = 0;
    for (const auto& e : entries) {
        if (e.empty()) __builtin_trap();
        pieces += e.size();
    }
    // A progress line for every entry, as the screen would show it from 45 items on.
    int total = int(size % 500) + 1;
    int done = int(pieces % size_t(total));
    std::string shown = Caching::progressPrefix(done, total);
    for (const auto& e : entries) shown += e.size() > 1 ? e[1] : std::string();
    double a = Caching::progressAlpha(done, total);
    if (!(a >= 0 && a <= 1)) __builtin_trap();

    auto lines = CoolUtil::coolStringFile(text);
    if (lines.empty()) __builtin_trap();
    return 0;
}
