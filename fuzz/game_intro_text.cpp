// Fuzzes the title's intro text ("data/introText.txt"): one entry per line, its parts split at "--".
// Nothing is lost or made up: the parts joined with "--" and the entries with "\n" give the text back,
// and no part holds a line break or a "--".
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "TitleState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::silenceTraces();
    const std::string text = fuzz_support::expandInput(data, size, size_t(4) << 20);
    const std::vector<std::vector<std::string>> intro = TitleState::parseIntroText(text);
    if (intro.empty()) std::abort();  // even an empty text is one entry of one empty part
    std::string back;
    for (size_t i = 0; i < intro.size(); ++i) {
        if (intro[i].empty()) std::abort();
        if (i) back += '\n';
        for (size_t j = 0; j < intro[i].size(); ++j) {
            const std::string& part = intro[i][j];
            if (part.find('\n') != std::string::npos || part.find("--") != std::string::npos) std::abort();
            if (j) back += "--";
            back += part;
        }
    }
    if (back != text) std::abort();
    return 0;
}
