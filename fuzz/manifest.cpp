// Fuzzes the asset-manifest reader: any input must parse or be rejected without a crash, every
// kept entry must have a safe path and a known type, and a kept manifest must survive a
// serialize/parse round trip unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "assets/AssetManifest.h"
#include "assets/AssetType.h"
#include "core/Trace.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::silenceTraces();
    std::string_view text(reinterpret_cast<const char*>(data), size);

    lime::AssetManifest manifest;
    std::string error;
    if (lime::AssetManifest::parse(text, "manifest", manifest, &error) != lime::AssetManifest::Status::Ok) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (const auto& e : manifest.assets) {
        if (!eng::isSafeRelativePath(e.path) || e.id.empty()) std::abort();
        if (std::string(eng::assetTypeName(e.type)) == "" || !eng::assetTypeFromName(eng::assetTypeName(e.type)))
            std::abort();
        (void)eng::splitAssetId(e.id);
        (void)eng::assetTypeForPath(e.id);
    }
    lime::AssetManifest again;
    if (lime::AssetManifest::parse(manifest.serialize(), "manifest", again) != lime::AssetManifest::Status::Ok)
        std::abort();
    if (again.assets.size() != manifest.assets.size() || again.serialize() != manifest.serialize()) std::abort();
    return 0;
}
