#pragma once
// The program's start: the application's metadata, its window, the preloading of the asset
// libraries, then Main::main.
#include <functional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Value.h"

namespace openfl { class Stage; }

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
    // Starts loading every preload library; onDone runs (main thread) when all have settled.
    static void preload(std::function<void()> onDone);
};
