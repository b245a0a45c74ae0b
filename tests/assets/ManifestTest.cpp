/*
 * Pins down how a manifest is read, written and generated. Text goes through parse, which either
 * rejects the whole document or keeps the good entries and traces the bad ones; fromFile adds the
 * file access and serialize goes the other way. The writer tests start from a pack on disk, scan
 * it per library and compare the stored manifest with the real files.
 */
#include <gtest/gtest.h>

#include "AssetsTestPack.h"
#include "assets/AssetManifest.h"
#include "assets/ManifestWriter.h"
#include "core/Trace.h"
#include "support/TestSupport.h"

using lime::AssetManifest;
using Status = lime::AssetManifest::Status;

TEST(Manifest, WholeFileRejections) {
    struct Case {
        const char* text;
        Status status;
    };
    // A rejected row has one fault at the top level: broken JSON, a root that is no object, a
    // missing or non-array "assets", a "name" or "rootPath" of the wrong type, an absolute
    // "rootPath", or text after the closing brace. The last two rows mark the limits of tolerance:
    // an empty asset list is valid, "../" is an allowed root, and unknown keys such as "extra" do
    // no harm.
    const Case cases[] = {
        {"", Status::Unparsable},
        {"{", Status::Unparsable},
        {"[]", Status::Unparsable},
        {"\"assets\"", Status::Unparsable},
        {"{}", Status::Unparsable},
        {"{\"assets\": {}}", Status::Unparsable},
        {"{\"assets\": [], \"name\": 3}", Status::Unparsable},
        {"{\"assets\": [], \"rootPath\": \"/etc\"}", Status::Unparsable},
        {"{\"assets\": [], \"rootPath\": 5}", Status::Unparsable},
        {"{\"assets\": []} trailing", Status::Unparsable},
        {"{\"assets\": []}", Status::Ok},
        {"{\"assets\": [], \"rootPath\": \"../\", \"name\": \"x\", \"extra\": 1}", Status::Ok},
    };
    for (const Case& c : cases) {
        eng::TraceCapture quiet;
        AssetManifest m;
        std::string error;
        EXPECT_EQ(AssetManifest::parse(c.text, "manifest", m, &error), c.status) << c.text;
        // A message is demanded for failures only; what the string holds after Ok is left open.
        if (c.status != Status::Ok) {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}

// Twelve entries go in and three come out: a.png, g.ogg and h.bin. Types are case sensitive, so
// "text" counts as unknown, and the second a.png loses to the first, which is why entry 0 is still
// an IMAGE. A bad size costs the entry only its size, whereas a bad id, type or path costs the
// whole entry.
TEST(Manifest, BadEntriesAreDroppedWithTraceAndTheRestKept) {
    const char* text = R"({"name":"week1","rootPath":"../","assets":[
        {"id":"assets/week1/a.png","type":"IMAGE","size":12},
        7,
        {"type":"TEXT"},
        {"id":"","type":"TEXT"},
        {"id":"assets/week1/b.txt"},
        {"id":"assets/week1/c.txt","type":"text"},
        {"id":"assets/week1/d.txt","type":"TEXT","path":"../../etc/passwd"},
        {"id":"assets/week1/e.txt","type":"TEXT","path":"/etc/passwd"},
        {"id":"assets/week1/f.txt","type":"TEXT","path":5},
        {"id":"assets/week1/a.png","type":"TEXT"},
        {"id":"assets/week1/g.ogg","type":"SOUND","path":"other/g.ogg","size":-4},
        {"id":"assets/week1/h.bin","type":"BINARY","size":1.5}
    ]})";
    eng::TraceCapture trace;
    AssetManifest m;
    ASSERT_EQ(AssetManifest::parse(text, "pack/manifest", m), Status::Ok);
    // Must be an ASSERT, since the checks below index entries 0 to 2.
    ASSERT_EQ(m.assets.size(), 3u);
    EXPECT_EQ(m.name, "week1");
    // The second argument of parse is the folder that rootPath is resolved against:
    // "pack/manifest" joined with "../" normalizes to "pack/". The trailing slash counts, because
    // std::filesystem compares "pack/" and "pack" as different paths.
    EXPECT_EQ(m.basePath, std::filesystem::path("pack/"));
    EXPECT_EQ(m.assets[0].id, "assets/week1/a.png");
    EXPECT_EQ(m.assets[0].path, "assets/week1/a.png");  // path defaults to the id
    EXPECT_EQ(m.assets[0].type, eng::AssetType::IMAGE);
    EXPECT_EQ(m.assets[0].size, 12);
    EXPECT_EQ(m.assets[1].path, "other/g.ogg");
    // Both -4 and 1.5 end up as -1, the value that stands for an unknown size.
    EXPECT_EQ(m.assets[1].size, -1);
    EXPECT_EQ(m.assets[2].size, -1);
    // One capture spans the whole parse, so this proves that each reason was traced at least once,
    // not which entry caused it.
    for (const char* reason : {"not an object", "no \"id\"", "unknown \"type\"", "unsafe path", "duplicate id",
                               "\"path\" is not text", "\"size\" ignored"})
        EXPECT_TRUE(trace.contains(reason)) << reason;
}

TEST(Manifest, FileStatusAndSerializeRoundTrip) {
    auto dir = testing_support::tempDir("manifest-file");
    AssetManifest m;
    std::string error;
    EXPECT_EQ(AssetManifest::fromFile(dir / "missing.json", m, &error), Status::Unreadable);
    EXPECT_EQ(AssetManifest::fromFile(dir, m, &error), Status::Unreadable);  // a folder is no file

    AssetManifest out;
    out.name = "shared";
    out.rootPath = "../";
    // The second entry has a path that differs from its id and an unknown size, so a round trip
    // that fell back to the defaults for either would show.
    out.assets = {{"assets/shared/a.png", "assets/shared/a.png", eng::AssetType::IMAGE, 10},
                  {"assets/shared/b.ogg", "x/b.ogg", eng::AssetType::SOUND, -1}};
    assets_test::writeFile(dir, "manifest/shared.json", out.serialize());
    AssetManifest in;
    ASSERT_EQ(AssetManifest::fromFile(dir / "manifest/shared.json", in, &error), Status::Ok) << error;
    EXPECT_EQ(in.name, "shared");
    EXPECT_EQ(in.basePath, (dir / "manifest" / "../").lexically_normal());
    ASSERT_EQ(in.assets.size(), 2u);
    EXPECT_EQ(in.assets[1].path, "x/b.ogg");
    EXPECT_EQ(in.assets[1].type, eng::AssetType::SOUND);
    EXPECT_EQ(in.assets[0].size, 10);
    // Comparing the two texts catches a difference in any field that serialize writes, including
    // those not checked one by one above.
    EXPECT_EQ(in.serialize(), out.serialize());
}

TEST(ManifestWriter, LibrariesTakeTheirFoldersAndDefaultTakesTheRest) {
    auto pack = assets_test::makePack("writer");
    struct Case {
        const char* library;
        std::vector<std::string> files;
    };
    // The lists are compared in order, so the scan has to return sorted paths. "default" gets what
    // no named library claims, which keeps the shared and songs files out of it, and a library
    // without files gives an empty list.
    const Case cases[] = {
        {"default",
         {"assets/data/freeplaySonglist.txt", "assets/data/introText.txt", "assets/data/unlisted.txt",
          "assets/fonts/vcr.ttf", "assets/images/menuBG.png", "assets/music/freakyMenu.ogg",
          "assets/sounds/confirmMenu.ogg"}},
        {"shared",
         {"assets/shared/data/introText.txt", "assets/shared/images/characters/BOYFRIEND.png",
          "assets/shared/images/characters/BOYFRIEND.xml", "assets/shared/sounds/missnote1.ogg"}},
        {"songs", {"assets/songs/tutorial/Inst.ogg"}},
        {"week2", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::scanLibraryFiles(pack, c.library), c.files) << c.library;

    AssetManifest m;
    ASSERT_EQ(AssetManifest::fromFile(pack / "manifest/default.json", m), Status::Ok);
    // Joining with an empty path adds the trailing separator that basePath carries.
    EXPECT_EQ(m.basePath, (pack / "").lexically_normal());
    ASSERT_EQ(m.assets.size(), 6u);  // written before unlisted.txt existed
    // Ids are relative to the pack root here, so pack / e.id is the file itself, and the recorded
    // size must equal its length in bytes.
    for (const auto& e : m.assets) {
        EXPECT_EQ(e.type, eng::assetTypeForPath(e.id)) << e.id;
        EXPECT_EQ(e.size, std::int64_t(std::filesystem::file_size(pack / e.id))) << e.id;
    }
    std::string error;
    // One path that climbs out of the pack is enough to make the write fail with a message.
    EXPECT_FALSE(eng::writeManifest(pack, "week2", {"../escape.txt"}, &error));
    EXPECT_NE(error.find("unsafe"), std::string::npos);
}

TEST(ManifestWriter, StandardLibrariesInRegistrationOrder) {
    // This order is not alphabetical, and "default" comes last.
    const std::vector<std::string> expected = {"songs", "shared", "tutorial", "week1", "week2",
                                               "week3", "week4",  "week5",    "week6", "default"};
    EXPECT_EQ(eng::standardLibraryNames(), expected);
}
