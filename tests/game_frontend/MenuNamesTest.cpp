// The menus' colour filters by name: every menu lists `filters`, `filterMap` and `onlyonce1` ..
// `onlyonce4` among its fields in its declared order, a filter map reads as records with one
// member "filter" (the play screen's too), writes by name reach the running screen, and the
// matrices have one definition in the sources.
#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "FrontEndSupport.h"
#include "MenuFilters.h"
#include "OptionsMenu.h"
#include "PlayState.h"
#include "core/Reflection.h"
#include "flixel/FlxCamera.h"
#include "gfx/Filters.h"

namespace fs = std::filesystem;

namespace {

using eng::Value;
using frontend_test::FrontEndTest;

// The names of `expected` appear in `names` in this order (other names may come between).
::testing::AssertionResult inOrder(const std::vector<std::string>& names, const std::vector<std::string>& expected) {
    auto at = names.begin();
    for (const std::string& e : expected) {
        at = std::find(at, names.end(), e);
        if (at == names.end()) return ::testing::AssertionFailure() << "missing or out of order: " << e;
        ++at;
    }
    return ::testing::AssertionSuccess();
}

TEST(MenuNames, EveryMenuListsItsFilterFieldsInDeclaredOrder) {
    struct Case {
        const char* cls;
        std::vector<std::string> order;
    };
    const std::vector<std::string> once = {"onlyonce1", "onlyonce2", "onlyonce3", "onlyonce4"};
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"MainMenuState",
         with(with({"curSelected", "filters", "uiCamera", "filterMap"}, once),
              {"menuItems", "optionShit", "newGaming", "newGaming2", "magenta", "camFollow", "selectedSomethin"})},
        {"StoryMenuState", with(with({"filters", "filterMap"}, once), {"scoreText", "weekData", "curDifficulty"})},
        {"FreeplayState", with(with({"filters", "filterMap"}, once), {"curSelected", "curDifficulty", "scoreText"})},
        {"OptionsMenu", with(with({"isCat"}, once), {"filters", "currentDescription", "acceptInput", "chalMode",
                                                     "curSelected", "grpControls", "filterMap", "blackBorder"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        const eng::ClassInfo* info = eng::findClass(c.cls);
        ASSERT_TRUE(info);
        EXPECT_TRUE(inOrder(info->fieldNames(), c.order));
    }
}

// The title screen's own methods are reachable by name too.
TEST(MenuNames, TitleScreenListsItsIntroMethods) {
    const eng::ClassInfo* info = eng::findClass("TitleState");
    ASSERT_TRUE(info);
    EXPECT_TRUE(inOrder(info->methodNames(), {"getIntroTextShit", "startIntro", "skipIntro", "createCoolText",
                                              "addMoreText", "addMoreTextGreen", "addMoreTextCus", "deleteCoolText",
                                              "addZuqSprite", "addOskSprite", "addYmlSprite"}));
}

// A filter map as a script reads it: names to records whose one member "filter" is the matrix.
void expectFilterRecords(const Value& map, const std::vector<std::string>& names) {
    ASSERT_TRUE(map.asRecord());
    EXPECT_EQ(map.asRecord()->size(), names.size());
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        Value entry = map.get(n);
        ASSERT_TRUE(entry.asRecord()) << "an entry is a record, not a bare matrix";
        EXPECT_EQ(entry.asRecord()->keys(), std::vector<std::string>{"filter"});
        const eng::List* m = entry.get("filter").asList();
        ASSERT_TRUE(m);
        ASSERT_EQ(m->size(), 20u);
        const std::vector<double> want = MenuFilters::matrix(n);
        for (size_t i = 0; i < 20; ++i) EXPECT_DOUBLE_EQ((*m)[i].asFloat(), want[i]) << i;
    }
}

TEST(MenuNames, FilterMapsReadAsRecordsWithOneFilterMember) {
    const std::vector<std::string> four = {"Deuteranopia", "Invert", "Protanopia", "Tritanopia"};
    for (const char* cls : {"MainMenuState", "StoryMenuState", "FreeplayState"}) {
        SCOPED_TRACE(cls);
        auto s = eng::createInstance(cls);
        ASSERT_TRUE(s);
        expectFilterRecords(eng::getProperty(*s, "filterMap"), four);
        EXPECT_TRUE(eng::getProperty(*s, "filters").isList());
        EXPECT_EQ(eng::getProperty(*s, "onlyonce3"), Value(false));
    }
    // The play screen's map, once set-up has built it, has the fifth entry.
    auto ps = std::make_shared<PlayState>();
    ps->filterMap = std::make_shared<MenuFilters::FilterMap>();
    for (const auto& [name, m] : MenuFilters::colorFilterTable())
        (*ps->filterMap)[name] = std::make_shared<openfl::ColorMatrixFilter>(m);
    expectFilterRecords(eng::getProperty(*ps, "filterMap"),
                        {"Deuteranopia", "Grayscale", "Invert", "Protanopia", "Tritanopia"});

    // Written in the same form, each entry's "filter" makes the filter; a value that is no record
    // stores null in the play screen's map.
    Value invert = eng::getProperty(*ps, "filterMap").get("Invert");
    ASSERT_TRUE(eng::setProperty(*ps, "filterMap", eng::rec({{"Mine", invert}})));
    ASSERT_TRUE(ps->filterMap);
    auto* mine = dynamic_cast<openfl::ColorMatrixFilter*>((*ps->filterMap)["Mine"].get());
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->matrix, MenuFilters::matrix("Invert"));
    ASSERT_TRUE(eng::setProperty(*ps, "filterMap", Value("no map")));
    EXPECT_FALSE(ps->filterMap);
}

// A value that is no list, written by name to one of the play screen's lists, empties the list rather
// than storing null: the frame code appends to these lists at every hit and works on the filter list
// every frame, and a null list there would fail at its next use.
TEST(MenuNames, PlayScreenListsWrittenWithNoListStayEmptyLists) {
    auto ps = std::make_shared<PlayState>();
    ps->notesHitArray = {1, 2};
    ps->hits = {3};
    ps->saveJudge = {"sick"};
    auto filters = ps->filters;
    ASSERT_TRUE(filters);
    filters->push_back(std::make_shared<openfl::ColorMatrixFilter>(MenuFilters::matrix("Invert")));
    for (const char* name : {"notesHitArray", "hits", "saveNotes", "saveJudge", "dialogue", "luaWiggles", "filters"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(eng::setProperty(*ps, name, Value("no list")));
        Value read = eng::getProperty(*ps, name);
        ASSERT_TRUE(read.asList());
        EXPECT_TRUE(read.asList()->empty());
    }
    EXPECT_EQ(ps->filters, filters) << "the list the game object holds is the one emptied";
    EXPECT_TRUE(filters->empty());
}

class MenuFilterWrites : public FrontEndTest {};

TEST_F(MenuFilterWrites, OnlyonceAndFiltersWrittenByNameReachTheRunningMenu) {
    MainMenuState::firstStart = false;
    auto menu = start(std::make_shared<MainMenuState>(), [] { FlxG::save->set("filter1", Value(true)); });
    frames(1);
    ASSERT_EQ(menu->colorFilters.filters->size(), 1u);
    // The flag says the filter was appended: clearing the list by name and keeping the flag set
    // leaves it off, clearing the flag appends it again.
    auto installed = menu->colorFilters.filters;
    ASSERT_TRUE(eng::setProperty(*menu, "filters", eng::lst({})));
    EXPECT_EQ(menu->colorFilters.filters, installed) << "the installed list keeps its identity";
    EXPECT_EQ(FlxG::camera->filters(), installed);
    frames(2);
    EXPECT_TRUE(menu->colorFilters.filters->empty());
    EXPECT_EQ(eng::getProperty(*menu, "onlyonce1"), Value(true));
    ASSERT_TRUE(eng::setProperty(*menu, "onlyonce1", Value(false)));
    frames(1);
    ASSERT_EQ(menu->colorFilters.filters->size(), 1u);
    EXPECT_EQ((*menu->colorFilters.filters)[0], menu->colorFilters.filterMap["Deuteranopia"]);
    // A list of matrices written by name is what the game draws with.
    ASSERT_TRUE(eng::setProperty(*menu, "filters", eng::lst({Value(eng::lst({-1, 0, 0, 0, 255}))})));
    frames(1);
    ASSERT_EQ(game_->filters()->size(), 1u) << "Deuteranopia stays off: its flag is set again";
    auto* drawn = dynamic_cast<openfl::ColorMatrixFilter*>((*game_->filters())[0].get());
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->matrix[0], -1);
    EXPECT_TRUE(eng::getProperty(*menu, "newGaming").isNull());
}

// The five colour matrices are written down once, in the play screen's table; the menus read it.
TEST(MenuNames, ColourMatricesHaveOneDefinition) {
    const std::regex tritanopiaBlue(R"(0\.06,\s*0\.88,\s*0\.18)");
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(testing_support::sourceDir() / "source")) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        if (std::regex_search(s, tritanopiaBlue)) files.push_back(e.path().filename().string());
    }
    EXPECT_EQ(files, std::vector<std::string>{"MenuFilters.cpp"});
}

}  // namespace
