/*
 * Checks the string and enum rules that asset lookup rests on: type names, which stored type
 * satisfies a requested one, the type derived from a path, the split of an identifier into library
 * and path, and which relative paths are accepted. The tests walk small tables of inputs and
 * expected results, so a new rule is covered by adding a row. They need no pack, no registered
 * library and no order among themselves.
 */
#include <gtest/gtest.h>

#include "assets/AssetType.h"

using eng::AssetType;

TEST(AssetType, NamesRoundTripAndRejectOthers) {
    for (AssetType t :
         {AssetType::TEXT, AssetType::IMAGE, AssetType::SOUND, AssetType::MUSIC, AssetType::BINARY, AssetType::FONT}) {
        auto back = eng::assetTypeFromName(eng::assetTypeName(t));
        // Stops the test here on a missing value, because the next check dereferences the
        // optional.
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, t);
    }
    // Names must match exactly: other letter case, a trailing space, an empty string and an
    // unknown word each give no value rather than a default type.
    for (const char* bad : {"", "text", "Image", "SOUND ", "TEMPLATE"})
        EXPECT_FALSE(eng::assetTypeFromName(bad)) << bad;
}

TEST(AssetType, MatchingRules) {
    struct Case {
        AssetType requested, stored;
        bool match;
    };
    // The relation is not symmetric. A BINARY request accepts a stored IMAGE, MUSIC or TEXT, since
    // raw bytes can be had from those, while an IMAGE, TEXT or FONT request refuses a stored
    // BINARY. SOUND and MUSIC stand in for each other in both directions.
    const Case cases[] = {
        {AssetType::SOUND, AssetType::SOUND, true},  {AssetType::SOUND, AssetType::MUSIC, true},
        {AssetType::MUSIC, AssetType::SOUND, true},  {AssetType::MUSIC, AssetType::MUSIC, true},
        {AssetType::IMAGE, AssetType::IMAGE, true},  {AssetType::IMAGE, AssetType::BINARY, false},
        {AssetType::IMAGE, AssetType::TEXT, false},  {AssetType::TEXT, AssetType::TEXT, true},
        {AssetType::TEXT, AssetType::BINARY, false}, {AssetType::TEXT, AssetType::IMAGE, false},
        {AssetType::SOUND, AssetType::IMAGE, false}, {AssetType::BINARY, AssetType::IMAGE, true},
        {AssetType::BINARY, AssetType::MUSIC, true}, {AssetType::BINARY, AssetType::TEXT, true},
        {AssetType::FONT, AssetType::FONT, true},    {AssetType::FONT, AssetType::BINARY, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eng::assetTypeMatches(c.requested, c.stored), c.match)
            << eng::assetTypeName(c.requested) << " vs stored " << eng::assetTypeName(c.stored);
}

TEST(AssetType, TypeFromPath) {
    struct Case {
        const char* path;
        AssetType type;
    };
    // The extension decides first, in either letter case, and for .ogg the folder then chooses
    // between SOUND and MUSIC. The leading folder counts, so "sounds/music/x.ogg" is SOUND
    // although "music" follows. A known library name is stepped over: in
    // "assets/week1/music/x.ogg" the deciding folder is "music", but in "assets/week7/music/x.ogg"
    // it is "week7", which gives SOUND. A dot in a folder name is no extension, so
    // "assets/data.dir/file" is BINARY.
    const Case cases[] = {
        {"assets/images/menuBG.png", AssetType::IMAGE},
        {"assets/images/UPPER.PNG", AssetType::IMAGE},
        {"assets/songs/tutorial/Inst.ogg", AssetType::MUSIC},
        {"assets/music/freakyMenu.ogg", AssetType::MUSIC},
        {"assets/sounds/confirmMenu.ogg", AssetType::SOUND},
        {"assets/shared/sounds/music.ogg", AssetType::SOUND},  // a file named music is no music folder
        {"songs/tutorial/Voices.ogg", AssetType::MUSIC},       // mod-relative paths too
        {"music/freakyMenu.ogg", AssetType::MUSIC},
        {"sounds/music/x.ogg", AssetType::SOUND},
        {"assets/week1/songs/x.ogg", AssetType::SOUND},  // song audio lives in the songs library
        {"assets/week1/music/x.ogg", AssetType::MUSIC},
        {"assets/shared/music/x.ogg", AssetType::MUSIC},
        {"assets/week7/music/x.ogg", AssetType::SOUND},  // no week7 library: its folder is a default folder
        {"assets/fonts/vcr.ttf", AssetType::FONT},
        {"assets/fonts/pixel.otf", AssetType::FONT},
        {"assets/data/introText.txt", AssetType::TEXT},
        {"assets/data/tutorial/tutorial.json", AssetType::TEXT},
        {"assets/shared/images/x.xml", AssetType::TEXT},
        {"assets/data/script.lua", AssetType::TEXT},
        {"assets/videos/a.webm", AssetType::BINARY},
        {"assets/data/noextension", AssetType::BINARY},
        {"assets/data.dir/file", AssetType::BINARY},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::assetTypeForPath(c.path), c.type) << c.path;
}

TEST(AssetType, IdentifierSplitsAtFirstColon) {
    struct Case {
        const char* id;
        const char* library;
        const char* path;
    };
    // Only the first colon separates, so "shared:assets/shared/a:b.txt" keeps "a:b.txt" in its
    // path. Without a colon the library is "default", but a leading colon yields an empty library
    // name, which is a different result.
    const Case cases[] = {
        {"week1:assets/week1/images/x.png", "week1", "assets/week1/images/x.png"},
        {"songs:assets/songs/dadbattle/Inst.ogg", "songs", "assets/songs/dadbattle/Inst.ogg"},
        {"assets/images/menuBG.png", "default", "assets/images/menuBG.png"},
        {"shared:assets/shared/a:b.txt", "shared", "assets/shared/a:b.txt"},
        {":assets/x.png", "", "assets/x.png"},
        {"", "default", ""},
        {"default:assets/data/x.txt", "default", "assets/data/x.txt"},
    };
    for (const Case& c : cases) {
        eng::AssetId id = eng::splitAssetId(c.id);
        EXPECT_EQ(id.library, c.library) << c.id;
        EXPECT_EQ(id.path, c.path) << c.id;
    }
}

TEST(AssetType, SafeRelativePaths) {
    struct Case {
        // A std::string rather than a C string, so that a row can carry a NUL byte; that row
        // passes its length of 3 explicitly, or the path would end at "a".
        std::string path;
        bool safe;
    };
    // Dots are judged by whole path components: ".." and "." are refused, while ".hidden" and
    // "b..c" are ordinary names. Empty components are refused too, which covers "a//b", a trailing
    // slash and a leading one.
    const Case cases[] = {
        {"assets/data/x.txt", true},
        {"a", true},
        {"a/.hidden/b", true},
        {"a/b..c", true},
        {"", false},
        {"/etc/passwd", false},
        {"../x", false},
        {"a/../../x", false},
        {"a/./b", false},
        {"a//b", false},
        {"a/", false},
        {"C:/x", false},
        {"a\\..\\b", false},
        {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::isSafeRelativePath(c.path), c.safe) << c.path;
}
