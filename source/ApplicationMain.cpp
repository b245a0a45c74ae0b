// The process entry and the application's start: metadata, window, preloading of the asset
// libraries, then the game (Main::main).
#include "ApplicationMain.h"

#include <memory>

#include "Main.h"
#include "ManifestResources.h"
#include "assets/LimeAssets.h"
#include "core/MainThreadQueue.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "gfx/Events.h"
#include "gfx/Stage.h"
#include "gfx/Window.h"

std::vector<std::string> ApplicationMain::arguments;

namespace {
const char* const kAppName = "Vs Quorvex";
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

void ApplicationMain::preload(std::function<void()> onDone) {
    // Libraries already registered need no loading; the others are loaded by name. A library that
    // fails is reported by the loader and the start goes on without it.
    auto remaining = std::make_shared<int>(int(ManifestResources::preloadLibraryNames.size()));
    auto finish = std::make_shared<std::function<void()>>(std::move(onDone));
    if (*remaining == 0) {
        eng::MainThreadQueue::instance().post([finish] { (*finish)(); });
        return;
    }
    for (const std::string& name : ManifestResources::preloadLibraryNames) {
        auto settle = [remaining, finish] {
            if (--*remaining == 0) (*finish)();
        };
        lime::Assets::loadLibrary(name)
            .onComplete([settle](const std::shared_ptr<lime::AssetLibrary>&) { settle(); })
            .onError([settle](const std::string&) { settle(); });
    }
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
    // Until the game runs its own frames, the loop drains the worker hand-offs of the preloader.
    app.setFrameHandler([](double) {
        if (!gStarted) eng::MainThreadQueue::instance().drainOnMainThread();
    });
    openfl::Stage* stage = &window->stage();
    preload([stage] {
        gStarted = true;
        ApplicationMain::start(stage);
    });
    return app.exec();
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

int ApplicationMain::main() { return create(eng::Value()); }

ECLASS_REGISTER(ApplicationMain,
    .noConstructor()
    .staticMethod("main", [](std::vector<eng::Value>&) { return eng::Value(ApplicationMain::main()); })
    .staticMethod("create", [](std::vector<eng::Value>& a) {
        return eng::Value(ApplicationMain::create(a.empty() ? eng::Value() : a[0]));
    })
    .staticMethod("start", [](std::vector<eng::Value>&) {
        ApplicationMain::start(openfl::Lib::stage());
        return eng::Value();
    }))

int main(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) ApplicationMain::arguments.emplace_back(argv[i]);
    return lime::Application::runGuarded([] { return ApplicationMain::main(); });
}
