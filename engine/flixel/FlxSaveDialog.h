#pragma once
// FlxSaveDialog: the save-file dialog the engine draws itself, shown for openfl::FileReference::save
// while a game object exists (FlxGame installs it as the file handle's presenter).
//
// Layout, centred on the game area over a dimmed screen: a title, the folder shown, the file-name
// field (holding the proposed name, focused), the listing of that folder below it (".." first, then
// folders ending in "/", then files, each sorted by name; hidden entries left out), a status line and
// the "Save" and "Cancel" buttons. A click on a folder enters it, a click on a file takes its name;
// the wheel scrolls the listing. "Save" or ENTER: an empty name or one that is no plain file name
// ("/", "..") shows why in the status line; a folder's name enters it; an existing file asks first
// ("Replace" or ENTER writes over it, "Back" or ESCAPE returns to the dialog); otherwise the dialog
// closes with that path. "Cancel" or ESCAPE closes it dismissed.
//
// While a dialog is open it owns the keyboard and the mouse: it is updated before the screen, and for
// the rest of that frame FlxG::keys and FlxG::mouse report no keys, buttons or wheel to anyone else,
// and only its own input field takes text. It draws on a camera of its own, kept on top of the
// screen's cameras (also across a screen switch). Requests that arrive while one is open wait their
// turn. Every dialog answers once, on the main thread; the file handle then reports its outcome.
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flixel/FlxGroup.h"

class FlxButton;
class FlxCamera;
class FlxSprite;
class FlxText;
class FlxUIInputText;

class FlxSaveDialog : public FlxGroup {
    ECLASS(FlxSaveDialog, FlxGroup)
public:
    static constexpr int WIDTH = 600;
    static constexpr int HEIGHT = 420;
    static constexpr int ROW_HEIGHT = 20;
    static constexpr int ROWS = 13;
    // Entries listed at most (a larger folder shows its first ones, with a note in the status line).
    static constexpr int MAX_ENTRIES = 5000;

    struct Entry {
        std::string name;  // ".." for the parent folder
        bool folder = false;
    };

    // Makes the drawn dialog the presenter of every later FileReference::save (FlxGame's constructor
    // calls it); uninstall answers the open and waiting dialogs as dismissed and removes it.
    static void install();
    static void uninstall();
    static bool installed();
    // Gives the keyboard and mouse back after the step in which a dialog held them (FlxGame calls it
    // at the start of every update step, before anything reads input).
    static void releaseInput();

    // The dialog on screen (null when none), and whether one is open.
    static std::shared_ptr<FlxSaveDialog> current();
    static bool isOpen();

    // A dialog for the proposed name in `folder` ("" = the default folder of FileReference, else the
    // working directory); `answer` gets the chosen path or nullopt. Use through FileReference::save.
    FlxSaveDialog(const std::string& proposedName, const std::string& folder,
                  std::function<void(std::optional<std::string>)> answer);
    ~FlxSaveDialog() override;

    const std::string& folder() const { return folder_; }
    const std::vector<Entry>& entries() const { return entries_; }
    int scrollRow() const { return scroll_; }
    const std::string& status() const;
    // True while the dialog asks whether to replace an existing file.
    bool confirming() const { return confirming_; }

    // What the buttons and keys do.
    void setFolder(const std::string& folder);
    void openEntry(int index);  // a folder enters it, a file takes its name
    void confirm();             // "Save" / ENTER (or "Replace" while asking)
    void cancel();              // "Cancel" / ESCAPE (or "Back" while asking)

    // Screen-space (game-area) rectangle of a listing row on screen (0 = the first row shown).
    void rowRect(int row, double& x, double& y, double& w, double& h) const;

    std::shared_ptr<FlxUIInputText> nameField;
    std::shared_ptr<FlxButton> saveButton, cancelButton, replaceButton, backButton;
    std::shared_ptr<FlxText> title, folderText, statusText, askText;

    double boxX() const { return boxX_; }
    double boxY() const { return boxY_; }

    void update(double elapsed) override;

private:
    void build();
    void addPart(const std::shared_ptr<FlxBasic>& part);
    void refreshRows();
    void showConfirm(bool on);
    void finish(std::optional<std::string> path);
    void keepCameraOnTop();
    std::function<void(std::optional<std::string>)> answer_;
    std::string folder_;
    std::string pendingPath_;
    std::vector<Entry> entries_;
    std::vector<std::shared_ptr<FlxText>> rowTexts_;
    std::shared_ptr<FlxSprite> dim_, panel_, listBack_, rowHighlight_, askPanel_;
    std::shared_ptr<FlxCamera> cam_;
    double boxX_ = 0, boxY_ = 0;
    int scroll_ = 0;
    bool confirming_ = false;
    bool done_ = false;
    bool listPressed_ = false;
};
