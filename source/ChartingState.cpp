// The chart editor: the chart's model and its edits, the grid's time maths, saving and loading,
// the panels and the frame loop.
//
// [SECTION] Statics and helpers
// [SECTION] Model and edits
// [SECTION] Grid maths
// [SECTION] Saving and loading
// [SECTION] Screen and panels
// [SECTION] Frame loop
// [SECTION] By-name access
#include "ChartingState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Conductor.h"
#include "CoolUtil.h"
#include "HealthIcon.h"
#include "LoadingState.h"
#include "Note.h"
#include "Paths.h"
#include "PlaySession.h"
#include "PlayState.h"
#include "Replay.h"
#include "Song.h"
#include "assets/OpenFLAssets.h"
#include "audio/SoundData.h"
#include "core/FlxSave.h"
#include "core/Json.h"
#include "core/Reflection.h"
#include "core/Text.h"
#include "core/Trace.h"
#include "flixel/FlxButton.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGridOverlay.h"
#include "flixel/FlxMath.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxText.h"
#include "flixel/FlxUI.h"
#include "flixel/FlxUICheckBox.h"
#include "flixel/FlxUIDropDownMenu.h"
#include "flixel/FlxUIInputText.h"
#include "flixel/FlxUINumericStepper.h"
#include "flixel/FlxUITabMenu.h"
#include "flixel/FlxUIText.h"
#include "gfx/Events.h"
#include "gfx/FileReference.h"
#include "input/FlxKey.h"
#include "input/FlxKeyboard.h"
#include "input/FlxMouse.h"

using eng::Value;

// [SECTION] Statics and helpers

int ChartingState::lastSection = 0;
// Shared by successive editors and read again by each create(). Index 4 holds the period of the
// timed save in seconds; index 7, when it is exactly "true", makes the status line show the
// countdown. Each reader checks the size first, as the file may be short or absent.
std::vector<std::string> ChartingState::assSettings;

namespace {

// The three ways a save dialog can end, passed to onSaveOutcome() as an int. kSaved and kDismissed
// are handled alike there; kFailed alone adds a trace and a status message.
enum SaveOutcome { kSaved = 0, kDismissed = 1, kFailed = 2 };

// A finite number, else the fallback.
double num(const Value& v, double fallback = 0) {
    // A field that is absent takes this path too, so callers can pass the result of get() directly
    // and state their default once.
    if (!v.isNumber()) return fallback;
    double d = v.asFloat(fallback);
    return std::isfinite(d) ? d : fallback;
}

// The guard for tempos, which are divided by throughout. NaN and infinity fail isfinite(), and 0
// or a negative number fails the last test.
bool finitePositive(const Value& v) { return v.isNumber() && std::isfinite(v.asFloat()) && v.asFloat() > 0; }

// Element i of a note entry as a number (nullopt when absent or not a finite number).
std::optional<double> element(const Value& entry, size_t i) {
    // Charts may hold entries with two values, so index 2 can be absent; callers that want a
    // sustain use value_or(0). A result also proves that the entry is a list, which copyEntries()
    // relies on.
    const eng::List* l = entry.asList();
    if (!l || i >= l->size() || !(*l)[i].isNumber()) return std::nullopt;
    double d = (*l)[i].asFloat();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// The remainder with the sign of the dividend; 0 when the divisor is 0 or not finite.
double remainderOf(double a, double b) {
    // The first test catches 0, the second NaN and infinity. The sign matters for the strum line:
    // remainderOf(-50, 2400) is -50, so a position before the section's start lands above the grid
    // rather than near its bottom.
    if (!(b != 0) || !std::isfinite(b)) return 0;
    return std::fmod(a, b);
}

// Leading decimal number of a line ("300\r" gives 300); NaN when it holds none.
double leadingNumber(const std::string& line) {
    const char* s = line.c_str();
    while (*s == ' ' || *s == '\t') ++s;
    char* end = nullptr;
    double d = std::strtod(s, &end);
    // strtod leaves end at the start when it converted nothing, which tells an empty or wordy line
    // from a real "0".
    if (end == s) return std::nan("");
    return d;
}

// Scaling before rounding keeps two places: 83.456 becomes 8345.6, rounds to 8346 and gives 83.46.
std::string twoDecimals(double v) { return eng::formatReal(std::round(v * 100) / 100); }

// Builds the layout that the rest of the editor indexes into: 0 is the time in milliseconds from
// the song's start, 1 the full lane across both halves of the grid (0 to 7), 2 the sustain in
// milliseconds.
Value noteEntry(double time, double lane, double sustain) {
    return Value::list({Value(time), Value(lane), Value(sustain)});
}

}  // namespace

ChartingState::~ChartingState() = default;

// [SECTION] Model and edits

Value ChartingState::sectionAt(int index) const {
    // Gives a null Value for a negative index, an index past the end or an element that is not a
    // record, so callers test isNull() or isRecord() instead of the range. Otherwise the Value
    // refers to the chart's own record: setting a field on it edits the chart.
    const eng::List* l = _song.get("notes").asList();
    if (!l || index < 0 || index >= int(l->size())) return Value();
    const Value& s = (*l)[size_t(index)];
    return s.isRecord() ? s : Value();
}

int ChartingState::sectionCount() const {
    const eng::List* l = _song.get("notes").asList();
    return l ? int(l->size()) : 0;
}

int ChartingState::sectionLength(int index) const {
    // A missing or unusable length counts as 16. The fraction is cut after the cap: 16.9 gives 16,
    // and 5000 gives 999, which is also the maximum of the panel's length stepper.
    double len = num(sectionAt(index).get("lengthInSteps"), 16);
    // A length under one step would give an empty grid and divide by zero in the maths.
    if (len < 1) return 16;
    return int(std::min(len, 999.0));
}

// Returns the section's own list for editing in place, or null. With create set, a section without
// a list gets an empty one; without it, null means there is nothing to read. The pointer goes
// stale once "sectionNotes" is set to another list, as clearSection() does, so fetch it again
// rather than keep it.
eng::List* ChartingState::notesOf(const Value& section, bool create) const {
    if (!section.isRecord()) return nullptr;
    Value n = section.get("sectionNotes");
    if (!n.isList()) {
        if (!create) return nullptr;
        n = Value::list();
        section.set("sectionNotes", n);
    }
    return n.asList();
}

// The common end of each way of adding a note: store the entry, select it, remember it for undo,
// then redraw. undo_ must be set before updateGrid(), which compares the entries it draws with
// undo_ to find lastNote.
void ChartingState::appendEntry(const Value& entry, bool autosave) {
    eng::List* notes = notesOf(currentSection(), true);
    if (!notes) {
        TRACE("no section " + std::to_string(curSection) + " to add a note to");
        return;
    }
    notes->push_back(entry);
    // The selection refers to the entry inside the chart, not to a copy, so a later sustain edit
    // through curSelectedNote changes the chart itself.
    curSelectedNote = notes->back();
    undo_ = {true, currentSection(), {entry}};
    updateGrid();
    updateNoteUI();
    if (autosave) autosaveSong();
}

void ChartingState::addNote(const std::shared_ptr<Note>& n) {
    // Used when no note is passed, as for a mouse click. getStrumTime() gives a time counted from
    // the top of the grid, so the start of the section is added to get a song time.
    const double noteStrum = getStrumTime(dummyArrow ? dummyArrow->y : 0) + sectionStartTime();
    const double mouseX = FlxG::mouse ? FlxG::mouse->x : 0;
    // Columns start at world x 0, where updateGrid() places lane 0. A mouse 2.5 cells to the right
    // gives lane 2.
    const int noteData = int(std::floor(mouseX / GRID_SIZE));
    // Just the note's three values are taken. The object passed in is not put on screen;
    // updateGrid() builds the drawn note from the new entry.
    if (n)
        appendEntry(noteEntry(n->strumTime, n->noteData, n->sustainLength), true);
    else
        appendEntry(noteEntry(noteStrum, noteData, 0), true);
}

// Finds the chart entry behind a sprite by object identity. A note kept from before the last
// updateGrid() is no longer listed and gives null. The pointer returned points into drawn_, so the
// next updateGrid() invalidates it.
const ChartingState::Drawn* ChartingState::drawnOf(const std::shared_ptr<Note>& note) const {
    for (const Drawn& d : drawn_)
        if (d.note == note) return &d;
    return nullptr;
}

// The full lane has to come from the entry, since the drawn note is constructed with the lane
// reduced to 0 to 3: an entry in lane 6 is drawn as direction 2. The result is -1 when the note is
// not on the current grid or has no numeric lane.
int ChartingState::laneOf(const std::shared_ptr<Note>& note) const {
    const Drawn* d = drawnOf(note);
    if (!d) return -1;
    auto lane = element(d->entry, 1);
    return lane ? int(std::floor(*lane)) : -1;
}

// Splits the current section's entries by the predicate, keeping the order of those that stay, and
// hands the others to `removed` when it is given. It neither redraws nor records an undo;
// deleteNotes() does both after it.
void ChartingState::removeEntries(const std::function<bool(const Value&)>& match, std::vector<Value>* removed) {
    eng::List* notes = notesOf(currentSection(), false);
    if (!notes) return;
    std::vector<Value> kept;
    for (const Value& e : *notes) {
        if (match(e)) {
            if (removed) removed->push_back(e);
        } else {
            kept.push_back(e);
        }
    }
    *notes = std::move(kept);
}

// Deletes any number of notes as one step, so a single undo brings them back together. The lanes
// are looked up first, while drawn_ still describes the notes on screen; updateGrid() at the end
// replaces them.
void ChartingState::deleteNotes(const std::vector<std::shared_ptr<Note>>& notes) {
    if (notes.empty()) return;
    lastNote = notes.back();
    // Each note by its time and full lane: a note of the other side at the same time and direction stays.
    std::vector<std::pair<double, int>> keys;
    for (const auto& n : notes) {
        const int lane = laneOf(n);
        keys.push_back({n->strumTime, lane >= 0 ? lane : n->noteData});
    }
    std::vector<Value> removed;
    removeEntries(
        [&](const Value& e) {
            auto t = element(e, 0);
            auto l = element(e, 1);
            // An entry without a usable time and lane is never drawn, so it can't be what was
            // clicked and it stays in the chart.
            if (!t || !l) return false;
            for (const auto& [time, lane] : keys)
                if (*t == time && int(std::floor(*l)) == lane) return true;
            return false;
        },
        &removed);
    // A deletion that matched nothing leaves the previous undo step in place.
    if (!removed.empty()) undo_ = {false, currentSection(), removed};
    updateGrid();
}

void ChartingState::deleteNote(const std::shared_ptr<Note>& note) {
    if (note) deleteNotes({note});
}

// Turns sprites back into chart entries by time and full lane. When several match, the last one
// found becomes the selection, because each match overwrites the one before.
void ChartingState::selectNotes(const std::vector<std::shared_ptr<Note>>& notes) {
    std::vector<std::pair<double, int>> keys;
    for (const auto& n : notes) {
        const int lane = laneOf(n);
        keys.push_back({n->strumTime, lane >= 0 ? lane : n->noteData});
    }
    if (eng::List* entries = notesOf(currentSection(), false)) {
        for (const auto& [time, lane] : keys) {
            for (const Value& e : *entries) {
                auto t = element(e, 0);
                auto l = element(e, 1);
                if (t && l && *t == time && int(std::floor(*l)) == lane) curSelectedNote = e;
            }
        }
    }
    // The selected entry is recorded as present, so the next undo() removes it from the chart.
    if (!curSelectedNote.isNull()) undo_ = {true, currentSection(), {curSelectedNote}};
    updateGrid();
    updateNoteUI();
}

void ChartingState::selectNote(const std::shared_ptr<Note>& note) {
    if (note) selectNotes({note});
}

void ChartingState::changeNoteSustain(double value) {
    // Writes straight into the chart through the selected entry, with 0 as the floor: a sustain of
    // 100 changed by -150 becomes 0, not -50. With nothing selected, or an entry of two values,
    // only the refresh below happens.
    if (eng::List* e = curSelectedNote.asList(); e && e->size() > 2 && (*e)[2].isNumber())
        (*e)[2] = Value(std::max(num((*e)[2]) + value, 0.0));
    updateNoteUI();
    updateGrid();
}

void ChartingState::undo() {
    // There is one remembered step, and undo() toggles it: `present` says whether its entries are
    // in the chart now. The first call after an add removes them, the next puts them back. It
    // works on the section stored with the step, which need not be the one on screen.
    if (undo_.entries.empty() || !undo_.section.isRecord()) return;
    // The list is fetched again from the section record instead of being remembered, so undo still
    // works after clearSection() has put a new list there.
    eng::List* notes = notesOf(undo_.section, true);
    if (!notes) return;
    if (undo_.present) {
        TRACE("delete note");
        std::vector<Value> kept;
        for (const Value& e : *notes) {
            bool gone = false;
            for (const Value& u : undo_.entries) gone = gone || e == u;  // the same entry object
            if (!gone) kept.push_back(e);
        }
        *notes = std::move(kept);
        undo_.present = false;
    } else {
        TRACE("add note");
        for (const Value& u : undo_.entries) notes->push_back(u);
        curSelectedNote = undo_.entries.back();
        undo_.present = true;
        autosaveSong();
    }
    updateGrid();
    updateNoteUI();
}

// Makes a section that holds every field the editor reads or writes. The tempo starts as the
// song's own with changeBPM off, so ticking "Change BPM" later begins from the current song tempo
// and not from a missing value.
Value ChartingState::newSection(int lengthInSteps, bool mustHitSection, bool altAnim) const {
    Value s = Value::record();
    s.set("lengthInSteps", lengthInSteps);
    s.set("bpm", _song.get("bpm"));
    s.set("changeBPM", false);
    s.set("mustHitSection", mustHitSection);
    s.set("sectionNotes", Value::list());
    s.set("typeOfSection", 0);
    s.set("altAnim", altAnim);
    return s;
}

// Creates the chart's section list when it is missing. create() calls this on each opening, which
// guarantees at least one section to edit, and handleInput() calls it when playback runs past the
// last one.
void ChartingState::addSection(int lengthInSteps) {
    if (!_song.get("notes").isList()) _song.set("notes", Value::list());
    _song.get("notes").asList()->push_back(newSection(lengthInSteps, true, false));
}

void ChartingState::clearSection() {
    Value sec = currentSection();
    // Sets a new list instead of emptying the old one, so a list pointer fetched earlier must not
    // be used afterwards.
    if (sec.isRecord()) sec.set("sectionNotes", Value::list());
    updateGrid();
}

void ChartingState::clearSong() {
    for (int i = 0; i < sectionCount(); ++i)
        if (Value s = sectionAt(i); s.isRecord()) s.set("sectionNotes", Value::list());
    updateGrid();
}

// Empties the sections that hold notes, then goes back to the first section and to time 0.
// Sections keep their length, tempo and flags.
void ChartingState::resetChart() {
    for (int i = 0; i < sectionCount(); ++i) {
        Value s = sectionAt(i);
        const eng::List* n = notesOf(s, false);
        if (n && !n->empty()) s.set("sectionNotes", Value::list());
    }
    resetSection(true);
}

// Stops playback at the start of the current section, or of the song. The vocals are set from the
// music's time after the seek, which keeps the two together. The grid is drawn again at the end
// because curSection may have become 0.
void ChartingState::resetSection(bool songBeginning) {
    updateGrid();
    auto music = FlxG::sound ? FlxG::sound->music : nullptr;
    if (music) music->pause();
    if (vocals) vocals->pause();
    if (music) music->setTime(sectionStartTime());
    if (songBeginning) {
        if (music) music->setTime(0);
        curSection = 0;
    }
    if (vocals && music) vocals->setTime(music->time());
    updateCurStep();
    updateGrid();
    updateSectionUI();
}

// Appends the entries of section `source` to `dest`, each later by `sectionsLater` sections of the
// destination's length. The source's entries are read from a snapshot taken first.
static void copyEntries(const Value& source, const Value& dest, int sectionsLater, int destLength) {
    const eng::List* from = source.get("sectionNotes").asList();
    if (!from || !dest.isRecord()) return;
    // Copying the list of values also keeps each entry alive while the loop reads through the
    // pointer from asList().
    const std::vector<Value> snapshot = *from;
    Value to = dest.get("sectionNotes");
    if (!to.isList()) {
        to = Value::list();
        dest.set("sectionNotes", to);
    }
    for (const Value& e : snapshot) {
        auto t = element(e, 0);
        auto lane = element(e, 1);
        if (!t || !lane) continue;
        const eng::List* l = e.asList();
        Value sustain = l->size() > 2 ? (*l)[2] : Value(0);
        // A new list is made for each copy. Pushing the source entry itself would tie both
        // sections to one object, and moving or lengthening one note would change the other.
        // Example: a step of 150 ms, 2 sections of 16 steps, gives a time 4800 ms later.
        to.asList()->push_back(
            Value::list({Value(*t + Conductor::stepCrochet * sectionsLater * destLength), (*l)[1], sustain}));
    }
}

void ChartingState::copySection(int sectionNum) {
    // The number counts sections back. At section 5 with 2, section 3 is copied into 5. At section
    // 1 with 3 there is nothing that far back, so the destination becomes 3 and the source 0,
    // keeping the source index from going negative.
    const int daSec = std::max(curSection, sectionNum);
    // The source is never past the last section: a destination beyond it has nothing to copy to.
    if (sectionNum > 0 && daSec < sectionCount()) {
        Value source = sectionAt(daSec - sectionNum);
        if (source.isRecord()) copyEntries(source, sectionAt(daSec), sectionNum, sectionLength(daSec));
    }
    updateGrid();
}

void ChartingState::copyChorus(int chorusNum) {
    // Here the number is the index of the source section. At section 6 with 2, section 2 is copied
    // into 6, four sections later. When the current section is at or before the source, daSec
    // equals chorusNum and nothing is copied.
    const int daSec = std::max(curSection, chorusNum);
    // Copying a section onto itself, or from or to a section that is not there, does nothing.
    if (chorusNum > -1 && daSec != chorusNum && daSec < sectionCount()) {
        Value source = sectionAt(chorusNum);
        if (source.isRecord()) copyEntries(source, sectionAt(daSec), daSec - chorusNum, sectionLength(daSec));
    }
    updateGrid();
}

// Moves the whole chart in time by rebuilding the section list and sorting each entry into the
// section its new time falls in. At 120 BPM a beat is 500 ms, so 1 measure and 2 steps give (4 +
// 0.5) * 500 = 2250 ms.
void ChartingState::shiftNotes(int measure, int step, int ms) {
    const double beat = 60000.0 / num(_song.get("bpm"), 100);
    const double shift = (measure * 4 + step * 0.25) * beat + ms;
    // Whole sections of four beats, cut toward zero: 2250 / 500 * 0.25 is 1.125 and gives 1, and a
    // shift of -2250 gives -1. This count moves the section flags; the notes are placed by their
    // own times further down.
    const int sections = int(std::trunc(shift / beat * 0.25));
    TRACE(eng::formatReal(shift) + " " + std::to_string(sections));
    std::vector<Value> newList;
    // A forward shift needs room at the front, so that many sections are added before those that
    // replace the old ones.
    if (shift > 0)
        for (int i = 0; i < sections; ++i) newList.push_back(newSection());
    const int count = sectionCount();
    for (int i = 0; i < count; ++i) newList.push_back(newSection(16, sectionAt(i).get("mustHitSection").asBool()));
    for (int i = 0; i < count; ++i) {
        Value old = sectionAt(i);
        // On a backward shift several old sections can clamp to index 0. With -2, sections 0, 1
        // and 2 all write there, and the flags of section 2 remain because it comes last.
        const size_t target = size_t(std::max(0, i + sections));
        while (target >= newList.size()) newList.push_back(newSection());
        newList[target].set("mustHitSection", old.get("mustHitSection").asBool());
        newList[target].set("altAnim", old.get("altAnim").asBool());
        const eng::List* entries = old.get("sectionNotes").asList();
        if (!entries) continue;
        for (const Value& e : *entries) {
            auto t0 = element(e, 0);
            if (!t0) continue;
            // Times that would fall before the song's start are held at 0. The entry is changed in
            // place and then filed by time: at 500 ms a beat, 2250 * 0.25 / 500 is 1.125, so it
            // goes to section 1. This counts each section as four beats.
            const double t = std::max(0.0, *t0 + shift);
            (*e.asList())[0] = Value(t);
            // An entry carried past the last section gets sections appended for it.
            const size_t at = size_t(std::max(0.0, std::floor(t * 0.25 / beat)));
            if (at > newList.size() + 100000) continue;  // a time far beyond any song: left out
            while (at >= newList.size()) newList.push_back(newSection());
            // newSection() always sets an empty note list, so the list pointer here is not null.
            newList[at].get("sectionNotes").asList()->push_back(e);
        }
    }
    _song.set("notes", Value::list(std::move(newList)));
    undo_ = {};  // the sections it remembered are gone
    updateGrid();
    updateSectionUI();
    updateNoteUI();
}

void ChartingState::swapSection() {
    // Exchanges the two halves of the grid by moving each lane four columns on, modulo 8: lane 1
    // becomes 5, and lane 5 becomes 9 and wraps to 1. Entries are edited in place, so a selected
    // note stays selected.
    if (eng::List* notes = notesOf(currentSection(), false)) {
        for (Value& e : *notes) {
            eng::List* l = e.asList();
            auto lane = element(e, 1);
            if (!l || !lane) continue;
            (*l)[1] = Value(std::fmod(*lane + 4, 8.0));
        }
    }
    updateGrid();
}

Value ChartingState::getNotes() const {
    // One element per section in chart order. A section without notes still takes its place, so
    // indexes match section numbers.
    Value out = Value::list();
    for (int i = 0; i < sectionCount(); ++i) out.asList()->push_back(sectionAt(i).get("sectionNotes"));
    return out;
}

// [SECTION] Grid maths

double ChartingState::getStrumTime(double yPos) const {
    // Linear map from a height on the grid to a time within the section; getYfromStrum() is its
    // inverse. In a 16-step section with a step of 150 ms, four cells below the top gives 600 ms.
    // Until the grid exists, a 16-cell grid at y 0 is assumed.
    const double top = gridBG ? gridBG->y : 0, height = gridBG ? gridBG->height : GRID_SIZE * 16;
    return FlxMath::remapToRange(yPos, top, top + height, 0, 16 * Conductor::stepCrochet);
}

double ChartingState::getYfromStrum(double strumTime) const {
    // Must use the same ranges as getStrumTime(), or a note would be drawn at another height than
    // the one it was placed at.
    const double top = gridBG ? gridBG->y : 0, height = gridBG ? gridBG->height : GRID_SIZE * 16;
    return FlxMath::remapToRange(strumTime, 0, 16 * Conductor::stepCrochet, top, top + height);
}

// Adds up the sections before the current one, each as four beats at the tempo in force there. At
// 120 BPM with section 1 changing to 60, section 2 starts at 4 * 500 + 4 * 1000 = 6000 ms.
double ChartingState::sectionStartTime() const {
    double daBPM = num(_song.get("bpm"), 100);
    // A tempo of 0 or less would make the division below give an infinite or negative start.
    if (!(daBPM > 0)) daBPM = 100;
    double daPos = 0;
    for (int i = 0; i < curSection; ++i) {
        Value s = sectionAt(i);
        // A tempo of 0 or less (or none) is no change.
        if (s.get("changeBPM").asBool() && finitePositive(s.get("bpm"))) daBPM = s.get("bpm").asFloat();
        daPos += 4 * (60000 / daBPM);
    }
    return daPos;
}

int ChartingState::recalculateSteps() {
    // Finds the last tempo change before the playing position and counts steps from it, which
    // relies on the map being in time order. With a change at 2000 ms and step 16, a step of 125
    // ms and a position of 2600, it is 16 + floor(600 / 125) = 20.
    BpmChange lastChange;
    const double pos = FlxG::sound && FlxG::sound->music ? FlxG::sound->music->time() : 0;
    const size_t count = Conductor::bpmChangeMap.size();
    for (size_t i = 0; i < count; ++i)
        if (pos > Conductor::bpmChangeMap[i].songTime) lastChange = Conductor::bpmChangeMap[i];
    const double steps = std::floor((pos - lastChange.songTime) / Conductor::stepCrochet);
    // Converting a double outside int's range is undefined, and a step length of 0 gives infinity
    // or NaN, so the count is bounded and a non-finite one is taken as 0.
    curStep = lastChange.stepTime + (std::isfinite(steps) ? int(std::clamp(steps, -1e9, 1e9)) : 0);
    // The beat has to follow the new step at once; handleInput() reads curBeat and curStep
    // together to decide when to move to the next section.
    updateBeat();
    return curStep;
}

double ChartingState::stepStartTime(int step) const { return num(_song.get("bpm"), 100) / (step / 4.0) / 60; }

// [SECTION] Saving and loading

std::string ChartingState::chartText() const {
    // The text written both by saveLevel() and by autosaveSong(): the song record wrapped under a
    // "song" key.
    Value wrapper = Value::record();
    wrapper.set("song", _song);
    return eng::toJson(wrapper, -1, ' ', eng::JsonNumbers::Plain);
}

std::string ChartingState::pathTitle() const {
    // Serves as the name for the saved file and for the audio. The title is free text from the
    // panel and may be blank, so a name left empty after trimming becomes "untitled".
    std::string title = Replay::fileTitle(_song.get("song").asString());
    title = eng::text::trim(title);
    return title.empty() ? "untitled" : title;
}

// Tests the shape that the rest of the editor takes for granted, stopping at the first problem.
// `why` may be null; otherwise it gets a text such as "section 3, note 0 is not a list of time and
// lane". A missing "notes" or "sectionNotes" passes, since the editor treats those as empty.
bool ChartingState::checkChart(const Value& song, std::string* why) {
    auto fail = [&](const std::string& w) {
        if (why) *why = w;
        return false;
    };
    if (!song.isRecord()) return fail("no song record");
    if (song.has("notes")) {
        const eng::List* sections = song.get("notes").asList();
        if (!sections) return fail("notes is not a list");
        for (size_t i = 0; i < sections->size(); ++i) {
            const Value& s = (*sections)[i];
            const std::string where = "section " + std::to_string(i);
            if (!s.isRecord()) return fail(where + " is not a record");
            if (!s.has("sectionNotes")) continue;
            const eng::List* entries = s.get("sectionNotes").asList();
            if (!entries) return fail(where + ": sectionNotes is not a list");
            for (size_t j = 0; j < entries->size(); ++j) {
                const eng::List* e = (*entries)[j].asList();
                const std::string at = where + ", note " + std::to_string(j);
                if (!e || e->size() < 2) return fail(at + " is not a list of time and lane");
                // The sustain is optional but must be a finite number when there is one. Values
                // after the third are not looked at.
                for (size_t k = 0; k < std::min<size_t>(3, e->size()); ++k)
                    if (!element((*entries)[j], k)) return fail(at + " holds a value that is not a finite number");
            }
        }
    }
    return true;
}

// Opens a save dialog and returns; the result comes later through the three listeners. The Save
// button, the timed save and ENTER all use it. It calls shared_from_this(), so the editor must be
// owned by a shared_ptr.
void ChartingState::saveLevel() {
    const std::string data = chartText();
    if (data.empty()) return;
    auto file = std::make_shared<openfl::FileReference>();
    // Stored before save() is called, so an outcome reported from within save() would still find
    // its dialog in _file.
    _file = file;
    // The listeners hold a weak pointer, so an open dialog does not keep the editor alive after
    // the screen has changed.
    std::weak_ptr<ChartingState> self = std::static_pointer_cast<ChartingState>(shared_from_this());
    using Handler = void (ChartingState::*)(openfl::Event&);
    auto on = [self](Handler handler) {
        return [self, handler](openfl::Event& e) {
            // An outcome that arrives after the editor is gone is dropped.
            auto editor = self.lock();
            if (editor && !editor->isDestroyed()) ((*editor).*handler)(e);
        };
    };
    file->addEventListener(openfl::Event::COMPLETE, on(&ChartingState::onSaveComplete));
    file->addEventListener(openfl::Event::CANCEL, on(&ChartingState::onSaveCancel));
    file->addEventListener(openfl::IOErrorEvent::IO_ERROR, on(&ChartingState::onSaveError));
    file->save(eng::text::trim(data), eng::text::toLower(pathTitle()) + ".json");
}

void ChartingState::onSaveComplete(openfl::Event& e) { onSaveOutcome(e.target, kSaved, ""); }

void ChartingState::onSaveCancel(openfl::Event& e) { onSaveOutcome(e.target, kDismissed, ""); }

void ChartingState::onSaveError(openfl::Event& e) {
    // The error text exists only on the IO error event; any other event type passed here reports
    // an empty text.
    auto* io = dynamic_cast<openfl::IOErrorEvent*>(&e);
    onSaveOutcome(e.target, kFailed, io ? io->text : "");
}

void ChartingState::onSaveOutcome(openfl::EventDispatcher* handle, int outcome, const std::string& text) {
    // Each dialog is told apart by its handle: only the newest is `_file`, only ENTER's leaves.
    auto is = [handle](const std::shared_ptr<openfl::FileReference>& f) {
        // Both sides are compared as EventDispatcher pointers, since a derived object's address
        // may differ from that of its base part. The handle is only compared, never followed, so
        // it may be used after _file has been released.
        return f && static_cast<openfl::EventDispatcher*>(f.get()) == handle;
    };
    // The outcome of an older dialog leaves _file alone, so it can't make a newer dialog look
    // finished.
    if (is(_file)) _file.reset();
    if (outcome == kFailed) {
        TRACE("Save failed: " + text);
        // In seconds. update() counts this down and shows the message meanwhile; setting curWhat
        // alone would last one frame before "Idle..." replaced it.
        saveFailedFor = 3;
        curWhat = "Save failed";
    }
    // ENTER leaves whatever the outcome: a dismissed or failed save also goes on to the game. The
    // outcome of some other dialog does not trigger it.
    if (leaving && is(leaveFile_)) {
        leaveFile_.reset();
        leaveToPlayState();
    }
}

void ChartingState::autosaveSong() {
    // Keeps one autosave, each replacing the last, and flushes at once. Without a save store it
    // does nothing.
    if (!FlxG::save) return;
    FlxG::save->set("autosave", chartText());
    FlxG::save->flush();
}

// Takes over a chart by opening a new editor on it, which picks it up from the session in
// create(). The checks come before the session is touched, so a chart that can't be used leaves
// the current edit as it was.
void ChartingState::replaceChart(const Value& song, const std::string& source) {
    std::string why;
    if (song.isNull()) {
        TRACE("cannot load " + source + "; the chart being edited stays");
        return;
    }
    if (!checkChart(song, &why)) {
        TRACE("cannot load " + source + ": " + why + "; the chart being edited stays");
        return;
    }
    playSession().SONG = song;
    FlxG::switchState(LoadingState::getNextState(std::make_shared<ChartingState>(), false));
}

void ChartingState::loadAutosave() {
    // With no save store the value is null, which the string test below treats like an absent
    // autosave.
    Value text = FlxG::save ? FlxG::save->get("autosave") : Value();
    if (!text.isString()) {
        TRACE("no autosave to load; the chart being edited stays");
        return;
    }
    replaceChart(Song::parseJSONshit(text.str()), "the autosave");
}

void ChartingState::loadJson(const std::string& song) {
    const std::string name = eng::text::toLower(Replay::fileTitle(song));
    replaceChart(Song::loadFromJson(name, name), "the chart of " + name);
}

void ChartingState::loadLevel() { TRACE(_song.get("notes").toString()); }

// [SECTION] Screen and panels

std::vector<std::string> ChartingState::getAssSettings() const {
    // Splits at newlines and keeps empty lines, because settings are found by line number:
    // "a\n\nb" gives three lines. A carriage return stays on its line, and leadingNumber() stops
    // before it. A missing file gives no lines.
    std::optional<std::string> text = openfl::Assets::getText(Paths::getPath("data/assSettings.txt", "TEXT", {}));
    if (!text) return {};
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text->find('\n', start);
        lines.push_back(text->substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

double ChartingState::timedSavePeriod() const {
    // NaN is what switches the timed save off: in update() the test timeAuto < 1 is false for NaN,
    // and subtracting the frame time leaves it NaN. A line "300\r" gives 300, while "5" gives NaN.
    if (assSettings.size() < 5) return std::nan("");
    const double period = leadingNumber(assSettings[4]);
    // A period under 10 seconds (0, negative, not a number) means the timed save never runs.
    if (!(period >= 10) || !std::isfinite(period)) return std::nan("");
    return period;
}

void ChartingState::create() {
    assSettings = getAssSettings();
    TRACE("Hello");
    timeAuto = timedSavePeriod();
    // Returns to the section last edited before a playtest. The chart may be another, shorter one,
    // so this is clamped further down, once the section list is known.
    curSection = lastSection;

    if (playSession().SONG.isRecord()) {
        // Refers to the session's own record, not a copy, so edits reach the session as they are
        // made.
        _song = playSession().SONG;
    } else {
        _song = Value::record();
        _song.set("song", "Test");
        _song.set("notes", Value::list());
        _song.set("bpm", 150);
        _song.set("needsVoices", true);
        _song.set("player1", "bf");
        _song.set("player2", "dad");
        _song.set("gfVersion", "gf");
        _song.set("noteStyle", "normal");
        _song.set("stage", "stage");
        _song.set("speed", 1);
        _song.set("validScore", false);
    }
    // Repaired before anything below uses it: the section times, the grid and the length of the
    // silent audio all divide by the tempo.
    if (!finitePositive(_song.get("bpm"))) {
        TRACE("song tempo " + _song.get("bpm").toString() + " is not a positive number; editing at 100");
        _song.set("bpm", 100);
    }
    if (!_song.get("notes").isList()) {
        if (_song.has("notes")) TRACE("the chart's notes are not a list; starting with no sections");
        _song.set("notes", Value::list());
    }

    gridBG = FlxGridOverlay::create(GRID_SIZE, GRID_SIZE, GRID_SIZE * 8, GRID_SIZE * 16);
    add(gridBG);

    infoBox_ = std::make_shared<FlxSprite>(60, 10);
    infoBox_->makeGraphic(120, 100, FlxColor(FlxColor::BLACK));
    infoBox_->scrollFactor.set(0, 0);
    infoBox_->alpha = 0.3;

    snapText = std::make_shared<FlxText>(
        60, 10, 0,
        "Snap: 1/" + std::to_string(snap) + " (Press Control to unsnap the cursor)\nAdd Notes: 1-8 (or click)\n", 14);
    snapText->scrollFactor.set(0, 0);
    sysTextm = std::make_shared<FlxText>(60, 40, 0, curWhat, 14);
    sysTextm->scrollFactor.set(0, 0);

    // The divider between lanes 0 to 3 and 4 to 7, at half the grid's width.
    gridBlackLine = std::make_shared<FlxSprite>(gridBG->x + gridBG->width / 2);
    gridBlackLine->makeGraphic(2, int(gridBG->height), FlxColor(FlxColor::BLACK));
    add(gridBlackLine);

    // The groups must exist before updateGrid() runs, as it draws no notes without them. They are
    // added to the screen at the end of create(), which puts the notes above the grid and the
    // panel.
    curRenderedNotes = std::make_shared<FlxTypedGroup<Note>>();
    curRenderedSustains = std::make_shared<FlxTypedGroup<FlxSprite>>();
    curRenderedSelections = std::make_shared<FlxTypedGroup<FlxSprite>>();

    if (FlxG::mouse) FlxG::mouse->setVisible(true);
    if (FlxG::save && (!FlxG::save->isBound() || FlxG::save->name != "brevok")) FlxG::save->bind("brevok");

    // update() copies tempBpm into the song on each frame, so it must start as the chart's tempo
    // or the first frame would overwrite that.
    tempBpm = num(_song.get("bpm"), 100);
    // Comes before the clamp, so there is at least one section and an empty chart opens at section
    // 0.
    addSection();
    // The section opened at is one of the chart's (a shorter chart than the last one edited).
    curSection = std::clamp(curSection, 0, std::max(0, sectionCount() - 1));

    updateGrid();
    loadSong(_song.get("song").asString());
    // updateGrid() may have left the Conductor at a section's own tempo. It is set back to the
    // song's here, before the panels are built, because their BPM steppers start from
    // Conductor::bpm.
    Conductor::changeBPM(num(_song.get("bpm"), 100));
    Conductor::mapBPMChanges(_song);

    leftIcon = std::make_shared<HealthIcon>(_song.get("player1").isString() ? _song.get("player1").str() : "bf");
    rightIcon = std::make_shared<HealthIcon>(_song.get("player2").isString() ? _song.get("player2").str() : "bf");
    for (auto& icon : {leftIcon, rightIcon}) {
        icon->scrollFactor.set(1, 1);
        // A width of 0 makes the width follow the height, so the icon keeps its proportions. The
        // hitbox has to be refreshed after the scaling.
        icon->setGraphicSize(0, 45);
        icon->updateHitbox();
        add(icon);
    }
    leftIcon->setPosition(0, -100);
    rightIcon->setPosition(gridBG->width / 2, -100);

    bpmTxt = std::make_shared<FlxText>(1000, 50, 0, "", 16);
    bpmTxt->scrollFactor.set(0, 0);
    add(bpmTxt);

    strumLine = std::make_shared<FlxSprite>(0, 50);
    strumLine->makeGraphic(int(FlxG::width / 2), 4, FlxColor(FlxColor::WHITE));
    add(strumLine);

    dummyArrow = std::make_shared<FlxSprite>();
    dummyArrow->makeGraphic(GRID_SIZE, GRID_SIZE, FlxColor(FlxColor::WHITE));
    add(dummyArrow);

    UI_box = std::make_shared<FlxUITabMenu>(
        nullptr,
        std::vector<FlxUITabMenu::Tab>{
            {"Song", "Song Data"}, {"Section", "Section Data"}, {"Note", "Note Data"}, {"Assets", "Assets"}},
        true);
    UI_box->resize(300, 400);
    UI_box->x = FlxG::width / 2.0;
    UI_box->y = 20;
    add(UI_box);

    // The box must exist first, as each of these adds a group to it. updateSectionUI() comes after
    // them: it checks stepperLength alone and then uses the other section widgets without a test.
    addSongUI();
    addSectionUI();
    addNoteUI();
    // The Section panel and the icons start from the section the editor opens at.
    updateSectionUI();
    updateHeads();

    add(curRenderedNotes);
    add(curRenderedSustains);
    add(curRenderedSelections);
    add(infoBox_);
    add(snapText);
    add(sysTextm);

    MusicBeatState::create();
}

void ChartingState::addSongUI() {
    auto instVolume = [] { return FlxG::sound && FlxG::sound->music ? FlxG::sound->music->volume() : 1.0; };
    // update() copies this field's text into the song on each frame, so the title is changed
    // through the field and not by setting it in the song.
    typingShit = std::make_shared<FlxUIInputText>(10, 10, 70, _song.get("song").asString(), 8);

    ui.voices = std::make_shared<FlxUICheckBox>(10, 25, nullptr, nullptr, "Has voice track", 100);
    ui.voices->setChecked(_song.get("needsVoices").asBool());
    ui.voices->callback = [this] {
        // Records the flag in the chart only. Whether vocals are played here depends on loadSong()
        // finding the file.
        _song.set("needsVoices", ui.voices->checked());
        TRACE("CHECKED!");
    };
    ui.muteInst = std::make_shared<FlxUICheckBox>(10, 200, nullptr, nullptr, "Mute Instrumental (in editor)", 100);
    ui.muteInst->setChecked(false);
    ui.muteInst->callback = [this] {
        if (FlxG::sound && FlxG::sound->music) FlxG::sound->music->setVolume(ui.muteInst->checked() ? 0 : 1);
    };

    auto saveButton = std::make_shared<FlxButton>(110, 8, "Save", [this] { saveLevel(); });
    auto reloadSong = std::make_shared<FlxButton>(saveButton->x + saveButton->width + 10, saveButton->y, "Reload Audio",
                                                  [this] { loadSong(_song.get("song").asString()); });
    auto reloadSongJson = std::make_shared<FlxButton>(reloadSong->x, saveButton->y + 30, "Reload JSON", [this] {
        loadJson(eng::text::toLower(_song.get("song").asString()));
    });
    auto restart = std::make_shared<FlxButton>(10, 140, "Reset Chart", [this] { resetChart(); });
    auto loadAutosaveBtn = std::make_shared<FlxButton>(reloadSongJson->x, reloadSongJson->y + 30, "load autosave",
                                                       [this] { loadAutosave(); });

    ui.bpm = std::make_shared<FlxUINumericStepper>(10, 65, 0.1, 1, 1, 5000, 1);
    ui.bpm->setValue(Conductor::bpm);
    // getEvent() tells the steppers apart by these names and they have no callbacks, so renaming
    // one here without changing it there disconnects it.
    ui.bpm->name = "song_bpm";
    ui.speed = std::make_shared<FlxUINumericStepper>(10, 80, 0.1, 1, 0.1, 10, 1);
    ui.speed->setValue(num(_song.get("speed"), 1));
    ui.speed->name = "song_speed";
    ui.vocalVol = std::make_shared<FlxUINumericStepper>(10, 95, 0.1, 1, 0.1, 10, 1);
    ui.vocalVol->setValue(vocals ? vocals->volume() : 1);
    ui.vocalVol->name = "song_vocalvol";
    ui.instVol = std::make_shared<FlxUINumericStepper>(10, 110, 0.1, 1, 0.1, 10, 1);
    ui.instVol->setValue(instVolume());
    ui.instVol->name = "song_instvol";

    ui.hitsounds = std::make_shared<FlxUICheckBox>(10, ui.instVol->y + 60, nullptr, nullptr, "Play hitsounds", 100);
    ui.hitsounds->setChecked(false);
    ui.hitsounds->callback = [this] { playClaps = ui.hitsounds->checked(); };

    ui.shiftSection = std::make_shared<FlxUINumericStepper>(10, 260, 1, 0, -1000, 1000, 0);
    ui.shiftSection->name = "song_shiftnote";
    ui.shiftStep = std::make_shared<FlxUINumericStepper>(10, 290, 1, 0, -1000, 1000, 0);
    ui.shiftStep->name = "song_shiftnotems";
    ui.shiftMs = std::make_shared<FlxUINumericStepper>(10, 320, 1, 0, -1000, 1000, 2);
    ui.shiftMs->name = "song_shiftnotems";
    // The three amounts are read when the button is pressed; getEvent() takes no action on a
    // change of these steppers. Fractions are cut, so 2.75 ms shifts by 2.
    auto shiftButton = std::make_shared<FlxButton>(10, 335, "Shift", [this] {
        shiftNotes(int(std::trunc(ui.shiftSection->value())), int(std::trunc(ui.shiftStep->value())),
                   int(std::trunc(ui.shiftMs->value())));
    });

    ui.song = std::make_shared<FlxUI>();
    ui.song->name = "Song";
    ui.song->add(typingShit);
    ui.song->add(restart);
    ui.song->add(ui.voices);
    ui.song->add(ui.muteInst);
    ui.song->add(saveButton);
    ui.song->add(reloadSong);
    ui.song->add(reloadSongJson);
    ui.song->add(loadAutosaveBtn);
    ui.song->add(ui.bpm);
    ui.song->add(std::make_shared<FlxText>(74, 65, 0, "BPM"));
    ui.song->add(ui.speed);
    ui.song->add(std::make_shared<FlxText>(74, 80, 0, "Scroll Speed"));
    ui.song->add(ui.vocalVol);
    ui.song->add(std::make_shared<FlxText>(74, 95, 0, "Vocal Volume"));
    ui.song->add(ui.instVol);
    ui.song->add(std::make_shared<FlxText>(74, 110, 0, "Instrumental Volume"));
    ui.song->add(std::make_shared<FlxText>(10, 245, 0, "Shift Note FWD by (Section)"));
    ui.song->add(ui.shiftSection);
    ui.song->add(std::make_shared<FlxText>(10, 275, 0, "Shift Note FWD by (Step)"));
    ui.song->add(ui.shiftStep);
    ui.song->add(std::make_shared<FlxText>(10, 305, 0, "Shift Note FWD by (ms)"));
    ui.song->add(ui.shiftMs);
    ui.song->add(shiftButton);
    ui.song->add(ui.hitsounds);

    // The Assets panel: one drop-down per choice list.
    auto listOf = [](const std::string& name) { return CoolUtil::coolTextFile(Paths::txt(name)); };
    const std::vector<std::string> characters = listOf("characterList");
    const std::vector<std::string> gfVersions = listOf("gfVersionList");
    const std::vector<std::string> stages = listOf("stageList");
    const std::vector<std::string> noteStyles = listOf("noteStyleList");
    // The lists are locals of this method, so each callback carries its own copy. `field` is kept
    // as a bare pointer and must stay a string literal.
    auto dropDown = [this](double x, double y, const std::vector<std::string>& list, const char* field) {
        auto dd = std::make_shared<FlxUIDropDownMenu>(x, y, FlxUIDropDownMenu::makeStrIdLabelArray(list, true),
                                                      [this, list, field](const std::string& id) {
                                                          // The id is the choice's index written as text: "2"
                                                          // picks list[2]. Text that isn't a number gives -1
                                                          // and is ignored, as is an index past the end.
                                                          const int64_t i = Value(id).asInt(-1);
                                                          if (i >= 0 && i < int64_t(list.size()))
                                                              _song.set(field, list[size_t(i)]);
                                                      });
        dd->setSelectedLabel(_song.get(field).asString());
        return dd;
    };
    ui.player1 = dropDown(10, 100, characters, "player1");
    ui.player2 = dropDown(140, 100, characters, "player2");
    ui.gfVersion = dropDown(10, 200, gfVersions, "gfVersion");
    ui.stage = dropDown(140, 200, stages, "stage");
    ui.noteStyle = dropDown(10, 300, noteStyles, "noteStyle");

    ui.assets = std::make_shared<FlxUI>();
    ui.assets->name = "Assets";
    ui.assets->add(ui.noteStyle);
    ui.assets->add(ui.gfVersion);
    ui.assets->add(ui.stage);
    ui.assets->add(ui.player1);
    ui.assets->add(ui.player2);
    ui.assets->add(std::make_shared<FlxText>(10, 280, 64, "Note Skin"));
    ui.assets->add(std::make_shared<FlxText>(10, 180, 64, "Girlfriend"));
    ui.assets->add(std::make_shared<FlxText>(140, 180, 64, "Stage"));
    ui.assets->add(std::make_shared<FlxText>(10, 80, 64, "Player 1"));
    ui.assets->add(std::make_shared<FlxText>(140, 80, 64, "Player 2"));

    UI_box->addGroup(ui.song);
    UI_box->addGroup(ui.assets);
    UI_box->scrollFactor.set(0, 0);
    // The camera follows the strum line, so moving the line in handleInput() is what scrolls the
    // grid. Widgets with a scroll factor of 0 stay in place.
    if (FlxG::camera) FlxG::camera->follow(strumLine);
}

void ChartingState::addSectionUI() {
    ui.section = std::make_shared<FlxUI>();
    ui.section->name = "Section";

    stepperLength = std::make_shared<FlxUINumericStepper>(10, 10, 4, 0, 0, 999, 0);
    stepperLength->setValue(num(currentSection().get("lengthInSteps"), 16));
    stepperLength->name = "section_length";
    auto stepperLengthLabel = std::make_shared<FlxText>(74, 10, 0, "Section Length (in steps)");

    stepperSectionBPM = std::make_shared<FlxUINumericStepper>(10, 80, 1, Conductor::bpm, 0, 999, 0);
    stepperSectionBPM->setValue(Conductor::bpm);
    stepperSectionBPM->name = "section_bpm";

    // The range allows values that make no sense as a count; copySection() ignores 0 and
    // negatives.
    ui.copyCount = std::make_shared<FlxUINumericStepper>(110, 132, 1, 1, -999, 999, 0);
    auto copyLabel = std::make_shared<FlxText>(174, 132, 0, "sections back");
    auto copyButton = std::make_shared<FlxButton>(10, 130, "Copy last section",
                                                  [this] { copySection(int(std::trunc(ui.copyCount->value()))); });
    auto clearSectionButton = std::make_shared<FlxButton>(10, 150, "Clear Section", [this] { clearSection(); });
    auto swapSectionButton = std::make_shared<FlxButton>(10, 170, "Swap Section", [this] { swapSection(); });
    // This is a section index starting at 0, not a number of sections back as in the stepper
    // above.
    ui.chorusIndex = std::make_shared<FlxUINumericStepper>(110, 192, 1, 1, -999, 999, 0);
    auto chorusLabel = std::make_shared<FlxText>(174, 192, 0, "chorus (only 1 section for now :((((((");
    auto chorusButton = std::make_shared<FlxButton>(10, 190, "Paste chorus",
                                                    [this] { copyChorus(int(std::trunc(ui.chorusIndex->value()))); });
    auto credit = std::make_shared<FlxText>(10, 250, 0, "New charting system by Tobrin");

    // getEvent() recognises the check boxes by their label text, not by `name`, so changing a
    // label here needs the same change there.
    check_mustHitSection = std::make_shared<FlxUICheckBox>(10, 30, nullptr, nullptr, "Camera Points to P1?", 100);
    check_mustHitSection->name = "check_mustHit";
    check_mustHitSection->setChecked(true);
    check_chor = std::make_shared<FlxUICheckBox>(174, 30, nullptr, nullptr, "Chorus?", 100);
    check_chor->name = "check_chor";
    // At y 370, not 400: the panel's content is 400 pixels high, so a box at 400 stood below it.
    check_altAnim = std::make_shared<FlxUICheckBox>(10, 370, nullptr, nullptr, "Alternate Animation", 100);
    check_altAnim->name = "check_altAnim";
    check_changeBPM = std::make_shared<FlxUICheckBox>(10, 60, nullptr, nullptr, "Change BPM", 100);
    check_changeBPM->name = "check_changeBPM";

    ui.section->add(stepperLength);
    ui.section->add(stepperLengthLabel);
    ui.section->add(stepperSectionBPM);
    ui.section->add(ui.copyCount);
    ui.section->add(copyLabel);
    ui.section->add(check_mustHitSection);
    ui.section->add(check_altAnim);
    ui.section->add(check_changeBPM);
    ui.section->add(copyButton);
    ui.section->add(clearSectionButton);
    ui.section->add(swapSectionButton);
    ui.section->add(chorusButton);
    ui.section->add(ui.chorusIndex);
    ui.section->add(chorusLabel);
    ui.section->add(credit);
    UI_box->addGroup(ui.section);
}

void ChartingState::addNoteUI() {
    tab_group_note = std::make_shared<FlxUI>();
    tab_group_note->name = "Note";
    // Moves by half a step, up to four sections' length: with a step of 150 ms and 16 steps the
    // limit is 9600 ms. The limits are worked out once, from the tempo and section at the time the
    // panel is built.
    stepperSusLength = std::make_shared<FlxUINumericStepper>(10, 10, Conductor::stepCrochet / 2, 0, 0,
                                                             Conductor::stepCrochet * sectionLength(curSection) * 4, 0);
    stepperSusLength->setValue(0);
    stepperSusLength->name = "note_susLength";
    auto label = std::make_shared<FlxText>(74, 10, 0, "Note Sustain Length");
    auto applyLength = std::make_shared<FlxButton>(10, 100, "Apply Data");
    writingNotesText = std::make_shared<FlxUIText>(20, 100, 0, "");
    writingNotesText->setFormat("", 20, FlxColor(FlxColor::WHITE), FlxTextAlign::LEFT, FlxTextBorderStyle::OUTLINE,
                                FlxColor(FlxColor::BLACK));
    tab_group_note->add(stepperSusLength);
    tab_group_note->add(label);
    tab_group_note->add(applyLength);
    UI_box->addGroup(tab_group_note);
}

void ChartingState::getEvent(const std::string& id, eng::Object* sender, const Value& data,
                             const std::vector<Value>& params) {
    (void)data, (void)params;
    // Widget events arrive here. Check boxes edit the current section, while steppers edit the
    // section, the song, the selected note or the volume according to their name. Events of any
    // other kind are ignored.
    Value sec = currentSection();
    if (id == FlxUICheckBox::CLICK_EVENT) {
        auto* check = dynamic_cast<FlxUICheckBox*>(sender);
        if (!check) return;
        const std::string& label = check->text();
        if (label == "Alternate Animation")
            sec.set("altAnim", check->checked());
        else if (label == "Camera Points to P1?")
            sec.set("mustHitSection", check->checked());
        else if (label == "Change BPM")
            sec.set("changeBPM", check->checked());
        return;
    }
    if (id != FlxUINumericStepper::CHANGE_EVENT) return;
    auto* nums = dynamic_cast<FlxUINumericStepper*>(sender);
    if (!nums) return;
    const std::string& wname = nums->name;
    if (wname == "section_length") {
        // The stepper can go down to 0, but the smallest length stored from here is 4 steps.
        if (nums->value() <= 4) nums->setValue(4);
        sec.set("lengthInSteps", int(std::trunc(nums->value())));
        updateGrid();
    } else if (wname == "song_speed") {
        if (nums->value() <= 0) nums->setValue(0);
        _song.set("speed", nums->value());
    } else if (wname == "song_bpm") {
        if (nums->value() <= 0) nums->setValue(1);
        // The tempo goes to tempBpm instead of the song, because update() would overwrite a direct
        // edit with tempBpm on the next frame. Fractions are cut: 150.7 is used as 150.
        tempBpm = std::trunc(nums->value());
        Conductor::mapBPMChanges(_song);
        Conductor::changeBPM(std::trunc(nums->value()));
    } else if (wname == "note_susLength") {
        eng::List* e = curSelectedNote.asList();
        if (!e) return;
        if (nums->value() <= 0) nums->setValue(0);
        // Edits the chart's own entry. One with just a time and a lane gets the sustain appended
        // as its third value.
        if (e->size() > 2)
            (*e)[2] = Value(nums->value());
        else if (e->size() == 2)
            e->push_back(Value(nums->value()));
        updateGrid();
    } else if (wname == "section_bpm") {
        if (nums->value() <= 0.1) nums->setValue(0.1);
        // A section tempo is stored as at least 1 (0 would stop the song clock).
        sec.set("bpm", std::max(1, int(std::trunc(nums->value()))));
        updateGrid();
    } else if (wname == "song_vocalvol") {
        if (nums->value() <= 0.1) nums->setValue(0.1);
        if (vocals) vocals->setVolume(nums->value());
    } else if (wname == "song_instvol") {
        if (nums->value() <= 0.1) nums->setValue(0.1);
        if (FlxG::sound && FlxG::sound->music) FlxG::sound->music->setVolume(nums->value());
    }
}

void ChartingState::updateHeads() {
    // Runs on each frame, and before the Section panel is built there is no check box to ask.
    if (!leftIcon || !rightIcon || !check_mustHitSection) return;
    const std::string p1 = _song.get("player1").asString(), p2 = _song.get("player2").asString();
    const bool p1Left = check_mustHitSection->checked();
    // The left head belongs to the side the section points at. With players "bf" and "dad", a
    // ticked box shows bf on the left and an unticked one dad.
    const std::string& l = p1Left ? p1 : p2;
    const std::string& r = p1Left ? p2 : p1;
    // An animation is started only when the name differs, or it would restart on each frame. A
    // character without an icon animation keeps the head already shown.
    if (leftIcon->animation.exists(l) && leftIcon->animation.name() != l) leftIcon->animation.play(l);
    if (rightIcon->animation.exists(r) && rightIcon->animation.name() != r) rightIcon->animation.play(r);
}

void ChartingState::updateNoteUI() {
    // With nothing selected the stepper keeps its last value. The stepper check covers calls made
    // before the Note panel exists.
    if (curSelectedNote.isNull() || !stepperSusLength) return;
    stepperSusLength->setValue(element(curSelectedNote, 2).value_or(0));
}

void ChartingState::updateSectionUI() {
    Value sec = currentSection();
    if (!stepperLength) return;
    // Brings the widgets in line with the section on screen; needed after each change of section,
    // or the panel would show the values of the previous one. Missing fields show as 16 steps,
    // unticked boxes and the current tempo.
    stepperLength->setValue(num(sec.get("lengthInSteps"), 16));
    check_mustHitSection->setChecked(sec.get("mustHitSection").asBool());
    check_altAnim->setChecked(sec.get("altAnim").asBool());
    check_changeBPM->setChecked(sec.get("changeBPM").asBool());
    stepperSectionBPM->setValue(num(sec.get("bpm"), Conductor::bpm));
}

void ChartingState::generateUI() {
    if (!bullshitUI || !UI_box) return;
    bullshitUI->clear();
    bullshitUI->add(std::make_shared<FlxText>(UI_box->x + 20, UI_box->y + 20, 0, ""));
}

// [SECTION] Frame loop

void ChartingState::update(double elapsed) {
    updateHeads();
    snapText->setText("Snap: 1/" + std::to_string(snap) + " (" +
                      (doSnapShit ? "Control to disable" : "Snap Disabled, Control to renable") +
                      ")\nAdd Notes: 1-8 (or click)\n");
    sysTextm->setText(curWhat);
    // Done before handleInput(), which compares the step with the section's end and scrolls the
    // wheel from it.
    curStep = recalculateSteps();

    // Sets the status for the next frame, as the text on screen was updated just above. A failed
    // save takes precedence until its three seconds are over.
    if (saveFailedFor > 0) {
        curWhat = "Save failed";
        saveFailedFor -= elapsed;
    } else if (saving) {
        curWhat = "Saving...";
    } else if (assSettings.size() > 7 && assSettings[7] == "true") {
        curWhat = eng::formatReal(timeAuto) + "s";
    } else {
        curWhat = "Idle...";
    }

    // Counts down in seconds and saves when less than one is left. The period is restarted first,
    // so a save skipped because a dialog is open is tried again a full period later rather than on
    // each frame.
    if (timeAuto < 1) {
        timeAuto = timedSavePeriod();
        if (_file && _file->pending()) {
            TRACE("timed save skipped: a save dialog is still open");
        } else {
            saving = true;
            saveLevel();
            saving = false;
        }
    } else {
        timeAuto -= elapsed;
    }

    auto music = FlxG::sound ? FlxG::sound->music : nullptr;
    // Must come before the input is handled: notes added with the number keys take this position
    // as their time.
    Conductor::songPosition = music ? music->time() : 0;
    if (typingShit) _song.set("song", typingShit->text());

    // After ENTER the editor waits for its dialog with input off, so the chart can't change and a
    // second exit can't start. The rest of the frame goes on.
    if (!leaving) handleInput(elapsed);

    // Makes tempBpm the authority on the song's tempo, overriding any other write to "bpm" within
    // the frame.
    _song.set("bpm", tempBpm);
    const double length = music ? music->length() : 0;
    bpmTxt->setText(twoDecimals(Conductor::songPosition / 1000) + " / " + twoDecimals(length / 1000) +
                    "\nSection: " + std::to_string(curSection) + "\nCurStep: " + std::to_string(curStep));
    MusicBeatState::update(elapsed);
}

void ChartingState::handleInput(double elapsed) {
    auto& keys = *FlxG::keys;
    auto music = FlxG::sound ? FlxG::sound->music : nullptr;
    const bool mouseOwned = FlxG::mouse && FlxG::mouse->enabled;

    // Each press flips snapping, including a press made for a CONTROL shortcut.
    if (keys.justPressed(FlxKey::CONTROL)) doSnapShit = !doSnapShit;

    // Strum-line keys: ONE to EIGHT act on lanes 0 to 7. Notes are collected first, then acted on.
    static const int laneKeys[8] = {FlxKey::ONE,  FlxKey::TWO, FlxKey::THREE, FlxKey::FOUR,
                                    FlxKey::FIVE, FlxKey::SIX, FlxKey::SEVEN, FlxKey::EIGHT};
    bool pressedLane[8];
    bool anyLane = false;
    // The assignment inside |= runs for all eight keys. A short-circuiting || would leave the
    // later entries of pressedLane unset.
    for (int i = 0; i < 8; ++i) anyLane |= (pressedLane[i] = keys.justPressed(laneKeys[i]));
    if (anyLane) {
        // Deleting redraws the grid and clears drawn_, which would break the loop over it, hence
        // the separate list.
        std::vector<std::shared_ptr<Note>> hit;
        for (const Drawn& d : drawn_) {
            const int lane = laneOf(d.note);
            if (lane >= 0 && lane < 8 && pressedLane[lane] && d.note->overlaps(*strumLine)) hit.push_back(d.note);
        }
        if (!hit.empty()) {
            TRACE("deelte note");
            deleteNotes(hit);
        }
        // Deleting takes precedence for the whole press: if ONE and FIVE go down together and only
        // lane 0 has a note at the line, that note is deleted and nothing is added in lane 4.
        if (hit.empty())
            for (int i = 0; i < 8; ++i)
                if (pressedLane[i]) addNote(std::make_shared<Note>(Conductor::songPosition, i));
    }

    // Wraps the song position into the section. At 100 BPM, section 1 starts at 2400 ms; a
    // position of 2700 leaves 300, which is two cells down in a 16-step section.
    strumLine->y = getYfromStrum(
        remainderOf(Conductor::songPosition - sectionStartTime(), Conductor::stepCrochet * sectionLength(curSection)));

    if (playClaps && music && music->playing()) {
        for (const Drawn& d : drawn_) {
            if (!d.note->overlaps(*strumLine)) continue;
            // A note overlaps the line for several frames but should sound once. `claps` shares
            // ownership of the notes it has seen, so a freed note's address can't be reused by a
            // new one and silence it.
            if (std::find(claps.begin(), claps.end(), d.note) != claps.end()) continue;
            claps.push_back(d.note);
            FlxG::sound->play(Paths::sound("SNAP"), 1);
        }
    }

    // Moves on when playback reaches the section's end, counting 16 steps each: from section 2 at
    // step 48. changeSection() is told not to touch the music, which would otherwise pause on each
    // section.
    if (curBeat % 4 == 0 && curStep >= 16 * (curSection + 1)) {
        TRACE(std::to_string(curStep));
        TRACE(std::to_string(sectionLength(curSection) * (curSection + 1)));
        TRACE("DUMBSHIT");
        if (curSection + 1 >= sectionCount()) addSection();
        changeSection(curSection + 1, false);
    }

    // The grid area, in world coordinates.
    const double mx = FlxG::mouse ? std::floor(FlxG::mouse->x) : -1, my = FlxG::mouse ? std::floor(FlxG::mouse->y) : -1;
    const bool inGrid = mx > gridBG->x && mx < gridBG->x + gridBG->width && my > gridBG->y &&
                        my < gridBG->y + GRID_SIZE * sectionLength(curSection);
    if (mouseOwned && FlxG::mouse->justPressed()) {
        // Gathered first for the same reason as above. A note under the mouse comes before the
        // empty grid, so clicking on a note never adds another on top of it.
        std::vector<std::shared_ptr<Note>> under;
        for (const Drawn& d : drawn_)
            if (FlxG::mouseOverlaps(*d.note)) under.push_back(d.note);
        if (!under.empty()) {
            if (keys.pressed(FlxKey::CONTROL)) {
                selectNotes(under);
            } else {
                TRACE("tryin to delete note...");
                deleteNotes(under);
            }
        } else if (inGrid) {
            addNote();
        }
    }
    if (mouseOwned && inGrid) {
        // The cursor square snaps to whole cells. SHIFT keeps the exact height, and as addNote()
        // takes the time from the square's y, this is how a note is placed between two steps.
        dummyArrow->x = std::floor(mx / GRID_SIZE) * GRID_SIZE;
        dummyArrow->y = keys.pressed(FlxKey::SHIFT) ? my : std::floor(my / GRID_SIZE) * GRID_SIZE;
    }

    // The switch to the game waits until the dialog of this save reports its end; onSaveOutcome()
    // then finishes it.
    if (keys.justPressed(FlxKey::ENTER)) {
        leaving = true;
        saveLevel();
        // Remembers which dialog to wait for, since _file always names the newest. If the outcome
        // already arrived inside saveLevel(), _file is empty and the editor leaves at once.
        leaveFile_ = _file;
        if (!leaveFile_) leaveToPlayState();  // no dialog was opened: nothing to wait for
        return;
    }

    if (keys.justPressed(FlxKey::E)) changeNoteSustain(Conductor::stepCrochet);
    if (keys.justPressed(FlxKey::Q)) changeNoteSustain(-Conductor::stepCrochet);

    if (keys.justPressed(FlxKey::TAB)) {
        // Cycles through the first three tabs, in either direction. From the fourth, Assets, TAB
        // goes to Song and SHIFT with TAB to Note.
        int tab = UI_box->selectedTab();
        if (keys.pressed(FlxKey::SHIFT))
            tab = tab - 1 < 0 ? 2 : tab - 1;
        else
            tab = tab + 1 >= 3 ? 0 : tab + 1;
        UI_box->setSelectedTab(tab);
    }

    // The keys below include letters and the space bar, which belong to the title while it is
    // being typed.
    if (typingShit && typingShit->hasFocus) return;

    if (keys.pressed(FlxKey::CONTROL) && keys.justPressed(FlxKey::Z)) undo();

    // Jumps may go out of range, and changeSection() refuses those: SHIFT and LEFT at section 2
    // asks for -2 and stays where it is.
    const int shiftThing = keys.pressed(FlxKey::SHIFT) ? 4 : 1;
    if (!keys.pressed(FlxKey::CONTROL)) {
        if (keys.justPressed(FlxKey::RIGHT) || keys.justPressed(FlxKey::D)) changeSection(curSection + shiftThing);
        if (keys.justPressed(FlxKey::LEFT) || keys.justPressed(FlxKey::A)) changeSection(curSection - shiftThing);
    }
    if (keys.justPressed(FlxKey::SPACE) && music) {
        if (music->playing()) {
            music->pause();
            if (vocals) vocals->pause();
            // Forgetting the notes already sounded lets those at the line clap again when playback
            // resumes.
            claps.clear();
        } else {
            if (vocals) vocals->play();
            music->play();
        }
    }
    if (keys.justPressed(FlxKey::R)) resetSection(keys.pressed(FlxKey::SHIFT));
    if (!music) return;
    // Scrubbing back can pass the start of the song, so the position is brought back to 0 here
    // before this frame's scrolling.
    if (music->time() < 0 || curStep < 0) music->setTime(0);

    const int wheel = mouseOwned ? FlxG::mouse->wheel : 0;
    if (wheel != 0) {
        music->pause();
        if (vocals) vocals->pause();
        claps.clear();
        const double stepMs = Conductor::stepCrochet;
        TRACE(eng::formatReal(stepMs / snap));
        // Snapped scrolling starts from the current whole step, not from the exact time. At step
        // 10 of 150 ms with snap 4, one notch up goes to 1500 - 37.5 = 1462.5 ms. Unsnapped, a
        // notch moves 0.4 of a step from the exact time.
        const double before = stepMs * curStep;
        if (doSnapShit)
            music->setTime(before - stepMs * wheel / snap);
        else
            music->setTime(music->time() - wheel * stepMs * 0.4);
        TRACE(eng::formatReal(before) + " + " + eng::formatReal(stepMs / snap) + " -> " +
              eng::formatReal(music->time()));
        if (vocals) vocals->setTime(music->time());
    }
    if (!keys.pressed(FlxKey::SHIFT)) {
        if (keys.pressed(FlxKey::W) || keys.pressed(FlxKey::S)) {
            music->pause();
            if (vocals) vocals->pause();
            claps.clear();
            // Scaled by the frame time, so holding the key moves 700 ms of song per second
            // whatever the frame rate. With SHIFT, a press moves two whole steps once.
            const double daTime = 700 * FlxG::elapsed;
            music->setTime(music->time() + (keys.pressed(FlxKey::W) ? -daTime : daTime));
            if (vocals) vocals->setTime(music->time());
        }
    } else if (keys.justPressed(FlxKey::W) || keys.justPressed(FlxKey::S)) {
        music->pause();
        if (vocals) vocals->pause();
        const double daTime = Conductor::stepCrochet * 2;
        music->setTime(music->time() + (keys.justPressed(FlxKey::W) ? -daTime : daTime));
        if (vocals) vocals->setTime(music->time());
    }
    (void)elapsed;
}

void ChartingState::leaveToPlayState() {
    // Static, so it outlives this editor and the next one opens at the same section.
    lastSection = curSection;
    playSession().SONG = _song;
    // The audio is stopped here so that it does not play on while the game loads.
    if (FlxG::sound && FlxG::sound->music) FlxG::sound->music->stop();
    if (vocals) vocals->stop();
    FlxG::switchState(LoadingState::getNextState(std::make_shared<PlayState>(), false));
}

// Rebuilds the picture of the current section from the chart; edits change the entries and then
// call this. It also sets the Conductor's tempo and refills drawn_, so sprites and drawn_ pointers
// held from before are out of date afterwards.
void ChartingState::updateGrid() {
    const int len = sectionLength(curSection);
    // The grid's height depends on the section's length, so it is made anew. Inserting it at 0 and
    // the divider at 1 keeps both beneath everything else, where add() would cover the notes.
    if (gridBG) remove(gridBG, true);
    gridBG = FlxGridOverlay::create(GRID_SIZE, GRID_SIZE, GRID_SIZE * 8, GRID_SIZE * len);
    insert(0, gridBG);
    if (gridBlackLine) remove(gridBlackLine, true);
    gridBlackLine = std::make_shared<FlxSprite>(gridBG->x + gridBG->width / 2);
    gridBlackLine->makeGraphic(2, int(gridBG->height), FlxColor(FlxColor::BLACK));
    insert(1, gridBlackLine);

    if (curRenderedNotes) {
        for (auto& n : curRenderedNotes->members)
            if (n) n->destroy();
        curRenderedNotes->clear();
    }
    if (curRenderedSustains) {
        for (auto& s : curRenderedSustains->members)
            if (s) s->destroy();
        curRenderedSustains->clear();
    }
    if (curRenderedSelections) curRenderedSelections->clear();
    drawn_.clear();

    Value sec = currentSection();
    // The tempo has to be set before any note is placed, as the step length used for heights comes
    // from it. A section without its own change takes the latest change before it, or else the
    // song's tempo.
    if (sec.get("changeBPM").asBool() && finitePositive(sec.get("bpm"))) {
        Conductor::changeBPM(sec.get("bpm").asFloat());
    } else {
        double daBPM = num(_song.get("bpm"), 100);
        for (int i = 0; i < curSection; ++i) {
            Value s = sectionAt(i);
            if (s.get("changeBPM").asBool() && finitePositive(s.get("bpm"))) daBPM = s.get("bpm").asFloat();
        }
        Conductor::changeBPM(daBPM);
    }

    const eng::List* entries = notesOf(sec, false);
    if (!entries || !curRenderedNotes) return;
    const double start = sectionStartTime();
    const std::vector<Value> snapshot = *entries;
    for (const Value& e : snapshot) {
        auto time = element(e, 0);
        auto laneNum = element(e, 1);
        if (!time || !laneNum) continue;
        // Bounded so that the conversion to int is defined for any finite lane.
        const int lane = int(std::clamp(std::floor(*laneNum), -1e6, 1e6));
        const double sustain = element(e, 2).value_or(0);
        // The note gets the direction 0 to 3 while its x uses the full lane: lane 6 is direction
        // 2, drawn in column 6. Adding 4 before the second remainder keeps a negative lane in
        // range, so -1 gives 3.
        auto note = std::make_shared<Note>(*time, ((lane % 4) + 4) % 4, nullptr, false, true);
        note->sustainLength = sustain;
        note->setGraphicSize(GRID_SIZE, GRID_SIZE);
        note->updateHitbox();
        note->x = std::floor(lane * double(GRID_SIZE));
        note->y = std::floor(getYfromStrum(remainderOf(*time - start, len * Conductor::stepCrochet)));
        curRenderedNotes->add(note);
        // The link from a sprite back to its chart entry. Deleting, selecting, clapping and the
        // lane lookup all go through it.
        drawn_.push_back({note, e});
        if (undo_.present && !undo_.entries.empty() && undo_.entries.back() == e) lastNote = note;
        if (sustain > 0) {
            // The sustain's share of the section, in pixels: 600 ms of a 16-step section at 150 ms
            // a step is a quarter of the grid, or four cells. The clamp keeps the graphic at least
            // one pixel high and bounds very long sustains.
            const double h = std::floor(sustain * gridBG->height / (Conductor::stepCrochet * len));
            auto bar = std::make_shared<FlxSprite>(note->x + GRID_SIZE / 2.0, note->y + GRID_SIZE);
            bar->makeGraphic(8, int(std::clamp(h, 1.0, 16384.0)), FlxColor(FlxColor::WHITE));
            curRenderedSustains->add(bar);
        }
    }
}

void ChartingState::changeSection(int sec, bool updateMusic) {
    TRACE("changing section" + std::to_string(sec));
    // Covers negative numbers, indexes past the end and broken sections alike; the current section
    // then stays.
    if (sectionAt(sec).isNull()) {
        TRACE("bro wtf I AM NULL");
        return;
    }
    TRACE("naw im not null");
    curSection = sec;
    updateGrid();
    if (updateMusic) {
        auto music = FlxG::sound ? FlxG::sound->music : nullptr;
        // Seeks after curSection has changed, since sectionStartTime() is worked out from it. The
        // vocals copy the music's time so that both resume together.
        if (music) {
            music->pause();
            music->setTime(sectionStartTime());
        }
        if (vocals) {
            vocals->pause();
            if (music) vocals->setTime(music->time());
        }
        updateCurStep();
    }
    updateGrid();
    updateSectionUI();
}

void ChartingState::loadSong(const std::string& daSong) {
    if (FlxG::sound && FlxG::sound->music) FlxG::sound->music->stop();
    (void)daSong;
    // The audio is found by the chart's current title; the parameter is not used.
    const std::string title = pathTitle();
    const std::string instId = Paths::inst(title), voicesId = Paths::voices(title);
    const bool haveInst = openfl::Assets::exists(instId), haveVoices = openfl::Assets::exists(voicesId);
    std::shared_ptr<eng::audio::SoundData> silence;
    if (!haveInst || !haveVoices) {
        TRACE(std::string("no ") + (!haveInst ? instId : "") + (!haveInst && !haveVoices ? " and no " : "") +
              (!haveVoices ? voicesId : "") + ": playing silence in its place");
        // Silence as long as the chart and a minute more, so the grid can still be played through.
        const double bpm = num(_song.get("bpm"), 100);
        // Ten sections at 100 BPM last 24000 ms, and with the added minute 84000 ms, or 672000
        // samples. The total is held to ten minutes so that a huge chart or a very slow tempo
        // doesn't allocate without limit.
        const double ms = std::min(600000.0, sectionCount() * 4 * 60000.0 / bpm + 60000);
        eng::audio::Pcm pcm;
        pcm.channels = 1;
        pcm.rate = 8000;
        pcm.samples.assign(size_t(ms / 1000 * pcm.rate), 0);
        silence = eng::audio::SoundData::fromPcm(std::move(pcm));
    }
    if (FlxG::sound) {
        if (haveInst) {
            FlxG::sound->playMusic(instId, 0.6);
        } else {
            auto music = std::make_shared<FlxSound>();
            music->loadData(silence, true);
            music->persist = true;
            music->setVolume(0.6);
            // The previous music is destroyed before its pointer is replaced, or it could go on
            // without an owner here.
            if (FlxG::sound->music) FlxG::sound->music->destroy();
            FlxG::sound->music = music;
            music->play();
        }
    }
    vocals = std::make_shared<FlxSound>();
    if (haveVoices)
        vocals->loadEmbedded(voicesId);
    else
        vocals->loadData(silence);
    // Registered with the sound front end, which updates the sounds on its list.
    if (FlxG::sound) FlxG::sound->list.push_back(vocals);
    auto music = FlxG::sound ? FlxG::sound->music : nullptr;
    // The music has just been started, but the editor opens paused, with both tracks waiting for
    // SPACE.
    if (music) music->pause();
    vocals->pause();
    if (music) {
        // The music can outlast the editor, so the hook holds a weak pointer and does nothing once
        // the editor is gone.
        std::weak_ptr<ChartingState> self = std::static_pointer_cast<ChartingState>(shared_from_this());
        music->onComplete = [self] {
            auto editor = self.lock();
            if (!editor || editor->isDestroyed()) return;
            // Both tracks are paused and rewound at the song's end, so the next SPACE starts them
            // together from 0.
            if (editor->vocals) {
                editor->vocals->pause();
                editor->vocals->setTime(0);
            }
            if (auto m = FlxG::sound ? FlxG::sound->music : nullptr) {
                m->pause();
                m->setTime(0);
            }
            editor->changeSection();
        };
    }
}

void ChartingState::beatHit() {
    TRACE("beat");
    MusicBeatState::beatHit();
}

void ChartingState::destroy() {
    // The music outlives the screen: its completion hook must not reach a gone editor.
    if (FlxG::sound && FlxG::sound->music) FlxG::sound->music->onComplete = nullptr;
    MusicBeatState::destroy();
}

// [SECTION] By-name access
ECLASS_REGISTER(ChartingState, .field("_file", &ChartingState::_file)
                                   .field("playClaps", &ChartingState::playClaps)
                                   .field("snap", &ChartingState::snap)
                                   .field("UI_box", &ChartingState::UI_box)
                                   .field("curSection", &ChartingState::curSection)
                                   .field("bpmTxt", &ChartingState::bpmTxt)
                                   .field("strumLine", &ChartingState::strumLine)
                                   .field("curSong", &ChartingState::curSong)
                                   .field("amountSteps", &ChartingState::amountSteps)
                                   .field("bullshitUI", &ChartingState::bullshitUI)
                                   .field("writingNotesText", &ChartingState::writingNotesText)
                                   .field("highlight", &ChartingState::highlight)
                                   .field("curWhat", &ChartingState::curWhat)
                                   .field("timeAuto", &ChartingState::timeAuto)
                                   .field("saving", &ChartingState::saving)
                                   .field("GRID_SIZE", &ChartingState::GRID_SIZE)
                                   .field("dummyArrow", &ChartingState::dummyArrow)
                                   .field("gridBG", &ChartingState::gridBG)
                                   .field("_song", &ChartingState::_song)
                                   .field("typingShit", &ChartingState::typingShit)
                                   .field("curSelectedNote", &ChartingState::curSelectedNote)
                                   .field("tempBpm", &ChartingState::tempBpm)
                                   .field("gridBlackLine", &ChartingState::gridBlackLine)
                                   .field("vocals", &ChartingState::vocals)
                                   .field("leftIcon", &ChartingState::leftIcon)
                                   .field("rightIcon", &ChartingState::rightIcon)
                                   .field("switchN", &ChartingState::switchN)
                                   .field("lastNote", &ChartingState::lastNote)
                                   .field("snapText", &ChartingState::snapText)
                                   .field("sysTextm", &ChartingState::sysTextm)
                                   .field("stepperLength", &ChartingState::stepperLength)
                                   .field("check_mustHitSection", &ChartingState::check_mustHitSection)
                                   .field("check_chor", &ChartingState::check_chor)
                                   .field("check_changeBPM", &ChartingState::check_changeBPM)
                                   .field("stepperSectionBPM", &ChartingState::stepperSectionBPM)
                                   .field("check_altAnim", &ChartingState::check_altAnim)
                                   .field("stepperSusLength", &ChartingState::stepperSusLength)
                                   .field("tab_group_note", &ChartingState::tab_group_note)
                                   .field("updatedSection", &ChartingState::updatedSection)
                                   .field("writingNotes", &ChartingState::writingNotes)
                                   .field("doSnapShit", &ChartingState::doSnapShit)
                                   .field("daSpacing", &ChartingState::daSpacing)
                                   .staticField("lastSection", &ChartingState::lastSection))
