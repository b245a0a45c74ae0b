#pragma once
// The running tallies of one song that a judgement changes: references to the play screen's own
// fields (scripts read and write those by name), so the judge works on them in place.
#include <string>
#include <vector>

#include "core/Value.h"

struct ScoreSheet {
    int& combo;
    int& songScore;
    // The score counted with the fixed 166 ms windows.
    int& songScoreDef;
    double& health;
    // Still true while every judgement was "sick".
    bool& ss;
    // Accuracy numerators and denominator, and the accuracies in percent.
    double& totalNotesHit;
    double& totalNotesHitDefault;
    int& totalPlayed;
    double& accuracy;
    double& accuracyDefault;
    int& mashing;
    int& mashViolations;
    // Time stamps of the player's hits, newest first.
    std::vector<double>& notesHitArray;
    // The play's replay entries and their judgements, one name per entry.
    std::vector<eng::Value>& saveNotes;
    std::vector<std::string>& saveJudge;
    // The offset test's samples and their trimmed mean.
    std::vector<double>& hits;
    double& offsetTest;
};
