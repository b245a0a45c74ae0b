/*
 * Turns chart text into a song record, or a null value when the text holds none. loadFromJson
 * finds and reads the file, parseChartFile strips what follows the JSON, and parseChart parses the
 * rest and checks its shape. Failure reasons travel back through the error string, and the two
 * loaders registered by name write them to the trace. The result is the parsed object itself, not
 * a Song instance.
 */
#include "Song.h"

#include "Paths.h"
#include "assets/OpenFLAssets.h"
#include "core/Json.h"
#include "core/Reflection.h"
#include "core/Text.h"
#include "core/Trace.h"

Song::Song(std::string s, eng::Value n, double b)
    : song(std::move(s)), notes(std::move(n)), bpm(b), needsVoices(true), speed(1), player1("bf"), player2("dad") {}

eng::Value Song::loadFromJson(const std::string& jsonInput, const std::string& folder) {
    TRACE(jsonInput);
    const std::string dir = Paths::chartFolder(folder);
    // The chart name is lowered here, so "Dadbattle-hard" asks for "dadbattle-hard"; the folder
    // goes through Paths::chartFolder instead.
    const std::string name = eng::text::toLower(jsonInput);
    TRACE("loading " + dir + "/" + name);
    const std::string id = Paths::json(dir + "/" + name);
    std::optional<std::string> text = openfl::Assets::getText(id);
    if (!text) {
        TRACE("no chart: " + id + " cannot be read");
        return eng::Value();
    }
    std::string error;
    eng::Value record = parseChartFile(*text, &error);
    if (record.isNull()) TRACE("no chart: " + id + ": " + error);
    return record;
}

eng::Value Song::parseChartFile(const std::string& fileText, std::string* error) {
    std::string raw = eng::text::trim(fileText);
    // Cut trailing characters after the final "}" (a stray byte, a terminator, junk); a text
    // without any "}" is cut to nothing.
    const size_t brace = raw.rfind('}');
    // In {"song":{}}xx the last "}" is at index 10, so 11 characters stay and "xx" goes.
    raw.resize(brace == std::string::npos ? 0 : brace + 1);
    return parseChart(raw, error);
}

eng::Value Song::parseChart(const std::string& rawJson, std::string* error) {
    std::string why;
    std::optional<eng::Value> parsed = eng::parseJson(rawJson, &why);
    if (!parsed) {
        // Empty text is what parseChartFile leaves when it finds no brace, hence the separate
        // message.
        if (error) *error = rawJson.empty() ? "no \"}\" in the text" : "invalid JSON: " + why;
        return eng::Value();
    }
    eng::Value record = parsed->get("song");
    if (!parsed->isRecord() || !record.isRecord()) {
        if (error) *error = "no \"song\" record";
        return eng::Value();
    }
    // Overrides any validScore the text itself holds.
    record.set("validScore", true);
    return record;
}

// Does not cut trailing characters, so whatever follows the JSON reaches the parser too.
eng::Value Song::parseJSONshit(const std::string& rawJson) {
    std::string error;
    eng::Value record = parseChart(rawJson, &error);
    if (record.isNull()) TRACE("no chart: " + error);
    return record;
}

ECLASS_REGISTER(Song, .constructor<std::string, eng::Value, double>()
                          .field("song", &Song::song)
                          .field("notes", &Song::notes)
                          .field("bpm", &Song::bpm)
                          .field("needsVoices", &Song::needsVoices)
                          .field("speed", &Song::speed)
                          .field("player1", &Song::player1)
                          .field("player2", &Song::player2)
                          .field("gfVersion", &Song::gfVersion)
                          .field("noteStyle", &Song::noteStyle)
                          .field("stage", &Song::stage)
                          .staticMethod("loadFromJson", &Song::loadFromJson)
                          .staticMethod("parseJSONshit", &Song::parseJSONshit))
