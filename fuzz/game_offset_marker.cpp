// Fuzzes the offset marker's file name ("<number>.offset" in a song's data folder, read by the play
// set-up and renamed by the pause menu): any name gives a finite offset or none, and the name the
// pause menu writes for an offset reads back as that offset (to the 15 digits it writes).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "PlayState.h"
#include "core/Value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::silenceTraces();
    const std::string name(reinterpret_cast<const char*>(data), size);
    const std::optional<double> value = PlayState::offsetMarkerValue(name);
    const bool marker = name.size() >= 7 && name.compare(name.size() - 7, 7, ".offset") == 0;
    if (value && (!marker || !std::isfinite(*value))) std::abort();
    if (value) {
        // The written name keeps 15 digits: it reads back as a marker whose name is written the same.
        const std::string written = eng::formatReal(*value);
        const std::optional<double> again = PlayState::offsetMarkerValue(written + ".offset");
        if (!again || eng::formatReal(*again) != written) std::abort();
    }
    return 0;
}
