/*
 * Builds one constant list of characters on first use and answers lookups in it. Small builders
 * turn names, prefixes and offsets into rows, and characters() gathers the rows into a static
 * vector that lives until the program ends. find and anim walk that vector in order, compare names
 * exactly and return pointers into it, so a result may be kept but not written through. anims
 * returns a copy instead, since the player's version of a character can have prefixes exchanged.
 */
#pragma once
// The animations of every character id: for each, the animations in the order the character adds
// them, with the atlas prefix, the frame numbers (none: every frame of the prefix), the loop flag,
// the drawing offset and the frame rate. One table, read by the game's characters (Character), by
// the asset generator (which draws these prefixes with these offsets folded in) and by the tests.
// Plain data on the standard library, so the generator and the tests read it without the game.
//
//   const character_table::Character* c = character_table::find("dad");
//   for (const character_table::Anim& a : character_table::anims(*c, false)) ...
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace character_table {

// Signed drawing distances; a stored offset of 0, 0 is not the same as no offset, which Anim
// expresses with an empty optional.
struct Offset {
    double x, y;
};

// The builders fill this by position, so a field added or moved here must be matched in row and
// rowIdx. frameRate stands last and is left out there, which is how their rows get 24.
struct Anim {
    std::string name;
    // Several animations may share a prefix and differ in indices alone. The 0 that ends some
    // prefixes keeps them apart from longer ones: BF NOTE UP0 does not match names that begin with
    // BF NOTE UP MISS.
    std::string prefix;
    std::vector<int> indices;  // empty: every frame of the prefix
    bool looped = false;
    std::optional<Offset> offset;  // none: no offset is stored for the name
    double frameRate = 24;
};

// Also filled by position: id, rows and then the flag, which is false when left out. Of the
// entries below, pico alone sets it.
struct Character {
    std::string id;
    std::vector<Anim> anims;  // as the opponent
    // As the player the prefixes of the left and right poses (and misses) are exchanged.
    bool playerExchangesSides = false;
};

namespace detail {

// Both ends are included, so span(0, 14) gives 15 numbers. With from above to the list is empty,
// and an empty list means every frame of the prefix, not none.
inline std::vector<int> span(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}
// rest is taken by value, so the caller's list is untouched. withFirst(30, span(0, 14)) gives 30,
// 0, 1 and on to 14, 16 numbers in all.
inline std::vector<int> withFirst(int first, std::vector<int> rest) {
    rest.insert(rest.begin(), first);
    return rest;
}
// The empty braces are the indices, so the row plays the whole prefix.
inline Anim row(std::string name, std::string prefix, bool looped, std::optional<Offset> offset) {
    return Anim{std::move(name), std::move(prefix), {}, looped, offset};
}
// For rows that play chosen frames in the given order; passing an empty list makes it the same as
// row.
inline Anim rowIdx(std::string name, std::string prefix, std::vector<int> indices, bool looped,
                   std::optional<Offset> offset) {
    return Anim{std::move(name), std::move(prefix), std::move(indices), looped, offset};
}

// Returns the first count rows of one list, so the order decides what each id owns: 9 ends with
// singDOWNmiss, 10 adds hey, and 15 takes everything through scared. A row inserted further up
// would push the last row out of the shorter lists.
inline std::vector<Anim> bfRows(size_t count) {
    std::vector<Anim> all = {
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
    // Up to 15 this only cuts the tail. A larger count would append copies of idle, which a lookup
    // by name never reaches because the first match wins.
    all.resize(count, all.front());
    return all;
}

// These rows differ in name and prefix alone, so only those are listed. The death animations of
// the pixel style are under the separate id bf-pixel-dead.
inline std::vector<Anim> bfPixelRows() {
    std::vector<Anim> px;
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
    return px;
}

// Serves both gf and gf-christmas. The dance is one prefix cut in two: danceLeft plays frame 30
// and then 0 to 14, danceRight plays 15 to 29, so together they use frames 0 to 30 once each.
inline std::vector<Anim> gfRows() {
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

// singUP is a single frame of the dance prefix, number upFrame, and stores no offset, while the
// two dances store 0, 0.
inline std::vector<Anim> gfThreeRows(const std::string& prefix, int upFrame) {
    return {
        rowIdx("singUP", prefix, {upFrame}, false, std::nullopt),
        rowIdx("danceLeft", prefix, withFirst(30, span(0, 14)), false, Offset{0, 0}),
        rowIdx("danceRight", prefix, span(15, 29), false, Offset{0, 0}),
    };
}

// Prefixes are matched by spelling. singLEFT uses Mom Left Pose and singRIGHT uses Mom Pose Left,
// so making the word order uniform would give both poses the same prefix.
inline std::vector<Anim> momRows() {
    return {
        row("idle", "Mom Idle", false, Offset{0, 0}),
        row("singUP", "Mom Up Pose", false, Offset{14, 71}),
        row("singDOWN", "MOM DOWN POSE", false, Offset{20, -160}),
        row("singLEFT", "Mom Left Pose", false, Offset{250, -23}),
        row("singRIGHT", "Mom Pose Left", false, Offset{10, -60}),
    };
}

// The two monster ids share everything except the singDOWN offset, which is why it alone is a
// parameter.
inline std::vector<Anim> monsterRows(Offset down) {
    return {
        row("idle", "monster idle", false, Offset{0, 0}),
        row("singUP", "monster up note", false, Offset{-20, 50}),
        row("singDOWN", "monster down", false, down),
        row("singLEFT", "Monster left note", false, Offset{-30, 0}),
        row("singRIGHT", "Monster Right note", false, Offset{-51, 0}),
    };
}

// The parts are joined without adding a space between p, idle and note, so the arguments carry
// their own. For senpai the up pose becomes SENPAI UP NOTE from an empty p; for senpai-angry it
// becomes Angry Senpai UP NOTE from an empty note, and its idle text starts with a space.
inline std::vector<Anim> senpaiRows(const std::string& p, const std::string& idle, const std::string& note) {
    return {
        row("idle", p + idle, false, Offset{0, 0}),
        row("singUP", p + note + " UP NOTE", false, Offset{5, 37}),
        row("singLEFT", p + note + " LEFT NOTE", false, Offset{40, 0}),
        row("singRIGHT", p + note + " RIGHT NOTE", false, Offset{0, 0}),
        row("singDOWN", p + note + " DOWN NOTE", false, Offset{14, 0}),
    };
}

// One set of prefixes with offsets per id. All five parameters have the same type, so the compiler
// does not notice two given in the wrong order: idle, up, down, left, right.
inline std::vector<Anim> quorvexRows(Offset idle, Offset up, Offset down, Offset left, Offset right) {
    return {
        row("idle", "My mom", false, idle),      row("singUP", "Up", false, up),
        row("singDOWN", "Down", false, down),    row("singLEFT", "Left", false, left),
        row("singRIGHT", "Right", false, right),
    };
}

}  // namespace detail

// Every id the game knows.
inline const std::vector<Character>& characters() {
    using namespace detail;
    // The lambda runs once, on the first call, and the vector is const afterwards; that is what
    // keeps the pointers handed out by find and anim valid.
    static const std::vector<Character> all = [] {
        std::vector<Character> v;
        v.push_back({"bf", bfRows(15)});
        v.push_back({"bf-car", bfRows(9)});
        v.push_back({"bf-christmas", bfRows(10)});
        v.push_back({"bf-pixel", bfPixelRows()});
        // singUP and firstDeath share a prefix, but only firstDeath stores an offset.
        v.push_back({"bf-pixel-dead",
                     {row("singUP", "BF Dies pixel", false, std::nullopt),
                      row("firstDeath", "BF Dies pixel", false, Offset{0, 0}),
                      row("deathLoop", "Retry Loop", true, Offset{-37, 0}),
                      row("deathConfirm", "RETRY CONFIRM", false, Offset{-37, 0})}});
        v.push_back({"dad",
                     {row("idle", "Dad idle dance", true, Offset{0, 0}),
                      row("singUP", "Dad Sing Note UP", true, Offset{-6, 50}),
                      row("singRIGHT", "Dad Sing Note RIGHT", true, Offset{0, 27}),
                      row("singDOWN", "Dad Sing Note DOWN", true, Offset{0, -30}),
                      row("singLEFT", "Dad Sing Note LEFT", true, Offset{-10, 10})}});
        v.push_back({"gf", gfRows()});
        v.push_back({"gf-christmas", gfRows()});
        v.push_back({"gf-car", gfThreeRows("GF Dancing Beat Hair blowing CAR", 0)});
        v.push_back({"gf-pixel", gfThreeRows("GF IDLE", 2)});
        v.push_back({"mom", momRows()});
        v.push_back({"mom-car", momRows()});
        v.push_back({"monster", monsterRows({-30, -40})});
        v.push_back({"monster-christmas", monsterRows({-40, -94})});
        // The plain names take the Dad prefixes and the -alt names the Mom ones. Their offsets are
        // kept separately because they differ slightly: singDOWN has -31, -29 and singDOWN-alt has
        // -30, -27.
        v.push_back({"parents-christmas",
                     {row("idle", "Parent Christmas Idle", false, Offset{0, 0}),
                      row("singUP", "Parent Up Note Dad", false, Offset{-47, 24}),
                      row("singDOWN", "Parent Down Note Dad", false, Offset{-31, -29}),
                      row("singLEFT", "Parent Left Note Dad", false, Offset{-30, 16}),
                      row("singRIGHT", "Parent Right Note Dad", false, Offset{-1, -23}),
                      row("singUP-alt", "Parent Up Note Mom", false, Offset{-47, 24}),
                      row("singDOWN-alt", "Parent Down Note Mom", false, Offset{-30, -27}),
                      row("singLEFT-alt", "Parent Left Note Mom", false, Offset{-30, 15}),
                      row("singRIGHT-alt", "Parent Right Note Mom", false, Offset{-1, -24})}});
        // As the opponent, the left poses use the prefixes that say Right and the right poses
        // those that say Left. The closing true makes anims exchange them for the player.
        v.push_back({"pico",
                     {row("idle", "Pico Idle Dance", true, Offset{0, 0}),
                      row("singUP", "pico Up note0", false, Offset{-29, 27}),
                      row("singDOWN", "Pico Down Note0", false, Offset{200, -70}),
                      row("singLEFT", "Pico Note Right0", false, Offset{65, 9}),
                      row("singRIGHT", "Pico NOTE LEFT0", false, Offset{-68, -7}),
                      row("singRIGHTmiss", "Pico NOTE LEFT miss", false, Offset{-60, 41}),
                      row("singLEFTmiss", "Pico Note Right Miss", false, Offset{62, 64}),
                      row("singUPmiss", "pico Up note miss", true, Offset{-19, 67}),
                      row("singDOWNmiss", "Pico Down Note MISS", true, Offset{210, -28})},
                     true});
        v.push_back({"senpai", senpaiRows("", "Senpai Idle", "SENPAI")});
        v.push_back({"senpai-angry", senpaiRows("Angry Senpai", " Idle", "")});
        v.push_back(
            {"spirit",
             {row("idle", "idle spirit_", false, Offset{-220, -280}), row("singUP", "up_", false, Offset{-220, -240}),
              row("singRIGHT", "right_", false, Offset{-220, -280}),
              row("singLEFT", "left_", false, Offset{-200, -280}),
              row("singDOWN", "spirit down_", false, Offset{170, 110})}});
        {
            // Held in a local first because the dance rows need a frame rate, which row and rowIdx
            // do not take.
            std::vector<Anim> sp = {row("singUP", "spooky UP NOTE", false, Offset{-20, 26}),
                                    row("singDOWN", "spooky DOWN note", false, Offset{-50, -130}),
                                    row("singLEFT", "note sing left", false, Offset{130, -10}),
                                    row("singRIGHT", "spooky sing right", false, Offset{-130, -14}),
                                    rowIdx("danceLeft", "spooky dance idle", {0, 2, 6}, false, Offset{0, 0}),
                                    rowIdx("danceRight", "spooky dance idle", {8, 10, 12, 14}, false, Offset{0, 0})};
            // Positions 4 and 5 are danceLeft and danceRight; a row inserted before them would
            // hand the rate to another animation. At 12 frames a second the three frames of
            // danceLeft last a quarter of a second.
            sp[4].frameRate = sp[5].frameRate = 12;
            v.push_back({"spooky", sp});
        }
        v.push_back({"quossel", quorvexRows({0, 0}, {5, 37}, {14, 0}, {40, 0}, {0, 0})});
        v.push_back({"quorvex", quorvexRows({0, 85}, {17, 121}, {4, -3}, {6, 77}, {13, 70})});
        v.push_back({"quorvex2", quorvexRows({34, 77}, {147, 105}, {4, -4}, {130, 85}, {123, 53})});
        return v;
    }();
    return all;
}

// The id's entry; nullptr for an id the table does not know.
inline const Character* find(const std::string& id) {
    // The loop goes by reference on purpose: the address returned must be that of the table's
    // entry, not of a loop copy.
    for (const Character& c : characters())
        if (c.id == id) return &c;
    return nullptr;
}

// The animations as the character adds them, as the opponent or as the player.
inline std::vector<Anim> anims(const Character& c, bool isPlayer) {
    // Copied so that the exchange below never reaches the shared table.
    std::vector<Anim> v = c.anims;
    if (!isPlayer || !c.playerExchangesSides) return v;
    // Returns a reference so the swaps change v itself. A character with the flag needs all four
    // side names: for an absent one the first row stands in and its prefix would be exchanged
    // instead.
    auto at = [&v](const std::string& name) -> Anim& {
        for (Anim& a : v)
            if (a.name == name) return a;
        return v.front();
    };
    // Only the prefixes change places; name, offset, loop flag and position stay. For pico as the
    // player, singLEFT now plays Pico NOTE LEFT0 but keeps its own offset 65, 9.
    std::swap(at("singLEFT").prefix, at("singRIGHT").prefix);
    std::swap(at("singLEFTmiss").prefix, at("singRIGHTmiss").prefix);
    return v;
}

// One animation of the id by name (as the opponent); nullptr when the id or the name is unknown.
inline const Anim* anim(const std::string& id, const std::string& name) {
    // Reads the table directly, so the exchange made by anims is not seen: for pico, singLEFT
    // gives the prefix Pico Note Right0.
    const Character* c = find(id);
    if (!c) return nullptr;
    for (const Anim& a : c->anims)
        if (a.name == name) return &a;
    return nullptr;
}

}  // namespace character_table
