// The application's start: metadata, window, preloading of the asset
// libraries, then the game (Main::main).
#include "ApplicationMain.h"

#include <memory>

#include "Main.h"
#include "ManifestResources.h"
#include "assets/LimeAssets.h"
#include "core/MainThreadQueue.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxPreloader.h"
#include "gfx/Events.h"
#include "gfx/Stage.h"
#include "gfx/Window.h"

std::vector<std::string> ApplicationMain::arguments;

namespace {
const char* const kAppName = "Vs Quorvex";
// The preloader display until the game starts; null afterwards.
std::shared_ptr<FlxPreloader> gPreloader;
bool gStarted = false;
}  // namespace

void ApplicationMain::writeMetadata() {
    auto& app = lime::Application::current();
    app.setMeta("build", "40");
    app.setMeta("company", "Tobrin");
    app.setMeta("file", kAppName);
    app.setMeta("name", "Mirtol Night Brevok' Vs Quorvex");
    app.setMeta("packageName", "com.tobrin.vsquorvex");
    app.setMeta("version", "0.2.7.1");
}

eng::Value ApplicationMain::windowAttributes(const eng::Value& config) {
    eng::Value attrs = lime::defaultWindowAttributes();
    if (!lime::Application::current().window()) {
        if (!config.isNull()) lime::mergeWindowConfig(attrs, config);
        lime::parseArguments(arguments, attrs);
    }
    return attrs;
}

void ApplicationMain::preload(std::function<void()> onDone, std::function<void(int, int)> onProgress) {
    // Libraries already registered need no loading; the others are loaded by name. A library that
    // fails is reported by the loader and the start goes on without it.
    const int total = int(ManifestResources::preloadLibraryNames.size());
    auto settled = std::make_shared<int>(0);
    auto finish = std::make_shared<std::function<void()>>(std::move(onDone));
    auto progress = std::make_shared<std::function<void(int, int)>>(std::move(onProgress));
    if (total == 0) {
        eng::MainThreadQueue::instance().post([finish, progress] {
            if (*progress) (*progress)(0, 0);
            (*finish)();
        });
        return;
    }
    for (const std::string& name : ManifestResources::preloadLibraryNames) {
        auto settle = [settled, total, finish, progress] {
            ++*settled;
            if (*progress) (*progress)(*settled, total);
            if (*settled == total) (*finish)();
        };
        lime::Assets::loadLibrary(name)
            .onComplete([settle](const std::shared_ptr<lime::AssetLibrary>&) { settle(); })
            .onError([settle](const std::string&) { settle(); });
    }
}

std::shared_ptr<FlxPreloader> ApplicationMain::beginPreload(openfl::Stage* stage, std::function<void()> onStart) {
    auto display = std::make_shared<FlxPreloader>();
    // Above the display root, so the game's main object still becomes the root's first child.
    if (stage) stage->addChild(display);
    display->onComplete = [onStart = std::move(onStart)] {
        gPreloader.reset();
        if (onStart) onStart();
    };
    gPreloader = display;
    std::weak_ptr<FlxPreloader> weak = display;
    preload(
        [weak] {
            if (auto d = weak.lock()) d->onLoaded();
        },
        [weak](int loaded, int total) {
            if (auto d = weak.lock()) d->onUpdate(loaded, total);
        });
    return display;
}

void ApplicationMain::preloadFrame(double nowMs) {
    eng::MainThreadQueue::instance().drainOnMainThread();
    if (auto d = gPreloader) d->update(nowMs);
}

int ApplicationMain::create(const eng::Value& config) {
    auto& app = lime::Application::current();
    ManifestResources::init(config);
    writeMetadata();
    auto window = app.createWindow(windowAttributes(config));
    if (!window) {
        TRACE("the window could not be opened");
        return 1;
    }
    // Until the game runs its own frames, the loop drains the worker hand-offs and runs the
    // preloader display.
    app.setFrameHandler([](double nowMs) {
        if (!gStarted) preloadFrame(nowMs);
    });
    openfl::Stage* stage = &window->stage();
    beginPreload(stage, [stage] {
        gStarted = true;
        ApplicationMain::start(stage);
    });
    const int code = app.exec();
    // The window holds the stage, the game and its screens: dropping it here stops and joins their
    // workers while the asset registry and the rest of the process-wide state still exist (static
    // destruction ends those in no set order, and a worker still reading would touch freed state).
    app.setWindow(nullptr);
    return code;
}

void ApplicationMain::start(openfl::Stage* stage) {
    if (!stage) return;
    try {
        Main::main();
        openfl::Event resize(openfl::Event::RESIZE, false, false);
        stage->dispatchEvent(resize);
        if (stage->fullScreen()) {
            openfl::FullScreenEvent fs(openfl::FullScreenEvent::FULL_SCREEN, false, false, true, true);
            stage->dispatchEvent(fs);
        }
    } catch (...) {
        stage->handleUncaughtError(std::current_exception());
    }
}

void ApplicationMain::registerEntryPoint() {
    lime::Application::registerEntryPoint(kAppName, [](const eng::Value& config) { return create(config); });
}

int ApplicationMain::main() {
    registerEntryPoint();
    return create(eng::Value());
}

ECLASS_REGISTER(ApplicationMain,
                .noConstructor()
                    .staticMethod("main", [](std::vector<eng::Value>&) { return eng::Value(ApplicationMain::main()); })
                    .staticMethod("create",
                                  [](std::vector<eng::Value>& a) {
                                      return eng::Value(ApplicationMain::create(a.empty() ? eng::Value() : a[0]));
                                  })
                    .staticMethod("start", [](std::vector<eng::Value>&) {
                        ApplicationMain::start(openfl::Lib::stage());
                        return eng::Value();
                    }))
