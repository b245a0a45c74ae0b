#pragma once
// openfl::FileReference: the save-file dialog. save(data, name) asks where to write `data` (proposing
// `name`), writes it there on a worker thread and reports the outcome as one event on the main thread:
//
//   auto file = std::make_shared<openfl::FileReference>();
//   file->addEventListener(openfl::Event::COMPLETE, [](openfl::Event& e) { ... });  // written
//   file->addEventListener(openfl::Event::CANCEL, ...);                             // dialog dismissed
//   file->addEventListener(openfl::IOErrorEvent::IO_ERROR, ...);                    // write failed
//   file->save(chartText, "tutorial.json");
//
// Semantics:
// - save() returns at once; the frame loop goes on while the dialog is open. The event is delivered
//   through eng::MainThreadQueue, so listeners run on the main thread at the start of a later frame.
//   The event's target is the handle that asked, so several dialogs open at once stay apart.
// - A handle in flight keeps itself alive until its event is delivered, even when the caller drops it.
// - Empty data is written as an empty file. A save asked while the same handle still waits for its
//   outcome is refused with a trace line (no event).
// - Where to write is decided, in this order of precedence:
//   1. the chooser (setChooser), which runs on the worker thread and returns the chosen path, or
//      nullopt / "" for a dismissed dialog (tests pick the path this way, without a window);
//   2. the presenter (setPresenter), which runs on the main thread and shows a dialog; it answers once,
//      later, on the main thread, with the chosen path or nullopt. The scene layer installs its own
//      drawn dialog (flixel/FlxSaveDialog.h) as the presenter while a game object exists;
//   3. otherwise the proposed name inside `defaultFolder()` (the working directory unless set), for
//      programs without a game object.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/Object.h"
#include "gfx/Events.h"

namespace openfl {

class IOErrorEvent : public Event {
public:
    static constexpr const char* IO_ERROR = "ioError";
    explicit IOErrorEvent(std::string text) : Event(IO_ERROR, true, false), text(std::move(text)) {}
    std::string text;  // what failed, with the path
};

class FileReference : public eng::Object, public EventDispatcher {
    ECLASS(FileReference, eng::Object)
public:
    // Given the proposed file name, returns the path to write, or nullopt / "" when the user cancels.
    // Called on a worker thread.
    using Chooser = std::function<std::optional<std::string>(const std::string& proposedName)>;
    // Answers a presented dialog: the path to write, or nullopt / "" when dismissed. Main thread, once
    // (later calls are ignored).
    using Answer = std::function<void(std::optional<std::string> path)>;
    // Shows a dialog for the proposed file name and calls `answer` when it closes. Main thread.
    using Presenter = std::function<void(const std::string& proposedName, Answer answer)>;

    FileReference() = default;
    ~FileReference() override;

    // Opens the dialog (see above). Main thread.
    void save(const std::string& data, const std::string& defaultFileName = "");

    // True from save() until its event has been dispatched.
    bool pending() const { return pending_; }
    // After "complete": the file name (last path component) and the full path written.
    std::string name;
    std::string path;

    // The chooser every later save() uses; null restores the default one. Main thread.
    static void setChooser(Chooser chooser);
    static bool hasChooser();
    // The presenter every later save() uses when no chooser is set; null removes it. Main thread.
    static void setPresenter(Presenter presenter);
    static bool hasPresenter();
    // The folder where the default chooser puts the proposed name ("" = working directory).
    static void setDefaultFolder(const std::string& folder);
    static std::string defaultFolder();

    // Blocks until every save's worker has finished (its event may still wait in the main-thread queue).
    // For tests and for shutting down without losing a write.
    static void waitIdle();
    // Number of saves whose worker has not finished yet.
    static int inFlight();

private:
    void finish(int outcome, std::string text, std::string writtenPath);
    // Runs the write (or the chooser, then the write) on a worker; the outcome reaches the main thread.
    void startWorker(const std::string& data, std::optional<std::string> fixedPath, Chooser chooser,
                     const std::string& folder, const std::string& proposed);
    bool pending_ = false;
};

}  // namespace openfl
