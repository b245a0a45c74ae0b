#include "Replay.h"

#include <utility>

#include "Analysis.h"
#include "Conductor.h"
#include "core/Reflection.h"
#include "core/Trace.h"

std::string Replay::version = "1.2";

Replay::Replay(std::string path) : path(std::move(path)) {
    replay.replayGameVer = version;
    replay.sf = Conductor::safeFrames;
    replay.ana = std::make_shared<Analysis>();
}

void Replay::SaveReplay(const std::vector<eng::Value>&, const std::vector<std::string>&,
                        std::shared_ptr<Analysis>) {
    TRACE("replay files are not written yet");
}

ECLASS_REGISTER(Replay,
    .constructor<std::string>()
    .field("path", &Replay::path)
    .staticField("version", &Replay::version))
