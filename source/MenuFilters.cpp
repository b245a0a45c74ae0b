#include "MenuFilters.h"

#include <algorithm>

#include "core/FlxSave.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"

MenuFilters::MenuFilters() {
    for (const char* name : {"Invert", "Deuteranopia", "Protanopia", "Tritanopia"})
        filterMap[name] = std::make_shared<openfl::ColorMatrixFilter>(matrix(name));
}

std::vector<double> MenuFilters::matrix(const std::string& name) {
    if (name == "Grayscale") return {0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0, 0, 0, 1, 0};
    if (name == "Invert") return {-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0};
    if (name == "Deuteranopia")
        return {0.43, 0.72, -0.15, 0, 0, 0.34, 0.57, 0.09, 0, 0, -0.02, 0.03, 1, 0, 0, 0, 0, 0, 1, 0};
    if (name == "Protanopia")
        return {0.2, 0.99, -0.19, 0, 0, 0.16, 0.79, 0.04, 0, 0, 0.01, -0.01, 1, 0, 0, 0, 0, 0, 1, 0};
    if (name == "Tritanopia")
        return {0.97, 0.11, -0.08, 0, 0, 0.02, 0.82, 0.16, 0, 0, 0.06, 0.88, 0.18, 0, 0, 0, 0, 0, 1, 0};
    return {};
}

void MenuFilters::install() {
    if (FlxG::camera) FlxG::camera->setFilters(filters);
    if (FlxG::game) {
        FlxG::game->setFilters(filters);
        FlxG::game->filtersEnabled = true;
    }
}

void MenuFilters::update() {
    static const char* const keys[4] = {"filter1", "filter2", "filter3", "filter4"};
    static const char* const names[4] = {"Deuteranopia", "Protanopia", "Tritanopia", "Invert"};
    for (int i = 0; i < 4; ++i) {
        std::shared_ptr<openfl::BitmapFilter> f = filterMap[names[i]];
        const bool on = FlxG::save && FlxG::save->get(keys[i]).asBool();
        if (!on) {
            filters->erase(std::remove(filters->begin(), filters->end(), f), filters->end());
        } else if (!onlyonce[i]) {
            filters->push_back(f);
            onlyonce[i] = true;
        }
    }
}
