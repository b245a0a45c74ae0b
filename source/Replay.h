#pragma once
// One replay: the record of a played song (every judged note, every miss, the lane presses) and
// the name of its file in the replay folder.
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Value.h"

class Analysis;

// The contents of a replay file.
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

    Replay() = default;
    explicit Replay(std::string path);

    std::string path;
    ReplayRecord replay;

    // Writes the play's replay file.
    void SaveReplay(const std::vector<eng::Value>& notearray, const std::vector<std::string>& judge,
                    std::shared_ptr<Analysis> ana);
};
