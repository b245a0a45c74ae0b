#pragma once
// The chart editor screen: edits playSession().SONG in place, one section at a time, on a grid of
// 8 lanes (lanes 0-3 one side, 4-7 the other) by the section's steps, with the Song, Section, Note
// and Assets panels, playback of the song's two tracks, the file save through the save dialog, the
// autosave in the save slot after every added note, and the way back to the play screen (ENTER).
//
// [SECTION] Fields and statics   (the by-name declaration order)
// [SECTION] Model and edits      addNote, deleteNote, selectNote, changeNoteSustain, sections, undo
// [SECTION] Grid maths           getStrumTime, getYfromStrum, sectionStartTime, recalculateSteps
// [SECTION] Saving and loading   saveLevel, autosaveSong, loadAutosave, loadJson
// [SECTION] Screen and panels    create, addSongUI, addSectionUI, addNoteUI, getEvent, update*UI
// [SECTION] Frame loop           update, updateGrid, changeSection, loadSong, beatHit
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MusicBeatState.h"
#include "PlaySession.h"
#include "core/Value.h"
#include "flixel/FlxGroup.h"

class FlxSound;
class FlxSprite;
class FlxText;
class FlxUI;
class FlxUICheckBox;
class FlxUIDropDownMenu;
class FlxUIInputText;
class FlxUINumericStepper;
class FlxUITabMenu;
class HealthIcon;
class Note;
namespace openfl {
class Event;
class EventDispatcher;
class FileReference;
}  // namespace openfl

class ChartingState : public MusicBeatState {
    ECLASS(ChartingState, MusicBeatState)
public:
    ChartingState() = default;
    ~ChartingState() override;

    // [SECTION] Fields and statics
    std::shared_ptr<openfl::FileReference> _file;  // the newest save dialog in progress
    bool playClaps = false;
    int snap = 1;
    std::shared_ptr<FlxUITabMenu> UI_box;
    int curSection = 0;
    std::shared_ptr<FlxText> bpmTxt;
    std::shared_ptr<FlxSprite> strumLine;
    std::string curSong = "Dad Battle";
    int amountSteps = 0;
    std::shared_ptr<FlxGroup> bullshitUI;
    std::shared_ptr<FlxText> writingNotesText;
    std::shared_ptr<FlxSprite> highlight;
    std::string curWhat;
    double timeAuto = 0;
    bool saving = false;
    int GRID_SIZE = 40;
    std::shared_ptr<FlxSprite> dummyArrow;
    std::shared_ptr<FlxTypedGroup<Note>> curRenderedNotes;
    std::shared_ptr<FlxTypedGroup<FlxSprite>> curRenderedSustains;
    std::shared_ptr<FlxTypedGroup<FlxSprite>> curRenderedSelections;
    std::shared_ptr<FlxSprite> gridBG;
    eng::Value _song;  // the song record being edited (playSession().SONG itself)
    std::shared_ptr<FlxUIInputText> typingShit;
    eng::Value curSelectedNote;  // the selected entry inside a section's sectionNotes (null: none)
    double tempBpm = 0;
    std::shared_ptr<FlxSprite> gridBlackLine;
    std::shared_ptr<FlxSound> vocals;
    std::shared_ptr<HealthIcon> leftIcon, rightIcon;
    bool switchN = false;
    std::shared_ptr<Note> lastNote;  // the drawn note undo acts on
    std::vector<std::shared_ptr<Note>> claps;
    std::shared_ptr<FlxText> snapText;
    std::shared_ptr<FlxText> sysTextm;
    std::shared_ptr<FlxUINumericStepper> stepperLength;
    std::shared_ptr<FlxUICheckBox> check_mustHitSection;
    std::shared_ptr<FlxUICheckBox> check_chor;
    std::shared_ptr<FlxUICheckBox> check_changeBPM;
    std::shared_ptr<FlxUINumericStepper> stepperSectionBPM;
    std::shared_ptr<FlxUICheckBox> check_altAnim;
    std::shared_ptr<FlxUINumericStepper> stepperSusLength;
    std::shared_ptr<FlxUI> tab_group_note;
    bool updatedSection = false;
    bool writingNotes = false;
    bool doSnapShit = true;
    double daSpacing = 0.3;

    // The section the editor opens at (stored on the way back to the play screen).
    static int lastSection;
    // Lines of "data/assSettings.txt" (index 4: seconds between timed saves; index 7: "true" shows
    // the countdown), read at every build.
    static std::vector<std::string> assSettings;

    // Widgets that the panels build and tests reach (not part of the by-name fields).
    struct Panels {
        std::shared_ptr<FlxUI> song, section, assets;
        std::shared_ptr<FlxUICheckBox> voices, muteInst, hitsounds;
        std::shared_ptr<FlxUINumericStepper> bpm, speed, vocalVol, instVol, shiftSection, shiftStep, shiftMs;
        std::shared_ptr<FlxUINumericStepper> copyCount, chorusIndex;
        std::shared_ptr<FlxUIDropDownMenu> player1, player2, gfVersion, stage, noteStyle;
    } ui;

    // [SECTION] Model and edits
    void addNote(const std::shared_ptr<Note>& n = nullptr);
    void deleteNote(const std::shared_ptr<Note>& note);
    void selectNote(const std::shared_ptr<Note>& note);
    void changeNoteSustain(double value);
    void addSection(int lengthInSteps = 16);
    eng::Value newSection(int lengthInSteps = 16, bool mustHitSection = false, bool altAnim = true) const;
    void clearSection();
    void clearSong();
    void resetSection(bool songBeginning = false);
    void copySection(int sectionNum = 1);
    void copyChorus(int chorusNum = 1);
    void shiftNotes(int measure = 0, int step = 0, int ms = 0);
    void swapSection();
    void resetChart();
    eng::Value getNotes() const;
    // CONTROL+Z: takes back the last add or delete (and puts it back on the next press).
    void undo();
    // The lane (0 to 7) of a drawn note of the current grid; -1 when it is not one.
    int laneOf(const std::shared_ptr<Note>& note) const;
    // The section record at an index (null when there is none), and their count.
    eng::Value sectionAt(int index) const;
    int sectionCount() const;
    // A section's length in steps as the grid and the maths use it (below 1 step: 16).
    int sectionLength(int index) const;

    // [SECTION] Grid maths
    double getStrumTime(double yPos) const;
    double getYfromStrum(double strumTime) const;
    double sectionStartTime() const;
    int recalculateSteps();
    double stepStartTime(int step) const;

    // [SECTION] Saving and loading
    void saveLevel();
    // The three outcomes of a save dialog (the event's target is the dialog's handle).
    void onSaveComplete(openfl::Event& e);
    void onSaveCancel(openfl::Event& e);
    void onSaveError(openfl::Event& e);
    void autosaveSong();
    void loadAutosave();
    void loadJson(const std::string& song);
    void loadLevel();
    // The chart text {"song": record}, numbers as the chart format writes them.
    std::string chartText() const;
    // The song title made safe for a path or a file name (the title itself is kept).
    std::string pathTitle() const;
    // Checks a chart read from outside before the editor takes it; false with the reason when the
    // editor could not edit it.
    static bool checkChart(const eng::Value& song, std::string* why = nullptr);
    // Seconds left of the "Save failed" status.
    double saveFailedFor = 0;
    // True from ENTER until the save it started has reached its outcome and the editor leaves.
    bool leaving = false;

    // [SECTION] Screen and panels
    void create() override;
    std::vector<std::string> getAssSettings() const;
    void addSongUI();
    void addSectionUI();
    void addNoteUI();
    void getEvent(const std::string& id, eng::Object* sender, const eng::Value& data,
                  const std::vector<eng::Value>& params) override;
    void updateHeads();
    void updateNoteUI();
    void updateSectionUI();
    void generateUI();

    // [SECTION] Frame loop
    void update(double elapsed) override;
    void updateGrid();
    void changeSection(int sec = 0, bool updateMusic = true);
    void loadSong(const std::string& daSong);
    void beatHit() override;
    void destroy() override;

private:
    struct Drawn {
        std::shared_ptr<Note> note;
        eng::Value entry;  // the entry it shows
    };
    // What undo takes back: entries present in (added to) or gone from (deleted from) a section.
    struct UndoMemory {
        bool present = false;
        eng::Value section;
        std::vector<eng::Value> entries;
    };
    eng::List* notesOf(const eng::Value& section, bool create) const;
    eng::Value currentSection() const { return sectionAt(curSection); }
    void appendEntry(const eng::Value& entry, bool autosave);
    void removeEntries(const std::function<bool(const eng::Value&)>& match, std::vector<eng::Value>* removed);
    const Drawn* drawnOf(const std::shared_ptr<Note>& note) const;
    // Delete / select several drawn notes at once (collected before any of them is acted on).
    void deleteNotes(const std::vector<std::shared_ptr<Note>>& notes);
    void selectNotes(const std::vector<std::shared_ptr<Note>>& notes);
    void handleInput(double elapsed);
    void onSaveOutcome(openfl::EventDispatcher* handle, int outcome, const std::string& text);
    void leaveToPlayState();
    double timedSavePeriod() const;
    void replaceChart(const eng::Value& song, const std::string& source);

    std::vector<Drawn> drawn_;
    UndoMemory undo_;
    std::shared_ptr<openfl::FileReference> leaveFile_;
    std::shared_ptr<FlxSprite> infoBox_;
};
