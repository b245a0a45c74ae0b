// Fuzzes the chart editor's choice lists ("characterList", "gfVersionList", "stageList",
// "noteStyleList"): the line rule, the drop-down made from the lines (ids "0", "1", ... in order)
// and a choice by id as the editor takes it into the chart (only ids of the list are taken).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CoolUtil.h"
#include "FuzzSupport.h"
#include "core/Value.h"
#include "flixel/FlxG.h"
#include "flixel/FlxUIDropDownMenu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::silenceTraces();
    FlxG::width = 1280;
    FlxG::height = 720;
    const std::vector<std::string> list =
        CoolUtil::coolStringFile(fuzz_support::expandInput(data, size, size_t(2) << 20));
    const auto entries = FlxUIDropDownMenu::makeStrIdLabelArray(list, true);
    if (entries.size() != list.size()) std::abort();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name != std::to_string(i) || entries[i].label != list[i]) std::abort();
    // The menu makes a button per entry, its label laid out to the button's width: the first entries
    // are enough for its checks, with their whole labels.
    std::vector<StrNameLabel> shown(entries.begin(), entries.begin() + long(std::min<size_t>(entries.size(), 32)));
    eng::Value song = eng::Value::record();
    auto menu = std::make_shared<FlxUIDropDownMenu>(10, 10, shown, [&](const std::string& id) {
        const int64_t i = eng::Value(id).asInt(-1);
        if (i >= 0 && i < int64_t(list.size())) song.set("player1", list[size_t(i)]);
    });
    static const char* const ids[] = {"0", "1", "-1", "31", "32", "1e3", "0x1", " 2", "9223372036854775808", ""};
    for (const char* id : ids) {
        menu->setSelectedId(id);
        if (menu->callback) menu->callback(id);
    }
    for (const StrNameLabel& e : shown) menu->setSelectedLabel(e.label);
    if (song.has("player1") && list.empty()) std::abort();
    menu->destroy();
    return 0;
}
