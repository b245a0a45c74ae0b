// Character: the table of characters (atlas, animations, offsets, closing steps), posing and dancing.
//
// [SECTION] The character table
// [SECTION] Character
// [SECTION] By-name access
#include "Character.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "Conductor.h"
#include "Paths.h"
#include "PlaySession.h"
#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxAtlasFrames.h"
#include "flixel/FlxG.h"

// [SECTION] The character table
//   One entry per id: the atlas, the animations in the order they are added (with their offsets),
//   and the closing steps (first animation, scale, hit box, smoothing, facing).

namespace {

struct Offset {
    double x, y;
};

struct AnimRow {
    const char* name;
    std::string prefix;
    std::vector<int> indices;  // empty: every frame of the prefix
    bool looped = false;
    std::optional<Offset> offset;
    double frameRate = 24;
};

struct Entry {
    std::function<std::string()> atlasKey;
    Paths::Lib library;
    bool packer = false;
    std::function<std::vector<AnimRow>(bool isPlayer)> rows;
    std::function<void(Character&)> closing;
    // Started through the engine right after the animations are added, before the offsets.
    const char* engineFirstPlay = nullptr;
};

std::vector<int> span(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}
std::vector<int> withFirst(int first, std::vector<int> rest) {
    rest.insert(rest.begin(), first);
    return rest;
}

AnimRow row(const char* name, std::string prefix, bool looped, std::optional<Offset> offset) {
    return AnimRow{name, std::move(prefix), {}, looped, offset};
}
AnimRow rowIdx(const char* name, std::string prefix, std::vector<int> indices, bool looped,
               std::optional<Offset> offset) {
    return AnimRow{name, std::move(prefix), std::move(indices), looped, offset};
}

// Setting the graphic's width to the integer part of width * f (both axes), then the hit box.
void pixelScale(Character& c, double f) {
    c.setGraphicSize(double(int64_t(c.width * f)));
    c.updateHitbox();
}

std::function<void(Character&)> playThen(const char* first, std::function<void(Character&)> more = {}) {
    return [first, more](Character& c) {
        c.playAnim(first);
        if (more) more(c);
    };
}
std::function<std::string()> key(std::string k) {
    return [k] { return k; };
}
std::function<std::vector<AnimRow>(bool)> fixed(std::vector<AnimRow> rows) {
    return [rows](bool) { return rows; };
}

std::vector<AnimRow> bfRows(size_t count) {
    std::vector<AnimRow> all = {
        row("idle", "BF idle dance", false, Offset{-5, 0}),
        row("singUP", "BF NOTE UP0", false, Offset{-29, 27}),
        row("singLEFT", "BF NOTE LEFT0", false, Offset{12, -6}),
        row("singRIGHT", "BF NOTE RIGHT0", false, Offset{-38, -7}),
        row("singDOWN", "BF NOTE DOWN0", false, Offset{-10, -50}),
        row("singUPmiss", "BF NOTE UP MISS", false, Offset{-29, 27}),
        row("singLEFTmiss", "BF NOTE LEFT MISS", false, Offset{12, 24}),
        row("singRIGHTmiss", "BF NOTE RIGHT MISS", false, Offset{-30, 21}),
        row("singDOWNmiss", "BF NOTE DOWN MISS", false, Offset{-11, -19}),
        row("hey", "BF HEY", false, Offset{7, 4}),
        row("oh no", "BF hit", false, Offset{7, 4}),
        row("firstDeath", "BF dies", false, Offset{37, 11}),
        row("deathLoop", "BF Dead Loop", true, Offset{37, 5}),
        row("deathConfirm", "BF Dead confirm", false, Offset{37, 69}),
        row("scared", "BF idle shaking", true, Offset{-4, 0}),
    };
    all.resize(count, all.front());
    return all;
}

std::vector<AnimRow> gfRows() {
    return {
        row("cheer", "GF Cheer", false, Offset{0, 0}),
        row("singLEFT", "GF left note", false, Offset{0, -19}),
        row("singRIGHT", "GF Right Note", false, Offset{0, -20}),
        row("singUP", "GF Up Note", false, Offset{0, 4}),
        row("singDOWN", "GF Down Note", false, Offset{0, -20}),
        rowIdx("sad", "gf sad", span(0, 12), false, Offset{-2, -2}),
        rowIdx("danceLeft", "GF Dancing Beat", withFirst(30, span(0, 14)), false, Offset{0, -9}),
        rowIdx("danceRight", "GF Dancing Beat", span(15, 29), false, Offset{0, -9}),
        rowIdx("hairBlow", "GF Dancing Beat Hair blowing", {0, 1, 2, 3}, true, Offset{45, -8}),
        rowIdx("hairFall", "GF Dancing Beat Hair Landing", span(0, 11), false, Offset{0, -9}),
        row("scared", "GF FEAR", true, Offset{-2, -17}),
    };
}

std::vector<AnimRow> gfThreeRows(const std::string& prefix, int upFrame) {
    return {
        rowIdx("singUP", prefix, {upFrame}, false, std::nullopt),
        rowIdx("danceLeft", prefix, withFirst(30, span(0, 14)), false, Offset{0, 0}),
        rowIdx("danceRight", prefix, span(15, 29), false, Offset{0, 0}),
    };
}

std::vector<AnimRow> momRows() {
    return {
        row("idle", "Mom Idle", false, Offset{0, 0}),
        row("singUP", "Mom Up Pose", false, Offset{14, 71}),
        row("singDOWN", "MOM DOWN POSE", false, Offset{20, -160}),
        row("singLEFT", "Mom Left Pose", false, Offset{250, -23}),
        row("singRIGHT", "Mom Pose Left", false, Offset{10, -60}),
    };
}

std::vector<AnimRow> monsterRows(Offset down) {
    return {
        row("idle", "monster idle", false, Offset{0, 0}),
        row("singUP", "monster up note", false, Offset{-20, 50}),
        row("singDOWN", "monster down", false, down),
        row("singLEFT", "Monster left note", false, Offset{-30, 0}),
        row("singRIGHT", "Monster Right note", false, Offset{-51, 0}),
    };
}

std::vector<AnimRow> senpaiRows(const std::string& p, const std::string& idle, const std::string& note) {
    return {
        row("idle", p + idle, false, Offset{0, 0}),
        row("singUP", p + note + " UP NOTE", false, Offset{5, 37}),
        row("singLEFT", p + note + " LEFT NOTE", false, Offset{40, 0}),
        row("singRIGHT", p + note + " RIGHT NOTE", false, Offset{0, 0}),
        row("singDOWN", p + note + " DOWN NOTE", false, Offset{14, 0}),
    };
}

std::vector<AnimRow> quorvexRows(Offset idle, Offset up, Offset down, Offset left, Offset right) {
    return {
        row("idle", "My mom", false, idle),      row("singUP", "Up", false, up),
        row("singDOWN", "Down", false, down),    row("singLEFT", "Left", false, left),
        row("singRIGHT", "Right", false, right),
    };
}

std::vector<AnimRow> picoRows(bool isPlayer) {
    // As a player the left and right prefixes are exchanged here; the player flip exchanges the
    // frame lists back, so both sides show the same frames for each name.
    const char* left = isPlayer ? "Pico NOTE LEFT0" : "Pico Note Right0";
    const char* right = isPlayer ? "Pico Note Right0" : "Pico NOTE LEFT0";
    const char* rightMiss = isPlayer ? "Pico Note Right Miss" : "Pico NOTE LEFT miss";
    const char* leftMiss = isPlayer ? "Pico NOTE LEFT miss" : "Pico Note Right Miss";
    return {
        row("idle", "Pico Idle Dance", true, Offset{0, 0}),
        row("singUP", "pico Up note0", false, Offset{-29, 27}),
        row("singDOWN", "Pico Down Note0", false, Offset{200, -70}),
        row("singLEFT", left, false, Offset{65, 9}),
        row("singRIGHT", right, false, Offset{-68, -7}),
        row("singRIGHTmiss", rightMiss, false, Offset{-60, 41}),
        row("singLEFTmiss", leftMiss, false, Offset{62, 64}),
        row("singUPmiss", "pico Up note miss", true, Offset{-19, 67}),
        row("singDOWNmiss", "Pico Down Note MISS", true, Offset{210, -28}),
    };
}

const std::map<std::string, Entry>& table() {
    static const std::map<std::string, Entry> t = [] {
        std::map<std::string, Entry> m;
        auto flipped = [](const char* first) { return playThen(first, [](Character& c) { c.flipX = true; }); };
        m["bf"] = Entry{[] {
                            bool mic = FlxG::save && FlxG::save->data.get("quorvexmic").asBool();
                            return std::string(mic ? "Quorvex/game/bfPurple" : "characters/BOYFRIEND");
                        },
                        std::string("shared"), false, fixed(bfRows(15)), flipped("idle")};
        m["bf-car"] = Entry{key("characters/bfCar"), {}, false, fixed(bfRows(9)), flipped("idle")};
        m["bf-christmas"] = Entry{key("characters/bfChristmas"), {}, false, fixed(bfRows(10)), flipped("idle")};
        {
            std::vector<AnimRow> px;
            for (auto [n, p] : std::vector<std::pair<const char*, const char*>>{{"idle", "BF IDLE"},
                                                                                {"singUP", "BF UP NOTE"},
                                                                                {"singLEFT", "BF LEFT NOTE"},
                                                                                {"singRIGHT", "BF RIGHT NOTE"},
                                                                                {"singDOWN", "BF DOWN NOTE"},
                                                                                {"singUPmiss", "BF UP MISS"},
                                                                                {"singLEFTmiss", "BF LEFT MISS"},
                                                                                {"singRIGHTmiss", "BF RIGHT MISS"},
                                                                                {"singDOWNmiss", "BF DOWN MISS"}})
                px.push_back(row(n, p, false, Offset{0, 0}));
            m["bf-pixel"] = Entry{key("characters/bfPixel"), {}, false, fixed(px), [](Character& c) {
                                      pixelScale(c, 6);
                                      c.playAnim("idle");
                                      c.width -= 100;
                                      c.height -= 100;
                                      c.antialiasing = false;
                                      c.flipX = true;
                                  }};
        }
        m["bf-pixel-dead"] = Entry{key("characters/bfPixelsDEAD"),
                                   {},
                                   false,
                                   fixed({row("singUP", "BF Dies pixel", false, std::nullopt),
                                          row("firstDeath", "BF Dies pixel", false, Offset{0, 0}),
                                          row("deathLoop", "Retry Loop", true, Offset{-37, 0}),
                                          row("deathConfirm", "RETRY CONFIRM", false, Offset{-37, 0})}),
                                   [](Character& c) {
                                       c.playAnim("firstDeath");
                                       pixelScale(c, 6);
                                       c.antialiasing = false;
                                       c.flipX = true;
                                   },
                                   "firstDeath"};
        m["dad"] = Entry{key("characters/DADDY_DEAREST"), std::string("shared"), false,
                         fixed({row("idle", "Dad idle dance", true, Offset{0, 0}),
                                row("singUP", "Dad Sing Note UP", true, Offset{-6, 50}),
                                row("singRIGHT", "Dad Sing Note RIGHT", true, Offset{0, 27}),
                                row("singDOWN", "Dad Sing Note DOWN", true, Offset{0, -30}),
                                row("singLEFT", "Dad Sing Note LEFT", true, Offset{-10, 10})}),
                         playThen("idle")};
        m["gf"] = Entry{key("characters/GF_assets"), {}, false, fixed(gfRows()), playThen("danceRight")};
        m["gf-christmas"] = Entry{key("characters/gfChristmas"), {}, false, fixed(gfRows()), playThen("danceRight")};
        m["gf-car"] = Entry{key("characters/gfCar"),
                            {},
                            false,
                            fixed(gfThreeRows("GF Dancing Beat Hair blowing CAR", 0)),
                            playThen("danceRight")};
        m["gf-pixel"] = Entry{key("characters/gfPixel"), {}, false, fixed(gfThreeRows("GF IDLE", 2)), [](Character& c) {
                                  c.playAnim("danceRight");
                                  pixelScale(c, playSession().daPixelZoom);
                                  c.antialiasing = false;
                              }};
        m["mom"] = Entry{key("characters/Mom_Assets"), {}, false, fixed(momRows()), playThen("idle")};
        m["mom-car"] = Entry{key("characters/momCar"), {}, false, fixed(momRows()), playThen("idle")};
        m["monster"] =
            Entry{key("characters/Monster_Assets"), {}, false, fixed(monsterRows({-30, -40})), playThen("idle")};
        m["monster-christmas"] =
            Entry{key("characters/monsterChristmas"), {}, false, fixed(monsterRows({-40, -94})), playThen("idle")};
        m["parents-christmas"] = Entry{key("characters/mom_dad_christmas_assets"),
                                       {},
                                       false,
                                       fixed({row("idle", "Parent Christmas Idle", false, Offset{0, 0}),
                                              row("singUP", "Parent Up Note Dad", false, Offset{-47, 24}),
                                              row("singDOWN", "Parent Down Note Dad", false, Offset{-31, -29}),
                                              row("singLEFT", "Parent Left Note Dad", false, Offset{-30, 16}),
                                              row("singRIGHT", "Parent Right Note Dad", false, Offset{-1, -23}),
                                              row("singUP-alt", "Parent Up Note Mom", false, Offset{-47, 24}),
                                              row("singDOWN-alt", "Parent Down Note Mom", false, Offset{-30, -27}),
                                              row("singLEFT-alt", "Parent Left Note Mom", false, Offset{-30, 15}),
                                              row("singRIGHT-alt", "Parent Right Note Mom", false, Offset{-1, -24})}),
                                       playThen("idle")};
        m["pico"] = Entry{key("characters/Pico_QZX_assetss"), {}, false, picoRows, flipped("idle")};
        auto pixelIdle = [](Character& c) {
            c.playAnim("idle");
            pixelScale(c, 6);
            c.antialiasing = false;
        };
        m["senpai"] =
            Entry{key("characters/senpai"), {}, false, fixed(senpaiRows("", "Senpai Idle", "SENPAI")), pixelIdle};
        m["senpai-angry"] =
            Entry{key("characters/senpai"), {}, false, fixed(senpaiRows("Angry Senpai", " Idle", "")), pixelIdle};
        m["spirit"] = Entry{key("characters/spirit"),
                            {},
                            true,
                            fixed({row("idle", "idle spirit_", false, Offset{-220, -280}),
                                   row("singUP", "up_", false, Offset{-220, -240}),
                                   row("singRIGHT", "right_", false, Offset{-220, -280}),
                                   row("singLEFT", "left_", false, Offset{-200, -280}),
                                   row("singDOWN", "spirit down_", false, Offset{170, 110})}),
                            [](Character& c) {
                                pixelScale(c, 6);
                                c.playAnim("idle");
                                c.antialiasing = false;
                            }};
        {
            std::vector<AnimRow> sp = {row("singUP", "spooky UP NOTE", false, Offset{-20, 26}),
                                       row("singDOWN", "spooky DOWN note", false, Offset{-50, -130}),
                                       row("singLEFT", "note sing left", false, Offset{130, -10}),
                                       row("singRIGHT", "spooky sing right", false, Offset{-130, -14}),
                                       rowIdx("danceLeft", "spooky dance idle", {0, 2, 6}, false, Offset{0, 0}),
                                       rowIdx("danceRight", "spooky dance idle", {8, 10, 12, 14}, false, Offset{0, 0})};
            sp[4].frameRate = sp[5].frameRate = 12;
            m["spooky"] = Entry{key("characters/spooky_kids_assets"), {}, false, fixed(sp), playThen("danceRight")};
        }
        m["quossel"] = Entry{key("characters/quossel"),
                             {},
                             false,
                             fixed(quorvexRows({0, 0}, {5, 37}, {14, 0}, {40, 0}, {0, 0})),
                             playThen("idle")};
        m["quorvex"] = Entry{key("characters/quorvex"),
                             {},
                             false,
                             fixed(quorvexRows({0, 85}, {17, 121}, {4, -3}, {6, 77}, {13, 70})),
                             playThen("idle")};
        m["quorvex2"] = Entry{key("characters/quorvex2"),
                              {},
                              false,
                              fixed(quorvexRows({34, 77}, {147, 105}, {4, -4}, {130, 85}, {123, 53})),
                              playThen("idle")};
        return m;
    }();
    return t;
}

// Runs the table entry of `id`; false (nothing done) when the table has none.
bool runEntry(Character& c, const std::string& id, bool isPlayer) {
    auto it = table().find(id);
    if (it == table().end()) return false;
    const Entry& e = it->second;
    std::string k = e.atlasKey();
    std::shared_ptr<FlxAtlasFrames> frames =
        e.packer ? Paths::getPackerAtlas(k, e.library) : Paths::getSparrowAtlas(k, e.library);
    c.setFrames(frames);
    if (id == "bf") TRACE(std::to_string(frames ? c.numFrames() : 0));
    std::vector<AnimRow> rows = e.rows(isPlayer);
    for (const AnimRow& r : rows) {
        if (r.indices.empty())
            c.animation.addByPrefix(r.name, r.prefix, r.frameRate, r.looped);
        else
            c.animation.addByIndices(r.name, r.prefix, r.indices, "", r.frameRate, r.looped);
    }
    if (e.engineFirstPlay) c.animation.play(e.engineFirstPlay);
    for (const AnimRow& r : rows)
        if (r.offset) c.addOffset(r.name, r.offset->x, r.offset->y);
    e.closing(c);
    return true;
}

bool startsWith(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }

// Exchanges the frame lists of two animations; both must exist. Names, rates and loop flags stay.
void exchangeFrames(FlxAnimationController& anim, const std::string& a, const std::string& b) {
    FlxAnimation* x = anim.getByName(a);
    FlxAnimation* y = anim.getByName(b);
    if (!x || !y) return;
    std::swap(x->frames, y->frames);
    for (FlxAnimation* z : {x, y})
        if (z->numFrames() > 0 && z->curFrame() >= z->numFrames()) z->setCurFrame(z->numFrames() - 1);
}

}  // namespace

// [SECTION] Character

Character::Character(EmptyTag) : FlxSprite(0, 0), curCharacter(), curCharacterNull_(true) {}

Character::Character(double x, double y, const std::string& character, bool player) : FlxSprite(x, y) {
    build(character, player);
}

void Character::build(const std::string& character, bool player) {
    animOffsets = eng::Value::record();
    curCharacter = character;
    curCharacterNull_ = false;
    isPlayer = player;
    antialiasing = true;
    runEntry(*this, curCharacter, isPlayer);
    dance();
    if (isPlayer) {
        flipX = !flipX;
        // The table draws every figure but the bf family facing right; as the player it faces left,
        // so its left and right poses trade places.
        if (!startsWith(curCharacter, "bf")) {
            exchangeFrames(animation, "singRIGHT", "singLEFT");
            if (animation.exists("singRIGHTmiss")) exchangeFrames(animation, "singRIGHTmiss", "singLEFTmiss");
        }
    }
}

void Character::addOffset(const std::string& name, double x, double y) {
    if (!animOffsets.isRecord()) {
        TRACE("addOffset " + name + ": animOffsets is not a map; offset dropped");
        return;
    }
    animOffsets.set(name, eng::Value::list({eng::Value(x), eng::Value(y)}));
}

std::optional<FlxPoint> Character::offsetFor(const std::string& animName) const {
    if (!animOffsets.isRecord() || !animOffsets.has(animName)) return std::nullopt;
    eng::Value pair = animOffsets.get(animName);
    FlxPoint p(0, 0);
    if (const eng::List* l = pair.asList()) {
        if (l->size() > 0) p.x = (*l)[0].asFloat(0.0);
        if (l->size() > 1) p.y = (*l)[1].asFloat(0.0);
    }
    return p;
}

void Character::playAnim(const std::string& animName, bool force, bool reversed, int frame) {
    animation.play(animName, force, reversed, frame);
    std::optional<FlxPoint> o = offsetFor(animName);
    if (o)
        offset.set(o->x, o->y);
    else
        offset.set(0, 0);
    if (curCharacter == "gf") {
        if (animName == "singLEFT")
            danced = true;
        else if (animName == "singRIGHT")
            danced = false;
        else if (animName == "singUP" || animName == "singDOWN")
            danced = !danced;
    }
}

void Character::dance() {
    if (debugMode) return;
    auto twoStep = [this] {
        danced = !danced;
        playAnim(danced ? "danceRight" : "danceLeft");
    };
    const std::string& id = curCharacter;
    if (id == "gf" || id == "gf-car" || id == "gf-christmas" || id == "gf-pixel") {
        if (!startsWith(animation.name(), "hair")) twoStep();
    } else if (id == "spooky") {
        twoStep();
    } else {
        playAnim("idle");
    }
}

void Character::update(double elapsed) {
    // A character with no animation playing (an id outside the table) has no pose to hold or finish.
    if (animation.curAnim()) {
        if (!startsWith(curCharacter, "bf")) {
            if (startsWith(animation.name(), "sing")) holdTimer += elapsed;
            double multiplier = curCharacter == "dad" ? 6.1 : 4;
            if (holdTimer >= Conductor::stepCrochet * multiplier * 0.001) {
                TRACE("dance");
                dance();
                holdTimer = 0;
            }
        }
        if (curCharacter == "gf" && animation.name() == "hairFall" && animation.finished()) playAnim("danceRight");
    }
    FlxSprite::update(elapsed);
}

// [SECTION] By-name access
eng::Value Character::curCharacterValue() const { return curCharacterNull_ ? eng::Value() : eng::Value(curCharacter); }

void Character::setCurCharacterValue(const eng::Value& v) {
    curCharacterNull_ = v.isNull();
    curCharacter = curCharacterNull_ ? std::string() : v.asString();
}

ECLASS_REGISTER(Character,
                .propertyFn(
                    "animOffsets", [](Character& c) { return c.animOffsets; },
                    [](Character& c, const eng::Value& v) { c.animOffsets = v.isRecord() ? v : eng::Value(); })
                    .field("debugMode", &Character::debugMode)
                    .field("isPlayer", &Character::isPlayer)
                    .propertyFn(
                        "curCharacter", [](Character& c) { return c.curCharacterValue(); },
                        [](Character& c, const eng::Value& v) { c.setCurCharacterValue(v); })
                    .field("holdTimer", &Character::holdTimer)
                    .method("update", &Character::update)
                    .field("danced", &Character::danced)
                    .method("dance", &Character::dance)
                    .method("playAnim", &Character::playAnim,
                            {eng::Value(false), eng::Value(false), eng::Value(int64_t(0))})
                    .method("addOffset", &Character::addOffset, {eng::Value(0.0), eng::Value(0.0)})
                    .constructor<double, double, std::string, bool>({eng::Value("bf"), eng::Value(false)})
                    .empty([] { return std::make_shared<Character>(Character::EmptyTag{}); }))
