/*
 * Turns a hit's timing offset into a judgement word, and the play's counters and accuracy into
 * rank text and the HUD score line. CalculateRating picks a time scale and hands the offset to
 * checkRating; CalculateRanking builds the line and ends it with GenerateLetterRank's text when
 * the accuracy display is on. Nothing is stored here: settings, session counters and Conductor
 * values are read afresh on each call, so a result follows the session as it stands at that
 * moment.
 */
#include "Ratings.h"

#include <cmath>

#include "Conductor.h"
#include "HelperFunctions.h"
#include "PlaySession.h"
#include "PlayStateChangeables.h"
#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "flixel/FlxG.h"

namespace {
bool setting(const char* key) { return FlxG::save && FlxG::save->get(key).asBool(); }
// A loaded replay switches this off, so a replay watched with the botplay setting on is still
// judged by its offsets.
bool botplayScoring() { return setting("botplay") && !playSession().loadRep; }
}  // namespace

// A custom zone is in milliseconds and becomes a scale: 83 gives 0.5, which halves every window in
// checkRating.
std::string Ratings::CalculateRating(double noteDiff, std::optional<double> customSafeZone) {
    const double ts = customSafeZone ? *customSafeZone / 166 : Conductor::timeScale;
    if (botplayScoring()) return "sick";
    return checkRating(noteDiff, ts);
}

// A value exactly on an inner limit takes the worse word on both sides: with ts 1, 45 and -45 are
// both "good". With ts 2, an offset of 100 is "good", since that window then runs from 90 to 180.
std::string Ratings::checkRating(double ms, double ts) {
    std::string rating = "sick";
    if (ms <= 166 * ts && ms >= 135 * ts) rating = "shit";
    if (ms < 135 * ts && ms >= 90 * ts) rating = "bad";
    if (ms < 90 * ts && ms >= 45 * ts) rating = "good";
    if (ms < 45 * ts && ms >= -45 * ts) rating = "sick";
    if (ms > -90 * ts && ms <= -45 * ts) rating = "good";
    if (ms > -135 * ts && ms <= -90 * ts) rating = "bad";
    if (ms > -166 * ts && ms <= -135 * ts) rating = "shit";
    return rating;
}

std::string Ratings::GenerateLetterRank(double accuracy) {
    std::string ranking;
    if (playSession().misses == 0 && playSession().bads == 0 && playSession().shits == 0 && playSession().goods == 0)
        ranking = "(MFC)";
    else if (playSession().misses == 0 && playSession().bads == 0 && playSession().shits == 0 &&
             playSession().goods >= 1)
        ranking = "(GFC)";
    else if (playSession().misses == 0)
        ranking = "(FC)";
    else if (playSession().misses < 10)
        ranking = "(SDCB)";
    else
        ranking = "(Clear)";

    struct Step {
        double min;
        const char* text;
    };
    // The limits must stay in descending order, because the first one reached ends the search:
    // 99.96 misses 99.97 and stops at 99.955, " AAAA".
    static const Step steps[] = {
        {99.9935, " AAAAA"}, {99.98, " AAAA:"}, {99.97, " AAAA."}, {99.955, " AAAA"}, {99.9, " AAA:"},
        {99.8, " AAA."},     {99.7, " AAA"},    {99, " AA:"},      {96.5, " AA."},    {93, " AA"},
        {90, " A:"},         {85, " A."},       {80, " A"},        {70, " B"},        {60, " C"},
    };
    bool appended = false;
    for (const Step& s : steps) {
        if (accuracy >= s.min) {
            ranking += s.text;
            appended = true;
            break;
        }
    }
    if (!appended && accuracy < 60) ranking += " D";

    // Both cases replace the whole text, combo mark included, and zero accuracy wins over botplay.
    if (accuracy == 0)
        ranking = "N/A";
    else if (botplayScoring())
        ranking = "BotPlay";
    return ranking;
}

std::string Ratings::CalculateRanking(int64_t score, int64_t scoreDef, int64_t nps, int64_t maxNPS, double accuracy) {
    const bool showScore = !PlayStateChangeables::botPlay || playSession().loadRep;
    std::string line;
    if (setting("npsDisplay")) {
        line = "NPS: " + eng::formatInt(nps) + " (Max " + eng::formatInt(maxNPS) + ")";
        if (showScore) line += " | ";
    }
    // During botplay without a replay only the NPS part remains, or an empty line when that
    // display is off.
    if (showScore) {
        line += "Score:" + (Conductor::safeFrames != 10 ? eng::formatInt(score) + " (" + eng::formatInt(scoreDef) + ")"
                                                        : eng::formatInt(score));
        if (setting("accuracyDisplay"))
            line += " | Combo Breaks:" + eng::formatInt(playSession().misses) +
                    " | Accuracy:" + eng::formatReal(HelperFunctions::truncateFloat(accuracy, 2)) + " %" + " | " +
                    GenerateLetterRank(accuracy);
    }
    return line;
}

ECLASS_REGISTER(Ratings,
                .noConstructor()
                    .staticMethod("CalculateRating",
                                  [](std::vector<eng::Value>& a) {
                                      // By-name callers may omit the zone or pass null; both
                                      // select Conductor's time scale.
                                      std::optional<double> zone;
                                      if (a.size() > 1 && !a[1].isNull()) zone = a[1].asFloat();
                                      return eng::Value(Ratings::CalculateRating(a.empty() ? 0 : a[0].asFloat(), zone));
                                  })
                    .staticMethod("checkRating", &Ratings::checkRating)
                    .staticMethod("GenerateLetterRank", &Ratings::GenerateLetterRank)
                    .staticMethod("CalculateRanking", &Ratings::CalculateRanking))
