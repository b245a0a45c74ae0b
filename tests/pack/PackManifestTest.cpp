// Walks the generated pack's ten manifests: every listed file exists, has the listed size and kind,
// and decodes; every file under assets/ is listed once, in the library its folder names.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <set>

#include "assets/ManifestWriter.h"
#include "pack/PackTestUtil.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using testing_support::packDir;

namespace {

// The static local is filled on the first call, so the manifests are parsed once per process and
// the tests here share one list. readManifests returns an empty list as soon as one manifest is
// missing or malformed, so a single bad file empties it.
const std::vector<packtest::ManifestEntry>& entries() {
    static const auto e = packtest::readManifests(packDir());
    return e;
}

// Keeps the dot: "assets/images/alphabet.png" gives ".png", and a path without a dot gives an
// empty string.
std::string extension(const std::string& p) {
    auto dot = p.rfind('.');
    return dot == std::string::npos ? "" : p.substr(dot);
}

}  // namespace

TEST(PackManifest, TenManifestsListFiles) {
    // Stops here because an empty list would give the loops over entries nothing to check.
    ASSERT_FALSE(entries().empty()) << "manifests missing or unreadable under " << packDir();
    std::map<std::string, int> perLib;
    for (const auto& e : entries()) perLib[e.library]++;
    // operator[] inserts 0 for a library that has no entries, so an absent one fails this
    // comparison. Only these four must be non-empty; another manifest may list nothing.
    for (const char* lib : {"default", "shared", "songs", "week3"}) EXPECT_GT(perLib[lib], 0) << lib;
    for (const std::string& lib : eng::standardLibraryNames()) {
        auto text = packtest::readFile(packDir() / "manifest" / (lib + ".json"));
        ASSERT_TRUE(text) << lib;
        auto doc = nlohmann::json::parse(*text);
        // The manifests sit one level below the pack root, so "../" leads back to the folder that
        // the listed paths start from. A missing rootPath reads as "" and fails.
        EXPECT_EQ(doc.value("rootPath", ""), "../") << lib;
    }
}

TEST(PackManifest, EveryListedFileExistsAndDecodes) {
    std::set<std::string> ids;
    for (const auto& e : entries()) {
        SCOPED_TRACE(e.library + ": " + e.id);
        // The set spans all libraries, so an id that appears in two different manifests fails just
        // like one repeated within a manifest.
        EXPECT_TRUE(ids.insert(e.id).second) << "listed twice";
        EXPECT_EQ(e.path, e.id);
        const fs::path file = packDir() / e.path;
        ASSERT_TRUE(fs::is_regular_file(file));
        // readManifests stores -1 for an entry without a size, which no real file size equals, so
        // leaving the size out fails too.
        EXPECT_EQ(e.size, std::int64_t(fs::file_size(file)));
        EXPECT_EQ(e.type, eng::assetTypeName(eng::assetTypeForPath(e.id)));
        const std::string ext = extension(e.id);
        if (ext == ".png") {
            SDL_Surface* s = IMG_Load(file.c_str());
            ASSERT_NE(s, nullptr) << IMG_GetError();
            EXPECT_GT(s->w, 0);
            SDL_FreeSurface(s);
        } else if (ext == ".ogg") {
            auto info = packtest::probeOgg(file);
            // probeOgg decodes the whole stream, so damage in the middle of a file is caught and
            // not just a bad header.
            ASSERT_TRUE(info);
            EXPECT_EQ(info->rate, 44100);
            EXPECT_GT(info->frames, 0);
        } else if (ext == ".xml") {
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_file(file.c_str())) << "not XML";
        } else if (ext == ".json") {
            auto text = packtest::readFile(file);
            ASSERT_TRUE(text);
            // Chart readers cut everything after the last closing brace.
            auto cut = text->substr(0, text->rfind('}') + 1);
            // The false argument makes the parser return a discarded value where it would
            // otherwise throw. Without any brace, rfind gives npos, npos + 1 wraps to 0, and the
            // empty cut fails here as well.
            EXPECT_FALSE(nlohmann::json::parse(cut, nullptr, false).is_discarded()) << "not JSON";
        }
    }
}

TEST(PackManifest, EveryAssetFileIsListedInItsLibrary) {
    std::map<std::string, std::string> listed;
    for (const auto& e : entries()) listed[e.id] = e.library;
    std::size_t files = 0;
    for (auto& f : fs::recursive_directory_iterator(packDir() / "assets")) {
        if (!f.is_regular_file()) continue;
        // Relative to the pack root and with forward slashes on every platform, which is the form
        // the manifest ids have.
        std::string rel = fs::relative(f.path(), packDir()).generic_string();
        // The game itself writes offset markers and replays into the pack it runs on (other tests
        // may have done so already); they are not part of the generated pack.
        if (f.path().extension() == ".offset" || rel.rfind("assets/replays/", 0) == 0) continue;
        ++files;
        auto it = listed.find(rel);
        ASSERT_NE(it, listed.end()) << rel << " is not in any manifest";
        EXPECT_EQ(it->second, eng::libraryOfPath(rel)) << rel;
    }
    // The loop has shown that each counted file is listed. Equal counts therefore prove the
    // reverse: with 100 files and 101 ids, one id has no file behind it.
    EXPECT_EQ(files, listed.size()) << "listed files missing from assets/";
    // Test fixtures stay out of every library.
    for (const auto& e : entries()) EXPECT_EQ(e.id.rfind("fixtures/", 0), std::string::npos) << e.id;
}

// Pins the path rules on fixed strings without touching the pack, so a failure here points at the
// two mapping functions and not at the generated files.
TEST(PackManifest, LibraryAndKindRules) {
    struct Case {
        const char* path;
        const char* library;
        const char* kind;
    };
    const Case cases[] = {
        {"assets/images/alphabet.png", "default", "IMAGE"},
        {"assets/images/alphabet.xml", "default", "TEXT"},
        {"assets/shared/images/characters/BOYFRIEND.png", "shared", "IMAGE"},
        {"assets/week6/images/weeb/weebTrees.txt", "week6", "TEXT"},
        {"assets/week3/sounds/train_passes.ogg", "week3", "SOUND"},
        {"assets/sounds/intro3.ogg", "default", "SOUND"},
        {"assets/music/freakyMenu.ogg", "default", "MUSIC"},
        {"assets/songs/bopeebo/Voices.ogg", "songs", "MUSIC"},
        {"assets/data/bopeebo/bopeebo.json", "default", "TEXT"},
        {"assets/data/bopeebo/modchart.lua", "default", "TEXT"},
        {"assets/fonts/vcr.ttf", "default", "FONT"},
        {"assets/videos/daWeirdVid/dontDelete.webm", "default", "BINARY"},
        {"assets/week7/images/x.png", "default", "IMAGE"},  // no week7 library
        {"assets/sharedthings/x.png", "default", "IMAGE"},  // only whole folder names count
        {"assets/tutorial/music/x.ogg", "tutorial", "MUSIC"},
        {"assets/week1/songs/x.ogg", "week1", "SOUND"},  // song audio lives in the songs library
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::libraryOfPath(c.path), c.library) << c.path;
        // Wrapping the expected kind in std::string makes this a comparison of contents, never of
        // pointers.
        EXPECT_EQ(eng::assetTypeName(eng::assetTypeForPath(c.path)), std::string(c.kind)) << c.path;
    }
}

TEST(PackManifest, ModFolderAndReplayParentExist) {
    // This folder lies outside assets/, so the walk over the asset files would not notice its
    // absence.
    EXPECT_TRUE(fs::is_directory(packDir() / "mods/introMod"));
    EXPECT_TRUE(fs::is_directory(packDir() / "assets"));
}
