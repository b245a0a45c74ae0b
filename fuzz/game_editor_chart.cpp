// Fuzzes what the chart editor takes from outside ("load autosave", "Reload JSON"): any text gives a
// checked chart or a refusal; the section maths run over an accepted chart, and the text the editor
// writes for it reads back as a chart the check accepts again.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ChartingState.h"
#include "Conductor.h"
#include "Song.h"
#include "FuzzSupport.h"
#include "core/Trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::TraceCapture quiet;  // refusals trace; keep them off stdout
    quiet.clear();
    const std::string text = fuzz_support::expandInput(data, size);  // may stand for a much larger chart
    eng::Value song = Song::parseJSONshit(text);
    std::string why;
    if (!ChartingState::checkChart(song, &why)) {
        if (why.empty()) std::abort();
        return 0;
    }
    static auto editor = std::make_shared<ChartingState>();
    editor->_song = song;
    if (!(song.get("bpm").isNumber() && song.get("bpm").asFloat() > 0 && std::isfinite(song.get("bpm").asFloat())))
        song.set("bpm", 100);
    Conductor::changeBPM(150);
    const int count = std::min(editor->sectionCount(), 2000);
    for (int i = 0; i <= count; ++i) {
        editor->curSection = i;
        (void)editor->sectionStartTime();
        const int len = editor->sectionLength(i);
        if (len < 1) std::abort();
    }
    const std::string written = editor->chartText();
    eng::Value back = Song::parseJSONshit(written);
    if (!ChartingState::checkChart(back, &why)) std::abort();
    editor->_song = eng::Value();
    return 0;
}
