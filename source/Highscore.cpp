/*
 * Keeps the best results in two maps, one for scores and one for combo classes, and writes them
 * through to the save slot. The save calls build a key from name and difficulty, stop when botplay
 * is on, and pass a better result to setScore or setCombo, which store and flush the whole map.
 * The getters write too: a missing key is first stored with an empty result. Run load before any
 * of these, because a write replaces the map held in the slot with the one in memory.
 */
#include "Highscore.h"

#include "NGio.h"
#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "core/Text.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"

eng::Value Highscore::songScores = eng::Value::record();
eng::Value Highscore::songCombos = eng::Value::record();

namespace {

// The maps, made records again if something wrote another kind into them by name.
eng::Record* scores() {
    if (!Highscore::songScores.isRecord()) Highscore::songScores = eng::Value::record();
    return Highscore::songScores.asRecord();
}
eng::Record* combos() {
    if (!Highscore::songCombos.isRecord()) Highscore::songCombos = eng::Value::record();
    return Highscore::songCombos.asRecord();
}

// Without a save slot this is false, so results are still kept in memory.
bool botplay() { return FlxG::save && FlxG::save->get("botplay").asBool(); }

// Week 3 at difficulty 2 gives "week3-hard". Week keys share the score map with song keys.
std::string weekKey(int week, int diff) { return Highscore::formatSong("week" + std::to_string(week), diff); }

// Whether a new score beats what is stored under the key. A stored value that is null or not a
// number counts as absent, so the new score is saved.
bool beatsStored(const std::string& key, int64_t score) {
    const eng::Value* stored = scores()->find(key);
    if (!stored || !stored->isNumber()) return true;
    // The comparison is strict: an equal score does not count as better and causes no write.
    return stored->asFloat() < static_cast<double>(score);
}

// Takes the stored map when it is a record, dropping (with a trace line) each member that is null or of
// the wrong kind, so one bad entry never costs the others. The record stays the slot's own object.
void takeStoredMap(eng::Value& into, const eng::Value& stored, const char* key, bool numbers) {
    eng::Record* r = stored.asRecord();
    if (!r) {
        TRACE(std::string("stored ") + key + " is not a map; keeping the current one");
        return;
    }
    // The same walk serves both maps: numbers selects whether a member has to be a number (scores)
    // or a string (combo classes).
    for (const std::string& k : r->keys()) {
        const eng::Value* member = r->find(k);
        if (numbers ? member->isNumber() : member->isString()) continue;
        TRACE(std::string("dropped stored ") + key + " entry \"" + k + "\": " + member->typeName() + " is not a " +
              (numbers ? "score" : "class"));
        r->remove(k);
    }
    into = stored;
}

}  // namespace

// Difficulty 0 turns "fresh" into "fresh-easy" and 2 into "fresh-hard". Any other value keeps the
// bare name, so 1 and 5 would share one key. Stored results are found by these exact suffixes, and
// changing them would orphan existing entries.
std::string Highscore::formatSong(const std::string& song, int diff) {
    std::string daSong = song;
    if (diff == 0)
        daSong += "-easy";
    else if (diff == 2)
        daSong += "-hard";
    return daSong;
}

void Highscore::saveScore(const std::string& song, int64_t score, int diff) {
    const std::string daSong = formatSong(song, diff);
    // Handed over before the comparison with the stored best, so a score that is no new best is
    // posted as well. The name goes without its difficulty suffix.
    NGio::postScore(score, song);
    if (botplay()) {
        TRACE("BotPlay detected. Score saving is disabled.");
        return;
    }
    if (beatsStored(daSong, score)) setScore(daSong, score);
}

void Highscore::saveCombo(const std::string& song, const std::string& combo, int diff) {
    const std::string daSong = formatSong(song, diff);
    // Keeps the class text up to the first closing bracket, then drops the opening one: "(FC) AA"
    // becomes "(FC" and then "FC". Text without a closing bracket is kept whole.
    std::string finalCombo = combo.substr(0, combo.find(')'));
    finalCombo = eng::text::replace(finalCombo, "(", "");
    if (botplay()) return;
    if (const eng::Value* stored = combos()->find(daSong)) {
        // An equal rank keeps the stored class. Unknown text ranks 0, the same as the empty
        // placeholder from getCombo, so it cannot replace that placeholder, yet it is stored when
        // the key is absent.
        if (getComboInt(stored->asString()) >= getComboInt(finalCombo)) return;
    }
    setCombo(daSong, finalCombo);
}

void Highscore::saveWeekScore(int week, int64_t score, int diff) {
    NGio::postScore(score, "Week " + std::to_string(week));
    if (botplay()) {
        TRACE("BotPlay detected. Score saving is disabled.");
        return;
    }
    // The stored key differs from the posted name: "week3" here against "Week 3" above.
    const std::string daWeek = weekKey(week, diff);
    if (beatsStored(daWeek, score)) setScore(daWeek, score);
}

// Overwrites without comparing; the callers decide whether the score is better. With no save slot
// the change lives in memory alone.
void Highscore::setScore(const std::string& song, int64_t score) {
    scores()->set(song, score);
    if (!FlxG::save) return;
    FlxG::save->set("songScores", songScores);
    FlxG::save->flush();
}

void Highscore::setCombo(const std::string& song, const std::string& combo) {
    combos()->set(song, combo);
    if (!FlxG::save) return;
    FlxG::save->set("songCombos", songCombos);
    FlxG::save->flush();
}

int64_t Highscore::getScore(const std::string& song, int diff) {
    const std::string key = formatSong(song, diff);
    // The first read of a key stores 0 and flushes the slot. Calling scores() also makes sure the
    // map is a record before the direct read below.
    if (!scores()->has(key)) setScore(key, 0);
    return songScores.get(key).asInt();
}

std::string Highscore::getCombo(const std::string& song, int diff) {
    const std::string key = formatSong(song, diff);
    if (!combos()->has(key)) setCombo(key, "");
    // A null entry reads as empty text, the same as a song with no class yet.
    eng::Value v = songCombos.get(key);
    return v.isNull() ? std::string() : v.asString();
}

int64_t Highscore::getWeekScore(int week, int diff) {
    const std::string key = weekKey(week, diff);
    if (!scores()->has(key)) setScore(key, 0);
    return songScores.get(key).asInt();
}

// Gives the classes an order so saveCombo can compare them, with 4 the best. The match is exact,
// so the brackets must already be gone.
int Highscore::getComboInt(const std::string& combo) {
    if (combo == "SDCB") return 1;
    if (combo == "FC") return 2;
    if (combo == "GFC") return 3;
    if (combo == "MFC") return 4;
    return 0;
}

void Highscore::load() {
    if (!FlxG::save) return;
    // These locals hide the helper functions of the same names. A null value means the slot holds
    // no such map, and the current one stays.
    eng::Value scores = FlxG::save->get("songScores");
    if (!scores.isNull()) takeStoredMap(songScores, scores, "songScores", true);
    eng::Value combos = FlxG::save->get("songCombos");
    if (!combos.isNull()) takeStoredMap(songCombos, combos, "songCombos", false);
}

ECLASS_REGISTER(Highscore, .noConstructor()
                               .staticField("songScores", &Highscore::songScores)
                               .staticField("songCombos", &Highscore::songCombos)
                               .staticMethod("formatSong", &Highscore::formatSong)
                               .staticMethod("saveScore", &Highscore::saveScore, {eng::Value(0), eng::Value(0)})
                               .staticMethod("saveCombo", &Highscore::saveCombo, {eng::Value(0)})
                               .staticMethod("saveWeekScore", &Highscore::saveWeekScore,
                                             {eng::Value(1), eng::Value(0), eng::Value(0)})
                               .staticMethod("getScore", &Highscore::getScore)
                               .staticMethod("getCombo", &Highscore::getCombo)
                               .staticMethod("getComboInt", &Highscore::getComboInt)
                               .staticMethod("getWeekScore", &Highscore::getWeekScore)
                               .staticMethod("setScore", &Highscore::setScore)
                               .staticMethod("setCombo", &Highscore::setCombo)
                               .staticMethod("load", &Highscore::load))
