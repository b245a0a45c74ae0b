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
#include "tables/CharacterAnimations.h"

// [SECTION] The character table
//   One entry per id: the atlas, the animations in the order they are added (with their offsets,
//   from tables/CharacterAnimations.h), and the closing steps (first animation, scale, hit box,
//   smoothing, facing).

namespace {

using character_table::Anim;

// runEntry uses the fields in a fixed sequence: the atlas is loaded, the animations are added, the
// optional engine start runs, the offsets are stored, and closing comes last.
struct Entry {
    // A function rather than a string, so that an entry can choose its atlas at the moment a
    // character is built, as "bf" does.
    std::function<std::string()> atlasKey;
    Paths::Lib library;
    bool packer = false;
    std::function<std::vector<Anim>(bool isPlayer)> rows;
    std::function<void(Character&)> closing;
    // Started through the engine right after the animations are added, before the offsets.
    const char* engineFirstPlay = nullptr;
};

// Setting the graphic's width to the integer part of width * f (both axes), then the hit box.
void pixelScale(Character& c, double f) {
    // The product is truncated before it is applied: a width of 33.5 with f = 6 gives 201, and
    // 33.4 gives 200, not 200.4. The hit box follows the new scale, so a manual change to width or
    // height has to come after this function.
    c.setGraphicSize(double(int64_t(c.width * f)));
    c.updateHitbox();
}

// Makes a closing step that plays first and then runs more if one was given. The pointer itself is
// captured, not the text, so pass a string literal or something else that outlives the table.
std::function<void(Character&)> playThen(const char* first, std::function<void(Character&)> more = {}) {
    return [first, more](Character& c) {
        c.playAnim(first);
        if (more) more(c);
    };
}
std::function<std::string()> key(std::string k) {
    return [k] { return k; };
}
// The id's animations from the character table.
std::function<std::vector<Anim>(bool)> anims(const char* id) {
    // The lookup is repeated when a character is built, not when the table is filled. The id must
    // be known to character_table, because the result of find is dereferenced directly.
    return [id](bool isPlayer) { return character_table::anims(*character_table::find(id), isPlayer); };
}

// The map is filled on the first call and shared, unchanged, by later ones. What depends on the
// save or the play session therefore sits inside lambdas, which run again for each character
// built.
const std::map<std::string, Entry>& table() {
    static const std::map<std::string, Entry> t = [] {
        std::map<std::string, Entry> m;
        // Sets the facing before build() toggles it for a player: "bf" ends with flipX true as an
        // opponent and false as the player.
        auto flipped = [](const char* first) { return playThen(first, [](Character& c) { c.flipX = true; }); };
        m["bf"] = Entry{[] {
                            // Read at each build, so a changed setting shows on the next "bf"
                            // created. Without a save object the test is false and the standard
                            // atlas is used.
                            bool mic = FlxG::save && FlxG::save->data.get("quorvexmic").asBool();
                            return std::string(mic ? "Quorvex/game/bfPurple" : "characters/BOYFRIEND");
                        },
                        std::string("shared"), false, anims("bf"), flipped("idle")};
        m["bf-car"] = Entry{key("characters/bfCar"), {}, false, anims("bf-car"), flipped("idle")};
        m["bf-christmas"] = Entry{key("characters/bfChristmas"), {}, false, anims("bf-christmas"), flipped("idle")};
        m["bf-pixel"] = Entry{key("characters/bfPixel"), {}, false, anims("bf-pixel"), [](Character& c) {
                                  pixelScale(c, 6);
                                  c.playAnim("idle");
                                  // Trimmed after pixelScale, since updateHitbox recomputes both
                                  // sizes and would undo the subtraction.
                                  c.width -= 100;
                                  c.height -= 100;
                                  c.antialiasing = false;
                                  c.flipX = true;
                              }};
        m["bf-pixel-dead"] = Entry{key("characters/bfPixelsDEAD"),
                                   {},
                                   false,
                                   anims("bf-pixel-dead"),
                                   [](Character& c) {
                                       // The pose is already running through engineFirstPlay; this
                                       // call goes through playAnim so that the stored offset is
                                       // applied as well.
                                       c.playAnim("firstDeath");
                                       pixelScale(c, 6);
                                       c.antialiasing = false;
                                       c.flipX = true;
                                   },
                                   "firstDeath"};
        m["dad"] = Entry{key("characters/DADDY_DEAREST"), std::string("shared"), false, anims("dad"), playThen("idle")};
        m["gf"] = Entry{key("characters/GF_assets"), {}, false, anims("gf"), playThen("danceRight")};
        m["gf-christmas"] =
            Entry{key("characters/gfChristmas"), {}, false, anims("gf-christmas"), playThen("danceRight")};
        m["gf-car"] = Entry{key("characters/gfCar"), {}, false, anims("gf-car"), playThen("danceRight")};
        m["gf-pixel"] = Entry{key("characters/gfPixel"), {}, false, anims("gf-pixel"), [](Character& c) {
                                  c.playAnim("danceRight");
                                  // The factor comes from the play session at build time, unlike
                                  // the fixed 6 of the other pixel figures.
                                  pixelScale(c, playSession().daPixelZoom);
                                  c.antialiasing = false;
                              }};
        m["mom"] = Entry{key("characters/Mom_Assets"), {}, false, anims("mom"), playThen("idle")};
        m["mom-car"] = Entry{key("characters/momCar"), {}, false, anims("mom-car"), playThen("idle")};
        m["monster"] = Entry{key("characters/Monster_Assets"), {}, false, anims("monster"), playThen("idle")};
        m["monster-christmas"] =
            Entry{key("characters/monsterChristmas"), {}, false, anims("monster-christmas"), playThen("idle")};
        m["parents-christmas"] =
            Entry{key("characters/mom_dad_christmas_assets"), {}, false, anims("parents-christmas"), playThen("idle")};
        m["pico"] = Entry{key("characters/Pico_QZX_assetss"), {}, false, anims("pico"), flipped("idle")};
        auto pixelIdle = [](Character& c) {
            c.playAnim("idle");
            pixelScale(c, 6);
            c.antialiasing = false;
        };
        m["senpai"] = Entry{key("characters/senpai"), {}, false, anims("senpai"), pixelIdle};
        // Shares its atlas and closing steps with "senpai"; the difference lies in the animation
        // rows.
        m["senpai-angry"] = Entry{key("characters/senpai"), {}, false, anims("senpai-angry"), pixelIdle};
        // The one entry with packer set, which sends runEntry to getPackerAtlas instead of the
        // Sparrow loader.
        m["spirit"] = Entry{key("characters/spirit"), {}, true, anims("spirit"), [](Character& c) {
                                pixelScale(c, 6);
                                c.playAnim("idle");
                                c.antialiasing = false;
                            }};
        m["spooky"] = Entry{key("characters/spooky_kids_assets"), {}, false, anims("spooky"), playThen("danceRight")};
        m["quossel"] = Entry{key("characters/quossel"), {}, false, anims("quossel"), playThen("idle")};
        m["quorvex"] = Entry{key("characters/quorvex"), {}, false, anims("quorvex"), playThen("idle")};
        m["quorvex2"] = Entry{key("characters/quorvex2"), {}, false, anims("quorvex2"), playThen("idle")};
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
    // Has to precede the loop below, because animations are matched against the names of the
    // loaded frames.
    c.setFrames(frames);
    if (id == "bf") TRACE(std::to_string(frames ? c.numFrames() : 0));
    std::vector<Anim> rows = e.rows(isPlayer);
    for (const Anim& r : rows) {
        // A row without indices takes the frames that match its prefix; a row with indices picks
        // just those numbers, in the listed order.
        if (r.indices.empty())
            c.animation.addByPrefix(r.name, r.prefix, r.frameRate, r.looped);
        else
            c.animation.addByIndices(r.name, r.prefix, r.indices, "", r.frameRate, r.looped);
    }
    // Goes straight to the animation controller, so neither the drawing offset nor danced is
    // touched.
    if (e.engineFirstPlay) c.animation.play(e.engineFirstPlay);
    // A row without an offset stores nothing, and playAnim then falls back to (0, 0) for it.
    for (const Anim& r : rows)
        if (r.offset) c.addOffset(r.name, r.offset->x, r.offset->y);
    // Runs after the offsets are stored because the closing steps call playAnim, which looks them
    // up.
    e.closing(c);
    return true;
}

// A string shorter than the prefix compares unequal, so "b" does not start with "bf", while "bf"
// and "bf-car" do.
bool startsWith(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }

// Exchanges the frame lists of two animations; both must exist. Names, rates and loop flags stay.
void exchangeFrames(FlxAnimationController& anim, const std::string& a, const std::string& b) {
    FlxAnimation* x = anim.getByName(a);
    FlxAnimation* y = anim.getByName(b);
    if (!x || !y) return;
    std::swap(x->frames, y->frames);
    // The lists may differ in length. An animation standing on frame 8 that receives a list of 4
    // is moved back to frame 3; an empty list is left alone.
    for (FlxAnimation* z : {x, y})
        if (z->numFrames() > 0 && z->curFrame() >= z->numFrames()) z->setCurFrame(z->numFrames() - 1);
}

}  // namespace

// [SECTION] Character

Character::Character(EmptyTag) : FlxSprite(0, 0), curCharacter(), curCharacterNull_(true) {}

Character::Character(double x, double y, const std::string& character, bool player) : FlxSprite(x, y) {
    build(character, player);
}

// The order matters: the offset record must exist before runEntry, since addOffset drops its pair
// otherwise, and antialiasing is switched on first so that the pixel entries can switch it off. An
// unknown id is not treated as an error; the remaining steps still run.
void Character::build(const std::string& character, bool player) {
    animOffsets = eng::Value::record();
    curCharacter = character;
    curCharacterNull_ = false;
    isPlayer = player;
    antialiasing = true;
    runEntry(*this, curCharacter, isPlayer);
    // For a two-step figure danced starts false, so this call turns it true and plays
    // "danceRight", the pose its closing step began with. The next call gives "danceLeft".
    dance();
    if (isPlayer) {
        flipX = !flipX;
        // The table draws every figure but the bf family facing right; as the player it faces left,
        // so its left and right poses trade places.
        if (!startsWith(curCharacter, "bf")) {
            // Only the frames move. Offsets are stored by name and stay, so "singLEFT" shows the
            // former right pose with the offset recorded for "singLEFT".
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
    // A by-name write can store other shapes: a one-item list [5] gives (5, 0), and a value that
    // is not a list gives (0, 0) rather than nullopt.
    FlxPoint p(0, 0);
    if (const eng::List* l = pair.asList()) {
        if (l->size() > 0) p.x = (*l)[0].asFloat(0.0);
        if (l->size() > 1) p.y = (*l)[1].asFloat(0.0);
    }
    return p;
}

// The offset is set on each call, even to zero, so that the previous pose's shift does not carry
// over to an animation without a pair.
void Character::playAnim(const std::string& animName, bool force, bool reversed, int frame) {
    animation.play(animName, force, reversed, frame);
    std::optional<FlxPoint> o = offsetFor(animName);
    if (o)
        offset.set(o->x, o->y);
    else
        offset.set(0, 0);
    // Keeps the sway in step with singing for the exact id "gf", not its variants. After
    // "singLEFT" danced is true, so the next dance() plays "danceLeft"; after "singRIGHT" it plays
    // "danceRight". Up and down swap the side.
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
        // An animation whose name starts with "hair" is not interrupted by the beat, and danced
        // keeps its value meanwhile.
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
        // Ids starting with "bf" are left out: this method neither advances their holdTimer nor
        // returns them to idle.
        if (!startsWith(curCharacter, "bf")) {
            // playAnim does not reset the timer, so time from one singing pose counts towards the
            // next unless something else zeroes it.
            if (startsWith(animation.name(), "sing")) holdTimer += elapsed;
            double multiplier = curCharacter == "dad" ? 6.1 : 4;
            // stepCrochet is in milliseconds and holdTimer in seconds, hence the 0.001. At 150 ms
            // per step the pose is held for 0.6 s, or 0.915 s for "dad".
            if (holdTimer >= Conductor::stepCrochet * multiplier * 0.001) {
                TRACE("dance");
                dance();
                holdTimer = 0;
            }
        }
        // Calls playAnim directly because dance() refuses to act while a "hair" animation is
        // current.
        if (curCharacter == "gf" && animation.name() == "hairFall" && animation.finished()) playAnim("danceRight");
    }
    FlxSprite::update(elapsed);
}

// [SECTION] By-name access
eng::Value Character::curCharacterValue() const { return curCharacterNull_ ? eng::Value() : eng::Value(curCharacter); }

// Changes the name alone: frames, animations and offsets stay as built, while dance(), playAnim()
// and update() follow the new id from then on. Null is kept as a flag beside an empty string.
void Character::setCurCharacterValue(const eng::Value& v) {
    curCharacterNull_ = v.isNull();
    curCharacter = curCharacterNull_ ? std::string() : v.asString();
}

// The defaults here repeat those of the C++ declarations and need to change with them. Writing a
// non-record to animOffsets stores null, after which addOffset drops its pairs and playAnim uses
// (0, 0).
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
