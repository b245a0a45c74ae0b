// The process entry: installs the quit signals, keeps the arguments for the window's command-line
// overrides and runs the application's start, turning an escaped error into the "Error" message box.
#include "ApplicationMain.h"
#include "core/Memory.h"
#include "gfx/Window.h"

int main(int argc, char** argv) {
    eng::returnLargeBlocksToTheSystem();
    // SIGTERM and SIGINT end the game after the current frame, or by the watchdog when a frame is stuck.
    lime::Application::installQuitSignals();
    for (int i = 0; i < argc; ++i) ApplicationMain::arguments.emplace_back(argv[i]);
    return lime::Application::runGuarded([] { return ApplicationMain::main(); });
}
