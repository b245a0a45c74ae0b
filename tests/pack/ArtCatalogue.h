// Machine-readable list of the pictures and atlas frames the game requires from the default pack
// (file paths relative to the pack root), checked by ArtFramesTest.
#pragma once

#include <string>
#include <vector>

namespace art_catalogue {

// Builds, from literals alone, the demands a default pack has to meet; nothing here opens a file.
// Small builders return the frame rows of sprites that share names, and atlases() joins those rows
// to paths, once or once per library. Grids, position-only packer lists and plain pictures come
// from separate functions with simpler records. The functions need no set-up and can be called in
// any order, and a caller owns the list it gets, except for the shared list of library folders.
struct Anim {
    std::string prefix;
    // Ignored once indices is filled: rows that give both pass 1 here only to reach the third
    // field. The count takes in every frame whose name begins with the prefix, including those of
    // another animation with a longer name.
    int minCount = 1;            // at least this many frames whose names start with the prefix
    // Numbers are padded to four digits, so "gf sad" with index 7 asks for "gf sad0007". Further
    // frames under the same prefix are allowed.
    std::vector<int> indices{};  // when non-empty: exactly the frames prefix + %04d of these numbers
};

struct AtlasReq {
    // The extension picks the parser: .xml is read as XML and anything else as packer lines. An
    // .xml atlas names its picture through its imagePath attribute, while a packer list swaps its
    // own extension for .png.
    std::string file;  // .xml (Sparrow) or .txt (packer); the .png sits beside it
    std::vector<Anim> anims;
    bool pixel = false;       // drawn without antialiasing: only fully opaque or clear pixels
    // First means written first in the atlas file, so reordering entries can break this check even
    // when each frame keeps its size. Zero turns it off.
    int firstFrameWidth = 0;  // when > 0, the first frame's width (it sets the sprite's size)
};

// A picture cut into equal cells, with no descriptor to check. Its width and height must be whole
// multiples of the cell, and columns times rows must reach minCells. With 7 x 6 cells and minCells
// 8, a 28 x 12 picture gives 4 x 2 = 8 and just passes.
struct GridReq {
    std::string file;
    int cellW, cellH, minCells;
};

// Both ends are included: range(0, 30) gives 31 numbers, for frames 0000 to 0030. When from is
// greater than to the result is empty, and an Anim with empty indices falls back to the prefix
// count.
inline std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

// Returns the first entries of one fixed list, so the order carries meaning: 9 ends after the four
// misses, 10 adds "BF HEY" and 15 takes everything. A row put in the middle would change what the
// shorter lists demand; a new one belongs at the end, with the callers' counts raised to match.
inline std::vector<Anim> bfRows(int rows) {
    // The 0 that closes "BF NOTE UP0" is the first digit of the frame number. Without it the
    // prefix would also match "BF NOTE UP MISS0000", and an atlas holding just the misses would
    // pass for the plain note.
    std::vector<Anim> all = {{"BF idle dance", 11},
                             {"BF NOTE UP0"},
                             {"BF NOTE LEFT0"},
                             {"BF NOTE RIGHT0"},
                             {"BF NOTE DOWN0"},
                             {"BF NOTE UP MISS"},
                             {"BF NOTE LEFT MISS"},
                             {"BF NOTE RIGHT MISS"},
                             {"BF NOTE DOWN MISS"},
                             {"BF HEY"},
                             {"BF hit"},
                             {"BF dies", 13},
                             {"BF Dead Loop", 2},
                             {"BF Dead confirm"},
                             {"BF idle shaking", 2}};
    // rows has to lie between 0 and 15. A larger value would append blank Anims, whose empty
    // prefix matches any frame name, and a negative one turns into a huge unsigned size.
    all.resize(rows);
    return all;
}

// The dance rows go by exact number because their names nest: "GF Dancing Beat" also begins "GF
// Dancing Beat Hair blowing0000". Counting by prefix would let the hair frames stand in for
// missing beats.
inline std::vector<Anim> gfRows() {
    return {{"GF Cheer"},
            {"GF left note"},
            {"GF Right Note"},
            {"GF Up Note"},
            {"GF Down Note"},
            {"GF FEAR", 2},
            {"gf sad", 1, range(0, 12)},
            {"GF Dancing Beat", 1, range(0, 30)},
            {"GF Dancing Beat Hair blowing", 1, range(0, 3)},
            {"GF Dancing Beat Hair Landing", 1, range(0, 11)}};
}

// The closing 1 to 4 belongs to the prefix and is not a frame number: frame 0 of "arrow static
// instance 4" is called "arrow static instance 40000".
inline std::vector<Anim> receptorRows() {
    std::vector<Anim> v;
    for (const char* n :
         {"arrow static instance 1", "arrow static instance 2", "arrow static instance 3", "arrow static instance 4",
          "left press instance 1", "down press instance 1", "up press instance 1", "right press instance 1",
          "left confirm instance 1", "down confirm instance 1", "up confirm instance 1", "right confirm instance 1"})
        v.push_back({n});
    return v;
}

// Starts from the receptor rows, so a change to receptorRows() reaches the note atlases as well.
inline std::vector<Anim> noteRows() {
    std::vector<Anim> v = receptorRows();
    // Names are compared character by character, case included, so a spelling such as "pruple end
    // hold" has to agree with the atlas; changing it here alone asks for a different frame.
    for (const char* n : {"green instance 1",
                          "red instance 1",
                          "blue instance 1",
                          "purple instance 1",
                          "pruple end hold instance 1",
                          "green hold end instance 1",
                          "red hold end instance 1",
                          "blue hold end instance 1",
                          "purple hold piece instance 1",
                          "green hold piece instance 1",
                          "red hold piece instance 1",
                          "blue hold piece instance 1",
                          "arrowLEFT",
                          "arrowDOWN",
                          "arrowUP",
                          "arrowRIGHT",
                          "left press",
                          "down press",
                          "up press",
                          "right press",
                          "left confirm",
                          "down confirm",
                          "up confirm",
                          "right confirm"})
        v.push_back({n});
    return v;
}

inline std::vector<Anim> splashRows() {
    std::vector<Anim> v;
    for (const char* n : {"note impact 1 purple", "note impact 1  blue", "note impact 1 green", "note impact 1 red",
                          "note impact 2 purple", "note impact 2 green", "note impact 2 red"})
        v.push_back({n, 2});
    return v;
}

// The idle needs two frames, while one is enough for a direction. The directions go in as up,
// down, left, right, but the rows keep just the names, so swapping two arguments alters nothing
// except the order of the checks.
inline std::vector<Anim> fiveRows(const char* idle, const char* up, const char* down, const char* left,
                                  const char* right) {
    return {{idle, 2}, {up}, {down}, {left}, {right}};
}

inline std::vector<Anim> alphabetRows() {
    std::vector<Anim> v;
    for (char c = 'a'; c <= 'z'; ++c) {
        // Parentheses matter: std::string(1, c) is one copy of c, while braces would make a string
        // of two characters. For c = 'b' the offset is 1, so the rows become "B bold", "b
        // lowercase" and "B capital".
        std::string lo(1, c), up(1, char(c - 'a' + 'A'));
        v.push_back({up + " bold"});
        v.push_back({lo + " lowercase"});
        v.push_back({up + " capital"});
    }
    for (char c = '0'; c <= '9'; ++c) v.push_back({std::string(1, c)});
    // The test excuses the prefix "space" from its check for visible pixels by this exact name, so
    // renaming it here means changing the test too.
    for (const char* s : {"space", "exclamation point", "\"", "#", "$", "%", "&", "apostraphie", "(", ")", "+", "-",
                          "period", "question mark", "@", "^", "_"})
        v.push_back({s});
    return v;
}

// Atlases with a copy in the default library and in "shared".
inline const std::vector<std::string>& bothLibraries() {
    static const std::vector<std::string> v = {"assets/images/", "assets/shared/images/"};
    return v;
}

// Each entry turns into one test case named after its file, so a path may be listed just once:
// GoogleTest refuses two cases with the same name. Further rows for an atlas belong in its
// existing entry.
inline std::vector<AtlasReq> atlases() {
    std::vector<AtlasReq> v;
    // Takes a key without extension and adds one entry per library: "characters/bfCar" becomes
    // "assets/images/characters/bfCar.xml" and "assets/shared/images/characters/bfCar.xml". The
    // rows are copied, not moved, as the second round needs them again.
    auto both = [&](const std::string& key, std::vector<Anim> anims, bool pixel = false, int firstW = 0) {
        for (const auto& lib : bothLibraries()) v.push_back({lib + key + ".xml", anims, pixel, firstW});
    };
    auto one = [&](const std::string& file, std::vector<Anim> anims, bool pixel = false, int firstW = 0) {
        v.push_back({file, std::move(anims), pixel, firstW});
    };
    // Characters.
    one("assets/shared/images/characters/BOYFRIEND.xml", bfRows(15));
    one("assets/shared/images/Quorvex/game/bfPurple.xml", bfRows(15));
    one("assets/shared/images/characters/DADDY_DEAREST.xml",
        fiveRows("Dad idle dance", "Dad Sing Note UP", "Dad Sing Note DOWN", "Dad Sing Note LEFT",
                 "Dad Sing Note RIGHT"));
    both("characters/bfCar", bfRows(9));
    both("characters/bfChristmas", bfRows(10));
    // The word order differs from bfRows ("BF UP NOTE"), so those rows cannot serve here. The
    // misses end in MISS instead of NOTE, so no closing 0 is needed to keep them apart.
    both("characters/bfPixel",
         {{"BF IDLE", 2},
          {"BF UP NOTE"},
          {"BF LEFT NOTE"},
          {"BF RIGHT NOTE"},
          {"BF DOWN NOTE"},
          {"BF UP MISS"},
          {"BF LEFT MISS"},
          {"BF RIGHT MISS"},
          {"BF DOWN MISS"}},
         true);
    both("characters/bfPixelsDEAD", {{"BF Dies pixel", 13}, {"Retry Loop", 2}, {"RETRY CONFIRM"}}, true);
    both("characters/GF_assets", gfRows());
    both("characters/gfChristmas", gfRows());
    both("characters/gfCar", {{"GF Dancing Beat Hair blowing CAR", 1, range(0, 30)}});
    both("characters/gfPixel", {{"GF IDLE", 1, range(0, 30)}}, true);
    // The last argument stands for right and asks for "Mom Pose Left", which differs from the left
    // row's "Mom Left Pose" in word order alone. They are separate rows, and both must be present.
    for (const char* k : {"characters/Mom_Assets", "characters/momCar"})
        both(k, fiveRows("Mom Idle", "Mom Up Pose", "MOM DOWN POSE", "Mom Left Pose", "Mom Pose Left"));
    for (const char* k : {"characters/Monster_Assets", "characters/monsterChristmas"})
        both(k, fiveRows("monster idle", "monster up note", "monster down", "Monster left note", "Monster Right note"));
    both("characters/mom_dad_christmas_assets", {{"Parent Christmas Idle", 2},
                                                 {"Parent Up Note Dad"},
                                                 {"Parent Down Note Dad"},
                                                 {"Parent Left Note Dad"},
                                                 {"Parent Right Note Dad"},
                                                 {"Parent Up Note Mom"},
                                                 {"Parent Down Note Mom"},
                                                 {"Parent Left Note Mom"},
                                                 {"Parent Right Note Mom"}});
    both("characters/Pico_QZX_assetss", {{"Pico Idle Dance", 2},
                                         {"pico Up note0"},
                                         {"Pico Down Note0"},
                                         {"Pico Note Right0"},
                                         {"Pico NOTE LEFT0"},
                                         {"Pico NOTE LEFT miss"},
                                         {"Pico Note Right Miss"},
                                         {"pico Up note miss", 2},
                                         {"Pico Down Note MISS", 2}});
    both("characters/senpai",
         {{"Senpai Idle", 2},
          {"SENPAI UP NOTE"},
          {"SENPAI LEFT NOTE"},
          {"SENPAI RIGHT NOTE"},
          {"SENPAI DOWN NOTE"},
          {"Angry Senpai Idle", 2},
          {"Angry Senpai UP NOTE"},
          {"Angry Senpai LEFT NOTE"},
          {"Angry Senpai RIGHT NOTE"},
          {"Angry Senpai DOWN NOTE"}},
         true);
    // Written out because both() appends .xml, while this atlas is a packer list whose .txt ending
    // selects the line parser.
    for (const auto& lib : bothLibraries())
        v.push_back({lib + "characters/spirit.txt",
                     {{"idle spirit_", 2}, {"up_"}, {"right_"}, {"left_"}, {"spirit down_"}},
                     true,
                     0});
    both("characters/spooky_kids_assets", {{"spooky UP NOTE"},
                                           {"spooky DOWN note"},
                                           {"note sing left"},
                                           {"spooky sing right"},
                                           {"spooky dance idle", 1, range(0, 14)}});
    for (const char* k : {"characters/quossel", "characters/quorvex", "characters/quorvex2"})
        both(k, fiveRows("My mom", "Up", "Down", "Left", "Right"));
    // Notes, splashes, HUD.
    both("NOTE_assets", noteRows(), false, 160);
    one("assets/images/piss.xml", receptorRows());
    one("assets/images/noteSplashes.xml", splashRows());
    one("assets/images/pissSplashes.xml", splashRows());
    one("assets/images/Quorvex/game/static.xml", {{"static", 2}});
    one("assets/images/alphabet.xml", alphabetRows());
    one("assets/images/pauseAlt/bfLol.xml", {{"funnyThing", 2}});
    one("assets/images/pauseAlt/pauseUI.xml", {{"bluereplay"}, {"yellowreplay"}, {"bluecancel"}, {"cancelyellow"}});
    one("assets/images/weeb/pixelUI/dialogueBox-pixel.xml", {{"Text Box Appear", 5}}, true);
    one("assets/images/weeb/pixelUI/dialogueBox-senpaiMad.xml", {{"SENPAI ANGRY IMPACT SPEECH", 5}}, true);
    one("assets/images/weeb/pixelUI/dialogueBox-evil.xml", {{"Spirit Textbox spawn", 12}}, true);
    one("assets/images/weeb/senpaiPortrait.xml", {{"Senpai Portrait Enter"}}, true);
    one("assets/images/weeb/bfPortrait.xml", {{"Boyfriend portrait enter"}}, true);
    one("assets/images/weeb/senpaiCrazy.xml", {{"Senpai Pre Explosion", 2}}, true);
    one("assets/images/LoadQuorvex.xml", {{"Loader", 2}});
    // Title and menus.
    one("assets/images/logoBumpin.xml", {{"logo bumpin", 2}});
    one("assets/images/ShakeThing.xml", {{"cum", 2}});
    one("assets/images/gfDanceTitle.xml", {{"gfDance", 1, range(0, 30)}});
    one("assets/images/titleEnter.xml", {{"Press Enter to Begin", 2}, {"ENTER PRESSED", 2}});
    one("assets/images/TextAdd.xml", {{"zuq"}});
    one("assets/images/druvelText.xml", {{"druvel", 2}});
    one("assets/images/halvikText.xml", {{"halvik", 2}});
    {
        // Collects eight rows, two for each menu entry, such as "story mode basic" and "story mode
        // white".
        std::vector<Anim> items;
        for (const char* n : {"story mode", "freeplay", "donate", "options"}) {
            items.push_back({std::string(n) + " basic", 2});
            items.push_back({std::string(n) + " white", 2});
        }
        one("assets/images/QZX_main_menu_assets.xml", items);
    }
    one("assets/images/campaign_menu_UI_assets.xml", {{"lock"},
                                                      {"arrow left"},
                                                      {"arrow push left"},
                                                      {"arrow right"},
                                                      {"arrow push right"},
                                                      {"EASY"},
                                                      {"NORMAL"},
                                                      {"HARD"},
                                                      {"RAGE"}});
    one("assets/images/dude.xml", {{"BF idle dance white", 2},
                                   {"BF HEY!!"},
                                   {"GF Dancing Beat WHITE", 2},
                                   {"Dad idle dance BLACK LINE", 2},
                                   {"spooky dance idle BLACK LINES", 2},
                                   {"Pico Idle Dance", 2},
                                   {"Mom Idle BLACK LINES", 2},
                                   {"Parent Christmas Idle", 2},
                                   {"SENPAI idle Black Lines", 2},
                                   {"QZV anim IDLE", 2},
                                   {"QZV anim LEFT", 2}});
    // Stages.
    one("assets/week2/images/halloween_bg.xml", {{"halloweem bg0", 2}, {"halloweem bg lightning strike"}});
    one("assets/week4/images/limo/bgLimo.xml", {{"background limo pink", 2}});
    one("assets/week4/images/limo/limoDrive.xml", {{"Limo stage", 2}});
    one("assets/week4/images/limo/limoDancer.xml", {{"bg dancer sketch PINK", 1, range(0, 29)}});
    one("assets/week5/images/christmas/upperBop.xml", {{"Upper Crowd Bob"}});
    one("assets/week5/images/christmas/bottomBop.xml", {{"Bottom Level Boppers"}});
    one("assets/week5/images/christmas/santa.xml", {{"santa idle in fear"}});
    one("assets/week6/images/weeb/petals.xml", {{"PETALS ALL", 2}}, true);
    one("assets/week6/images/weeb/bgFreaks.xml",
        {{"BG girls group", 1, range(0, 29)}, {"BG fangirls dissuaded", 1, range(0, 29)}}, true);
    one("assets/week6/images/weeb/animatedEvilSchool.xml", {{"background 2", 2}}, true);
    return v;
}

// Packer lists whose frames are used by position only: minimum frame count.
inline std::vector<std::pair<std::string, int>> packerCounts() {
    // The test counts the lines that parse and looks at neither names nor pixels, which is why
    // this list is kept apart from atlases().
    return {{"assets/week6/images/weeb/weebTrees.txt", 19}};
}

// The icon sheet needs 35 cells, numbers 0 to 34, and the icon test relies on the same 150-pixel
// cell. The arrows sheet is listed under two folders, so both copies are measured.
inline std::vector<GridReq> grids() {
    return {{"assets/images/iconGrid.png", 150, 150, 35},
            {"assets/week6/images/weeb/pixelUI/arrows-pixels.png", 17, 17, 20},
            {"assets/shared/images/weeb/pixelUI/arrows-pixels.png", 17, 17, 20},
            {"assets/week6/images/weeb/pixelUI/arrowEnds.png", 7, 6, 8}};
}

// Plain pictures.
inline std::vector<std::string> images() {
    std::vector<std::string> v = {"assets/images/SUSSY_LOADING.png",
                                  "assets/images/loadingemotes/pisscry.png",
                                  "assets/images/healthBar.png",
                                  "assets/images/ready.png",
                                  "assets/images/set.png",
                                  "assets/images/go.png",
                                  "assets/images/weeb/pixelUI/ready-pixel.png",
                                  "assets/images/weeb/pixelUI/set-pixel.png",
                                  "assets/images/weeb/pixelUI/date-pixel.png",
                                  "assets/images/combo.png",
                                  "assets/images/weeb/pixelUI/combo-pixel.png",
                                  "assets/images/pauseAlt/pauseBG.png",
                                  "assets/images/weeb/spiritFaceForward.png",
                                  "assets/images/weeb/pixelUI/hand_textbox.png",
                                  "assets/images/I_Tried.png",
                                  "assets/images/newgrounds_logo.png",
                                  "assets/images/menuBG.png",
                                  "assets/images/menuDesat.png",
                                  "assets/images/menuBGBlue.png",
                                  "assets/images/Quorvex/Background/bg.png",
                                  "assets/images/Quorvex/Background/bg_wires.png",
                                  "assets/shared/images/sick.png",
                                  "assets/shared/images/stageback.png",
                                  "assets/shared/images/stagefront.png",
                                  "assets/shared/images/stagecurtains.png",
                                  "assets/images/stageback.png",
                                  "assets/images/stagefront.png",
                                  "assets/images/stagecurtains.png",
                                  "assets/week4/images/limo/limoSunset.png",
                                  "assets/week4/images/limo/fastCarLol.png",
                                  "assets/week5/images/christmas/bgWalls.png",
                                  "assets/week5/images/christmas/bgEscalator.png",
                                  "assets/week5/images/christmas/christmasTree.png",
                                  "assets/week5/images/christmas/fgSnow.png",
                                  "assets/week5/images/christmas/evilBG.png",
                                  "assets/week5/images/christmas/evilTree.png",
                                  "assets/week5/images/christmas/evilSnow.png",
                                  "assets/week3/images/philly/sky.png",
                                  "assets/week3/images/philly/city.png",
                                  "assets/week3/images/philly/behindTrain.png",
                                  "assets/week3/images/philly/train.png",
                                  "assets/week3/images/philly/street.png",
                                  "assets/week6/images/weeb/weebSky.png",
                                  "assets/week6/images/weeb/weebSchool.png",
                                  "assets/week6/images/weeb/weebStreet.png",
                                  "assets/week6/images/weeb/weebTreesBack.png"};
    // Each name gives a plain picture and a pixel one: "good" adds good.png and good-pixel.png.
    // The std::string wrapper is needed because two C strings cannot be joined with +.
    for (const char* j : {"sick", "good", "bad", "shit"}) {
        v.push_back(std::string("assets/images/") + j + ".png");
        v.push_back(std::string("assets/images/weeb/pixelUI/") + j + "-pixel.png");
    }
    for (int d = 0; d < 10; ++d) {
        v.push_back("assets/images/num" + std::to_string(d) + ".png");
        v.push_back("assets/images/weeb/pixelUI/num" + std::to_string(d) + "-pixel.png");
    }
    // The upper bounds are exclusive: week0 to week8 here, then win0 to win4.
    for (int w = 0; w < 9; ++w) v.push_back("assets/images/storymenu/week" + std::to_string(w) + ".png");
    for (int w = 0; w < 5; ++w) v.push_back("assets/week3/images/philly/win" + std::to_string(w) + ".png");
    return v;
}

}  // namespace art_catalogue
