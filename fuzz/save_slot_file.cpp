// The save slot's file as the game finds it on disk: binding reads it; a file that does not parse
// is moved aside (never lost) and the slot starts empty; a readable one loads and flushes back to
// a file that binds to the same data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/FlxSave.h"
#include "FuzzSupport.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::silenceTraces();
    static const fs::path base = [] {
        fs::path p = fs::temp_directory_path() / ("fuzz-save-" + std::to_string(getpid()));
        setenv("VELK_SAVE_DIR", p.c_str(), 1);
        return p;
    }();
    std::error_code ec;
    fs::remove_all(base, ec);
    const fs::path folder = base / "fuzz";
    fs::create_directories(folder);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(folder / "slot.json", std::ios::binary) << bytes;

    eng::Value expected;
    const bool parses = FlxSave::parseSlotText(bytes, expected);
    FlxSave save;
    if (!save.bind("slot", "fuzz") || !save.data.isRecord()) std::abort();
    int asideFiles = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.path().filename().string().rfind("slot.json.corrupt-", 0) != 0) continue;
        ++asideFiles;
        std::ifstream in(e.path(), std::ios::binary);
        if (std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) != bytes) std::abort();
    }
    if (parses) {
        if (asideFiles != 0 || !eng::Value::deepEquals(save.data, expected)) std::abort();
        if (!save.flush()) std::abort();
        FlxSave again;
        if (!again.bind("slot", "fuzz") || !eng::Value::deepEquals(again.data, expected)) std::abort();
    } else if (asideFiles != 1 || save.data.asRecord()->size() != 0) {
        std::abort();
    }
    return 0;
}
