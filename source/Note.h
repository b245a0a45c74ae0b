#pragma once
// One note of a chart on screen, or one piece of a held note. It knows its strum time, its lane,
// whether the player must press it, and, updated every frame against the song clock, whether it
// can be hit, came too late or was hit.
#include <cstdint>
#include <memory>
#include <string>

#include "flixel/FlxSprite.h"

class FlxAtlasFrames;
struct NoteQueueState;

class Note : public FlxSprite {
    ECLASS(Note, FlxSprite)
public:
    static double swagWidth;
    static int PURP_NOTE;
    static int BLUE_NOTE;
    static int GREEN_NOTE;
    static int RED_NOTE;

    // What making a note reads of the song, the stage and the settings. A chart's notes take it
    // once, when the chart is read, so that a note made later looks as it would have then.
    struct Look {
        bool pixel = false;                     // the chart's note style is "pixel"
        bool downscroll = false;                // the player's setting
        bool school = false;                    // the stage is one of the school stages
        double holdScale = 1;                   // how much taller a hold's middle piece is than its end
        double laneWidth = 0;                   // `swagWidth`
        double pixelZoom = 6;                   // the pixel style's scale
        std::string arrows, ends;               // pixel style: the notes' and the hold ends' pictures
        std::shared_ptr<FlxAtlasFrames> atlas;  // normal style: the notes' atlas
        static Look current();
    };

    // The note without construction (reached only by name).
    Note() = default;
    // prevNote null: the note is its own previous note. inCharter keeps the strum time unrounded.
    // A hold piece turns the piece before it into a middle piece of the hold.
    Note(double strumTime, int noteData, std::shared_ptr<Note> prevNote = nullptr, bool sustainNote = false,
         bool inCharter = false);
    // The same, made with a look taken before; the piece before it is left as it is.
    Note(double strumTime, int noteData, std::shared_ptr<Note> prevNote, bool sustainNote, const Look& look);
    ~Note() override;

    // The strum time a chart time gives a note (rounded to the millisecond, not below 0).
    static double roundedTime(double time);
    // Turns an end piece into a middle piece of its hold, as the next piece's making does.
    void becomeHoldPiece(double holdScale);

    double strumTime = 0;
    bool mustPress = false;
    int noteData = 0;
    bool canBeHit = false;
    bool piss = false;
    bool selected = false;
    bool tooLate = false;
    bool wasGoodHit = false;
    // Never null: a note whose previous note is gone is its own. Weak when the note is its own
    // previous note, so a lone note does not keep itself alive.
    std::shared_ptr<Note> getPrevNote() const;
    void setPrevNote(const std::shared_ptr<Note>& n);
    bool modifiedByLua = false;
    double sustainLength = 0;
    bool isSustainNote = false;
    double noteScore = 1;
    std::string rating = "shit";

    void update(double elapsed) override;
    // A killed or destroyed note has left play: it stops keeping its previous note alive (it still
    // finds it while something else keeps it), so a note kept for the note after it holds no chain.
    void kill() override;
    void destroy() override;

    // The lane's animation names (empty outside 0 to 3).
    static std::string scrollAnim(int lane);
    static std::string holdEndAnim(int lane);
    static std::string holdAnim(int lane);

private:
    friend struct NoteQueueState;

    // Let go of the previous note: keep only a weak link to it.
    void releasePrev();

    std::shared_ptr<Note> prevNote_;
    std::weak_ptr<Note> prevWeak_;
    bool selfPrev_ = false;
    // A note made by a note queue: its entry there, and the entry of the note before it, which it
    // looks up when asked instead of holding it (a passed note is freed once it leaves play).
    std::weak_ptr<NoteQueueState> queue_;
    int32_t entry_ = -1;
    int32_t prevEntry_ = -1;
};
