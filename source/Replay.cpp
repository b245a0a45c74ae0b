// Replay: the record of one play, its file name, its JSON text and the checked reader, loading and saving.
//
// [SECTION] Helpers
// [SECTION] Files and names
// [SECTION] The record as text
// [SECTION] Loading and saving
// [SECTION] By-name access
#include "Replay.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <utility>

#include "Ana.h"
#include "Analysis.h"
#include "Conductor.h"
#include "PlaySession.h"
#include "core/FileSystem.h"
#include "core/FlxSave.h"
#include "core/Json.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"

// Stamped into new and saved records. parseRecord accepts any text as a file's version and does
// not compare it with this one.
std::string Replay::version = "1.2";

// [SECTION] Helpers
namespace {

std::string nowText() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // localtime_r fills the caller's own tm instead of a buffer shared by the whole process.
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// Without a save the result is a null value, so SaveReplay's number test fails and the chart's own
// speed is used.
eng::Value setting(const char* key) { return FlxG::save ? FlxG::save->get(key) : eng::Value(); }

bool finiteNumber(const eng::Value& v) { return v.isNumber() && std::isfinite(v.asFloat()); }

// A whole number in [lo, hi], written as an integer or as a whole real.
bool wholeIn(const eng::Value& v, int lo, int hi, int& out) {
    if (!finiteNumber(v)) return false;
    double d = v.asFloat();
    // The range test must come before the cast, because converting a double that does not fit an
    // int is undefined. 3.0 passes as 3, 3.5 is refused, and a refused value leaves out untouched.
    if (d != std::floor(d) || d < lo || d > hi) return false;
    out = static_cast<int>(d);
    return true;
}

// The four words Ratings::checkRating can return, plus "miss". The match is exact, so an empty
// text or other capitals are refused.
bool isJudgement(const std::string& s) {
    return s == "sick" || s == "good" || s == "bad" || s == "shit" || s == "miss";
}

// A song name that can name a chart folder: no separators, no "..", no control characters.
bool plainName(const std::string& s) {
    if (s.empty() || s.size() > Replay::kMaxSongNameBytes) return false;
    if (s.find("..") != std::string::npos) return false;
    // The unsigned type matters: as signed chars, the bytes of non-ASCII UTF-8 letters would be
    // negative, fall below 0x20 and get the name refused.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    return true;
}

// The keys here are the ones parseRecord looks up for each analysis entry; a renamed key has to
// change in both places.
eng::Value anaToValue(const Ana& a) {
    eng::Value r = eng::Value::record();
    r.set("hitTime", a.hitTime);
    r.set("nearestNote", a.nearestNote);
    r.set("hit", a.hit);
    r.set("hitJudge", a.hitJudge);
    r.set("key", a.key);
    return r;
}

}  // namespace

// [SECTION] Files and names
Replay::Replay(std::string path) : path(std::move(path)) {
    // These values survive a failed load, because LoadFromJSON replaces the record only on
    // success. The song name then still reads "No Song Found" and the difficulty 1.
    replay.timestamp = nowText();
    replay.replayGameVer = version;
    replay.sf = Conductor::safeFrames;
    replay.ana = std::make_shared<Analysis>();
}

std::string Replay::folder() {
    // Worked out on each call, so the folder follows a change of the working directory. The test
    // for a trailing separator covers the root, where the path is already "/".
    std::string cwd = std::filesystem::current_path().string();
    if (cwd.empty() || cwd.back() != '/') cwd += '/';
    return cwd + "assets/replays/";
}

std::string Replay::fileTitle(const std::string& songName) {
    std::string out;
    // Works byte by byte, so a letter of two UTF-8 bytes becomes two underscores, and "A/B"
    // becomes "A_B".
    for (unsigned char c : songName) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                    c == '_' || c == '.' || c == '-';
        out += keep ? static_cast<char>(c) : '_';
    }
    // Each pass searches again from the start and shortens the text by one, so the loop ends with
    // no ".." left: "a...b" becomes "a_.b".
    for (size_t at; (at = out.find("..")) != std::string::npos;) out.replace(at, 2, "_");
    // Only ASCII is left by now, so the cut cannot split a character.
    if (out.size() > kMaxFileTitleBytes) out.resize(kMaxFileTitleBytes);
    return out;
}

// [SECTION] The record as text
std::string Replay::toJsonText(const ReplayRecord& rec) {
    eng::Value r = eng::Value::record();
    r.set("timestamp", rec.timestamp);
    r.set("noteSpeed", rec.noteSpeed);
    r.set("replayGameVer", rec.replayGameVer);
    r.set("songNotes", eng::Value::list(rec.songNotes));
    r.set("sf", rec.sf);
    eng::Value ana = eng::Value::record();
    eng::Value entries = eng::Value::list();
    // A record without analysis still gets an "ana" record with an empty list. Null entries are
    // dropped, since parseRecord refuses an entry that is not a record.
    if (rec.ana)
        for (const auto& a : rec.ana->anaArray)
            if (a) entries.asList()->push_back(anaToValue(*a));
    ana.set("anaArray", entries);
    r.set("ana", ana);
    r.set("isDownscroll", rec.isDownscroll);
    r.set("songDiff", rec.songDiff);
    r.set("songName", rec.songName);
    eng::Value judge = eng::Value::list();
    for (const auto& j : rec.songJudgements) judge.asList()->push_back(j);
    r.set("songJudgements", judge);
    return eng::toJson(r, -1, ' ', eng::JsonNumbers::Plain);
}

// Everything is gathered in a local record and moved to out only at the end, so a refused text
// leaves the caller's record unchanged. For most fields a present but wrong value refuses the
// file, while an absent one keeps the default from ReplayRecord.
bool Replay::parseRecord(const std::string& text, ReplayRecord& out, std::string* error) {
    // Returns false so that each check can report and leave in one statement; error may be null
    // when the caller does not want the reason.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // LoadFromJSON has already checked the file's size; this test covers texts handed in directly.
    if (text.size() > kMaxFileBytes) return fail("the file is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    std::string perr;
    std::optional<eng::Value> parsed = eng::parseJson(text, &perr);
    if (!parsed) return fail(perr);
    const eng::Value& root = *parsed;
    if (!root.isRecord()) return fail("the file holds no record");

    ReplayRecord rec;
    rec.ana = std::make_shared<Analysis>();
    eng::Value v = root.get("timestamp");
    if (root.has("timestamp")) {
        if (!v.isString()) return fail("timestamp is not a text");
        rec.timestamp = v.str();
    }
    v = root.get("noteSpeed");
    // A missing or non-finite speed does not refuse the file; the default of 1.5 stays.
    if (finiteNumber(v)) rec.noteSpeed = v.asFloat();
    v = root.get("replayGameVer");
    if (v.isString()) rec.replayGameVer = v.str();  // absent or not a text: another version
    v = root.get("sf");
    if (root.has("sf") && !wholeIn(v, 1, 20, rec.sf)) return fail("sf is not a whole number from 1 to 20");
    // An absent value takes the current setting, because the struct's default of 0 lies outside
    // the accepted range.
    if (!root.has("sf")) rec.sf = Conductor::safeFrames;
    v = root.get("isDownscroll");
    if (root.has("isDownscroll")) {
        if (!v.isBool()) return fail("isDownscroll is not a boolean");
        rec.isDownscroll = v.asBool();
    }
    v = root.get("songDiff");
    if (root.has("songDiff") && !wholeIn(v, 0, 2, rec.songDiff)) return fail("songDiff is not 0, 1 or 2");
    v = root.get("songName");
    if (root.has("songName")) {
        // The results screen builds a chart key from this name, so it must not be able to lead out
        // of the chart folder.
        if (!v.isString() || !plainName(v.str())) return fail("songName is not a plain song name");
        rec.songName = v.str();
    }

    v = root.get("songNotes");
    if (root.has("songNotes")) {
        const eng::List* notes = v.asList();
        if (!notes) return fail("songNotes is not a list");
        // Checked before reserve, so the list's length cannot ask for an unbounded amount of
        // memory.
        if (notes->size() > kMaxEntries) return fail("songNotes has too many entries");
        rec.songNotes.reserve(notes->size());
        for (size_t i = 0; i < notes->size(); ++i) {
            const eng::List* e = (*notes)[i].asList();
            // Four values are the minimum. Further ones are kept, but they must be finite too.
            if (!e || e->size() < 4) return fail("note entry " + std::to_string(i) + " is not a list of 4 numbers");
            for (const eng::Value& n : *e)
                if (!finiteNumber(n))
                    return fail("note entry " + std::to_string(i) + " holds a value that is not a finite number");
            int lane = 0;
            // The lane is read only to check it; the entry itself is stored as it came.
            if (!wholeIn((*e)[2], 0, 3, lane)) return fail("note entry " + std::to_string(i) + " has no lane 0 to 3");
            rec.songNotes.push_back(eng::Value::list(*e));
        }
    }
    v = root.get("songJudgements");
    if (root.has("songJudgements")) {
        const eng::List* judge = v.asList();
        if (!judge) return fail("songJudgements is not a list");
        if (judge->size() > kMaxEntries) return fail("songJudgements has too many entries");
        for (const eng::Value& j : *judge) {
            if (!j.isString() || !isJudgement(j.str())) return fail("songJudgements holds an unknown judgement");
            rec.songJudgements.push_back(j.str());
        }
    }
    // The two lists are parallel: judgement i belongs to note i. Three notes with two judgements
    // are refused, and so are notes without any judgement list.
    if (rec.songJudgements.size() != rec.songNotes.size()) return fail("songJudgements and songNotes differ in length");

    v = root.get("ana");
    // A null or absent "ana" leaves the empty Analysis made above, so a successful parse gives a
    // record whose ana is not null.
    if (root.has("ana") && !v.isNull()) {
        if (!v.isRecord()) return fail("ana is not a record");
        eng::Value arr = v.get("anaArray");
        if (v.has("anaArray")) {
            const eng::List* list = arr.asList();
            if (!list) return fail("anaArray is not a list");
            if (list->size() > kMaxEntries) return fail("anaArray has too many entries");
            for (size_t i = 0; i < list->size(); ++i) {
                const eng::Value& e = (*list)[i];
                std::string where = "analysis entry " + std::to_string(i);
                if (!e.isRecord()) return fail(where + " is not a record");
                auto a = std::make_shared<Ana>();
                eng::Value t = e.get("hitTime");
                if (!finiteNumber(t)) return fail(where + " has no finite hitTime");
                a->hitTime = t.asFloat();
                eng::Value nn = e.get("nearestNote");
                if (!nn.isNull()) {
                    const eng::List* nl = nn.asList();
                    if (!nl || nl->size() > 16) return fail(where + " has a nearestNote that is not a short list");
                    for (const eng::Value& n : *nl)
                        if (!finiteNumber(n)) return fail(where + " has a nearestNote that is not finite");
                    a->nearestNote = eng::Value::list(*nl);
                }
                eng::Value h = e.get("hit");
                if (!h.isNull() && !h.isBool()) return fail(where + " has a hit that is not a boolean");
                a->hit = h.asBool();
                eng::Value hj = e.get("hitJudge");
                if (!hj.isNull() && !hj.isString()) return fail(where + " has a hitJudge that is not a text");
                // Unlike songJudgements, this text is not checked against the known words; a
                // missing one reads as "miss".
                a->hitJudge = hj.isString() ? hj.str() : "miss";
                if (!wholeIn(e.get("key"), 0, 3, a->key)) return fail(where + " has no key 0 to 3");
                rec.ana->anaArray.push_back(std::move(a));
            }
        }
    }
    out = std::move(rec);
    return true;
}

// [SECTION] Loading and saving
void Replay::LoadFromJSON() {
    std::string file = folder() + path;
    TRACE("loading " + file + " replay...");
    std::string why;
    std::error_code ec;
    // Cleared before the first check, so each early return below leaves it false.
    readable = false;
    // An empty path names the folder itself, which is no regular file and ends here. The
    // error_code overloads report trouble through ec instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) {
        TRACE("failed!\nno such replay file");
        return;
    }
    auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFileBytes) {
        TRACE("failed!\nthe file is unreadable or larger than " + std::to_string(kMaxFileBytes) + " bytes");
        return;
    }
    std::optional<std::string> text = eng::fs::readText(file);
    if (!text) {
        TRACE("failed!\nthe file could not be read");
        return;
    }
    ReplayRecord rec;
    if (!parseRecord(*text, rec, &why)) {
        TRACE("failed!\n" + why);
        return;
    }
    replay = std::move(rec);
    readable = true;
}

// Returns an object even when loading fails; callers can tell by its readable flag.
std::shared_ptr<Replay> Replay::LoadReplay(const std::string& path) {
    auto rep = std::make_shared<Replay>(path);
    rep->LoadFromJSON();
    TRACE("basic replay data:\nSong Name: " + rep->replay.songName +
          "\nSong Diff: " + std::to_string(rep->replay.songDiff));
    return rep;
}

void Replay::SaveReplay(const std::vector<eng::Value>& notearray, const std::vector<std::string>& judge,
                        std::shared_ptr<Analysis> ana) {
    ReplayRecord rec;
    std::string title = playSession().SONG.get("song").asString();
    rec.songName = playSession().SONG.isNull() ? std::string("No Song Found") : title;
    rec.songDiff = playSession().storyDifficulty;
    eng::Value speed = setting("scrollSpeed");
    // The player's scroll speed counts only above 1: a setting of 2.4 is recorded as 2.4, while 1
    // or less records the chart's speed.
    rec.noteSpeed =
        speed.isNumber() && speed.asFloat() > 1 ? speed.asFloat() : playSession().SONG.get("speed").asFloat();
    rec.isDownscroll = setting("downscroll").asBool();
    rec.songNotes = notearray;
    rec.songJudgements = judge;
    rec.timestamp = nowText();
    rec.replayGameVer = version;
    rec.sf = Conductor::safeFrames;
    rec.ana = ana ? ana : std::make_shared<Analysis>();
    std::string text = toJsonText(rec);

    using namespace std::chrono;
    // The milliseconds keep the names of repeated plays of one song apart.
    auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    std::string name = "replay-" + fileTitle(rec.songName) + "-time" + std::to_string(ms) + ".velkReplay";
    std::string dir = folder();
    eng::fs::createFolders(dir);
    if (!eng::fs::writeText(dir + name, text)) {
        TRACE("could not write the replay file " + dir + name);
        replay = std::move(rec);
        return;
    }
    // Must be set before the read-back, since LoadFromJSON finds the file through path.
    path = name;
    // The record as built stays when reading it back fails.
    replay = rec;
    // The read-back sets readable, which shows whether the new file passes the same checks as any
    // other replay.
    LoadFromJSON();
    // Parsing built a new Analysis; this puts back the object the caller passed in, so both keep
    // sharing it. That is why rec was copied above and not moved.
    replay.ana = rec.ana;
}

// [SECTION] By-name access
ECLASS_REGISTER(Replay, .constructor<std::string>()
                            .field("path", &Replay::path)
                            .field("readable", &Replay::readable)
                            .staticField("version", &Replay::version))
