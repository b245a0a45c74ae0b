/*
 * Turns light chart entries into notes only when the queue is read that far. The shared state
 * holds the entries in spawn order, and `next` is the first one not yet moved into `notes`.
 * `reached` marks entries whose note was ever made, and `live` points to those notes that still
 * exist. Notes made ahead of their turn wait in `early`, and `held` keeps a note until the one
 * after it has linked to it. front makes at most one note, while back, push_back and iteration
 * make all that remain.
 */
#include "NoteQueue.h"

#include <algorithm>
#include <limits>
#include <numeric>

std::shared_ptr<Note> NoteQueueState::take(std::vector<std::pair<int32_t, std::shared_ptr<Note>>>& from, int32_t e) {
    for (auto& slot : from) {
        if (slot.first != e) continue;
        std::shared_ptr<Note> n = std::move(slot.second);
        // The last slot fills the gap, so the order is not kept. If the found slot is the last,
        // its pointer has already moved to n.
        slot = std::move(from.back());
        from.pop_back();
        return n;
    }
    return nullptr;
}

std::shared_ptr<Note> NoteQueueState::makeOne(int32_t e) {
    const NoteEntry& d = entries[size_t(e)];
    std::shared_ptr<Note> before;
    if (d.prev >= 0) {
        // Taking it out of `held` ends the queue's own hold; the new note keeps it alive from here
        // on.
        before = take(held, d.prev);
        if (!before && live[size_t(d.prev)])
            before = std::static_pointer_cast<Note>(live[size_t(d.prev)]->shared_from_this());
    }
    auto n = std::make_shared<Note>(d.time, d.lane, before, d.sustain, look);
    if (!before && d.prev >= 0 && !reached[size_t(d.prev)]) {
        // The note before it comes later in spawn order: looked up when asked, and linked once made.
        n->selfPrev_ = false;
        n->prevEntry_ = d.prev;
    }
    if (d.next >= 0 && reached[size_t(d.next)]) {
        // The note after it was made first: it holds this one from now on.
        if (Note* after = live[size_t(d.next)]; after && after->prevEntry_ == e) {
            after->setPrevNote(n);
            if (!after->alive) after->releasePrev();  // out of play already: it keeps nothing
        }
    }
    n->queue_ = weak_from_this();
    n->entry_ = e;
    n->sustainLength = d.sustainLength;
    n->scrollFactor.set(0, 0);
    n->mustPress = d.mustPress;
    if (d.mustPress) n->x += playerShift;
    // What the making of the next piece does to this one, done now since that piece comes later.
    if (d.sustain && d.continued) n->becomeHoldPiece(look.holdScale);
    // Keeps this note until its follower is made, even if it is popped and dropped before then.
    if (d.next >= 0 && !reached[size_t(d.next)]) held.emplace_back(e, n);
    live[size_t(e)] = n.get();
    // Never set back, so an entry whose note has been freed is not made a second time.
    reached[size_t(e)] = true;
    return n;
}

std::shared_ptr<Note> NoteQueueState::make(int32_t e) {
    // A piece joins the entry before it, so that one is made first. In spawn order it already is;
    // a note asked for ahead of the front may need a run of pieces before it.
    auto waiting = [this](int32_t k) {
        const NoteEntry& d = entries[size_t(k)];
        return d.sustain && d.prev >= 0 && !reached[size_t(d.prev)];
    };
    if (!waiting(e)) return makeOne(e);
    std::vector<int32_t> run;
    // Walks back to the first piece that can be made at once. If 7 is asked for while 5 and 6 are
    // unmade and 4 is made, run becomes 6, 5; the loop below reads it from the end and makes 5,
    // then 6, before 7 itself.
    for (int32_t k = entries[size_t(e)].prev;; k = entries[size_t(k)].prev) {
        run.push_back(k);
        if (!waiting(k)) break;
    }
    for (size_t i = run.size(); i-- > 0;) early.emplace_back(run[i], makeOne(run[i]));
    return makeOne(e);
}

std::shared_ptr<Note> NoteQueueState::noteOf(int32_t e) {
    if (e < 0 || size_t(e) >= entries.size()) return nullptr;
    if (Note* n = live[size_t(e)]) return std::static_pointer_cast<Note>(n->shared_from_this());
    if (reached[size_t(e)]) return nullptr;  // made, and freed since
    auto n = make(e);
    // `live` does not own the note, so `early` keeps it until makeNext comes to this entry.
    early.emplace_back(e, n);
    return n;
}

void NoteQueueState::makeNext() {
    const auto e = int32_t(next);
    // An entry reached before the front came to it was made ahead and waits in `early`.
    notes.push_back(reached[next] ? take(early, e) : make(e));
    ++next;
}

void NoteQueueState::settle(const std::shared_ptr<Note>& first) {
    for (size_t k = 0; k < entries.size() && k < notes.size(); ++k) {
        const std::shared_ptr<Note>& n = notes[k];
        // Hold pieces got their link when they were made. The indexes match only while every entry
        // has been made and none popped, so this has to run right after a full reach.
        if (!n || entries[k].sustain) continue;
        const std::shared_ptr<Note>& before = entries[k].prev >= 0 ? notes[size_t(entries[k].prev)] : first;
        n->setPrevNote(before ? before : n);
    }
}

void NoteQueueState::forget(int32_t e, const Note* note) {
    // The comparison leaves the slot alone unless it still points to this very note.
    if (e >= 0 && size_t(e) < live.size() && live[size_t(e)] == note) live[size_t(e)] = nullptr;
}

NoteQueue::NoteQueue() : s_(std::make_shared<NoteQueueState>()) {}

// The source gets a fresh state because the methods use s_ without a null check.
NoteQueue::NoteQueue(NoteQueue&& other) : s_(std::move(other.s_)) { other.s_ = std::make_shared<NoteQueueState>(); }

NoteQueue& NoteQueue::operator=(NoteQueue&& other) {
    if (this != &other) {
        s_ = std::move(other.s_);
        other.s_ = std::make_shared<NoteQueueState>();
    }
    return *this;
}

void NoteQueue::add(std::vector<NoteEntry> entries, Note::Look look, double playerShift) {
    double end = s_->endTime;
    for (const NoteEntry& e : entries) end = std::max(end, Note::roundedTime(e.time) + e.sustainLength);
    if (!empty()) {
        s_->endTime = end;
        // Makes all the notes still waiting, so the merge below works on `notes` alone with no
        // entries left over.
        const std::shared_ptr<Note> last = back();
        NoteQueue more;
        more.add(std::move(entries), std::move(look), playerShift);
        more.reach(more.size());
        // `more` and its state end with this block, and lookups by entry end with them, so plain
        // notes get direct links first. One with no previous entry in the batch is linked to the
        // last note queued before.
        more.s_->settle(last);
        auto& notes = s_->notes;
        notes.insert(notes.end(), more.s_->notes.begin(), more.s_->notes.end());
        auto key = [](const std::shared_ptr<Note>& n) {
            return n ? n->strumTime : -std::numeric_limits<double>::infinity();
        };
        // The sort is stable, so at equal times the notes already queued stay ahead of the new
        // ones. Null notes sort to the front.
        std::stable_sort(
            notes.begin(), notes.end(),
            [&](const std::shared_ptr<Note>& a, const std::shared_ptr<Note>& b) { return key(a) < key(b); });
        return;
    }
    auto s = std::make_shared<NoteQueueState>();
    const size_t n = entries.size();
    std::vector<int32_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::vector<double> times(n);
    for (size_t i = 0; i < n; ++i) times[i] = Note::roundedTime(entries[i].time);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return times[a] < times[b]; });
    // The inverse of `order`, used to translate prev into spawn positions. Times 300, 100, 200
    // give order 1, 2, 0 and place 2, 0, 1, so a prev of 1 becomes 0.
    std::vector<int32_t> place(n);
    for (size_t k = 0; k < n; ++k) place[size_t(order[k])] = int32_t(k);
    s->entries.resize(n);
    for (size_t k = 0; k < n; ++k) {
        NoteEntry d = entries[size_t(order[k])];
        if (d.prev >= 0) d.prev = size_t(d.prev) < n ? place[size_t(d.prev)] : -1;
        d.next = -1;
        s->entries[k] = d;
    }
    // Each entry is the previous one of at most one other (the chart's order is a chain); the
    // first to name it keeps it.
    for (size_t k = 0; k < n; ++k) {
        const int32_t p = s->entries[k].prev;
        if (p >= 0 && s->entries[size_t(p)].next < 0) s->entries[size_t(p)].next = int32_t(k);
    }
    s->look = std::move(look);
    s->playerShift = playerShift;
    s->live.assign(n, nullptr);
    s->reached.assign(n, false);
    s->endTime = end;
    // Swapped in only when complete. Notes hold their queue state weakly, so those from the
    // replaced state do not keep it alive.
    s_ = std::move(s);
}

double NoteQueue::timeAt(size_t i) const {
    if (i < s_->notes.size()) {
        const auto& n = s_->notes[i];
        return n ? n->strumTime : std::numeric_limits<double>::quiet_NaN();
    }
    // Reads the time without making the note: with 3 notes in the list and next at 10, index 5 is
    // entry 10 + (5 - 3) = 12.
    return Note::roundedTime(s_->entries[s_->next + (i - s_->notes.size())].time);
}

void NoteQueue::reach(size_t count) const {
    while (s_->notes.size() < count && s_->next < s_->entries.size()) s_->makeNext();
}

const std::shared_ptr<Note>& NoteQueue::front() const {
    reach(1);
    return s_->notes.front();
}

const std::shared_ptr<Note>& NoteQueue::back() const {
    reach(size());
    return s_->notes.back();
}

std::shared_ptr<Note>& NoteQueue::operator[](size_t i) const {
    reach(i + 1);
    return s_->notes[i];
}

void NoteQueue::pop_front() {
    // Even a note that is only dropped is made first, which moves `next` past its entry.
    reach(1);
    if (!s_->notes.empty()) s_->notes.pop_front();
}

void NoteQueue::push_back(std::shared_ptr<Note> note) {
    // The new note goes after everything queued, so the remaining entries must be made first. It
    // is not sorted in by time.
    reach(size());
    if (note) s_->endTime = std::max(s_->endTime, note->strumTime + note->sustainLength);
    s_->notes.push_back(std::move(note));
}

void NoteQueue::clear() { s_ = std::make_shared<NoteQueueState>(); }

NoteQueue::iterator NoteQueue::begin() {
    // With every note made before an iterator is handed out, later reads add nothing to the list
    // during a loop.
    reach(size());
    return s_->notes.begin();
}

NoteQueue::iterator NoteQueue::end() {
    reach(size());
    return s_->notes.end();
}

// A const queue makes its notes too, since only the pointer s_ is const and not the state behind
// it.
NoteQueue::const_iterator NoteQueue::begin() const {
    reach(size());
    return s_->notes.cbegin();
}

NoteQueue::const_iterator NoteQueue::end() const {
    reach(size());
    return s_->notes.cend();
}
