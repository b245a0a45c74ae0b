#pragma once
// Song records: the chart of one song at one difficulty. A record read from a chart file is the
// parsed JSON object itself, so absent members stay absent and unknown members are kept.
#include <optional>
#include <string>

#include "core/Object.h"
#include "core/Value.h"

class Song : public eng::Object {
    ECLASS(Song, eng::Object)
public:
    std::string song;
    eng::Value notes = eng::Value::list();
    double bpm = 0;
    bool needsVoices = false;
    double speed = 0;
    std::string player1;
    std::string player2;
    std::string gfVersion;
    std::string noteStyle;
    std::string stage;

    Song() = default;
    Song(std::string song, eng::Value notes, double bpm);

    // Reads data/<folder>/<chart>.json. Null (with a trace line naming the file and the reason)
    // when the chart cannot be read.
    static eng::Value loadFromJson(const std::string& jsonInput, const std::string& folder);
    // Parses a chart text into its song record; null (with a trace line) when it holds none.
    static eng::Value parseJSONshit(const std::string& rawJson);
    // As parseJSONshit, with the reason of a failure.
    static eng::Value parseChart(const std::string& rawJson, std::string* error);
    // The text of a chart file as the reader takes it: trimmed, cut after its last "}", parsed.
    static eng::Value parseChartFile(const std::string& fileText, std::string* error);
};
