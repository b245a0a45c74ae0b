#pragma once
// The colour filters of a menu screen: the named colour-matrix filters ("Invert", "Deuteranopia",
// "Protanopia", "Tritanopia") and the list of active ones, installed on the game camera and on the
// whole game picture. Each frame the save keys filter1..filter4 switch Deuteranopia, Protanopia,
// Tritanopia and Invert: a key that is off takes its filter out; a key that is on appends it once
// per screen visit.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Filters.h"

class MenuFilters {
public:
    MenuFilters();

    std::map<std::string, std::shared_ptr<openfl::ColorMatrixFilter>> filterMap;
    std::shared_ptr<openfl::FilterList> filters = std::make_shared<openfl::FilterList>();
    // onlyonce[i]: the filter of save key filter<i+1> was appended on this screen.
    std::array<bool, 4> onlyonce{};

    // Gives `filters` to the game camera and to the game and switches the game's filters on.
    void install();
    // The per-frame switch by the save keys.
    void update();

    // The 4 x 5 colour matrix of a filter name (row-major, offsets on the 0..255 scale); empty for
    // an unknown name.
    static std::vector<double> matrix(const std::string& name);
};
