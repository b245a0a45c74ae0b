// Character atlases: every figure of the cast with every animation prefix and frame count the
// game's character table asks for. Frames of one atlas share one size; each animation's stored
// offset is folded into where the figure sits in its frame, so the figure keeps its place on
// screen whichever animation plays.
#include "ArtJobs.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace art {

namespace {

struct AnimSpec {
    std::string prefix;
    int count;
    Act act;
    double ox = 0, oy = 0;  // offset stored by the character table
    int actor = -1;
};

struct CharSpec {
    std::string key;                // under images/
    std::vector<std::string> libs;  // "" = default library
    std::string id;                 // cast look
    double u;                       // px per figure unit
    double bw, bh;                  // figure box in units (feet at the bottom centre)
    bool pixel = false;
    bool packer = false;
    std::vector<AnimSpec> anims;
    // Empty frame room under the feet: the frame's middle is where the camera looks on the character's turn
    // (and at the opening), so a taller frame turns that view down onto the stage floor.
    int roomBelow = 0;
};

const std::vector<std::string> kDefaultLibs = {"", "shared"};
const std::vector<std::string> kShared = {"shared"};

std::vector<AnimSpec> bfAnims(int rows) {
    std::vector<AnimSpec> all = {
        {"BF idle dance", 14, Act::Idle, -5, 0},
        {"BF NOTE UP0", 4, Act::SingU, -29, 27},
        {"BF NOTE LEFT0", 4, Act::SingL, 12, -6},
        {"BF NOTE RIGHT0", 4, Act::SingR, -38, -7},
        {"BF NOTE DOWN0", 4, Act::SingD, -10, -50},
        {"BF NOTE UP MISS", 4, Act::MissU, -29, 27},
        {"BF NOTE LEFT MISS", 4, Act::MissL, 12, 24},
        {"BF NOTE RIGHT MISS", 4, Act::MissR, -30, 21},
        {"BF NOTE DOWN MISS", 4, Act::MissD, -11, -19},
        {"BF HEY", 4, Act::Hey, 7, 4},
        {"BF hit", 4, Act::Hit, 7, 4},
        {"BF dies", 20, Act::Dies, 37, 11},
        {"BF Dead Loop", 4, Act::DeadLoop, 37, 5},
        {"BF Dead confirm", 10, Act::DeadConfirm, 37, 69},
        {"BF idle shaking", 4, Act::Scared, -4, 0},
    };
    all.resize(rows);
    return all;
}

std::vector<AnimSpec> gfAnims() {
    return {{"GF Cheer", 6, Act::Cheer, 0, 0},
            {"GF left note", 4, Act::SingL, 0, -19},
            {"GF Right Note", 4, Act::SingR, 0, -20},
            {"GF Up Note", 4, Act::SingU, 0, 4},
            {"GF Down Note", 4, Act::SingD, 0, -20},
            {"gf sad", 13, Act::Sad, -2, -2},
            {"GF Dancing Beat", 31, Act::Dance, 0, -9},
            {"GF Dancing Beat Hair blowing", 4, Act::HairBlow, 45, -8},
            {"GF Dancing Beat Hair Landing", 12, Act::HairFall, 0, -9},
            {"GF FEAR", 4, Act::Scared, -2, -17}};
}

std::vector<AnimSpec> fiveAnims(const std::string& idle, const std::string& up, const std::string& down,
                                const std::string& left, const std::string& right, double o[5][2], int idleCount = 12) {
    return {{idle, idleCount, Act::Idle, o[0][0], o[0][1]},
            {up, 4, Act::SingU, o[1][0], o[1][1]},
            {down, 4, Act::SingD, o[2][0], o[2][1]},
            {left, 4, Act::SingL, o[3][0], o[3][1]},
            {right, 4, Act::SingR, o[4][0], o[4][1]}};
}

std::vector<CharSpec> specs() {
    std::vector<CharSpec> v;
    v.push_back({"characters/BOYFRIEND", kShared, "bf", 1.8, 210, 250, false, false, bfAnims(15)});
    v.push_back({"Quorvex/game/bfPurple", kShared, "bf-purple", 1.8, 210, 250, false, false, bfAnims(15)});
    v.push_back({"characters/bfCar", kDefaultLibs, "bf-car", 1.8, 210, 250, false, false, bfAnims(9)});
    v.push_back({"characters/bfChristmas", kDefaultLibs, "bf-christmas", 1.8, 210, 250, false, false, bfAnims(10)});
    v.push_back({"characters/bfPixel",
                 kDefaultLibs,
                 "bf-pixel",
                 0.3,
                 200,
                 240,
                 true,
                 false,
                 {{"BF IDLE", 8, Act::Idle},
                  {"BF UP NOTE", 4, Act::SingU},
                  {"BF LEFT NOTE", 4, Act::SingL},
                  {"BF RIGHT NOTE", 4, Act::SingR},
                  {"BF DOWN NOTE", 4, Act::SingD},
                  {"BF UP MISS", 4, Act::MissU},
                  {"BF LEFT MISS", 4, Act::MissL},
                  {"BF RIGHT MISS", 4, Act::MissR},
                  {"BF DOWN MISS", 4, Act::MissD}}});
    v.push_back({"characters/bfPixelsDEAD",
                 kDefaultLibs,
                 "bf-pixel-dead",
                 0.3,
                 200,
                 240,
                 true,
                 false,
                 {{"BF Dies pixel", 16, Act::Dies, 0, 0},
                  {"Retry Loop", 4, Act::DeadLoop, -37, 0},
                  {"RETRY CONFIRM", 8, Act::DeadConfirm, -37, 0}}});
    {
        double o[5][2] = {{0, 0}, {-6, 50}, {0, -30}, {-10, 10}, {0, 27}};
        v.push_back({"characters/DADDY_DEAREST", kShared, "dad", 2.1, 230, 340, false, false,
                     fiveAnims("Dad idle dance", "Dad Sing Note UP", "Dad Sing Note DOWN", "Dad Sing Note LEFT",
                               "Dad Sing Note RIGHT", o)});
        // Without it the view on his turn stops above his feet and cuts the player (who stands lower) in half;
        // with it both the opening view and his turn's view hold both figures head to feet.
        v.back().roomBelow = 462;
    }
    v.push_back({"characters/GF_assets", kDefaultLibs, "gf", 1.8, 270, 300, false, false, gfAnims()});
    v.push_back({"characters/gfChristmas", kDefaultLibs, "gf-christmas", 1.8, 270, 300, false, false, gfAnims()});
    v.push_back({"characters/gfCar",
                 kDefaultLibs,
                 "gf-car",
                 1.8,
                 270,
                 300,
                 false,
                 false,
                 {{"GF Dancing Beat Hair blowing CAR", 31, Act::Dance}}});
    v.push_back(
        {"characters/gfPixel", kDefaultLibs, "gf-pixel", 0.3, 270, 300, true, false, {{"GF IDLE", 31, Act::Dance}}});
    for (const char* key : {"characters/Mom_Assets", "characters/momCar"}) {
        double o[5][2] = {{0, 0}, {14, 71}, {20, -160}, {250, -23}, {10, -60}};
        v.push_back({key, kDefaultLibs, std::string(key) == "characters/momCar" ? "mom-car" : "mom", 2.0, 230, 340,
                     false, false,
                     fiveAnims("Mom Idle", "Mom Up Pose", "MOM DOWN POSE", "Mom Left Pose", "Mom Pose Left", o)});
    }
    {
        double o[5][2] = {{0, 0}, {-20, 50}, {-30, -40}, {-30, 0}, {-51, 0}};
        v.push_back({"characters/Monster_Assets", kDefaultLibs, "monster", 2.0, 250, 350, false, false,
                     fiveAnims("monster idle", "monster up note", "monster down", "Monster left note",
                               "Monster Right note", o)});
        o[2][0] = -40;
        o[2][1] = -94;
        v.push_back({"characters/monsterChristmas", kDefaultLibs, "monster-christmas", 2.0, 250, 350, false, false,
                     fiveAnims("monster idle", "monster up note", "monster down", "Monster left note",
                               "Monster Right note", o)});
    }
    v.push_back({"characters/mom_dad_christmas_assets",
                 kDefaultLibs,
                 "parents-christmas",
                 2.0,
                 420,
                 350,
                 false,
                 false,
                 {{"Parent Christmas Idle", 12, Act::Idle},
                  {"Parent Up Note Dad", 4, Act::SingU, -47, 24, 0},
                  {"Parent Down Note Dad", 4, Act::SingD, -31, -29, 0},
                  {"Parent Left Note Dad", 4, Act::SingL, -30, 16, 0},
                  {"Parent Right Note Dad", 4, Act::SingR, -1, -23, 0},
                  {"Parent Up Note Mom", 4, Act::SingU, -47, 24, 1},
                  {"Parent Down Note Mom", 4, Act::SingD, -30, -27, 1},
                  {"Parent Left Note Mom", 4, Act::SingL, -30, 15, 1},
                  {"Parent Right Note Mom", 4, Act::SingR, -1, -24, 1}}});
    // Pico's atlas holds the opponent's frames; the player's prefixes swap left and right.
    v.push_back({"characters/Pico_QZX_assetss",
                 kDefaultLibs,
                 "pico",
                 1.8,
                 210,
                 250,
                 false,
                 false,
                 {{"Pico Idle Dance", 12, Act::Idle, 0, 0},
                  {"pico Up note0", 4, Act::SingU, -29, 27},
                  {"Pico Down Note0", 4, Act::SingD, 200, -70},
                  {"Pico Note Right0", 4, Act::SingR, 65, 9},
                  {"Pico NOTE LEFT0", 4, Act::SingL, -68, -7},
                  {"Pico NOTE LEFT miss", 4, Act::MissL, -60, 41},
                  {"Pico Note Right Miss", 4, Act::MissR, 62, 64},
                  {"pico Up note miss", 4, Act::MissU, -19, 67},
                  {"Pico Down Note MISS", 4, Act::MissD, 210, -28}}});
    {
        std::vector<AnimSpec> a = {{"Senpai Idle", 8, Act::Idle, 0, 0},
                                   {"SENPAI UP NOTE", 4, Act::SingU, 5, 37},
                                   {"SENPAI LEFT NOTE", 4, Act::SingL, 40, 0},
                                   {"SENPAI RIGHT NOTE", 4, Act::SingR, 0, 0},
                                   {"SENPAI DOWN NOTE", 4, Act::SingD, 14, 0}};
        // Angry frames are drawn by the "senpai-angry" look (actor 1 marks them).
        std::vector<AnimSpec> angry = {{"Angry Senpai Idle", 8, Act::Idle, 0, 0, 1},
                                       {"Angry Senpai UP NOTE", 4, Act::SingU, 5, 37, 1},
                                       {"Angry Senpai LEFT NOTE", 4, Act::SingL, 40, 0, 1},
                                       {"Angry Senpai RIGHT NOTE", 4, Act::SingR, 0, 0, 1},
                                       {"Angry Senpai DOWN NOTE", 4, Act::SingD, 14, 0, 1}};
        a.insert(a.end(), angry.begin(), angry.end());
        v.push_back({"characters/senpai", kDefaultLibs, "senpai", 0.33, 210, 250, true, false, a});
    }
    v.push_back({"characters/spirit",
                 kDefaultLibs,
                 "spirit",
                 0.4,
                 220,
                 260,
                 true,
                 true,
                 {{"idle spirit_", 8, Act::Idle, -220, -280},
                  {"up_", 4, Act::SingU, -220, -240},
                  {"right_", 4, Act::SingR, -220, -280},
                  {"left_", 4, Act::SingL, -200, -280},
                  {"spirit down_", 4, Act::SingD, 170, 110}}});
    v.push_back({"characters/spooky_kids_assets",
                 kDefaultLibs,
                 "spooky",
                 2.0,
                 300,
                 240,
                 false,
                 false,
                 {{"spooky dance idle", 15, Act::SpookyDance, 0, 0},
                  {"spooky UP NOTE", 4, Act::SingU, -20, 26},
                  {"spooky DOWN note", 4, Act::SingD, -50, -130},
                  {"note sing left", 4, Act::SingL, 130, -10},
                  {"spooky sing right", 4, Act::SingR, -130, -14}}});
    struct Q {
        const char* key;
        const char* id;
        double o[5][2];
    };
    const Q qs[] = {{"characters/quossel", "quossel", {{0, 0}, {5, 37}, {14, 0}, {40, 0}, {0, 0}}},
                    {"characters/quorvex", "quorvex", {{0, 85}, {17, 121}, {4, -3}, {6, 77}, {13, 70}}},
                    {"characters/quorvex2", "quorvex2", {{34, 77}, {147, 105}, {4, -4}, {130, 85}, {123, 53}}}};
    for (const auto& qq : qs) {
        double o[5][2];
        std::copy(&qq.o[0][0], &qq.o[0][0] + 10, &o[0][0]);
        v.push_back({qq.key, kDefaultLibs, qq.id, 2.0, 230, 300, false, false,
                     fiveAnims("My mom", "Up", "Down", "Left", "Right", o)});
    }
    return v;
}

void buildCharacter(const CharSpec& c, const PackPaths& paths) {
    const double world = c.pixel ? 6.0 : 1.0;
    // The reference animation is the one the character rests in (idle or dance).
    const AnimSpec* ref = &c.anims[0];
    for (const auto& a : c.anims)
        if (a.act == Act::Idle || a.act == Act::Dance || a.act == Act::SpookyDance) {
            ref = &a;
            break;
        }
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const auto& a : c.anims) {
        double dx = (a.ox - ref->ox) / world, dy = (a.oy - ref->oy) / world;
        minX = std::min(minX, dx);
        minY = std::min(minY, dy);
        maxX = std::max(maxX, dx);
        maxY = std::max(maxY, dy);
    }
    // Side room so arms stretched out to sing stay inside the frame.
    const int bwPx = int(std::ceil((c.bw + 60) * c.u)), bhPx = int(std::ceil(c.bh * c.u));
    const int fw = bwPx + int(std::ceil(maxX - minX)), fh = bhPx + int(std::ceil(maxY - minY)) + c.roomBelow;
    const bool facingLeft = castLook(c.id).facingLeft;
    Atlas atlas(c.pixel);
    atlas.setTrim(true);  // the figure fills a fraction of its frame: store only its ink
    for (const auto& a : c.anims) {
        double ax = -minX + (a.ox - ref->ox) / world + bwPx / 2.0;
        double ay = -minY + (a.oy - ref->oy) / world + bhPx - 3 * c.u;
        if (c.pixel) {
            ax = std::round(ax);
            ay = std::round(ay);
        }
        std::string id = a.actor == 1 && c.id == "senpai" ? "senpai-angry" : c.id;
        int actor = c.id == "parents-christmas" ? a.actor : -1;
        Act act = a.act;
        int n = a.count;
        double u = c.u;
        atlas.addSeq(
            a.prefix, n, fw, fh,
            [=](int i) {
                return id + "|" + std::to_string(actor) + "|" + std::to_string(ax) + "," + std::to_string(ay) + "|" +
                       poseKey(posePick(act, i, n, facingLeft));
            },
            [=](cairo_t* cr, int i) {
                cairo_translate(cr, ax, ay);
                cairo_scale(cr, u, u);
                drawCast(cr, id, act, i, n, actor);
            });
    }
    auto files = paths.images(c.libs, c.key);
    if (c.packer)
        atlas.writePacker(files);
    else
        atlas.writeSparrow(files);
}

}  // namespace

void addCharacterJobs(std::vector<Job>& jobs, const PackPaths& paths) {
    for (const auto& c : specs()) {
        jobs.push_back({c.key, [c, paths] { buildCharacter(c, paths); }});
    }
}

}  // namespace art
