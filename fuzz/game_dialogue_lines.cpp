// Fuzzes a school song's dialogue file through the dialogue box: the file's line rule, then every
// line shown in turn as the box does on each press (speaker split, typed text, portraits), for
// each of the three songs' looks. The shown text is never longer than its line.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CoolUtil.h"
#include "DialogueBox.h"
#include "FuzzSupport.h"
#include "PlaySession.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::silenceTraces();
    if (!FlxG::sound) FlxG::sound = std::make_shared<FlxSoundFrontEnd>();
    FlxG::width = 1280;
    FlxG::height = 720;

    std::vector<std::string> lines = CoolUtil::coolStringFile(fuzz_support::expandInput(data, size));
    if (lines.size() > 64) lines.resize(64);  // each line is shown in full; the count is not what is checked

    static const char* const songs[] = {"Senpai", "Roses", "Thorns"};
    playSession().SONG = eng::Value::record();
    playSession().SONG.set("song", eng::Value(songs[size % 3]));
    auto box = std::make_shared<DialogueBox>(false, lines);
    while (!box->dialogueList.empty()) {
        const std::string raw = box->dialogueList.front();
        box->startDialogue();
        const std::string& shown = box->dialogueList.front();
        if (shown.size() > raw.size()) std::abort();
        box->update(1.0 / 60);
        box->dialogueList.erase(box->dialogueList.begin());
    }
    box->destroy();
    FlxG::sound->list.clear();
    if (FlxG::sound->music) FlxG::sound->music->stop();
    playSession().SONG = eng::Value();
    return 0;
}
