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
// - Where to write is decided by the chooser (setChooser), which runs on the worker thread and returns
//   the chosen path, or nullopt / "" for a dismissed dialog. The default chooser opens no window (the
//   engine has no native dialog): it picks the proposed name inside `defaultFolder()` (the working
//   directory unless set), so headless runs and tests never block.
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
  bool pending_ = false;
};

}  // namespace openfl
