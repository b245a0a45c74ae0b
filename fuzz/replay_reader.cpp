// Fuzzes the replay reader: any file text gives a checked record or a clear refusal, and a record
// that is accepted writes back to a text that reads back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Analysis.h"
#include "Replay.h"
#include "core/Trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::TraceCapture quiet;
    quiet.clear();
    std::string text(reinterpret_cast<const char*>(data), size);
    ReplayRecord rec;
    std::string error;
    if (!Replay::parseRecord(text, rec, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (rec.songNotes.size() != rec.songJudgements.size() || !rec.ana) std::abort();
    if (rec.sf < 1 || rec.sf > 20 || rec.songDiff < 0 || rec.songDiff > 2) std::abort();
    for (const auto& a : rec.ana->anaArray)
        if (a->key < 0 || a->key > 3) std::abort();
    std::string again = Replay::toJsonText(rec);
    ReplayRecord back;
    if (!Replay::parseRecord(again, back, &error)) std::abort();
    if (Replay::toJsonText(back) != again) std::abort();
    return 0;
}
