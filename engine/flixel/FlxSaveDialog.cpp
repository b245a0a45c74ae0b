/*
 * Queues save requests and shows them one at a time as a dialog built from sprites, texts and
 * buttons. The installed presenter puts each request in a queue; showNext turns the front one into
 * the current dialog and adds it to the plugins, and finish takes it down, delivers the answer and
 * calls showNext again. At the end of its update the dialog masks the shared keyboard and mouse,
 * and they stay masked until releaseInput runs, which has to happen before the next update reads
 * input. Buttons and keys share confirm and cancel, and confirming_ decides which question these
 * answer.
 */
#include "flixel/FlxSaveDialog.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <system_error>

#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxButton.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxCameraFrontEnd.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxText.h"
#include "flixel/FlxUIInputText.h"
#include "flixel/FlxUIStyle.h"
#include "gfx/FileReference.h"
#include "input/FlxKey.h"
#include "input/FlxKeyboard.h"
#include "input/FlxMouse.h"

namespace fs = std::filesystem;

// [SECTION] Presenter: the queue of requests and the input mask

namespace {

struct Request {
    std::string proposed;
    openfl::FileReference::Answer answer;
};

// These are shared by all dialogs and have no lock. gCurrent is set only by showNext and cleared
// by finish or uninstall, so at most one dialog is current.
bool gInstalled = false;
std::deque<Request> gWaiting;
std::shared_ptr<FlxSaveDialog> gCurrent;

// The input mask: while set, the keyboard and mouse answer nobody but the dialog.
bool gMasked = false;
bool gKeysWereEnabled = true, gMouseWasEnabled = true;

// The enabled flags are saved only on the first call. A second call before unmask would otherwise
// record the false values set here, and input would stay off after the restore.
void mask() {
    if (!gMasked) {
        gKeysWereEnabled = FlxG::keys ? FlxG::keys->enabled : true;
        gMouseWasEnabled = FlxG::mouse ? FlxG::mouse->enabled : true;
        gMasked = true;
    }
    if (FlxG::keys) FlxG::keys->enabled = false;
    if (FlxG::mouse) {
        FlxG::mouse->enabled = false;
        FlxG::mouse->wheel = 0;
    }
}

// Does nothing unless a mask is set, so calling it every step doesn't overwrite enabled flags that
// the game has changed itself.
void unmask() {
    if (!gMasked) return;
    gMasked = false;
    if (FlxG::keys) FlxG::keys->enabled = gKeysWereEnabled;
    if (FlxG::mouse) FlxG::mouse->enabled = gMouseWasEnabled;
}

// Called both when a request arrives and when a dialog finishes; while one is current, the queue
// simply waits.
void showNext() {
    if (gCurrent || gWaiting.empty()) return;
    Request r = std::move(gWaiting.front());
    gWaiting.pop_front();
    gCurrent = std::make_shared<FlxSaveDialog>(r.proposed, openfl::FileReference::defaultFolder(), std::move(r.answer));
    flxui::setModalOwner(gCurrent.get());
    FlxG::plugins.add(gCurrent);
}

// Folds ASCII letters only; other bytes, such as those of UTF-8 sequences, pass unchanged. Used
// for ordering, not for the names shown.
std::string lowerName(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Rejects both slash kinds on every platform, so the name can't lead out of the folder shown. The
// unsigned cast matters where char is signed: UTF-8 bytes from 0x80 up would otherwise compare as
// negative and be refused as control characters.
bool plainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0' || (unsigned char)c < 0x20) return false;
    return true;
}

}  // namespace

void FlxSaveDialog::install() {
    if (gInstalled) return;
    gInstalled = true;
    openfl::FileReference::setPresenter([](const std::string& proposed, openfl::FileReference::Answer answer) {
        gWaiting.push_back({proposed, std::move(answer)});
        showNext();
    });
}

// The flag is cleared first because cancel can reach finish, which would otherwise show the next
// waiting request. The queue is moved to a local, so an answer callback can't change the list
// while it is being walked.
void FlxSaveDialog::uninstall() {
    if (!gInstalled) return;
    gInstalled = false;  // no waiting dialog is shown from here on
    openfl::FileReference::setPresenter(nullptr);
    unmask();
    std::deque<Request> waiting = std::move(gWaiting);
    gWaiting.clear();
    // The local copy keeps the dialog alive, since finish resets gCurrent during the call.
    if (auto open = gCurrent) open->cancel();
    for (Request& r : waiting)
        if (r.answer) r.answer(std::nullopt);
    gCurrent.reset();
    flxui::setModalOwner(nullptr);
}

bool FlxSaveDialog::installed() { return gInstalled; }

void FlxSaveDialog::releaseInput() { unmask(); }

std::shared_ptr<FlxSaveDialog> FlxSaveDialog::current() { return gCurrent; }

bool FlxSaveDialog::isOpen() { return gCurrent != nullptr; }

// [SECTION] Building

FlxSaveDialog::FlxSaveDialog(const std::string& proposedName, const std::string& folder,
                             std::function<void(std::optional<std::string>)> answer)
    : answer_(std::move(answer)) {
    // The error code form keeps current_path from throwing; if the working directory can't be
    // read, "." is used instead.
    std::error_code ec;
    fs::path start = folder.empty() ? fs::current_path(ec) : fs::path(folder);
    if (ec || start.empty()) start = ".";
    // The parts have to exist before setFolder, which writes to folderText, statusText and the row
    // texts.
    build();
    setFolder(start.string());
    nameField->setText(proposedName);
    nameField->setCaretIndex(int(proposedName.size()));
    nameField->hasFocus = true;
}

FlxSaveDialog::~FlxSaveDialog() {
    if (!done_ && answer_) {
        // Gone without an answer (the game went away): the handle hears "dismissed".
        auto a = std::move(answer_);
        a(std::nullopt);
    }
}

// Every part goes through here so that it draws on the dialog's own camera. The scroll factor of
// zero pins it to the screen, and parts are added back to front, since later members draw over
// earlier ones.
void FlxSaveDialog::addPart(const std::shared_ptr<FlxBasic>& part) {
    part->cameras = {cam_};
    if (auto* o = dynamic_cast<FlxObject*>(part.get())) o->scrollFactor.set(0, 0);
    add(part);
}

void FlxSaveDialog::build() {
    const int gw = FlxG::width > 0 ? FlxG::width : WIDTH, gh = FlxG::height > 0 ? FlxG::height : HEIGHT;
    cam_ = std::make_shared<FlxCamera>(0, 0, gw, gh);
    cam_->bgColor = FlxColor(FlxColor::TRANSPARENT);
    // Centres the box; on a 1280 by 720 game that gives 340 and 150. In a game area smaller than
    // the box the clamp keeps the top left corner visible.
    boxX_ = std::max(0, (gw - WIDTH) / 2);
    boxY_ = std::max(0, (gh - HEIGHT) / 2);

    dim_ = std::make_shared<FlxSprite>();
    dim_->makeGraphic(gw, gh, FlxColor(FlxColor::BLACK));
    dim_->alpha = 0.5;
    addPart(dim_);

    panel_ = std::make_shared<FlxSprite>(boxX_, boxY_);
    flxui::makeFramedBox(*panel_, WIDTH, HEIGHT, flxui::kPanel);
    addPart(panel_);

    title = std::make_shared<FlxText>(boxX_ + 12, boxY_ + 8, WIDTH - 24, "Save file", 16);
    addPart(title);
    folderText = std::make_shared<FlxText>(boxX_ + 12, boxY_ + 34, WIDTH - 24, "", 8);
    folderText->color = FlxColor(0xFFC8C8C8u);
    addPart(folderText);

    auto nameLabel = std::make_shared<FlxText>(boxX_ + 12, boxY_ + 58, 80, "File name:", 10);
    addPart(nameLabel);
    nameField = std::make_shared<FlxUIInputText>(boxX_ + 92, boxY_ + 56, WIDTH - 104, "", 12);
    // The same pointer that showNext registers as modal owner, which ties this field to the open
    // dialog.
    nameField->modalOwner = this;
    nameField->broadcastToFlxUI = false;
    addPart(nameField);

    listBack_ = std::make_shared<FlxSprite>(boxX_ + 12, boxY_ + 84);
    // 13 rows of 20 plus 4 for the frame make 264, so the list spans 84 to 348 inside the box,
    // above the status line at 356 and the buttons at 388.
    flxui::makeFramedBox(*listBack_, WIDTH - 24, ROWS * ROW_HEIGHT + 4, 0xFFF4F4F4u);
    addPart(listBack_);
    // Added before the row texts so that it lies beneath them.
    rowHighlight_ = std::make_shared<FlxSprite>(boxX_ + 14, boxY_ + 86);
    rowHighlight_->makeGraphic(WIDTH - 28, ROW_HEIGHT, FlxColor(0xFFBFD7F2u));
    rowHighlight_->visible = false;
    addPart(rowHighlight_);
    // A fixed set of texts is reused for whatever part of the listing is scrolled into view;
    // refreshRows only changes their strings.
    for (int i = 0; i < ROWS; ++i) {
        auto t = std::make_shared<FlxText>(boxX_ + 18, boxY_ + 88 + i * ROW_HEIGHT, WIDTH - 40, "", 10);
        t->color = FlxColor(flxui::kLabelDark);
        rowTexts_.push_back(t);
        addPart(t);
    }

    statusText = std::make_shared<FlxText>(boxX_ + 12, boxY_ + 84 + ROWS * ROW_HEIGHT + 12, WIDTH - 220, "", 10);
    statusText->color = FlxColor(0xFFFFD070u);
    addPart(statusText);
    // The callbacks hold a plain this. A shared pointer would form a cycle, as the dialog owns the
    // button and the button owns its callback.
    saveButton = std::make_shared<FlxButton>(boxX_ + WIDTH - 184, boxY_ + HEIGHT - 32, "Save", [this] { confirm(); });
    addPart(saveButton);
    cancelButton = std::make_shared<FlxButton>(boxX_ + WIDTH - 92, boxY_ + HEIGHT - 32, "Cancel", [this] { cancel(); });
    addPart(cancelButton);

    // The question asked before a file is replaced, over the dialog.
    const double ax = boxX_ + (WIDTH - 380) / 2.0, ay = boxY_ + (HEIGHT - 120) / 2.0;
    // The question's parts come last so that they cover the listing. They exist from the start,
    // and showConfirm switches them on and off.
    askPanel_ = std::make_shared<FlxSprite>(ax, ay);
    flxui::makeFramedBox(*askPanel_, 380, 120, 0xFF24242Au);
    addPart(askPanel_);
    askText = std::make_shared<FlxText>(ax + 14, ay + 14, 352, "", 12);
    addPart(askText);
    replaceButton = std::make_shared<FlxButton>(ax + 380 - 184, ay + 120 - 32, "Replace", [this] { confirm(); });
    addPart(replaceButton);
    backButton = std::make_shared<FlxButton>(ax + 380 - 92, ay + 120 - 32, "Back", [this] { cancel(); });
    addPart(backButton);
    showConfirm(false);
}

// [SECTION] Listing

const std::string& FlxSaveDialog::status() const { return statusText->text(); }

// Reads the new folder completely before touching folder_ or entries_, so a folder that can't be
// opened leaves the old listing usable.
void FlxSaveDialog::setFolder(const std::string& folder) {
    std::error_code ec;
    // An absolute path is needed for the ".." entry, because a relative one such as "." has no
    // parent to go to. Normalising works on the text alone and can leave a trailing slash, which
    // is cut off below except for the root "/".
    fs::path p = fs::absolute(fs::path(folder), ec);
    if (ec) p = fs::path(folder);
    p = p.lexically_normal();
    std::string shown = p.string();
    if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    std::vector<Entry> dirs, files;
    bool truncated = false;
    // With this option a folder closed by permissions yields an empty listing, not an error; other
    // failures, such as a missing folder, set ec.
    fs::directory_iterator it(p, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        statusText->setText("Cannot read " + shown + ": " + ec.message());
        return;  // the folder shown stays as it was
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        // The cap applies before sorting, so a larger folder shows whichever entries the system
        // returned first, not the first by name.
        if (int(dirs.size() + files.size()) >= MAX_ENTRIES) {
            truncated = true;
            break;
        }
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        // A separate error code, so that one entry whose type can't be read doesn't end the loop;
        // it is listed as a file.
        std::error_code tec;
        bool isDir = it->is_directory(tec);
        (isDir ? dirs : files).push_back({name, isDir});
    }
    auto byName = [](const Entry& a, const Entry& b) {
        std::string la = lowerName(a.name), lb = lowerName(b.name);
        // Names differing only in case fall back to a byte comparison, which gives them a fixed
        // order: "README" before "readme".
        return la != lb ? la < lb : a.name < b.name;
    };
    std::sort(dirs.begin(), dirs.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    folder_ = shown;
    entries_.clear();
    // The root is its own parent, so it gets no ".." row.
    if (p.has_parent_path() && p.parent_path() != p) entries_.push_back({"..", true});
    entries_.insert(entries_.end(), dirs.begin(), dirs.end());
    entries_.insert(entries_.end(), files.begin(), files.end());
    scroll_ = 0;
    folderText->setText(folder_);
    statusText->setText(truncated ? "Showing the first " + std::to_string(MAX_ENTRIES) + " entries" : "");
    refreshRows();
}

// Has to run after each change to entries_ or scroll_, because the row texts hold their own
// strings. Rows past the end are blanked.
void FlxSaveDialog::refreshRows() {
    for (int i = 0; i < ROWS; ++i) {
        const int e = scroll_ + i;
        if (e < int(entries_.size())) {
            const Entry& en = entries_[size_t(e)];
            rowTexts_[size_t(i)]->setText(en.folder && en.name != ".." ? en.name + "/" : en.name);
        } else {
            rowTexts_[size_t(i)]->setText("");
        }
    }
}

// Update uses this for both hit testing and placing the highlight, so it has to match the
// positions in build. Row 2 starts at boxY_ + 86 + 40.
void FlxSaveDialog::rowRect(int row, double& x, double& y, double& w, double& h) const {
    x = boxX_ + 14;
    y = boxY_ + 86 + row * ROW_HEIGHT;
    w = WIDTH - 28;
    h = ROW_HEIGHT;
}

// The index counts from the start of entries_, not from the first visible row; callers add scroll_
// themselves.
void FlxSaveDialog::openEntry(int index) {
    if (index < 0 || index >= int(entries_.size())) return;
    // Taken as a copy because setFolder replaces entries_, which would leave a reference dangling.
    const Entry e = entries_[size_t(index)];
    if (e.folder) {
        fs::path next = e.name == ".." ? fs::path(folder_).parent_path() : fs::path(folder_) / e.name;
        setFolder(next.string());
    } else {
        nameField->setText(e.name);
        nameField->setCaretIndex(int(e.name.size()));
    }
    nameField->hasFocus = true;
}

// [SECTION] Answers

void FlxSaveDialog::showConfirm(bool on) {
    confirming_ = on;
    askPanel_->visible = on;
    askText->visible = on;
    replaceButton->visible = replaceButton->active = on;
    backButton->visible = backButton->active = on;
    // Save and Cancel stay visible under the question but stop reacting, so only one pair of
    // buttons is live at a time.
    saveButton->active = cancelButton->active = !on;
    nameField->active = !on;
}

void FlxSaveDialog::confirm() {
    if (done_) return;
    if (confirming_) {
        // Uses the path the question was asked about and doesn't read the field again.
        finish(pendingPath_);
        return;
    }
    const std::string name = nameField->text();
    if (name.empty()) {
        statusText->setText("Type a file name");
        return;
    }
    if (!plainFileName(name)) {
        statusText->setText("Not a plain file name: " + name);
        return;
    }
    const fs::path target = fs::path(folder_) / name;
    std::error_code ec;
    // Status follows symbolic links, so a link to a folder is entered like the folder itself.
    const fs::file_status st = fs::status(target, ec);
    if (!ec && fs::is_directory(st)) {
        setFolder(target.string());
        return;
    }
    if (!ec && fs::exists(st)) {
        pendingPath_ = target.string();
        askText->setText("\"" + name + "\" already exists.\nReplace it?");
        showConfirm(true);
        return;
    }
    finish(target.string());
}

// Steps back one level: from the question to the dialog, or from the dialog to a dismissed answer.
void FlxSaveDialog::cancel() {
    if (done_) return;
    if (confirming_) {
        showConfirm(false);
        nameField->hasFocus = true;
        return;
    }
    finish(std::nullopt);
}

// The dialog is fully taken down before the answer goes out, so a callback that starts another
// save finds no current dialog and its request can be shown at once. Setting done_ first turns any
// repeated call into a no-op.
void FlxSaveDialog::finish(std::optional<std::string> path) {
    if (done_) return;
    done_ = true;
    exists = false;
    nameField->hasFocus = false;
    if (cam_) FlxG::cameras.remove(cam_, false);
    // Removing the plugin entry and resetting gCurrent may drop the last other references; this
    // one keeps the members valid until the end.
    auto self = std::static_pointer_cast<FlxSaveDialog>(shared_from_this());
    FlxG::plugins.remove(self);
    if (gCurrent.get() == this) {
        gCurrent.reset();
        flxui::setModalOwner(nullptr);
    }
    auto a = std::move(answer_);
    answer_ = nullptr;
    if (a) a(std::move(path));
    // If the callback already caused a new dialog to open, showNext sees it and returns.
    if (gInstalled) showNext();
}

// [SECTION] Frame

void FlxSaveDialog::keepCameraOnTop() {
    if (!cam_ || !cam_->exists) {
        // A screen switch destroyed the cameras: the dialog stays open on a new one.
        cam_ = std::make_shared<FlxCamera>(0, 0, FlxG::width, FlxG::height);
        cam_->bgColor = FlxColor(FlxColor::TRANSPARENT);
        for (auto& m : members)
            if (m) m->cameras = {cam_};
    }
    auto& list = FlxG::cameras.list;
    // In the usual case the camera is already last and nothing changes; otherwise it is taken out
    // and added again at the end.
    if (!list.empty() && list.back() == cam_) return;
    FlxG::cameras.remove(cam_, false);
    FlxG::cameras.add(cam_, false);
}

void FlxSaveDialog::update(double elapsed) {
    if (done_) return;
    // A button or key may reach finish during this call, and that can release every other owner.
    auto keep = shared_from_this();
    keepCameraOnTop();
    FlxGroup::update(elapsed);  // the field and the buttons (they may answer the dialog)
    if (done_) {
        // Even an answered dialog masks input once more, so the click or key that closed it
        // doesn't also act on the screen.
        mask();
        return;
    }
    if (FlxG::mouse && !confirming_) {
        const double mx = FlxG::mouse->screenX, my = FlxG::mouse->screenY;
        int hovered = -1;
        for (int i = 0; i < ROWS; ++i) {
            double x, y, w, h;
            rowRect(i, x, y, w, h);
            if (mx >= x && mx < x + w && my >= y && my < y + h && scroll_ + i < int(entries_.size())) hovered = i;
        }
        rowHighlight_->visible = hovered >= 0;
        if (hovered >= 0) {
            double x, y, w, h;
            rowRect(hovered, x, y, w, h);
            rowHighlight_->y = y;
        }
        // A click needs its press and its release over filled rows; the row under the release is
        // the one opened. A press begun elsewhere opens nothing.
        if (FlxG::mouse->justPressed()) listPressed_ = hovered >= 0;
        if (FlxG::mouse->justReleased()) {
            if (listPressed_ && hovered >= 0) openEntry(scroll_ + hovered);
            listPressed_ = false;
        }
        if (FlxG::mouse->wheel != 0) {
            // With 20 entries and 13 rows the offset stops at 7, so the last page stays full; a
            // short list can't scroll. Each wheel unit moves three rows.
            const int maxScroll = std::max(0, int(entries_.size()) - ROWS);
            scroll_ = std::clamp(scroll_ - FlxG::mouse->wheel * 3, 0, maxScroll);
            refreshRows();
        }
    }
    if (FlxG::keys && !done_) {
        if (FlxG::keys->justPressed(FlxKey::ENTER))
            confirm();
        else if (FlxG::keys->justPressed(FlxKey::ESCAPE))
            cancel();
    }
    mask();
}

ECLASS_REGISTER(FlxSaveDialog, )
