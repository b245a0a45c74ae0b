// Fuzzes the chart reader: any chart file text gives a song record or a clear refusal, and what the
// game derives from a record at once (the tempo map, the chart counts, the judgement of its note
// times) never crashes, whatever the members hold.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Conductor.h"
#include "EtternaFunctions.h"
#include "PlaySession.h"
#include "Ratings.h"
#include "Song.h"
#include "FuzzSupport.h"
#include "core/Trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::TraceCapture quiet;  // the reader's trace lines are expected; keep them off stdout
    quiet.clear();
    std::string text = fuzz_support::expandInput(data, size);  // may stand for a much larger chart
    std::string error;
    eng::Value song = Song::parseChartFile(text, &error);
    if (song.isNull()) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (!song.isRecord() || !song.get("validScore").asBool()) std::abort();

    Conductor::mapBPMChanges(song);
    for (const BpmChange& c : Conductor::bpmChangeMap)
        if (!(c.bpm > 0) || !std::isfinite(c.bpm)) std::abort();  // only usable tempos enter the map

    playSession().SONG = song;
    (void)EtternaFunctions::getNotes();
    (void)EtternaFunctions::getMapMaxScore();
    if (const eng::List* sections = song.get("notes").asList()) {
        for (const eng::Value& section : *sections) {
            Conductor::changeBPM(section.get("bpm").asFloat());
            if (const eng::List* notes = section.get("sectionNotes").asList())
                for (const eng::Value& note : *notes)
                    if (const eng::List* entry = note.asList(); entry && !entry->empty())
                        (void)Ratings::checkRating(1000 - (*entry)[0].asFloat(), 1);
        }
    }
    playSession().SONG = eng::Value();
    Conductor::bpmChangeMap.clear();
    Conductor::changeBPM(100);
    return 0;
}
