#pragma once
// One replay: the record of a played song (every judged note, every miss, the lane presses) and
// the name of its file in the replay folder ("assets/replays/" under the working folder).
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Value.h"

class Analysis;

// The contents of a replay file, members in the order the writer emits them.
struct ReplayRecord {
    std::string timestamp;
    double noteSpeed = 1.5;
    std::string replayGameVer;
    // Note entries: [strum time, sustain length or -1, lane, offset ms].
    std::vector<eng::Value> songNotes;
    int sf = 0;
    std::shared_ptr<Analysis> ana;
    bool isDownscroll = false;
    int songDiff = 1;
    std::string songName = "No Song Found";
    std::vector<std::string> songJudgements;
};

class Replay : public eng::Object {
    ECLASS(Replay, eng::Object)
public:
    static std::string version;
    // Bounds on what a replay file may hold; a file beyond them is refused as unreadable.
    static constexpr size_t kMaxFileBytes = 8u << 20;
    static constexpr size_t kMaxEntries = 1000000;
    static constexpr size_t kMaxSongNameBytes = 256;
    static constexpr size_t kMaxFileTitleBytes = 64;

    Replay() = default;
    explicit Replay(std::string path);

    std::string path;
    ReplayRecord replay;
    // The last LoadFromJSON read a valid record.
    bool readable = false;

    // Writes the play's replay file and reads it back; "path" names the new file. A failed write
    // traces and leaves "path" as it was (so "na" for a play's record) with the record in memory.
    void SaveReplay(const std::vector<eng::Value>& notearray, const std::vector<std::string>& judge,
                    std::shared_ptr<Analysis> ana);
    static std::shared_ptr<Replay> LoadReplay(const std::string& path);
    // Reads the file named by "path"; a missing, unreadable or invalid file traces "failed!" and
    // keeps the record as it was.
    void LoadFromJSON();

    // The record as one line of JSON, as the file holds it.
    static std::string toJsonText(const ReplayRecord& record);
    // Parses and checks a replay text; false (with the reason in error) when it is not a valid
    // record. An absent "replayGameVer" reads as empty (another version).
    static bool parseRecord(const std::string& text, ReplayRecord& out, std::string* error);
    // The song title as it may stand in a file name.
    static std::string fileTitle(const std::string& songName);
    // The replay folder under the working folder, ending in a separator.
    static std::string folder();
};
