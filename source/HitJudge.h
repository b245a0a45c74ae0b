#pragma once
// Judging and scoring of the player's hits and misses: which judgement a hit gets, and what it
// changes in the session's counters and the song's tallies (score, health, combo, accuracy, mash
// counters, replay entries, offset-test samples). It draws nothing; the play screen shows what
// the results say. One judge serves one play screen: it remembers which entries of a replay being
// played back were used already.
#include <optional>
#include <string>
#include <vector>

class Note;
class PlaySession;
struct ScoreSheet;

class HitJudge {
public:
    // The rating of a hit.
    struct Rated {
        // False when the hit changes nothing more: its judgement is "miss" or the note was hit
        // already.
        bool counts = false;
        // The hit offset recorded for the hit (ms, negative when early; the stored one during
        // replay playback).
        double offset = 0;
    };
    // What the screen shows of a scored (non-sustain) hit.
    struct Scored {
        std::string rating;
        // The combo before the hit, and the combo the digits show (0 after a "shit").
        int comboBefore = 0;
        int comboShown = 0;
        // The timing text's number (ms, 3 decimals).
        double timing = 0;
        // Bot play without replay playback: no judgement sprite and no timing text.
        bool hideFeedback = false;
    };

    // The first part of a hit: mash counter, offset and judgement (stored ones during replay
    // playback), the hit's time stamp (`stamp`) and the forgiven mash violation. Sets the note's
    // rating.
    Rated rate(PlaySession& session, ScoreSheet& sheet, Note& note, double songTime, bool resetMashViolation,
               double stamp);
    // The rest of a hit that counts: a sustain piece adds to the accuracy only (nothing to show);
    // any other note is scored (see score) and then adds one to the combo, which raises the
    // highest combo when it exceeds it.
    std::optional<Scored> count(PlaySession& session, ScoreSheet& sheet, const Note& note, double songTime) const;
    // The score effects of a non-sustain hit judged with the note's rating: score, health,
    // counters, accuracy weight (of the stored offset during replay playback), highest combo (the
    // combo as it stands) and the offset-test sample.
    Scored score(PlaySession& session, ScoreSheet& sheet, const Note& note, double songTime) const;
    // The hit's replay entry (the player's notes only; nothing during replay playback).
    static void record(const PlaySession& session, ScoreSheet& sheet, const Note& note, double offset);
    // A miss in a lane (the note is null for a press in an empty lane): health, combo, counters,
    // replay entry, accuracy weight and score. Returns the combo before the miss. The accuracy is
    // recomputed by updateAccuracy, after the screen's reactions.
    static int miss(PlaySession& session, ScoreSheet& sheet, int lane, const Note* note, double songTime);
    // One more judged note in the accuracies.
    static void updateAccuracy(ScoreSheet& sheet);

    // Index of the replay entry recorded for the note (same lane, under 1 ms apart, not used yet),
    // or -1; `consume` marks it used.
    int replayEntryFor(const PlaySession& session, const Note& note, bool consume);

private:
    std::vector<bool> replayUsed_;
    // The offset the latest hit was judged with during replay playback: the stored one, or 0 when
    // the replay holds no entry for the note.
    double replayOffset_ = 0;
};
