// Fuzzes the command-line overrides and the configuration merge of the window attributes.
// Input: NUL-separated arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Value.h"
#include "gfx/Window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"game"};
    std::string cur;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(cur);
            cur.clear();
        } else {
            cur += char(data[i]);
        }
    }
    args.push_back(cur);
    eng::Value attrs = lime::defaultWindowAttributes();
    lime::parseArguments(args, attrs);
    // Every argument also as a configuration field name.
    eng::Value cfg = eng::Value::record();
    for (auto& a : args) cfg.set(a, eng::Value(a));
    lime::mergeWindowConfig(attrs, cfg);
    return 0;
}
