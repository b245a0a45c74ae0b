#pragma once
// The colour filters of a menu screen: the named colour-matrix filters ("Invert", "Deuteranopia",
// "Protanopia", "Tritanopia", and "Grayscale" where a screen adds it) and the list of active ones,
// installed on the game camera and on the whole game picture. Each frame the save keys
// filter1..filter4 switch Deuteranopia, Protanopia, Tritanopia and Invert: a key that is off takes
// its filter out; a key that is on appends it once per screen visit. The play screen builds its
// own filters from the same table (colorFilterTable).
#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Value.h"
#include "gfx/Filters.h"

class MenuFilters {
public:
    using FilterMap = std::map<std::string, std::shared_ptr<openfl::BitmapFilter>>;

    MenuFilters();

    FilterMap filterMap;
    std::shared_ptr<openfl::FilterList> filters = std::make_shared<openfl::FilterList>();
    // onlyonce[i]: the filter of save key filter<i+1> was appended on this screen.
    std::array<bool, 4> onlyonce{};

    // Adds the named filter of the play screen's table to `filterMap` (nothing for an unknown name).
    void addFilter(const std::string& name);
    // Gives `filters` to the game camera and to the game and switches the game's filters on.
    void install();
    // The per-frame switch by the save keys.
    void update();

    // The 4 x 5 colour matrix of a filter name (row-major, offsets on the 0..255 scale); empty for
    // an unknown name.
    static std::vector<double> matrix(const std::string& name);
    // The colour filters by name with their 4 x 5 matrices (row-major).
    static const std::vector<std::pair<std::string, std::vector<double>>>& colorFilterTable();
};

// By-name forms of the colour filters, shared by the menus and the play screen. A filter reads as
// its matrix (a list of numbers); a filter map reads as a record of records with one member
// "filter", the filter.
namespace color_filters {

eng::Value filterValue(const std::shared_ptr<openfl::BitmapFilter>& f);
// A list of numbers makes a colour-matrix filter; anything else gives null.
std::shared_ptr<openfl::BitmapFilter> filterFrom(const eng::Value& v);

eng::Value listValue(const openfl::FilterList& list);
// The list keeps its identity (a camera and the game share it); its contents are replaced. A value
// that is no list empties it: the frame update works on this list every frame.
void assignList(openfl::FilterList& list, const eng::Value& v);

eng::Value mapValue(const MenuFilters::FilterMap& map);
// A record of records: each member's "filter" member makes that entry's filter. Null for a value
// that is no record.
std::shared_ptr<MenuFilters::FilterMap> mapFrom(const eng::Value& v);

}  // namespace color_filters

// Getters and setters of a menu screen's filter members for ECLASS_REGISTER's propertyFn; the screen
// keeps its filters in a member `colorFilters`.
namespace menu_filters {

template <class C>
eng::Value getFilters(C& c) {
    return color_filters::listValue(*c.colorFilters.filters);
}
template <class C>
void setFilters(C& c, const eng::Value& v) {
    color_filters::assignList(*c.colorFilters.filters, v);
}
template <class C>
eng::Value getFilterMap(C& c) {
    return color_filters::mapValue(c.colorFilters.filterMap);
}
// A menu's map is never null (its frame update reads it every frame): a value that is no record
// empties it.
template <class C>
void setFilterMap(C& c, const eng::Value& v) {
    auto map = color_filters::mapFrom(v);
    c.colorFilters.filterMap = map ? std::move(*map) : MenuFilters::FilterMap();
}
template <class C, int I>
eng::Value getOnce(C& c) {
    return eng::Value(c.colorFilters.onlyonce[I]);
}
template <class C, int I>
void setOnce(C& c, const eng::Value& v) {
    c.colorFilters.onlyonce[I] = v.asBool();
}

}  // namespace menu_filters
