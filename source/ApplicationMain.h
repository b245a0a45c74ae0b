#pragma once
// The program's start: the application's metadata, its window, the preloading of the asset
// libraries, then Main::main.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Value.h"

namespace openfl {
class Stage;
}
class FlxPreloader;

class ApplicationMain : public eng::Object {
    ECLASS(ApplicationMain, eng::Object)
public:
    // The process arguments (argv[0] first), for the window attributes' command-line overrides.
    static std::vector<std::string> arguments;

    static int main();
    // Returns the application's exit code once it ends.
    static int create(const eng::Value& config);
    static void start(openfl::Stage* stage);

    // Steps of create, reusable without a run loop: the metadata and the window attributes.
    static void writeMetadata();
    static eng::Value windowAttributes(const eng::Value& config);
    // Starts loading every preload library; onProgress(settled, total) runs as each settles and
    // onDone (main thread) when all have.
    static void preload(std::function<void()> onDone, std::function<void(int, int)> onProgress = {});
    // Registers create as the entry point of the application "Vs Quorvex" (the "file" metadata).
    static void registerEntryPoint();
    // Puts the preloader display on the stage and starts loading; `onStart` runs once, when the
    // libraries have loaded and the display has completed and left the stage.
    static std::shared_ptr<FlxPreloader> beginPreload(openfl::Stage* stage, std::function<void()> onStart);
    // One frame before the game runs: the worker hand-offs, then the preloader display.
    static void preloadFrame(double nowMs);
};
