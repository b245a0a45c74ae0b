#pragma once
// Shared by the fuzz targets.
#include <string>

#include "core/Trace.h"

namespace fuzz_support {

// Bad input is reported with trace lines; keep them off the fuzzer's output.
inline void silenceTraces() {
    static const bool silenced = [] {
        eng::setTraceSink([](const std::string&) {});
        return true;
    }();
    (void)silenced;
}

}  // namespace fuzz_support
