/*
 * Checks how mod folders are laid over the registered asset libraries. Each test starts with four
 * libraries taken from the pack's manifests, calls Polymod::init with a root and a list of folder
 * names, and then reads through the lime and openfl front ends to see which file answers. Registry
 * and mod state are global, so the fixture resets both around every test, while the pack on disk
 * is built once and only read.
 */
#include <gtest/gtest.h>

#include "AssetsTestPack.h"
#include "assets/LimeAssets.h"
#include "assets/OpenFLAssets.h"
#include "assets/Polymod.h"
#include "core/Trace.h"

using eng::AssetType;

namespace {

// Building the pack is the slow part, so it is shared by the suite; tests must not write to it, or
// later ones would see the change.
class Mods : public ::testing::Test {
protected:
    // A mod folder mirrors the pack without the leading "assets". So introMod/data/newFile.txt
    // answers for "assets/data/newFile.txt", and introMod/shared/data/extra.txt answers for
    // "shared:assets/shared/data/extra.txt".
    static void SetUpTestSuite() {
        pack_ = new std::filesystem::path(assets_test::makePack("mods"));
        const auto mods = *pack_ / "mods";
        assets_test::writeFile(mods, "introMod/data/introText.txt", "modded intro--text\n");
        assets_test::writeFile(mods, "introMod/data/newFile.txt", "only in the mod");
        assets_test::writeFile(mods, "introMod/shared/images/characters/BOYFRIEND.xml", "<modded/>");
        assets_test::writeFile(mods, "introMod/shared/data/extra.txt", "shared extra");
        assets_test::writeFile(mods, "introMod/songs/tutorial/Voices.ogg", "OggS-mod-voices");
        assets_test::writeFile(mods, "second/data/introText.txt", "second mod wins");
        // Both links point at things that exist, so when their ids are not found it is because
        // links are skipped, not because the targets are missing.
        std::filesystem::create_symlink(*pack_ / "assets/data/unlisted.txt", mods / "introMod/data/link.txt");
        std::filesystem::create_directory_symlink(*pack_ / "assets", mods / "introMod/linkdir");
    }
    // Frees the path object only; the folder stays on disk.
    static void TearDownTestSuite() { delete pack_; }
    void SetUp() override {
        lime::Assets::reset();
        assets_test::registerPack(*pack_, {"default", "shared", "week1", "songs"});
    }
    // Without the clear, an enabled mod would go on replacing assets in whichever test runs next.
    void TearDown() override {
        Polymod::clear();
        lime::Assets::reset();
    }
    static std::string mods() { return (*pack_ / "mods").string(); }
    static std::filesystem::path* pack_;
};
std::filesystem::path* Mods::pack_ = nullptr;

}  // namespace

TEST_F(Mods, ModFilesReplaceAndAddAssets) {
    eng::TraceCapture trace;
    // init returns the names of the mods it really loaded, in a list that can be shorter than the
    // one passed in.
    EXPECT_EQ(Polymod::init(mods(), {"introMod"}), std::vector<std::string>{"introMod"});
    EXPECT_TRUE(trace.contains("loaded mod \"introMod\""));
    struct Case {
        const char* id;
        AssetType type;
        bool exists;
        const char* text;  // nullptr: not readable
    };
    // The newFile.txt pair shows that a file added by a mod gets a type: it exists as TEXT but not
    // as IMAGE, yet getText, which takes no type, reads it in both rows. Voices.ogg is in no
    // manifest and appears only through the mod, while Inst.ogg next to it still comes from the
    // pack.
    const Case cases[] = {
        {"assets/data/introText.txt", AssetType::TEXT, true, "modded intro--text\n"},
        {"assets/data/newFile.txt", AssetType::TEXT, true, "only in the mod"},
        {"assets/data/newFile.txt", AssetType::IMAGE, false, "only in the mod"},
        {"shared:assets/shared/images/characters/BOYFRIEND.xml", AssetType::TEXT, true, "<modded/>"},
        {"shared:assets/shared/data/extra.txt", AssetType::TEXT, true, "shared extra"},
        {"shared:assets/shared/data/introText.txt", AssetType::TEXT, true, "shared intro--text\n"},  // not modded
        {"songs:assets/songs/tutorial/Voices.ogg", AssetType::SOUND, true, "OggS-mod-voices"},
        {"songs:assets/songs/tutorial/Inst.ogg", AssetType::MUSIC, true, "OggS-inst"},
        // A mod file of one library does not appear in another named library.
        {"week1:assets/shared/data/extra.txt", AssetType::TEXT, false, nullptr},
        {"week1:assets/week1/data/extra.txt", AssetType::TEXT, false, nullptr},
        // Unregistered libraries stay closed, and symbolic links are not taken.
        {"week2:assets/week2/data/introText.txt", AssetType::TEXT, false, nullptr},
        {"assets/data/link.txt", AssetType::TEXT, false, nullptr},
        {"assets/linkdir/data/introText.txt", AssetType::TEXT, false, nullptr},
        {"assets/data/unlisted.txt", AssetType::TEXT, false, nullptr},
    };
    for (const Case& c : cases) {
        eng::TraceCapture quiet;
        EXPECT_EQ(openfl::Assets::exists(c.id, c.type), c.exists) << c.id;
        auto text = openfl::Assets::getText(c.id);
        if (c.text)
            EXPECT_EQ(text.value_or("<none>"), c.text) << c.id;
        else
            EXPECT_FALSE(text) << c.id;
    }
    // The manifest's type stays for a replaced asset; listing shows the manifests only.
    EXPECT_EQ(lime::Assets::list().size(), 6u);
    // introMod holds five regular files; its two links are not counted.
    EXPECT_EQ(Polymod::files().size(), 5u);
}

TEST_F(Mods, LastListedModWinsAndClearRestores) {
    // Mods are merged file by file. "second" wins introText.txt because it comes later, but
    // newFile.txt still comes from introMod, as "second" has no such file.
    Polymod::init(mods(), {"introMod", "second"});
    EXPECT_EQ(lime::Assets::getText("assets/data/introText.txt"), "second mod wins");
    EXPECT_EQ(lime::Assets::getText("assets/data/newFile.txt"), "only in the mod");
    // A new init replaces the earlier set of mods rather than adding to it, so the reversed order
    // alone decides now.
    Polymod::init(mods(), {"second", "introMod"});
    EXPECT_EQ(lime::Assets::getText("assets/data/introText.txt"), "modded intro--text\n");
    Polymod::clear();
    EXPECT_EQ(lime::Assets::getText("assets/data/introText.txt"), "default intro--text\n");
    EXPECT_FALSE(lime::Assets::exists("assets/data/newFile.txt", AssetType::TEXT));
    EXPECT_TRUE(Polymod::enabledMods().empty());
}

TEST_F(Mods, BadRootsAndFolderNamesAreSkippedWithATrace) {
    struct Case {
        std::string root;
        std::vector<std::string> dirs;
        std::vector<std::string> enabled;
        const char* trace;
    };
    // A folder name must be a single plain component. "introMod/../second" is refused although it
    // leads to a real mod, "/etc" would replace the root when joined as a path, and "" would name
    // the mods root itself. In the last row the missing "nope" does not stop "second" from
    // loading.
    const Case cases[] = {
        {mods() + "/nowhere", {"introMod"}, {}, "not found; no mods loaded"},
        {mods(), {"missingMod"}, {}, "mod \"missingMod\" not found"},
        {mods(), {".."}, {}, "refused mod folder name \"..\""},
        {mods(), {"introMod/../second"}, {}, "refused mod folder name"},
        {mods(), {"/etc"}, {}, "refused mod folder name"},
        {mods(), {""}, {}, "refused mod folder name"},
        {mods(), {"nope", "second"}, {"second"}, "mod \"nope\" not found"},
    };
    for (const Case& c : cases) {
        eng::TraceCapture trace;
        EXPECT_EQ(Polymod::init(c.root, c.dirs), c.enabled) << c.root;
        // The stored list must agree with the returned one, also when nothing was loaded.
        EXPECT_EQ(Polymod::enabledMods(), c.enabled);
        EXPECT_TRUE(trace.contains(c.trace)) << c.trace;
    }
}
