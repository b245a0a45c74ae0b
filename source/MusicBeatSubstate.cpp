/*
 * Works out an overlay's step and beat from the song clock once per update. A changed step above 0
 * calls stepHit, which passes multiples of 4 on to beatHit; both run before the base class's
 * update.
 */
#include "MusicBeatSubstate.h"

#include <cmath>

#include "Conductor.h"
#include "PlayerSettings.h"
#include "core/Reflection.h"

MusicBeatSubstate::MusicBeatSubstate() : FlxSubState() {}

std::shared_ptr<Controls> MusicBeatSubstate::controls() const {
    return PlayerSettings::player1 ? PlayerSettings::player1->controls : nullptr;
}

void MusicBeatSubstate::update(double elapsed) {
    const int oldStep = curStep;
    updateCurStep();
    curBeat = static_cast<int>(std::floor(curStep / 4.0));
    // Fires once per change, not once per step passed: a frame that goes from 7 to 10 calls
    // stepHit with 10 only.
    if (oldStep != curStep && curStep > 0) stepHit();
    FlxSubState::update(elapsed);
}

void MusicBeatSubstate::updateCurStep() {
    BpmChange last;
    // Unlike the screens, an overlay takes a change only once the song time is strictly past it.
    for (const BpmChange& change : Conductor::bpmChangeMap)
        if (Conductor::songPosition > change.songTime) last = change;
    // Counts from the last tempo change taken: with a change at step 64 and 1000 ms and a
    // stepCrochet of 125, a song time of 1500 gives 64 + floor(500 / 125) = 68.
    const double steps = std::floor((Conductor::songPosition - last.songTime) / Conductor::stepCrochet);
    if (auto whole = eng::realToInt32(last.stepTime + steps)) curStep = *whole;
}

void MusicBeatSubstate::stepHit() {
    if (curStep % 4 == 0) beatHit();
}

void MusicBeatSubstate::beatHit() {}

ECLASS_REGISTER(MusicBeatSubstate, .field("lastBeat", &MusicBeatSubstate::lastBeat)
                                       .field("lastStep", &MusicBeatSubstate::lastStep)
                                       .field("curStep", &MusicBeatSubstate::curStep)
                                       .field("curBeat", &MusicBeatSubstate::curBeat)
                                       .property("controls", &MusicBeatSubstate::controls, nullptr)
                                       .method("beatHit", &MusicBeatSubstate::beatHit)
                                       .method("stepHit", &MusicBeatSubstate::stepHit)
                                       .method("updateCurStep", &MusicBeatSubstate::updateCurStep))
