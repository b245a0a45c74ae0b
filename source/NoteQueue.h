#pragma once
// The notes waiting to spawn, in spawn order. A chart's notes are kept as short entries and each
// becomes a Note only when it is first reached: spawned, read, or asked for as the note before a
// note in play. A long chart so costs a few dozen bytes a note until its notes come near, instead
// of a sprite each from the start.
//
// Readers see the list of Notes the chart became, each made as it would have been when the chart
// was read (the look of that moment is kept with the entries). Iterating, indexing, taking the
// back or handing the list to a script makes the notes reached; size() and timeAt() make none.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "Note.h"
#include "core/Reflection.h"

// The most notes and hold pieces one chart makes. Past it the play keeps the chart's notes and cuts
// its holds (the set-up traces it); the chart fuzz target reads the same bound.
inline constexpr std::size_t kMaxChartPieces = 100000;

// One chart entry: a note, or one piece of its hold.
struct NoteEntry {
    double time = 0;           // as given to the note, which rounds it
    double sustainLength = 0;  // a note's hold length (pieces keep 0)
    int32_t prev = -1;         // the entry made before it from the chart (its index), -1 for none
    int32_t next = -1;         // the entry whose `prev` it is (set by the queue), -1 for none
    int8_t lane = 0;
    bool mustPress = false;
    bool sustain = false;
    bool continued = false;  // the next entry from the chart is a piece of its hold
};

// Shared by a queue and the notes it made, which look up the notes before them through it.
struct NoteQueueState : std::enable_shared_from_this<NoteQueueState> {
    std::vector<NoteEntry> entries;  // in spawn order
    Note::Look look;
    double playerShift = 0;                   // added to the x of the player's notes
    std::deque<std::shared_ptr<Note>> notes;  // the made front of the queue
    size_t next = 0;                          // first entry not yet in `notes`
    double endTime = 0;                       // latest strum time plus hold length ever added
    std::vector<Note*> live;                  // per entry: its note while it lives
    std::vector<bool> reached;                // per entry: made (it may have been freed since)
    // Notes kept alive until the entry after them is made: that note holds them then, until it
    // leaves play. So a note's previous note lives as long as the note is in play, and no longer.
    std::vector<std::pair<int32_t, std::shared_ptr<Note>>> held;
    // Notes made before the queue's front reached them (asked for as the note before another).
    std::vector<std::pair<int32_t, std::shared_ptr<Note>>> early;

    // The note of entry `e`: made now if it was not yet, null once it has been freed.
    std::shared_ptr<Note> noteOf(int32_t e);
    // Moves the next entry's note to the back of `notes`.
    void makeNext();
    // With every note made and none taken: links each note to the one before it directly, the
    // first chart entry to `first`, so the notes no longer need this state.
    void settle(const std::shared_ptr<Note>& first);
    // A note of this queue is going away.
    void forget(int32_t e, const Note* note);

private:
    std::shared_ptr<Note> make(int32_t e);
    std::shared_ptr<Note> makeOne(int32_t e);
    static std::shared_ptr<Note> take(std::vector<std::pair<int32_t, std::shared_ptr<Note>>>& from, int32_t e);
};

class NoteQueue {
public:
    using iterator = std::deque<std::shared_ptr<Note>>::iterator;
    using const_iterator = std::deque<std::shared_ptr<Note>>::const_iterator;

    NoteQueue();
    // One queue per list: a moved-from queue is left empty, and queues are not copied.
    NoteQueue(NoteQueue&& other);
    NoteQueue& operator=(NoteQueue&& other);
    NoteQueue(const NoteQueue&) = delete;
    NoteQueue& operator=(const NoteQueue&) = delete;

    // Adds a chart's entries, given in chart order (an entry's `prev` is an index among them, -1
    // for the queue's last note). They go in spawn order, by strum time, entries of one time kept
    // in chart order; the notes are made with `look`, the player's shifted right by `playerShift`.
    // Into an empty queue they go as entries; into a queue holding notes they are made at once and
    // sorted in among them.
    void add(std::vector<NoteEntry> entries, Note::Look look, double playerShift);

    size_t size() const { return s_->notes.size() + (s_->entries.size() - s_->next); }
    bool empty() const { return size() == 0; }
    // The strum time of the i-th note, without making it (NaN for an empty slot).
    double timeAt(size_t i) const;
    // The latest end (strum time plus hold length) of any note ever added, 0 for none; notes taken
    // from the front still count.
    double endTime() const { return s_->endTime; }
    // How many of the waiting notes are made.
    size_t made() const { return s_->notes.size() + s_->early.size(); }
    // How many notes that left the queue it keeps alive for the notes after them.
    size_t kept() const { return s_->held.size(); }

    const std::shared_ptr<Note>& front() const;
    const std::shared_ptr<Note>& back() const;
    std::shared_ptr<Note>& operator[](size_t i) const;
    void pop_front();
    void push_back(std::shared_ptr<Note> note);
    void clear();

    iterator begin();
    iterator end();
    const_iterator begin() const;
    const_iterator end() const;

private:
    void reach(size_t count) const;

    std::shared_ptr<NoteQueueState> s_;
};

namespace eng {
template <>
struct ValueConv<NoteQueue> {
    static NoteQueue from(const Value& v) {
        NoteQueue out;
        if (const List* l = v.asList())
            for (const Value& e : *l) out.push_back(ValueConv<std::shared_ptr<Note>>::from(e));
        return out;
    }
    static Value to(const NoteQueue& q) {
        List out;
        out.reserve(q.size());
        for (const auto& n : q) out.push_back(ValueConv<std::shared_ptr<Note>>::to(n));
        return Value::list(std::move(out));
    }
};
}  // namespace eng
