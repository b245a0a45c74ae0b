#pragma once
// Best scores and full-combo classes per song and difficulty, and best week scores, mirrored
// into the save slot under "songScores" and "songCombos" and flushed on every change.
#include <cstdint>
#include <string>

#include "core/Object.h"
#include "core/Value.h"

class Highscore : public eng::Object {
    ECLASS(Highscore, eng::Object)
public:
    // String-keyed maps (records): key -> best score (integer), key -> class text.
    static eng::Value songScores;
    static eng::Value songCombos;

    static std::string formatSong(const std::string& song, int diff);
    static void saveScore(const std::string& song, int64_t score = 0, int diff = 0);
    static void saveCombo(const std::string& song, const std::string& combo, int diff = 0);
    static void saveWeekScore(int week = 1, int64_t score = 0, int diff = 0);
    static int64_t getScore(const std::string& song, int diff);
    static std::string getCombo(const std::string& song, int diff);
    static int getComboInt(const std::string& combo);
    static int64_t getWeekScore(int week, int diff);
    static void setScore(const std::string& song, int64_t score);
    static void setCombo(const std::string& song, const std::string& combo);
    static void load();
};
