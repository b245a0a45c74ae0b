// Fuzzes the script host with a whole song script: the input's first byte picks how many frames
// the play screen exchanges with the script, the rest is the script's text. The host starts it,
// sends "start", runs the frames (globals both ways, update, the step and beat events, a note
// hit) and the tweens, then closes it. Whatever the script does, every call ends within the
// instruction budget and the memory limit, no error escapes the host, and a stop or an error
// closes the state with exactly the one box.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "ModchartState.h"
#include "Note.h"
#include "PlaySession.h"
#include "PlayState.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxTween.h"
#include "gfx/Window.h"

namespace {

namespace fs = std::filesystem;

int gBoxes = 0;

// A play screen with what the game functions reach: cameras, strum line, notes and receptors.
std::shared_ptr<PlayState> makeScreen() {
    FlxG::width = 1280;
    FlxG::height = 720;
    FlxG::camera = std::make_shared<FlxCamera>(0, 0, 1280, 720);
    auto ps = std::make_shared<PlayState>();
    playSession().instance = ps;
    ps->camHUD = std::make_shared<FlxCamera>(0, 0, 1280, 720);
    ps->strumLine = std::make_shared<FlxSprite>(0, 50);
    ps->notes = std::make_shared<FlxTypedGroup<Note>>();
    ps->notes->add(std::make_shared<Note>(500.0, 1));
    playSession().strumLineNotes = std::make_shared<FlxTypedGroup<FlxSprite>>();
    playSession().playerStrums = std::make_shared<FlxTypedGroup<FlxSprite>>();
    for (int i = 0; i < 8; ++i) {
        auto r = std::make_shared<FlxSprite>(100 + 110 * i, 50);
        playSession().strumLineNotes->add(r);
        if (i >= 4) playSession().playerStrums->add(r);
    }
    return ps;
}

const std::string& scriptPath() {
    static const std::string path = [] {
        // The host reads "assets/data/<song>/modchart.lua" from the working folder: a folder of our own.
        char tmpl[] = "/tmp/fuzz-script-host-XXXXXX";
        const char* dir = mkdtemp(tmpl);
        if (!dir) std::abort();
        fs::current_path(dir);
        fs::create_directories("assets/data/fuzz");
        return std::string("assets/data/fuzz/modchart.lua");
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::silenceTraces();
    if (size == 0) return 0;
    static const bool once = [] {
        lime::setMessageBoxHook([](const std::string&, const std::string&, bool) { ++gBoxes; });
        // Small bounds keep each input short; the bounds themselves are what is fuzzed.
        ModchartState::instructionBudget = 200'000;
        ModchartState::memoryLimit = size_t(8) << 20;
        return true;
    }();
    (void)once;
    const int frames = data[0] % 8;
    {
        std::ofstream out(scriptPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    }
    auto ps = makeScreen();
    auto song = eng::Value::record();
    song.set("song", eng::Value("fuzz"));
    song.set("speed", eng::Value(2.0));
    playSession().SONG = song;
    gBoxes = 0;

    auto host = ModchartState::createModchartState();
    if (host) {
        host->executeState("start", {eng::Value("fuzz")});
        for (int f = 0; f < frames && ModchartState::state(); ++f) {
            host->setVar("songPos", eng::Value(f * 16.0));
            host->setVar("hudZoom", eng::Value(1.0));
            host->setVar("cameraZoom", eng::Value(1.0));
            host->executeState("update", {eng::Value(1.0 / 60)});
            for (const char* name : {"cameraAngle", "camHudAngle", "followXOffset", "followYOffset"})
                host->getVar(name, "float");
            for (const char* name : {"showOnlyStrums", "strumLine1Visible", "strumLine2Visible"})
                host->getVar(name, "bool");
            host->setVar("curStep", eng::Value(f));
            host->executeState("stepHit", {eng::Value(f)});
            host->setVar("curBeat", eng::Value(f / 4));
            host->executeState("beatHit", {eng::Value(f / 4)});
            host->executeState("playerOneSing", {eng::Value(f % 4), eng::Value(f * 16.0)});
            FlxTween::globalManager->update(0.25);
        }
        host->die();
    }
    // One box at most: a stop or an error closes the state, and nothing reaches a closed state.
    if (gBoxes > 1) std::abort();
    if (ModchartState::state() != nullptr) std::abort();
    if (ModchartState::liveTweens() > ModchartState::kMaxLiveTweens) std::abort();

    FlxTween::globalManager->clear();
    playSession().instance = nullptr;
    playSession().strumLineNotes = nullptr;
    playSession().playerStrums = nullptr;
    ModchartState::luaSprites.clear();
    return 0;
}
