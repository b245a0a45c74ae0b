#pragma once
// The pause menu over the play screen: "Resume", "Restart Song", "Exit to menu", its own looping
// music, the song title and difficulty, and LEFT / RIGHT stepping the per-song audio offset, which
// renames the song's offset marker file. The play screen has paused its music and countdown before
// it opens (and resumes them when it closes). Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "MusicBeatSubstate.h"
#include "PlaySession.h"
#include "flixel/FlxGroup.h"

class Alphabet;
class FlxSound;
class FlxText;

class PauseSubState : public MusicBeatSubstate {
    ECLASS(PauseSubState, MusicBeatSubstate)
public:
    // The play screen passes the player character's screen position; it is not used.
    PauseSubState(double x = 0, double y = 0);
    ~PauseSubState() override;

    static const std::vector<std::string> fullMenu;   // "Resume", "Restart Song", "Exit to menu"
    static const std::vector<std::string> shortMenu;  // "Restart Song", "Exit to menu"

    std::shared_ptr<FlxTypedGroup<Alphabet>> grpMenuShit;
    std::vector<std::string> menuItems;
    int curSelected = 0;
    std::shared_ptr<FlxSound> pauseMusic;
    std::shared_ptr<FlxText> perSongOffset;
    bool offsetChanged = false;

    void destroy() override;
    void update(double elapsed) override;
    // Moves the selection with wrap-around and restyles the entries (the selected one opaque).
    void changeSelection(int change = 0);

    // The offset line: "Additive Offset (Left, Right): " + offset + " - Description - " + help.
    static std::string offsetLine(double offset);
    // Steps playSession().songOffset by d and renames the song's marker file to match; a refused
    // rename puts the offset back and writes a trace line. Returns whether the step was kept.
    bool stepOffset(int d);

private:
    void buildEntries();
    void setOverlayCamera();
};
