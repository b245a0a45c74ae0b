/*
 * The constructor builds one filter object for each selectable colour matrix, install passes the
 * shared filter list to the camera and the game, and update then edits that list in place from the
 * saved settings. update finds a filter in the list by its pointer, so filterMap and the list must
 * share the same objects. The color_filters functions turn filters, lists and maps into plain
 * values and back for access by name.
 */
#include "MenuFilters.h"

#include <algorithm>

#include "core/FlxSave.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"

MenuFilters::MenuFilters() {
    for (const char* name : {"Invert", "Deuteranopia", "Protanopia", "Tritanopia"}) addFilter(name);
}

// A name missing from the table yields an empty matrix and adds nothing.
void MenuFilters::addFilter(const std::string& name) {
    std::vector<double> m = matrix(name);
    if (!m.empty()) filterMap[name] = std::make_shared<openfl::ColorMatrixFilter>(std::move(m));
}

std::vector<double> MenuFilters::matrix(const std::string& name) {
    for (const auto& [n, m] : colorFilterTable())
        if (n == name) return m;
    return {};
}

void MenuFilters::install() {
    // Camera and game receive the same list pointer; update changes the list's content and never
    // replaces the pointer.
    if (FlxG::camera) FlxG::camera->setFilters(filters);
    if (FlxG::game) {
        FlxG::game->setFilters(filters);
        FlxG::game->filtersEnabled = true;
    }
}

void MenuFilters::update() {
    // The two arrays and onlyonce run in parallel: index 0 ties the save key "filter1" to
    // Deuteranopia, index 3 ties "filter4" to Invert.
    static const char* const keys[4] = {"filter1", "filter2", "filter3", "filter4"};
    static const char* const names[4] = {"Deuteranopia", "Protanopia", "Tritanopia", "Invert"};
    for (int i = 0; i < 4; ++i) {
        auto it = filterMap.find(names[i]);
        // mapFrom can produce a map that lacks a name or holds null for it, so both cases are
        // skipped.
        if (it == filterMap.end() || !it->second) continue;
        const std::shared_ptr<openfl::BitmapFilter>& f = it->second;
        const bool on = FlxG::save && FlxG::save->get(keys[i]).asBool();
        if (!on) {
            filters->erase(std::remove(filters->begin(), filters->end(), f), filters->end());
        } else if (!onlyonce[i]) {
            // update runs every frame; onlyonce keeps an enabled filter from being appended again
            // each time.
            filters->push_back(f);
            onlyonce[i] = true;
        }
    }
}

namespace color_filters {

// A null pointer or a filter of another kind fails the cast and becomes a null value.
eng::Value filterValue(const std::shared_ptr<openfl::BitmapFilter>& f) {
    auto* cm = dynamic_cast<openfl::ColorMatrixFilter*>(f.get());
    if (!cm) return eng::Value();
    eng::List out;
    for (double v : cm->matrix) out.push_back(eng::Value(v));
    return eng::Value::list(std::move(out));
}

// Builds a new object on every call, so the result is never pointer-equal to a filter already in a
// list. Anything but a list gives null.
std::shared_ptr<openfl::BitmapFilter> filterFrom(const eng::Value& v) {
    const eng::List* l = v.asList();
    if (!l) return nullptr;
    std::vector<double> m;
    for (const eng::Value& e : *l) m.push_back(e.asFloat(0.0));
    return std::make_shared<openfl::ColorMatrixFilter>(std::move(m));
}

eng::Value listValue(const openfl::FilterList& list) {
    eng::List out;
    for (const auto& f : list) out.push_back(filterValue(f));
    return eng::Value::list(std::move(out));
}

// Refills the caller's list instead of replacing it, so other holders of that list see the new
// content. A value that is not a list leaves it empty.
void assignList(openfl::FilterList& list, const eng::Value& v) {
    list.clear();
    if (const eng::List* l = v.asList())
        for (const eng::Value& e : *l) list.push_back(filterFrom(e));
}

// Each filter is wrapped in a record, {name: {filter: [numbers]}}, the shape mapFrom reads back.
eng::Value mapValue(const MenuFilters::FilterMap& map) {
    eng::Value out = eng::Value::record();
    for (const auto& [name, f] : map) {
        eng::Value entry = eng::Value::record();
        entry.set("filter", filterValue(f));
        out.set(name, entry);
    }
    return out;
}

std::shared_ptr<MenuFilters::FilterMap> mapFrom(const eng::Value& v) {
    const eng::Record* r = v.asRecord();
    if (!r) return nullptr;
    auto map = std::make_shared<MenuFilters::FilterMap>();
    for (const std::string& k : r->keys()) (*map)[k] = filterFrom(r->get(k).get("filter"));
    return map;
}

}  // namespace color_filters

// Each matrix has four rows of five, for red, green, blue and alpha; the fifth number is added to
// the result. Invert turns a red of 200 into -200 + 255 = 55 and leaves alpha unchanged.
const std::vector<std::pair<std::string, std::vector<double>>>& MenuFilters::colorFilterTable() {
    static const std::vector<std::pair<std::string, std::vector<double>>> table = {
        {"Grayscale", {0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0, 0, 0, 1, 0}},
        {"Invert", {-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0}},
        {"Deuteranopia", {0.43, 0.72, -0.15, 0, 0, 0.34, 0.57, 0.09, 0, 0, -0.02, 0.03, 1, 0, 0, 0, 0, 0, 1, 0}},
        {"Protanopia", {0.2, 0.99, -0.19, 0, 0, 0.16, 0.79, 0.04, 0, 0, 0.01, -0.01, 1, 0, 0, 0, 0, 0, 1, 0}},
        {"Tritanopia", {0.97, 0.11, -0.08, 0, 0, 0.02, 0.82, 0.16, 0, 0, 0.06, 0.88, 0.18, 0, 0, 0, 0, 0, 1, 0}},
    };
    return table;
}
