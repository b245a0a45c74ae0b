/*
 * Builds a small pack in a temporary folder and puts its libraries into the global lime::Assets
 * registry. Files are written first, then one manifest per library, then the manifests are read
 * back and registered, so a test that adds its own files has to write them before its manifest.
 * The registry outlives the calls here, and tests clear it with lime::Assets::reset().
 */
#include "AssetsTestPack.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "assets/LimeAssets.h"
#include "assets/ManifestWriter.h"
#include "support/TestSupport.h"

namespace assets_test {

namespace fs = std::filesystem;

void writeFile(const fs::path& root, const std::string& rel, const std::string& text) {
    fs::path p = root / rel;
    fs::create_directories(p.parent_path());
    // Binary mode keeps "\n" as one byte on every platform, so file sizes equal text sizes. The
    // temporary stream closes at the end of the statement, so the file is complete before anything
    // reads it.
    std::ofstream(p, std::ios::binary) << text;
}

void writePng(const fs::path& root, const std::string& rel, int w, int h) {
    fs::path p = root / rel;
    fs::create_directories(p.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // A fatal assertion only leaves this helper; the calling test carries on unless it checks for
    // the failure itself.
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stepped by pitch, not by w * 4, because SDL may pad them. RGBA32 means the
            // byte order R, G, B, A on either endianness, so the channels can be written one by
            // one.
            auto* px = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            // The cast wraps modulo 256, so red and green identify a pixel only up to coordinate
            // 25 (250); 26 becomes 4.
            px[0] = Uint8(x * 10);
            px[1] = Uint8(y * 10);
            px[2] = 7;
            px[3] = 255;
        }
    ASSERT_EQ(IMG_SavePNG(s, p.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

fs::path makePack(const std::string& name) {
    fs::path pack = testing_support::tempDir(name);
    writeFile(pack, "assets/data/introText.txt", "default intro--text\n");
    writeFile(pack, "assets/data/freeplaySonglist.txt", "Tutorial:gf:0\n");
    writeFile(pack, "assets/sounds/confirmMenu.ogg", "OggS-default-sound");
    writeFile(pack, "assets/music/freakyMenu.ogg", "OggS-default-music");
    writeFile(pack, "assets/fonts/vcr.ttf", "font");
    writePng(pack, "assets/images/menuBG.png", 3, 2);
    writeFile(pack, "assets/shared/data/introText.txt", "shared intro--text\n");
    writeFile(pack, "assets/shared/sounds/missnote1.ogg", "OggS-miss");
    writePng(pack, "assets/shared/images/characters/BOYFRIEND.png", 2, 2);
    writeFile(pack, "assets/shared/images/characters/BOYFRIEND.xml", "<TextureAtlas/>");
    writeFile(pack, "assets/week1/data/introText.txt", "week1 intro--text\n");
    // Listed under an image name but holding text, so the entry exists in the manifest while its
    // bytes do not decode as a picture.
    writeFile(pack, "assets/week1/images/x.png", "not really a png");
    writeFile(pack, "assets/songs/tutorial/Inst.ogg", "OggS-inst");
    // Runs once the files above exist, since a manifest describes what is on disk when it is
    // written.
    for (const char* lib : {"default", "shared", "week1", "songs"}) {
        std::string error;
        EXPECT_TRUE(eng::writeManifest(pack, lib, &error)) << error;
    }
    writeFile(pack, "assets/data/unlisted.txt", "on disk, in no manifest");
    return pack;
}

void registerPack(const fs::path& pack, const std::vector<std::string>& libraries) {
    for (const std::string& lib : libraries) {
        lime::AssetManifest manifest;
        std::string error;
        // A fatal failure ends the function at the first bad library, leaving those before it
        // registered and those after it absent.
        ASSERT_EQ(lime::AssetManifest::fromFile(pack / "manifest" / (lib + ".json"), manifest, &error),
                  lime::AssetManifest::Status::Ok)
            << error;
        auto library = lime::AssetLibrary::fromManifest(manifest, lib, &error);
        ASSERT_NE(library, nullptr) << error;
        lime::Assets::registerLibrary(lib, library);
    }
}

}  // namespace assets_test
