/*
 * Exercises the asset registry from identifier to decoded content. An identifier is an optional
 * library name and colon followed by the asset's id; the library must be registered and its
 * manifest must list the id before a type is compared or a file opened. The lime and openfl front
 * ends are queried side by side because they must give the same answers over the same libraries
 * and cache. Later tests cover that cache, its on/off switch, and the listing and removal of
 * libraries.
 */
#include <gtest/gtest.h>

#include "AssetsTestPack.h"
#include "assets/LimeAssets.h"
#include "assets/OpenFLAssets.h"
#include "assets/Polymod.h"
#include "core/Trace.h"

using eng::AssetType;

namespace {

// The pack is built once for the suite, while the registry is rebuilt for each test, so a test may
// remove a library or switch the cache off. Mods are cleared during set-up as well, since an
// overlay left enabled elsewhere in the process would change what these ids read.
class Registry : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pack_ = new std::filesystem::path(assets_test::makePack("registry")); }
    // Releases the path object, not the files it names.
    static void TearDownTestSuite() { delete pack_; }
    void SetUp() override {
        lime::Assets::reset();
        Polymod::clear();
        assets_test::registerPack(*pack_, {"default", "shared", "week1", "songs"});
    }
    void TearDown() override { lime::Assets::reset(); }
    static const std::filesystem::path& pack() { return *pack_; }
    static std::filesystem::path* pack_;
};
std::filesystem::path* Registry::pack_ = nullptr;

}  // namespace

TEST_F(Registry, ExistenceTestPerType) {
    struct Case {
        const char* id;
        AssetType type;
        bool exists;
    };
    // Types are matched by use, not strictly. BINARY accepts a text asset, and SOUND and MUSIC
    // stand in for each other, so confirmMenu.ogg and freakyMenu.ogg answer to both. TEXT does not
    // accept an image or a font. An id without a prefix and one with "default:" reach the same
    // library, but a bare ":" names a library with an empty name, which is not registered.
    const Case cases[] = {
        {"assets/data/introText.txt", AssetType::TEXT, true},
        {"assets/data/introText.txt", AssetType::IMAGE, false},
        {"assets/data/introText.txt", AssetType::BINARY, true},
        {"assets/images/menuBG.png", AssetType::IMAGE, true},
        {"assets/images/menuBG.png", AssetType::TEXT, false},
        {"assets/sounds/confirmMenu.ogg", AssetType::SOUND, true},
        {"assets/sounds/confirmMenu.ogg", AssetType::MUSIC, true},
        {"assets/music/freakyMenu.ogg", AssetType::SOUND, true},
        {"assets/music/freakyMenu.ogg", AssetType::MUSIC, true},
        {"assets/fonts/vcr.ttf", AssetType::FONT, true},
        {"assets/fonts/vcr.ttf", AssetType::TEXT, false},
        {"songs:assets/songs/tutorial/Inst.ogg", AssetType::SOUND, true},
        {"songs:assets/songs/tutorial/Inst.ogg", AssetType::MUSIC, true},
        {"songs:assets/songs/tutorial/Voices.ogg", AssetType::SOUND, false},  // song without voices
        {"shared:assets/shared/images/characters/BOYFRIEND.png", AssetType::IMAGE, true},
        {"shared:assets/shared/images/characters/BOYFRIEND.xml", AssetType::TEXT, true},
        {"week1:assets/week1/images/x.png", AssetType::IMAGE, true},  // the manifest answers, not the bytes
        // The file is on disk but in no manifest: the file system is never asked.
        {"assets/data/unlisted.txt", AssetType::TEXT, false},
        // Right library, wrong form: identifiers are exact.
        {"assets/shared/data/introText.txt", AssetType::TEXT, false},
        {"shared:assets/data/introText.txt", AssetType::TEXT, false},
        {"shared:data/introText.txt", AssetType::TEXT, false},
        // Unregistered libraries answer no.
        {"week2:assets/week2/data/introText.txt", AssetType::TEXT, false},
        {"week0:assets/week0/data/introText.txt", AssetType::TEXT, false},
        {":assets/data/introText.txt", AssetType::TEXT, false},
        {"default:assets/data/introText.txt", AssetType::TEXT, true},
        {"", AssetType::BINARY, false},
    };
    for (const Case& c : cases) {
        // The type name is part of the message because the same id appears in several rows.
        EXPECT_EQ(lime::Assets::exists(c.id, c.type), c.exists) << c.id << " as " << eng::assetTypeName(c.type);
        EXPECT_EQ(openfl::Assets::exists(c.id, c.type), c.exists) << c.id;
    }
    EXPECT_TRUE(openfl::Assets::exists("assets/images/menuBG.png"));  // no type: any
    EXPECT_FALSE(openfl::Assets::exists("assets/data/unlisted.txt"));
}

TEST_F(Registry, LevelSearchFindsTheFirstLibraryHoldingTheFile) {
    // The order the asset paths search: current level, then "shared", then the default library.
    auto search = [](const std::string& file, AssetType type, const std::string& level) {
        // For "data/introText.txt" at level "week2", the first try is
        // "week2:assets/week2/data/introText.txt", which fails because week2 is not registered.
        // The second, "shared:assets/shared/data/introText.txt", is listed and is returned.
        for (const std::string& lib : {level, std::string("shared")}) {
            std::string id = lib + ":assets/" + lib + "/" + file;
            if (lime::Assets::exists(id, type)) return id;
        }
        // The fallback is returned without an existence test, so a result from here does not prove
        // that the asset exists.
        return "assets/" + file;
    };
    struct Case {
        const char* file;
        AssetType type;
        const char* level;
        const char* id;
        const char* text;  // what the found identifier reads, "" for no check
    };
    // The IMAGE row for introText.txt shows that fallback at work: both libraries list the file,
    // but as text, so the search passes them by and ends at the default id. The id still reads as
    // text, because getText is not told the type that was searched for.
    const Case cases[] = {
        {"data/introText.txt", AssetType::TEXT, "week1", "week1:assets/week1/data/introText.txt",
         "week1 intro--text\n"},
        {"data/introText.txt", AssetType::TEXT, "week2", "shared:assets/shared/data/introText.txt",
         "shared intro--text\n"},
        {"data/introText.txt", AssetType::TEXT, "week0", "shared:assets/shared/data/introText.txt", ""},
        {"data/introText.txt", AssetType::IMAGE, "week1", "assets/data/introText.txt", "default intro--text\n"},
        {"sounds/missnote1.ogg", AssetType::SOUND, "week1", "shared:assets/shared/sounds/missnote1.ogg", "OggS-miss"},
        {"images/menuBG.png", AssetType::IMAGE, "week1", "assets/images/menuBG.png", ""},
    };
    for (const Case& c : cases) {
        std::string id = search(c.file, c.type, c.level);
        EXPECT_EQ(id, c.id) << c.file << " in " << c.level;
        // Tests the first character, so an empty string skips the read.
        if (*c.text) {
            EXPECT_EQ(openfl::Assets::getText(id).value_or("<none>"), c.text) << id;
        }
    }
}

TEST_F(Registry, ResolvesIdentifiersToFiles) {
    struct Case {
        const char* id;
        const char* rel;  // relative to the pack root; nullptr = no file
    };
    // An id that is not listed and a library that is not registered both give an empty result,
    // even though unlisted.txt is present on disk.
    const Case cases[] = {
        {"assets/data/introText.txt", "assets/data/introText.txt"},
        {"songs:assets/songs/tutorial/Inst.ogg", "assets/songs/tutorial/Inst.ogg"},
        {"shared:assets/shared/sounds/missnote1.ogg", "assets/shared/sounds/missnote1.ogg"},
        {"assets/data/unlisted.txt", nullptr},
        {"week2:assets/week2/x.png", nullptr},
    };
    for (const Case& c : cases) {
        auto path = lime::Assets::getPath(c.id);
        if (!c.rel) {
            EXPECT_FALSE(path) << c.id;
            // There is no path to dereference for these rows.
            continue;
        }
        ASSERT_TRUE(path) << c.id;
        // The base path comes from the manifest's folder and its rootPath, so the same file can be
        // spelled in two ways. Canonical forms compare the location rather than the spelling.
        EXPECT_EQ(std::filesystem::weakly_canonical(*path), std::filesystem::weakly_canonical(pack() / c.rel));
    }
}

TEST_F(Registry, ReadsTextBytesAndImages) {
    EXPECT_EQ(lime::Assets::getText("assets/data/freeplaySonglist.txt"), "Tutorial:gf:0\n");
    // Read through openfl with a library prefix, where the text above came through lime without
    // one.
    auto bytes = openfl::Assets::getBytes("songs:assets/songs/tutorial/Inst.ogg");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "OggS-inst");

    // Passing false bypasses the image cache, so this picture is decoded from the file.
    auto image = lime::Assets::getImage("assets/images/menuBG.png", false);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    ASSERT_EQ(image->rgba.size(), 3u * 2u * 4u);
    // Rows are stored one after another, four bytes per pixel: (1 * 3 + 2) * 4 = 20, so the bytes
    // 20 to 23 are the last pixel of the 24-byte buffer. Its first three channels all differ, so
    // swapped channels would be noticed.
    const size_t px = (1 * 3 + 2) * 4;  // pixel (2, 1)
    EXPECT_EQ(image->rgba[px + 0], 20);
    EXPECT_EQ(image->rgba[px + 1], 10);
    EXPECT_EQ(image->rgba[px + 2], 7);
    EXPECT_EQ(image->rgba[px + 3], 255);
}

TEST_F(Registry, MissingOrBrokenAssetsGiveNothingAndATrace) {
    struct Case {
        const char* id;
        const char* trace;
    };
    // The two traces tell the causes apart: the library is there but does not list the id, or the
    // library itself is not registered.
    const Case cases[] = {
        {"assets/data/unlisted.txt", "no asset"},
        {"week2:assets/week2/data/a.txt", "no asset library"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each row keeps a trace from the previous row from satisfying this
        // one.
        eng::TraceCapture trace;
        EXPECT_FALSE(lime::Assets::getText(c.id)) << c.id;
        EXPECT_FALSE(lime::Assets::getBytes(c.id)) << c.id;
        EXPECT_EQ(lime::Assets::getImage(c.id), nullptr) << c.id;
        EXPECT_TRUE(trace.contains(c.trace)) << c.id;
    }
    eng::TraceCapture trace;
    EXPECT_EQ(lime::Assets::getImage("week1:assets/week1/images/x.png"), nullptr);  // listed, not a picture
    EXPECT_TRUE(trace.contains("cannot decode image asset \"week1:assets/week1/images/x.png\""));
    // A failed decode must leave no entry behind, or later calls would find a cached failure.
    EXPECT_FALSE(lime::Assets::cache().hasImage("week1:assets/week1/images/x.png"));
    // The type in the manifest is checked as well: a listed text asset gives no image.
    EXPECT_EQ(lime::Assets::getImage("assets/data/introText.txt"), nullptr);  // not an IMAGE asset
}

TEST_F(Registry, ImageCacheKeepsDecodedPicturesUntilRemoved) {
    // The cache is taken from openfl while the pictures are loaded through lime, so the checks
    // also show that both share one cache.
    auto& cache = openfl::Assets::cache();
    const std::string id = "assets/images/menuBG.png";
    auto first = lime::Assets::getImage(id);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(cache.hasImage(id));
    EXPECT_EQ(lime::Assets::getImage(id), first);  // same object: taken from the cache
    // The test still holds the first picture, so its address cannot be reused and a different
    // pointer really means a second decode.
    EXPECT_NE(lime::Assets::getImage(id, false), first);
    // Removal drops only the cache's own reference; the picture held in first stays valid.
    cache.removeImage(id);
    EXPECT_FALSE(cache.hasImage(id));
    // While the cache is off, getImage still loads but stores nothing, so the id removed above
    // does not come back.
    cache.setEnabled(false);
    lime::Assets::getImage(id);
    EXPECT_FALSE(cache.hasImage(id));
}

TEST_F(Registry, AudioCacheIsTypedAndClearsByPrefix) {
    // A type local to the test is enough: the cache holds audio objects without knowing their
    // type, and the caller names it again when reading.
    struct Buffer {
        int samples;
    };
    auto& cache = lime::Assets::cache();
    cache.setAudio("songs:assets/songs/tutorial/Inst.ogg", std::make_shared<Buffer>(Buffer{42}));
    cache.setAudio("assets/sounds/confirmMenu.ogg", std::make_shared<Buffer>(Buffer{7}));
    auto inst = cache.getAudio<Buffer>("songs:assets/songs/tutorial/Inst.ogg");
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->samples, 42);
    // Asking for the wrong type gives null, just like a missing id, instead of a pointer to
    // misread memory.
    EXPECT_EQ(cache.getAudio<int>("songs:assets/songs/tutorial/Inst.ogg"), nullptr);  // other type
    EXPECT_EQ(cache.getAudio<Buffer>("assets/sounds/missing.ogg"), nullptr);
    // The prefix is compared with the start of the full id, so "songs:" removes Inst.ogg and
    // leaves the sound of the default library, whose id has no prefix.
    cache.clear("songs:");
    EXPECT_FALSE(cache.hasAudio("songs:assets/songs/tutorial/Inst.ogg"));
    EXPECT_TRUE(cache.hasAudio("assets/sounds/confirmMenu.ogg"));
    EXPECT_EQ(cache.audioIds(), std::vector<std::string>{"assets/sounds/confirmMenu.ogg"});
}

TEST_F(Registry, ListsAndLibraries) {
    // Six is the size of the default manifest alone; the other three registered libraries add
    // nothing to an unqualified list.
    EXPECT_EQ(lime::Assets::list().size(), 6u);
    // Filtering follows the same matching as exists, so the music track is listed under SOUND too.
    // The result is sorted by id.
    EXPECT_EQ(lime::Assets::list(AssetType::SOUND),
              (std::vector<std::string>{"assets/music/freakyMenu.ogg", "assets/sounds/confirmMenu.ogg"}));
    EXPECT_EQ(openfl::Assets::list(AssetType::IMAGE), std::vector<std::string>{"assets/images/menuBG.png"});
    EXPECT_EQ(lime::Assets::list("week2"), std::vector<std::string>{});
    // Names come back in alphabetical order, although set-up registers week1 before songs.
    EXPECT_EQ(lime::Assets::libraryNames(), (std::vector<std::string>{"default", "shared", "songs", "week1"}));
    EXPECT_TRUE(openfl::Assets::hasLibrary("shared"));
    EXPECT_FALSE(openfl::Assets::hasLibrary("week2"));
    EXPECT_EQ(openfl::Assets::getLibrary("week2"), nullptr);
    // Registering null under a name removes that library, and its ids stop resolving at once.
    lime::Assets::registerLibrary("shared", nullptr);
    EXPECT_FALSE(lime::Assets::hasLibrary("shared"));
    EXPECT_FALSE(lime::Assets::exists("shared:assets/shared/data/introText.txt", AssetType::TEXT));
}
