/*
 * Saves data to a file off the main thread and reports the outcome as an event. With a chooser
 * set, or with neither chooser nor presenter, save() goes straight to startWorker(); otherwise the
 * presenter's answer leads there or to a queued cancel. The worker picks the path if none was
 * fixed, writes the file and posts finish() to the main-thread queue, where the handle is updated
 * and the event dispatched. gMutex guards the state both threads touch, while pending_ is used on
 * the main thread alone.
 */
#include "gfx/FileReference.h"

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "core/MainThreadQueue.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "core/Worker.h"

ECLASS_REGISTER_AS(openfl::FileReference, "openfl.net.FileReference", .field("name", &openfl::FileReference::name))

namespace openfl {

namespace {

enum Outcome { kComplete = 0, kCancel = 1, kError = 2 };

// Guards gInFlight, gChooser, gFolder and savers(); gPresenter stays outside it.
std::mutex gMutex;
std::condition_variable gIdle;
int gInFlight = 0;
FileReference::Chooser gChooser;      // null: default
FileReference::Presenter gPresenter;  // main thread only
std::string gFolder;

// The save workers, under gMutex. Created after gMutex and gIdle, so joined before they go.
std::vector<eng::Worker>& savers() {
    static std::vector<eng::Worker> workers;
    return workers;
}

// With folder "out" and name "a.json" the choice is "out/a.json"; nullopt ends as a cancel.
std::optional<std::string> defaultChoice(const std::string& folder, const std::string& proposed) {
    if (proposed.empty()) return std::nullopt;  // nothing to propose, nothing to pick
    if (folder.empty()) return proposed;
    return (std::filesystem::path(folder) / proposed).string();
}

// Writes through a temporary file beside the target, so a failed write leaves an existing file as it was.
bool writeFile(const std::string& path, const std::string& data, std::string& error) {
    namespace fs = std::filesystem;
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "Error #2038: cannot open " + path;
            return false;
        }
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        // Pushes buffered bytes out now, so a full disk shows in the stream state; the
        // destructor's close would report nothing.
        out.flush();
        if (!out) {
            error = "Error #2038: cannot write " + path;
            // Closed before the removal, since some platforms refuse to delete an open file.
            out.close();
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    // The stream's scope has ended, so the temporary file is closed by the time it takes the
    // target's name.
    fs::rename(temp, path, ec);
    if (ec) {
        // The message is built before remove(), which overwrites ec.
        error = "Error #2038: cannot replace " + path + " (" + ec.message() + ")";
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

FileReference::~FileReference() = default;

void FileReference::setChooser(Chooser chooser) {
    std::lock_guard<std::mutex> lock(gMutex);
    gChooser = std::move(chooser);
}

bool FileReference::hasChooser() {
    std::lock_guard<std::mutex> lock(gMutex);
    return bool(gChooser);
}

void FileReference::setPresenter(Presenter presenter) { gPresenter = std::move(presenter); }

bool FileReference::hasPresenter() { return bool(gPresenter); }

void FileReference::setDefaultFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(gMutex);
    gFolder = folder;
}

std::string FileReference::defaultFolder() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gFolder;
}

// Waits for workers, not for events. A chooser must not call this: its own save stays counted
// until it returns.
void FileReference::waitIdle() {
    std::unique_lock<std::mutex> lock(gMutex);
    gIdle.wait(lock, [] { return gInFlight == 0; });
}

// A save whose presented dialog is still open is not counted, because counting starts in
// startWorker().
int FileReference::inFlight() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gInFlight;
}

void FileReference::save(const std::string& data, const std::string& defaultFileName) {
    if (pending_) {
        TRACE("FileReference: a save is already waiting for its dialog; request ignored");
        return;
    }
    pending_ = true;
    Chooser chooser;
    std::string folder;
    {
        // Chooser and folder are copied at the time of the request, so a later setter does not
        // change a save already under way.
        std::lock_guard<std::mutex> lock(gMutex);
        chooser = gChooser;
        folder = gFolder;
    }
    if (!chooser && gPresenter) {
        // The handle must be owned by a shared_ptr. The answer holds this reference, which keeps
        // the handle alive while the dialog is open.
        auto self = std::static_pointer_cast<FileReference>(shared_from_this());
        // Shared, because std::function may be copied and each copy must see that an answer was
        // given. The presenter has to answer in the end: pending_ is cleared only in finish().
        auto answered = std::make_shared<bool>(false);
        Answer answer = [self, answered, data](std::optional<std::string> path) {
            if (*answered) return;
            *answered = true;
            if (path && !path->empty()) {
                // The path is fixed here, so the worker looks at neither chooser, folder nor
                // proposed name.
                self->startWorker(data, std::move(path), nullptr, "", "");
                return;
            }
            // Dismissed: the outcome still arrives through the queue, like every other outcome.
            eng::MainThreadQueue::instance().post([self]() { self->finish(kCancel, "", ""); });
        };
        Presenter presenter = gPresenter;  // the presenter may replace itself while it runs
        presenter(defaultFileName, std::move(answer));
        return;
    }
    startWorker(data, std::nullopt, std::move(chooser), folder, defaultFileName);
}

void FileReference::startWorker(const std::string& data, std::optional<std::string> fixedPath, Chooser chooser,
                                const std::string& folder, const std::string& proposed) {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        // Counted before the worker exists, so a waitIdle() right after this call cannot miss it.
        ++gInFlight;
    }
    auto self = std::static_pointer_cast<FileReference>(shared_from_this());
    eng::Worker saver(
        [self, fixedPath = std::move(fixedPath), chooser = std::move(chooser), folder, data, proposed]() mutable {
            // Stays a cancel unless a non-empty path is chosen, in which case the write decides.
            int outcome = kCancel;
            std::string text, written;
            try {
                // A fixed path wins, then the chooser, then the default folder.
                std::optional<std::string> chosen =
                    fixedPath ? fixedPath : (chooser ? chooser(proposed) : defaultChoice(folder, proposed));
                if (chosen && !chosen->empty()) {
                    if (writeFile(*chosen, data, text)) {
                        outcome = kComplete;
                        written = *chosen;
                    } else {
                        outcome = kError;
                    }
                }
            } catch (const std::exception& e) {
                // A throwing chooser becomes an error outcome, so the event is still posted and
                // the count still drops.
                outcome = kError;
                text = std::string("Error #2038: ") + e.what();
            } catch (...) {
                outcome = kError;
                text = "Error #2038: unknown failure";
            }
            // The handle moves into the task, so it is released on the main thread, never here.
            eng::MainThreadQueue::instance().post([self = std::move(self), outcome, text, written]() mutable {
                self->finish(outcome, std::move(text), std::move(written));
            });
            {
                std::lock_guard<std::mutex> lock(gMutex);
                // Lowered after the post, so once waitIdle() returns the outcome is already
                // queued.
                --gInFlight;
            }
            gIdle.notify_all();
        });
    std::lock_guard<std::mutex> lock(gMutex);
    // Drops finished workers at each new save, which keeps the list from growing without end.
    std::erase_if(savers(), [](const eng::Worker& w) { return w.finished(); });
    savers().push_back(std::move(saver));
}

void FileReference::finish(int outcome, std::string text, std::string writtenPath) {
    // Cleared before dispatching, so a listener may call save() again on the same handle.
    pending_ = false;
    if (outcome == kComplete) {
        // Only a completed write changes path and name; "out/a.json" gives the name "a.json".
        path = writtenPath;
        name = std::filesystem::path(writtenPath).filename().string();
        Event e(Event::COMPLETE);
        dispatchEvent(e);
    } else if (outcome == kCancel) {
        Event e(Event::CANCEL);
        dispatchEvent(e);
    } else {
        // Traced first, because the next line moves the text away.
        TRACE("FileReference: " + text);
        IOErrorEvent e(std::move(text));
        dispatchEvent(e);
    }
}

}  // namespace openfl
