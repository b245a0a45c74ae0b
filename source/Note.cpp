/*
 * Builds a note's sprite from its time, lane and look, judges it each frame against the song clock
 * and manages its link to the previous note. Construction order matters: the graphics and hitbox
 * come first, because the hold adjustments at the end measure the width. The previous note is
 * known by a flag (the note itself), by a strong pointer with a weak copy, or by an entry number
 * in a note queue; getPrevNote hides which.
 */
#include "Note.h"

#include <cmath>

#include "Conductor.h"
#include "NoteQueue.h"
#include "Paths.h"
#include "PlaySession.h"
#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "flixel/FlxAtlasFrames.h"
#include "flixel/FlxG.h"

// 112 pixels. Each Look copies it, so a change made by name reaches only looks taken afterwards.
double Note::swagWidth = 160 * 0.7;
int Note::PURP_NOTE = 0;
int Note::BLUE_NOTE = 1;
int Note::GREEN_NOTE = 2;
int Note::RED_NOTE = 3;

namespace {

eng::Value setting(const char* key) { return FlxG::save ? FlxG::save->get(key) : eng::Value(); }

const char* const kColours[4] = {"purple", "blue", "green", "red"};

std::string laneName(int lane, const char* suffix) {
    if (lane < 0 || lane > 3) return "";
    return std::string(kColours[lane]) + suffix;
}

// The chart's note style; "pixel" in story week 6 when the chart names none.
std::string noteStyle() {
    eng::Value style = playSession().SONG.get("noteStyle");
    if (!style.isNull()) return style.asString();
    return playSession().storyWeek == 6 ? "pixel" : "normal";
}

// How much taller a hold's middle piece is than its end: a step's length at the scroll speed of the
// hold pieces (the player's setting unless it is 1, else the chart's).
double holdPieceScale() {
    eng::Value s = setting("scrollSpeed");
    const double speed = s.isNumber() && s.asFloat() == 1 ? playSession().SONG.get("speed").asFloat() : s.asFloat();
    // With a stepCrochet of 125 and a speed of 2 this is 125 / 100 * 1.5 * 2 = 3.75.
    return Conductor::stepCrochet / 100 * 1.5 * speed;
}

// A note only ever plays the animations of its own lane (a sustain piece also its hold and end
// frames), so only those are made: a song holds tens of thousands of notes, and twelve
// animations each made a note several kilobytes.
bool mine(int lane) { return lane >= 0 && lane <= 3; }

}  // namespace

std::string Note::scrollAnim(int lane) { return laneName(lane, "Scroll"); }
std::string Note::holdEndAnim(int lane) { return laneName(lane, "holdend"); }
std::string Note::holdAnim(int lane) { return laneName(lane, "hold"); }

Note::Look Note::Look::current() {
    Look look;
    look.pixel = noteStyle() == "pixel";
    look.downscroll = setting("downscroll").asBool();
    // A prefix test: rfind limited to position 0 matches any stage name that begins with "school".
    look.school = playSession().curStage.rfind("school", 0) == 0;
    look.holdScale = holdPieceScale();
    look.laneWidth = swagWidth;
    look.pixelZoom = playSession().daPixelZoom;
    if (look.pixel) {
        look.arrows = Paths::image("weeb/pixelUI/arrows-pixels", std::string("week6"));
        look.ends = Paths::image("weeb/pixelUI/arrowEnds", std::string("week6"));
    } else {
        look.atlas = Paths::getSparrowAtlas("NOTE_assets");
    }
    return look;
}

double Note::roundedTime(double time) {
    // Halves round up: 1250.5 gives 1251. A time of -30 stays negative here and is then raised to
    // 0.
    const double t = std::floor(time + 0.5);
    return t < 0 ? 0 : t;
}

Note::Note(double strumTime_, int noteData_, std::shared_ptr<Note> prev, bool sustainNote, bool inCharter)
    : Note(strumTime_, noteData_, std::move(prev), sustainNote, Look::current()) {
    // Puts back the time that the delegated constructor rounded: 1250.4 stays 1250.4 instead of
    // 1250.
    if (inCharter) strumTime = strumTime_ < 0 ? 0 : strumTime_;
    if (!isSustainNote) return;
    // No shared_ptr owns this note while its constructor runs, so with no previous note
    // getPrevNote gives null here, not the note itself. That is why the result is checked.
    std::shared_ptr<Note> before = getPrevNote();
    if (before && before.get() != this && before->isSustainNote) before->becomeHoldPiece(holdPieceScale());
}

Note::Note(double strumTime_, int noteData_, std::shared_ptr<Note> prev, bool sustainNote, const Look& look)
    : FlxSprite(0, 0) {
    if (prev)
        setPrevNote(prev);
    else
        selfPrev_ = true;
    isSustainNote = sustainNote;

    x += 50;
    y -= 2000;

    strumTime = roundedTime(strumTime_);
    noteData = noteData_;

    if (look.pixel) {
        loadGraphic(look.arrows, true, 17, 17);
        if (mine(noteData)) animation.add(scrollAnim(noteData), {4 + noteData});
        if (isSustainNote) {
            loadGraphic(look.ends, true, 7, 6);
            if (mine(noteData)) {
                // In lane 2 the end piece is frame 6 and the middle piece frame 2.
                animation.add(holdEndAnim(noteData), {4 + noteData});
                animation.add(holdAnim(noteData), {noteData});
            }
        }
        // At a zoom of 6 an arrow 17 wide becomes 102 pixels and a hold piece 7 wide becomes 42.
        // updateHitbox then brings width in line, which the centring of holds below relies on.
        setGraphicSize(std::trunc(width * look.pixelZoom));
        updateHitbox();
    } else {
        setFrames(look.atlas);
        static const char* const kScrollPrefix[4] = {"purple instance 1", "blue instance 1", "green instance 1",
                                                     "red instance 1"};
        // These prefixes are matched against the atlas's frame names, so the spelling of the first
        // one must not be changed here alone.
        static const char* const kEndPrefix[4] = {"pruple end hold instance 1", "blue hold end instance 1",
                                                  "green hold end instance 1", "red hold end instance 1"};
        static const char* const kPiecePrefix[4] = {"purple hold piece instance 1", "blue hold piece instance 1",
                                                    "green hold piece instance 1", "red hold piece instance 1"};
        if (mine(noteData)) {
            animation.addByPrefix(scrollAnim(noteData), kScrollPrefix[noteData]);
            if (isSustainNote) {
                animation.addByPrefix(holdEndAnim(noteData), kEndPrefix[noteData]);
                animation.addByPrefix(holdAnim(noteData), kPiecePrefix[noteData]);
            }
        }
        setGraphicSize(std::trunc(width * 0.7));
        updateHitbox();
        antialiasing = true;
    }

    const std::string scroll = scrollAnim(noteData);
    if (!scroll.empty()) {
        // Lane 2 at a lane width of 112 lands at 50 + 224 = 274. A lane outside 0 to 3 stays at 50
        // and plays nothing.
        x += look.laneWidth * noteData;
        animation.play(scroll);
    }

    if (look.downscroll && isSustainNote) flipY = true;

    if (isSustainNote) {
        alpha = 0.6;
        // Centres the end piece where the arrow was: half the old width is added, and half the new
        // one is taken off after updateHitbox. If the width goes from 110 to 36, x moves by 55 -
        // 18 = 37.
        x += width / 2;
        animation.play(holdEndAnim(noteData));
        updateHitbox();
        x -= width / 2;
        if (look.school) x += 30;
    }
}

Note::~Note() {
    // The queue keeps a plain pointer to this note, which has to be cleared before the memory
    // goes.
    if (entry_ >= 0)
        if (auto q = queue_.lock()) q->forget(entry_, this);
    // Notes made together (a script reading the whole list) each hold the one before them: let go of
    // that chain one note at a time, not by one nested destructor per note, which overflows the stack.
    std::shared_ptr<Note> prev = std::move(prevNote_);
    // A count of 1 means that only this loop still holds the note. Its own link is moved out
    // before it is freed, so its destructor finds no chain. The loop stops at the first note that
    // something else holds.
    while (prev && prev.use_count() == 1) {
        std::shared_ptr<Note> older = std::move(prev->prevNote_);
        prev = std::move(older);
    }
}

void Note::becomeHoldPiece(double holdScale) {
    animation.play(holdAnim(noteData));
    // Multiplies the scale, so it must run once per piece: a second call with 3.75 would stretch
    // it about 14 times in all.
    scale.y *= holdScale;
    updateHitbox();
}

std::shared_ptr<Note> Note::getPrevNote() const {
    std::shared_ptr<Note> n;
    if (prevEntry_ >= 0) {
        // Asking can create a note: noteOf makes an entry that has not been reached yet.
        if (auto q = queue_.lock()) n = q->noteOf(prevEntry_);
    } else if (!selfPrev_) {
        n = prevNote_ ? prevNote_ : prevWeak_.lock();
    }
    if (n) return n;
    // Falls back to the note itself. lock gives null where shared_from_this would throw, when no
    // shared_ptr owns the note.
    return std::static_pointer_cast<Note>(std::const_pointer_cast<eng::Object>(weak_from_this().lock()));
}

void Note::setPrevNote(const std::shared_ptr<Note>& n) {
    // A note that is its own previous note is kept as a flag: holding itself would never free it.
    selfPrev_ = !n || n.get() == this;
    prevNote_ = selfPrev_ ? nullptr : n;
    prevWeak_ = prevNote_;
    // A link set by hand replaces the queue entry; getPrevNote looks at the entry first and would
    // otherwise ignore the new link.
    prevEntry_ = -1;
}

void Note::releasePrev() { prevNote_.reset(); }

void Note::kill() {
    releasePrev();
    FlxSprite::kill();
}

void Note::destroy() {
    releasePrev();
    FlxSprite::destroy();
}

void Note::update(double elapsed) {
    FlxSprite::update(elapsed);
    const double pos = Conductor::songPosition;
    const double zone = Conductor::safeZoneOffset;
    if (mustPress) {
        // A hold piece's window leans towards late hits. At a position of 10000 with a zone of
        // 160, a piece can be hit with a strum time between 9760 and 10080, a plain note between
        // 9840 and 10160, the bounds themselves excluded.
        if (isSustainNote)
            canBeHit = strumTime > pos - zone * 1.5 && strumTime < pos + zone * 0.5;
        else
            canBeHit = strumTime > pos - zone && strumTime < pos + zone;
        // Once set, tooLate is not cleared here. At a timeScale of 1 the limit is one zone, so a
        // hold piece between 1 and 1.5 zones late is both too late and still hittable.
        if (strumTime < pos - zone * Conductor::timeScale && !wasGoodHit) tooLate = true;
    } else {
        canBeHit = false;
        if (strumTime <= pos) wasGoodHit = true;
    }
    // Only ever dims: a hold piece goes from 0.6 to 0.3, while a note already fainter keeps its
    // alpha.
    if (tooLate && alpha > 0.3) alpha = 0.3;
}

ECLASS_REGISTER(Note, .constructor<double, int, std::shared_ptr<Note>, bool, bool>({eng::Value(), false, false})
                          .field("strumTime", &Note::strumTime)
                          .field("mustPress", &Note::mustPress)
                          .field("noteData", &Note::noteData)
                          .field("canBeHit", &Note::canBeHit)
                          .field("piss", &Note::piss)
                          .field("selected", &Note::selected)
                          .field("tooLate", &Note::tooLate)
                          .field("wasGoodHit", &Note::wasGoodHit)
                          .property("prevNote", &Note::getPrevNote, &Note::setPrevNote)
                          .field("modifiedByLua", &Note::modifiedByLua)
                          .field("sustainLength", &Note::sustainLength)
                          .field("isSustainNote", &Note::isSustainNote)
                          .field("noteScore", &Note::noteScore)
                          .field("rating", &Note::rating)
                          .staticField("swagWidth", &Note::swagWidth)
                          .staticField("PURP_NOTE", &Note::PURP_NOTE)
                          .staticField("BLUE_NOTE", &Note::BLUE_NOTE)
                          .staticField("GREEN_NOTE", &Note::GREEN_NOTE)
                          .staticField("RED_NOTE", &Note::RED_NOTE))
