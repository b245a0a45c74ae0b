/*
 * Turns a hit's timing difference into points by way of its rating name; a name not listed here
 * scores 0.
 */
#include "ConvertScore.h"

#include "Ratings.h"
#include "core/Reflection.h"

int ConvertScore::convertScore(double noteDiff) {
    const std::string rating = Ratings::CalculateRating(noteDiff, 166);
    if (rating == "shit") return -300;
    if (rating == "bad") return 0;
    if (rating == "good") return 200;
    if (rating == "sick") return 350;
    return 0;
}

ECLASS_REGISTER(ConvertScore, .noConstructor().staticMethod("convertScore", &ConvertScore::convertScore))
