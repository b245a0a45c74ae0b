#pragma once
// Judgement of one hit from its timing offset (song time minus strum time, positive when late),
// the rank text and the HUD score line.
#include <optional>
#include <string>

#include "core/Object.h"

class Ratings : public eng::Object {
    ECLASS(Ratings, eng::Object)
public:
    static std::string CalculateRating(double noteDiff, std::optional<double> customSafeZone = std::nullopt);
    static std::string checkRating(double ms, double ts);
    static std::string GenerateLetterRank(double accuracy);
    static std::string CalculateRanking(int64_t score, int64_t scoreDef, int64_t nps, int64_t maxNPS, double accuracy);
};
