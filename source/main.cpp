// The process entry: keeps the arguments for the window's command-line overrides and runs the
// application's start, turning an escaped error into the "Error" message box.
#include "ApplicationMain.h"
#include "core/Memory.h"
#include "gfx/Window.h"

int main(int argc, char** argv) {
    eng::returnLargeBlocksToTheSystem();
    for (int i = 0; i < argc; ++i) ApplicationMain::arguments.emplace_back(argv[i]);
    return lime::Application::runGuarded([] { return ApplicationMain::main(); });
}
