#pragma once
// One note of a chart on screen, or one piece of a held note. It knows its strum time, its lane,
// whether the player must press it, and, updated every frame against the song clock, whether it
// can be hit, came too late or was hit.
#include <memory>
#include <string>

#include "flixel/FlxSprite.h"

class Note : public FlxSprite {
    ECLASS(Note, FlxSprite)
public:
    static double swagWidth;
    static int PURP_NOTE;
    static int BLUE_NOTE;
    static int GREEN_NOTE;
    static int RED_NOTE;

    // The note without construction (reached only by name).
    Note() = default;
    // prevNote null: the note is its own previous note. inCharter keeps the strum time unrounded.
    Note(double strumTime, int noteData, std::shared_ptr<Note> prevNote = nullptr, bool sustainNote = false,
         bool inCharter = false);

    double strumTime = 0;
    bool mustPress = false;
    int noteData = 0;
    bool canBeHit = false;
    bool piss = false;
    bool selected = false;
    bool tooLate = false;
    bool wasGoodHit = false;
    // Weak when the note is its own previous note, so a lone note does not keep itself alive.
    std::shared_ptr<Note> getPrevNote() const;
    void setPrevNote(const std::shared_ptr<Note>& n);
    bool modifiedByLua = false;
    double sustainLength = 0;
    bool isSustainNote = false;
    double noteScore = 1;
    std::string rating = "shit";

    void update(double elapsed) override;

    // The lane's animation names (empty outside 0 to 3).
    static std::string scrollAnim(int lane);
    static std::string holdEndAnim(int lane);
    static std::string holdAnim(int lane);

private:
    std::shared_ptr<Note> prevNote_;
    bool selfPrev_ = false;
};
