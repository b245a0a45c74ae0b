// Character atlases: every figure of the cast with every animation prefix and frame count the
// game's character table asks for. Frames of one atlas share one size; each animation's stored
// offset is folded into where the figure sits in its frame, so the figure keeps its place on
// screen whichever animation plays.
#include "ArtJobs.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <tuple>

#include "tables/CharacterAnimations.h"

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

// One animation of the game's character table (tables/CharacterAnimations.h): the prefix the game
// asks for and the offset it stores, with the art's frame count and pose.
AnimSpec fromTable(const std::string& id, const std::string& name, int count, Act act, int actor = -1) {
    const character_table::Anim* a = character_table::anim(id, name);
    if (!a) throw std::runtime_error("the character table has no animation \"" + name + "\" for " + id);
    const character_table::Offset o = a->offset.value_or(character_table::Offset{0, 0});
    return {a->prefix, count, act, o.x, o.y, actor};
}

std::vector<AnimSpec> bfAnims(const std::string& id, int rows) {
    const std::vector<std::tuple<const char*, int, Act>> all = {
        {"idle", 14, Act::Idle},         {"singUP", 4, Act::SingU},
        {"singLEFT", 4, Act::SingL},     {"singRIGHT", 4, Act::SingR},
        {"singDOWN", 4, Act::SingD},     {"singUPmiss", 4, Act::MissU},
        {"singLEFTmiss", 4, Act::MissL}, {"singRIGHTmiss", 4, Act::MissR},
        {"singDOWNmiss", 4, Act::MissD}, {"hey", 4, Act::Hey},
        {"oh no", 4, Act::Hit},          {"firstDeath", 20, Act::Dies},
        {"deathLoop", 4, Act::DeadLoop}, {"deathConfirm", 10, Act::DeadConfirm},
        {"scared", 4, Act::Scared}};
    std::vector<AnimSpec> v;
    for (int k = 0; k < rows; ++k)
        v.push_back(fromTable(id, std::get<0>(all[k]), std::get<1>(all[k]), std::get<2>(all[k])));
    return v;
}

std::vector<AnimSpec> gfAnims(const std::string& id) {
    return {fromTable(id, "cheer", 6, Act::Cheer),        fromTable(id, "singLEFT", 4, Act::SingL),
            fromTable(id, "singRIGHT", 4, Act::SingR),    fromTable(id, "singUP", 4, Act::SingU),
            fromTable(id, "singDOWN", 4, Act::SingD),     fromTable(id, "sad", 13, Act::Sad),
            fromTable(id, "danceLeft", 31, Act::Dance),   fromTable(id, "hairBlow", 4, Act::HairBlow),
            fromTable(id, "hairFall", 12, Act::HairFall), fromTable(id, "scared", 4, Act::Scared)};
}

std::vector<AnimSpec> fiveAnims(const std::string& id, int idleCount = 12) {
    return {fromTable(id, "idle", idleCount, Act::Idle), fromTable(id, "singUP", 4, Act::SingU),
            fromTable(id, "singDOWN", 4, Act::SingD), fromTable(id, "singLEFT", 4, Act::SingL),
            fromTable(id, "singRIGHT", 4, Act::SingR)};
}

std::vector<CharSpec> specs() {
    std::vector<CharSpec> v;
    v.push_back({"characters/BOYFRIEND", kShared, "bf", 1.8, 210, 250, false, false, bfAnims("bf", 15)});
    v.push_back({"Quorvex/game/bfPurple", kShared, "bf-purple", 1.8, 210, 250, false, false, bfAnims("bf", 15)});
    v.push_back({"characters/bfCar", kDefaultLibs, "bf-car", 1.8, 210, 250, false, false, bfAnims("bf-car", 9)});
    v.push_back({"characters/bfChristmas", kDefaultLibs, "bf-christmas", 1.8, 210, 250, false, false,
                 bfAnims("bf-christmas", 10)});
    v.push_back(
        {"characters/bfPixel",
         kDefaultLibs,
         "bf-pixel",
         0.3,
         200,
         240,
         true,
         false,
         {fromTable("bf-pixel", "idle", 8, Act::Idle), fromTable("bf-pixel", "singUP", 4, Act::SingU),
          fromTable("bf-pixel", "singLEFT", 4, Act::SingL), fromTable("bf-pixel", "singRIGHT", 4, Act::SingR),
          fromTable("bf-pixel", "singDOWN", 4, Act::SingD), fromTable("bf-pixel", "singUPmiss", 4, Act::MissU),
          fromTable("bf-pixel", "singLEFTmiss", 4, Act::MissL), fromTable("bf-pixel", "singRIGHTmiss", 4, Act::MissR),
          fromTable("bf-pixel", "singDOWNmiss", 4, Act::MissD)}});
    v.push_back({"characters/bfPixelsDEAD",
                 kDefaultLibs,
                 "bf-pixel-dead",
                 0.3,
                 200,
                 240,
                 true,
                 false,
                 {fromTable("bf-pixel-dead", "firstDeath", 16, Act::Dies),
                  fromTable("bf-pixel-dead", "deathLoop", 4, Act::DeadLoop),
                  fromTable("bf-pixel-dead", "deathConfirm", 8, Act::DeadConfirm)}});
    v.push_back({"characters/DADDY_DEAREST", kShared, "dad", 2.1, 230, 340, false, false, fiveAnims("dad")});
    // Without it the view on his turn stops above his feet and cuts the player (who stands lower) in half;
    // with it both the opening view and his turn's view hold both figures head to feet.
    v.back().roomBelow = 462;
    v.push_back({"characters/GF_assets", kDefaultLibs, "gf", 1.8, 270, 300, false, false, gfAnims("gf")});
    v.push_back(
        {"characters/gfChristmas", kDefaultLibs, "gf-christmas", 1.8, 270, 300, false, false, gfAnims("gf-christmas")});
    v.push_back({"characters/gfCar",
                 kDefaultLibs,
                 "gf-car",
                 1.8,
                 270,
                 300,
                 false,
                 false,
                 {fromTable("gf-car", "danceLeft", 31, Act::Dance)}});
    v.push_back({"characters/gfPixel",
                 kDefaultLibs,
                 "gf-pixel",
                 0.3,
                 270,
                 300,
                 true,
                 false,
                 {fromTable("gf-pixel", "danceLeft", 31, Act::Dance)}});
    v.push_back({"characters/Mom_Assets", kDefaultLibs, "mom", 2.0, 230, 340, false, false, fiveAnims("mom")});
    v.push_back({"characters/momCar", kDefaultLibs, "mom-car", 2.0, 230, 340, false, false, fiveAnims("mom-car")});
    v.push_back(
        {"characters/Monster_Assets", kDefaultLibs, "monster", 2.0, 250, 350, false, false, fiveAnims("monster")});
    v.push_back({"characters/monsterChristmas", kDefaultLibs, "monster-christmas", 2.0, 250, 350, false, false,
                 fiveAnims("monster-christmas")});
    {
        const std::string id = "parents-christmas";
        v.push_back({"characters/mom_dad_christmas_assets",
                     kDefaultLibs,
                     id,
                     2.0,
                     420,
                     350,
                     false,
                     false,
                     {fromTable(id, "idle", 12, Act::Idle), fromTable(id, "singUP", 4, Act::SingU, 0),
                      fromTable(id, "singDOWN", 4, Act::SingD, 0), fromTable(id, "singLEFT", 4, Act::SingL, 0),
                      fromTable(id, "singRIGHT", 4, Act::SingR, 0), fromTable(id, "singUP-alt", 4, Act::SingU, 1),
                      fromTable(id, "singDOWN-alt", 4, Act::SingD, 1), fromTable(id, "singLEFT-alt", 4, Act::SingL, 1),
                      fromTable(id, "singRIGHT-alt", 4, Act::SingR, 1)}});
    }
    // Pico's atlas holds the opponent's frames; the player's prefixes swap left and right.
    v.push_back({"characters/Pico_QZX_assetss",
                 kDefaultLibs,
                 "pico",
                 1.8,
                 210,
                 250,
                 false,
                 false,
                 {fromTable("pico", "idle", 12, Act::Idle), fromTable("pico", "singUP", 4, Act::SingU),
                  fromTable("pico", "singDOWN", 4, Act::SingD), fromTable("pico", "singLEFT", 4, Act::SingR),
                  fromTable("pico", "singRIGHT", 4, Act::SingL), fromTable("pico", "singRIGHTmiss", 4, Act::MissL),
                  fromTable("pico", "singLEFTmiss", 4, Act::MissR), fromTable("pico", "singUPmiss", 4, Act::MissU),
                  fromTable("pico", "singDOWNmiss", 4, Act::MissD)}});
    {
        // The atlas lists the poses up, left, right, down; the angry frames are drawn by the
        // "senpai-angry" look (actor 1 marks them).
        auto poses = [](const std::string& id, int actor) {
            return std::vector<AnimSpec>{
                fromTable(id, "idle", 8, Act::Idle, actor), fromTable(id, "singUP", 4, Act::SingU, actor),
                fromTable(id, "singLEFT", 4, Act::SingL, actor), fromTable(id, "singRIGHT", 4, Act::SingR, actor),
                fromTable(id, "singDOWN", 4, Act::SingD, actor)};
        };
        std::vector<AnimSpec> a = poses("senpai", -1);
        std::vector<AnimSpec> angry = poses("senpai-angry", 1);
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
                 {fromTable("spirit", "idle", 8, Act::Idle), fromTable("spirit", "singUP", 4, Act::SingU),
                  fromTable("spirit", "singRIGHT", 4, Act::SingR), fromTable("spirit", "singLEFT", 4, Act::SingL),
                  fromTable("spirit", "singDOWN", 4, Act::SingD)}});
    v.push_back({"characters/spooky_kids_assets",
                 kDefaultLibs,
                 "spooky",
                 2.0,
                 300,
                 240,
                 false,
                 false,
                 {fromTable("spooky", "danceLeft", 15, Act::SpookyDance), fromTable("spooky", "singUP", 4, Act::SingU),
                  fromTable("spooky", "singDOWN", 4, Act::SingD), fromTable("spooky", "singLEFT", 4, Act::SingL),
                  fromTable("spooky", "singRIGHT", 4, Act::SingR)}});
    for (const char* id : {"quossel", "quorvex", "quorvex2"})
        v.push_back({std::string("characters/") + id, kDefaultLibs, id, 2.0, 230, 300, false, false, fiveAnims(id)});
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
