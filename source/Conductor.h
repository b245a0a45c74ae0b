#pragma once
// The one song clock: tempo with beat and step lengths, song time, hit window and the tempo map of
// the loaded chart. Statics only.
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Value.h"

// One tempo change of the tempo map.
struct BpmChange {
    int stepTime = 0;
    double songTime = 0;
    double bpm = 0;
};

class Conductor : public eng::Object {
    ECLASS(Conductor, eng::Object)
public:
    static double bpm;
    static double crochet;
    static double stepCrochet;
    static double songPosition;
    static double lastSongPos;
    static double offset;
    static int safeFrames;
    static double safeZoneOffset;
    static double timeScale;
    static std::vector<BpmChange> bpmChangeMap;

    // Sets the tempo and the beat and step lengths. A tempo that is not a finite positive number
    // is ignored (it would make every length infinite).
    static void changeBPM(double newBpm);
    // Hit window from the save slot's `frames` setting.
    static void recalculateTimings();
    // Rebuilds the tempo map from a song record's sections.
    static void mapBPMChanges(const eng::Value& song);

    // Text form of the tempo map, as written to the trace.
    static std::string mapText();
};
