#include "HitJudge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Conductor.h"
#include "ConvertScore.h"
#include "EtternaFunctions.h"
#include "HelperFunctions.h"
#include "Note.h"
#include "PlaySession.h"
#include "PlayStateChangeables.h"
#include "Ratings.h"
#include "Replay.h"
#include "ScoreSheet.h"
#include "core/FlxSave.h"
#include "flixel/FlxG.h"

namespace {
// The save key "accuracyMod": 1 weighs hits by Wife3 and misses by -1, 0 uses the fixed weights.
int64_t accuracyMode() { return FlxG::save ? FlxG::save->get("accuracyMod").asInt(0) : 0; }
}  // namespace

HitJudge::Rated HitJudge::rate(PlaySession& session, ScoreSheet& sheet, Note& n, double songTime,
                               bool resetMashViolation, double stamp) {
    Rated out;
    // A hit ends any mash in progress
    if (sheet.mashing != 0) sheet.mashing = 0;
    // The offset and rating: the replay's stored ones during playback, otherwise from the live offset
    double noteDiff = songTime - n.strumTime;
    if (session.loadRep) {
        int idx = replayEntryFor(session, n, true);
        noteDiff = 0;
        if (idx >= 0) {
            auto* e = session.rep->replay.songNotes[size_t(idx)].asList();
            if (e && e->size() > 3) noteDiff = (*e)[3].asFloat(0);
            auto& j = session.rep->replay.songJudgements;
            if (size_t(idx) < j.size()) n.rating = j[size_t(idx)];
        }
        replayOffset_ = noteDiff;
    } else {
        n.rating = Ratings::CalculateRating(noteDiff);
    }
    out.offset = noteDiff;
    // A note the replay judged a miss counts for nothing
    if (n.rating == "miss") return out;
    // Its time stamp, for the notes-per-second count (heads only)
    if (!n.isSustainNote) sheet.notesHitArray.insert(sheet.notesHitArray.begin(), stamp);
    // A hit forgives one mash violation unless the caller says otherwise
    if (!resetMashViolation && sheet.mashViolations >= 1) sheet.mashViolations -= 1;
    if (sheet.mashViolations < 0) sheet.mashViolations = 0;
    // Only a note not hit before goes on to be counted
    out.counts = !n.wasGoodHit;
    return out;
}

std::optional<HitJudge::Scored> HitJudge::count(PlaySession& session, ScoreSheet& sheet, const Note& note,
                                                double songTime) const {
    if (note.isSustainNote) {
        sheet.totalNotesHit += 1;
        return std::nullopt;
    }
    Scored shown = score(session, sheet, note, songTime);
    sheet.combo += 1;
    if (sheet.combo > session.highestCombo) session.highestCombo = sheet.combo;
    return shown;
}

HitJudge::Scored HitJudge::score(PlaySession& session, ScoreSheet& sheet, const Note& n, double songTime) const {
    Scored out;
    // The offset and its Wife3 weight
    double noteDiff = songTime - n.strumTime;
    // Weighted by the offset's size: early and late hits of one size weigh the same. A replay
    // played back weighs the offset it stored, as its play did, not the bot's press.
    const double weighed = session.loadRep ? replayOffset_ : noteDiff;
    double wife = EtternaFunctions::wife3(std::fabs(weighed), Conductor::timeScale);
    // The combo before this hit; the Wife3 mode adds the weight to the accuracy numerator
    out.comboBefore = sheet.combo;
    int accMod = int(accuracyMode());
    if (accMod == 1) sheet.totalNotesHit += wife;
    // The rating's score, health, counters and fixed-mode accuracy weight
    out.rating = n.rating;
    const std::string& daRating = out.rating;
    double score = 350;
    if (daRating == "shit") {
        score = -300;
        sheet.combo = 0;
        session.misses += 1;
        sheet.health -= 0.2;
        sheet.ss = false;
        session.shits += 1;
        if (accMod == 0) sheet.totalNotesHit -= 1;
    } else if (daRating == "bad") {
        score = 0;
        sheet.health -= 0.06;
        sheet.ss = false;
        session.bads += 1;
        if (accMod == 0) sheet.totalNotesHit += 0.5;
    } else if (daRating == "good") {
        score = 200;
        sheet.ss = false;
        session.goods += 1;
        if (sheet.health < 2) sheet.health += 0.04;
        if (accMod == 0) sheet.totalNotesHit += 0.75;
    } else if (daRating == "sick") {
        if (sheet.health < 2) sheet.health += 0.1;
        if (accMod == 0) sheet.totalNotesHit += 1;
        session.sicks += 1;
    }
    // The score, and the fixed-window score from the live offset
    sheet.songScore += int(std::lround(score));
    sheet.songScoreDef += int(std::lround(double(ConvertScore::convertScore(noteDiff))));
    // Bot play hides the rating and timing; the timing shown is the offset cut to 3 decimals
    out.hideFeedback = PlayStateChangeables::botPlay && !session.loadRep;
    out.timing = HelperFunctions::truncateFloat(noteDiff, 3);
    if (out.hideFeedback) out.timing = 0;
    if (session.loadRep) out.timing = HelperFunctions::truncateFloat(replayOffset_, 3);
    // Offset test samples
    if (session.offsetTesting) {
        sheet.hits.push_back(out.timing);
        if (sheet.hits.size() >= 7) {
            std::vector<double> sorted = sheet.hits;
            std::sort(sorted.begin(), sorted.end());
            double sum = 0;
            for (size_t i = 3; i + 3 < sorted.size(); ++i) sum += sorted[i];
            sheet.offsetTest = HelperFunctions::truncateFloat(sum / double(sorted.size() - 6), 2);
        }
    }
    // The combo shown; count() has already raised the highest combo with the combo this hit reaches
    if (sheet.combo > session.highestCombo) session.highestCombo = sheet.combo;
    out.comboShown = sheet.combo;
    return out;
}

void HitJudge::record(const PlaySession& session, ScoreSheet& sheet, const Note& n, double offset) {
    if (session.loadRep || !n.mustPress) return;
    sheet.saveNotes.push_back(
        eng::Value::list({eng::Value(n.strumTime), eng::Value(n.isSustainNote ? -1.0 : n.sustainLength),
                          eng::Value(n.noteData), eng::Value(offset)}));
    sheet.saveJudge.push_back(n.rating);
}

int HitJudge::miss(PlaySession& session, ScoreSheet& sheet, int lane, const Note* note, double songTime) {
    int comboBefore = sheet.combo;
    sheet.health -= 0.04;
    sheet.combo = 0;
    session.misses += 1;
    if (!session.loadRep) {
        double sf = session.rep ? double(session.rep->replay.sf) : 0;
        double window = std::floor(sf / 60 * 1000) * 166 / 166;
        sheet.saveNotes.push_back(eng::Value::list(
            {eng::Value(note ? note->strumTime : songTime), eng::Value(0), eng::Value(lane), eng::Value(window)}));
        sheet.saveJudge.push_back("miss");
    }
    if (accuracyMode() == 1) sheet.totalNotesHit -= 1;
    sheet.songScore -= 10;
    return comboBefore;
}

void HitJudge::updateAccuracy(ScoreSheet& sheet) {
    sheet.totalPlayed += 1;
    sheet.accuracy = std::max(0.0, sheet.totalNotesHit / sheet.totalPlayed * 100);
    sheet.accuracyDefault = std::max(0.0, sheet.totalNotesHitDefault / sheet.totalPlayed * 100);
}

int HitJudge::replayEntryFor(const PlaySession& session, const Note& note, bool consume) {
    if (!session.rep) return -1;
    auto& entries = session.rep->replay.songNotes;
    if (replayUsed_.size() != entries.size()) replayUsed_.assign(entries.size(), false);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (replayUsed_[i]) continue;
        auto* e = entries[i].asList();
        if (!e || e->size() < 4) continue;
        if ((*e)[2].asInt(-1) != note.noteData) continue;
        if (std::fabs((*e)[0].asFloat(NAN) - note.strumTime) < 1) {
            if (consume) replayUsed_[i] = true;
            return int(i);
        }
    }
    return -1;
}
