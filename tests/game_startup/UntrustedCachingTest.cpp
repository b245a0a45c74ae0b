// The caching screen over character atlases that are broken or huge: broken ones are refused
// with a trace line and the title is still reached; leaving the screen while a worker decodes a
// huge picture does not wait for the decode to finish.
#include <spng.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "Caching.h"
#include "Main.h"
#include "PlayState.h"
#include "StartupFixture.h"
#include "StartupSupport.h"
#include "TitleState.h"
#include "assets/AssetLibrary.h"
#include "assets/AssetManifest.h"
#include "assets/LimeAssets.h"
#include "assets/ManifestWriter.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "gfx/Window.h"
#include "support/PngBytes.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using startup_test::WorkingDir;

const char* const kCharacters = "assets/shared/images/characters/";

// A copy of the generated pack made of links, except the files in `replaced` (written with the
// given bytes) and its manifests (copied, so the libraries' base is the copy).
fs::path mirrorPack(const std::string& name, const std::map<std::string, std::string>& replaced) {
    const fs::path src = testing_support::packDir();
    const fs::path dst = testing_support::tempDir(name);
    std::set<std::string> realDirs;
    for (const auto& [rel, bytes] : replaced)
        for (fs::path p = fs::path(rel).parent_path(); !p.empty(); p = p.parent_path()) realDirs.insert(p.string());
    std::function<void(const fs::path&)> fill = [&](const fs::path& rel) {
        fs::create_directories(dst / rel);
        for (const auto& e : fs::directory_iterator(src / rel)) {
            const fs::path r = rel / e.path().filename();
            if (r == "manifest") continue;
            if (realDirs.count(r.string()))
                fill(r);
            else if (!replaced.count(r.string()))
                fs::create_symlink(e.path(), dst / r);
        }
    };
    fill("");
    for (const auto& [rel, bytes] : replaced) std::ofstream(dst / rel, std::ios::binary) << bytes;
    fs::create_directories(dst / "manifest");
    for (const std::string& lib : eng::standardLibraryNames()) {
        fs::copy_file(src / "manifest" / (lib + ".json"), dst / "manifest" / (lib + ".json"));
        lime::AssetManifest manifest;
        std::string error;
        EXPECT_EQ(lime::AssetManifest::fromFile(dst / "manifest" / (lib + ".json"), manifest, &error),
                  lime::AssetManifest::Status::Ok)
            << error;
        auto library = lime::AssetLibrary::fromManifest(manifest, lib, &error);
        EXPECT_NE(library, nullptr) << error;
        lime::Assets::registerLibrary(lib, library);
    }
    return dst;
}

// A w x h all-transparent RGBA picture, compressed (a few hundred bytes per megapixel).
std::string blankPng(std::uint32_t w, std::uint32_t h) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = w;
    ihdr.height = h;
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(ctx, &ihdr);
    std::vector<std::uint8_t> row(size_t(w) * 4, 0);
    std::string out;
    if (spng_encode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE) == 0) {
        int r = 0;
        for (std::uint32_t y = 0; y < h && r == 0; ++y) r = spng_encode_row(ctx, row.data(), row.size());
        size_t len = 0;
        int err = 0;
        void* buf = spng_get_png_buffer(ctx, &len, &err);
        if (buf && (r == 0 || r == SPNG_EOI)) out.assign(static_cast<const char*>(buf), len);
        free(buf);
    }
    spng_ctx_free(ctx);
    return out;
}

class UntrustedCaching : public startup_test::MainOnWindowTest {};

TEST_F(UntrustedCaching, BrokenCharacterAtlasesAreRefusedAndTheTitleIsReached) {
    const std::string good = png_bytes::rgba(8, 8, [](int, int) { return 0xff0000ffu; });
    const std::map<std::string, std::string> broken = {
        {std::string(kCharacters) + "BOYFRIEND.png",
         [] {
             std::ifstream in(fs::path(TEST_SOURCE_DIR) / "tests/assets/fixtures/png-chunk-length-past-end.png",
                              std::ios::binary);
             return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
         }()},
        {std::string(kCharacters) + "GF_assets.png",
         std::string("GIF89a\x50\x46\x50\x46\xf7\0\0", 13) + std::string(22, '\0')},
        {std::string(kCharacters) + "DADDY_DEAREST.png", good.substr(0, good.size() / 2)},
        {std::string(kCharacters) + "Mom_Assets.png", png_bytes::signature() + png_bytes::ihdr(64, 0, 8, 6)},
        {std::string(kCharacters) + "bfCar.png", ""},
        {std::string(kCharacters) + "gfCar.xml",
         "<TextureAtlas imagePath=\"gfCar.png\"><SubTexture name=\"x\" width=\"-5\""},
    };
    const fs::path pack = mirrorPack("broken-atlases", broken);
    WorkingDir wd(pack);
    eng::TraceCapture capture;
    Main::main();
    auto m = Main::current();
    ASSERT_TRUE(m && m->game);
    bool title = false;
    for (int i = 0; i < 20000 && !title; ++i) {
        m->game->step(1000.0 / 120);
        title = bool(std::dynamic_pointer_cast<TitleState>(m->game->currentState()));
        if (!title) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(title);
    for (const char* name : {"BOYFRIEND", "GF_assets", "DADDY_DEAREST", "Mom_Assets", "bfCar"}) {
        const std::string id = std::string("shared:") + kCharacters + name + ".png";
        // The worker decodes the bytes itself and names the asset in its line.
        EXPECT_TRUE(capture.contains("cannot decode " + id + ": ")) << name;
        EXPECT_FALSE(FlxG::bitmap.checkCache(id)) << name;
    }
    EXPECT_TRUE(capture.contains("Finished caching..."));
}

// The worker is inside the decode of the first of several pictures of 32 megapixels when the
// screen goes: the stop request ends that decode, so the join does not wait for the rest.
TEST_F(UntrustedCaching, LeavingWhileAWorkerDecodesAHugePictureIsPrompt) {
    const std::string huge = blankPng(4096, 8192);
    ASSERT_FALSE(huge.empty());
    std::map<std::string, std::string> files;
    for (const char* name : {"BOYFRIEND", "DADDY_DEAREST", "GF_assets", "Mom_Assets", "Monster_Assets", "bfCar",
                             "bfChristmas", "gfCar", "gfChristmas", "momCar", "quorvex", "quorvex2"})
        files[std::string(kCharacters) + name + ".png"] = huge;
    const fs::path pack = mirrorPack("huge-atlases", files);
    WorkingDir wd(pack);
    eng::TraceCapture capture;
    Main::main();
    auto m = Main::current();
    ASSERT_TRUE(m && m->game);
    std::shared_ptr<Caching> c;
    for (int i = 0; i < 1000 && !(c && capture.contains("OBJECTS.")); ++i) {
        m->game->step(1000.0 / 120);
        c = std::dynamic_pointer_cast<Caching>(m->game->currentState());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(c);
    ASSERT_TRUE(capture.contains("OBJECTS."));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // into the first decode

    const auto t0 = std::chrono::steady_clock::now();
    c->destroy();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::cout << "caching screen left in " << ms << " ms\n";
    // The decode in progress ended at a row, not at its end; the bound only guards against a
    // wait for all twelve decodes on a loaded machine.
    EXPECT_LT(ms, 3000);
    EXPECT_TRUE(capture.contains("image decode stopped"));
    EXPECT_FALSE(capture.contains("Finished caching..."));
}

}  // namespace
