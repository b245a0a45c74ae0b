// Fuzzes a chart through the play screen's set-up path: the chart reader, the tempo map and the
// note list. Whatever the chart holds, the notes come out sorted, on lanes 0 to 3, at finite
// times of 0 or more, and no more of them than the game's bound on a chart's notes and pieces.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Conductor.h"
#include "FuzzSupport.h"
#include "Note.h"
#include "NoteQueue.h"
#include "PlaySession.h"
#include "PlayState.h"
#include "Song.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSoundFrontEnd.h"

namespace {

// Lists longer than this are checked by their times and first notes: making every note of a list
// near the bound (a sprite each) would take most of a run.
constexpr size_t kMadeCheck = 2000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::silenceTraces();
    // The input may stand for a much larger chart (tens of thousands of notes).
    const std::string input = fuzz_support::expandInput(data, size);
    data = reinterpret_cast<const uint8_t*>(input.data());
    size = input.size();
    if (!FlxG::sound) FlxG::sound = std::make_shared<FlxSoundFrontEnd>();
    FlxG::width = 1280;
    FlxG::height = 720;

    std::string error;
    eng::Value song = Song::parseChartFile(std::string(reinterpret_cast<const char*>(data), size), &error);
    if (!song.isRecord()) return 0;

    playSession().SONG = song;
    Conductor::mapBPMChanges(song);
    auto ps = std::make_shared<PlayState>();
    ps->generateSong(song.get("song").asString());

    if (!ps->generatedMusic || !ps->notes || !ps->vocals) std::abort();
    if (!(Conductor::stepCrochet > 0) || !std::isfinite(Conductor::stepCrochet)) std::abort();
    // The waiting notes' times without making them, then the first notes' previous notes, which
    // may make later ones ahead of the front; then the notes themselves.
    const size_t waiting = ps->unspawnNotes.size();
    if (waiting > kMaxChartPieces) std::abort();
    double last = -1;
    for (size_t i = 0; i < waiting; ++i) {
        const double t = ps->unspawnNotes.timeAt(i);
        if (!(t >= last)) std::abort();  // sorted, and no empty slot
        last = t;
    }
    for (size_t i = 0; i < waiting && i < 64; ++i) {
        if (!ps->unspawnNotes[i]) std::abort();
        ps->unspawnNotes[i]->getPrevNote();
    }
    if (ps->unspawnNotes.size() != waiting) std::abort();
    last = -1;
    for (size_t i = 0; i < waiting && i < kMadeCheck; ++i) {
        const auto& n = ps->unspawnNotes[i];
        if (!n || !std::isfinite(n->strumTime) || n->strumTime < 0) std::abort();
        if (n->noteData < 0 || n->noteData > 3) std::abort();
        if (n->strumTime < last) std::abort();  // sorted
        last = n->strumTime;
    }

    ps->unspawnNotes.clear();
    ps->destroy();
    FlxG::sound->list.clear();
    playSession().SONG = eng::Value();
    Conductor::bpmChangeMap.clear();
    Conductor::changeBPM(100);
    return 0;
}
